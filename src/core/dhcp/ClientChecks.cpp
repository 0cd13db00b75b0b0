/*
 * Turns an operator's client form into a client-table record after the Add dialog's checks, and
 * stores a client's MAC text in the MAC history as six bytes.
 */
#include "core/dhcp/ClientChecks.h"

#include "core/stores/MacHistoryFDB.h"

namespace corvane::dhcp {

namespace {

std::string Padded(const std::array<std::uint8_t, 4>& a)
{
    return CBootPFDB::PaddedAddress(a[0], a[1], a[2], a[3]);
}

} // namespace

ClientStep PrepareClient(const ClientForm& form, bool isNew, const std::function<bool()>& hasRouter)
{
    using Reason = ClientRefusal::Reason;
    ClientStep step;
    if (isNew) {
        if (form.ip == std::array<std::uint8_t, 4>{}) {
            step.refusal = ClientRefusal{Reason::NoIp, kMsgNoClientIp, kCaptionInputError};
            return step;
        }
        if (form.ip[3] == 0 || form.ip[3] == 255) {
            step.refusal = ClientRefusal{Reason::WrongIp, kMsgWrongClientIp, kCaptionInputError};
            return step;
        }
        if (form.macText.empty()) {
            step.refusal = ClientRefusal{Reason::NoMac, kMsgNoClientMac, kCaptionInputError};
            return step;
        }
    }
    // Asked last, so a refused field is reported before any router lookup is made.
    if (!hasRouter()) {
        step.refusal = ClientRefusal{Reason::NoRouter, kMsgNeedRouter, kCaptionNeedRouter};
        return step;
    }
    step.record = {form.nHType, form.nHlen, Padded(form.ip), form.macText, Padded(form.gateway), Padded(form.subnet)};
    return step;
}

bool RememberClientMac(const std::string& macText)
{
    // Any length other than twelve is treated as no address: the result is true, and nothing is
    // remembered.
    if (macText.size() != 12) {
        return true;
    }
    MacBytes mac{};
    for (std::size_t k = 0; k < 6; ++k) {
        mac[k] = HexPairToInt(macText.substr(2 * k, 2));
        if (mac[k] < 0) {
            return true;
        }
    }
    return CMacHistoryFDB::Remember(mac);
}

} // namespace corvane::dhcp
