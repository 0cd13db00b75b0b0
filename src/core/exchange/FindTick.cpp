/*
 * Builds each find tick's request from the ID and password looked up afresh under the store key,
 * and counts the dots shown on the status line.
 */
#include "core/exchange/FindTick.h"

#include "core/link/CommandCodec.h"
#include "core/stores/PwdFDB.h"

std::optional<corvane::Datagram> CFindTick::Request(const corvane::MacAddress& mac, const std::string& key)
{
    const std::optional<CPwdFDB::Credentials> credentials = CPwdFDB::Lookup(key);
    if (!credentials) {
        return std::nullopt;
    }
    return corvane::BuildFindRequest(mac, credentials->id, credentials->password);
}

int CFindTick::NextDots()
{
    // The count wraps once it reaches kMaxDots, so successive calls return 0, 1, 2, 3, 4, 0, 1 and
    // so on.
    if (m_nDots == kMaxDots) {
        m_nDots = 0;
    }
    return m_nDots++;
}
