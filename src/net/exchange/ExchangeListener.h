#pragma once

#include "core/exchange/ExchangeOutcome.h"
#include "core/exchange/ExchangeRequest.h"

#include <functional>
#include <optional>
#include <string>

// What a front end lends a device exchange: the stores it reads and writes, and where its
// progress and its end are told. Every call may keep the event loop running (a store's box);
// the exchange is ready for anything that happens meanwhile, a new Start included.
class IExchangeListener
{
public:
    virtual ~IExchangeListener() = default;

    // The ID and password remembered for the MAC key, if any.
    virtual std::optional<corvane::Credentials> StoredCredentials(const std::string& key) = 0;
    // The MAC an exchange is started for, for the history.
    virtual void RecordMac(const corvane::MacAddress& mac) = 0;
    // Credentials the device confirmed, to be remembered under the MAC key it answered with.
    // `written` runs once, now or later, with whether "pwd.ini" took them.
    virtual void RecordCredentials(const std::string& key, const corvane::Credentials& credentials,
                                   std::function<void(bool written)> written) = 0;
    // Before each IP-find request: a front end whose fields may change during a search puts the
    // MAC of this request (and the key it is remembered under) in `request`. Replies are matched
    // against the MAC of the latest request.
    virtual void RefreshFindTarget(corvane::ExchangeRequest& /*request*/) {}
    // The exchange goes on; `count` as ExchangeProgress says.
    virtual void OnExchangeProgress(corvane::ExchangeProgress progress, int count) = 0;
    // The exchange is over: its socket is closed and its timers stopped before this is called.
    virtual void OnExchangeOutcome(const corvane::ExchangeOutcome& outcome) = 0;
};
