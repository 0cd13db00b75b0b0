#pragma once

#include "net/exchange/ExchangeListener.h"

// The window's stores for a device exchange: "pwd.ini" and the MAC history, with their boxes.
// The dialogs and pages that run exchanges add what they show.
class CExchangeStores : public IExchangeListener
{
public:
    std::optional<corvane::Credentials> StoredCredentials(const std::string& key) override;
    void RecordMac(const corvane::MacAddress& mac) override;
    // Written at once; `written` runs after the store's box, if it opened one.
    void RecordCredentials(const std::string& key, const corvane::Credentials& credentials,
                           std::function<void(bool written)> written) override;
};
