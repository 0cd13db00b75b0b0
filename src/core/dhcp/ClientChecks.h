#pragma once

#include "core/stores/BootPFDB.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace corvane::dhcp {

inline constexpr const char* kMsgNoClientIp = "Input the client IP Addess !!";
inline constexpr const char* kMsgWrongClientIp = "Wrong IP Addess !!";
inline constexpr const char* kMsgNoClientMac = "Input the client MAC Addess !!";
inline constexpr const char* kCaptionInputError = "Input Error";
inline constexpr const char* kMsgNeedRouter = "Press the advanced button and set the router address!!";
inline constexpr const char* kCaptionNeedRouter = "Need Router";
// The server answers with a default router, so it does not start without one.
inline constexpr const char* kMsgNoDefaultRouter = "There's no default router!! You must do server setting.";

// One entry of the client table as the operator gives it: the addresses as four bytes, the MAC as
// the table keeps it (twelve characters, two per byte; empty when none was given).
struct ClientForm
{
    int nHType = 1;
    int nHlen = 6;
    std::array<std::uint8_t, 4> ip{};
    std::string macText;
    std::array<std::uint8_t, 4> gateway{};
    std::array<std::uint8_t, 4> subnet{};
};

// Why an entry is refused, with the Add dialog's text and caption.
struct ClientRefusal
{
    enum class Reason
    {
        NoIp,     // a new client's IP is 0.0.0.0
        WrongIp,  // a new client's IP ends in .0 or .255
        NoMac,    // a new client without a MAC
        NoRouter, // the server has no default router
    };
    Reason reason;
    const char* text;
    const char* caption;
};

// What the Add (or Edit) step makes of a form: the refusal, or the entry in the table's form.
struct ClientStep
{
    std::optional<ClientRefusal> refusal;
    CBootPFDB::Record record; // the three addresses padded ("%3d.%3d.%3d.%3d")
};

// The checks in the Add dialog's order: for a new client (`isNew`) its IP (not 0.0.0.0, and
// neither a network nor a broadcast address in its last octet), then that a MAC is given; for every
// entry, that the server has a default router (`hasRouter`, asked only once the other checks have
// passed). Gateway and subnet mask are not checked. Without a refusal, the entry as the table
// keeps it.
ClientStep PrepareClient(const ClientForm& form, bool isNew, const std::function<bool()>& hasRouter);

// Puts in the MAC history the address the entry's MAC text names: its six pairs read as
// hexadecimal (a part "1" is the byte 01). A text that names no address is not remembered. False
// when the history could not be written (the operator has been told).
bool RememberClientMac(const std::string& macText);

} // namespace corvane::dhcp
