/*
 * Connects an exchange's listener calls to the window's stores: stored credentials are looked up
 * in and written to the password store, and each MAC address passed in is added to the MAC
 * history.
 */
#include "gui/controls/ExchangeStores.h"

#include "core/stores/MacHistoryFDB.h"
#include "core/stores/PwdFDB.h"

#include <algorithm>

std::optional<corvane::Credentials> CExchangeStores::StoredCredentials(const std::string& key)
{
    const std::optional<CPwdFDB::Credentials> credentials = CPwdFDB::Lookup(key);
    if (!credentials) {
        return std::nullopt;
    }
    return corvane::Credentials{credentials->id, credentials->password};
}

void CExchangeStores::RecordMac(const corvane::MacAddress& mac)
{
    MacBytes bytes{};
    // The MAC is copied into the history's own byte array, which starts zeroed.
    std::copy(mac.begin(), mac.end(), bytes.begin());
    CMacHistoryFDB::Remember(bytes);
}

void CExchangeStores::RecordCredentials(const std::string& key, const corvane::Credentials& credentials,
                                        std::function<void(bool written)> written)
{
    // The store's result goes straight to the callback, which runs once for each call.
    written(CPwdFDB::Remember(key, credentials.first, credentials.second));
}
