#pragma once

#include "core/link/ConfigCodec.h"
#include "core/link/ProtocolTypes.h"

#include <optional>
#include <string>
#include <utility>

namespace corvane {

// The exchanges a device answers, each with a request of its own.
enum class ExchangeKind
{
    Find,        // the IP-find broadcast, once a period until an answer
    Clear,       // the IP clear
    Confirm,     // an ID and password confirmation
    Change,      // an ID and password change, verified when the device does not answer it
    NetworkMode, // the Network Mode settings
    Serial,      // the serial line settings
};

// An ID and a password, as "pwd.ini" holds them.
using Credentials = std::pair<std::string, std::string>;

// What one exchange sends. The kinds read only their own fields.
struct ExchangeRequest
{
    ExchangeKind kind = ExchangeKind::Find;
    MacAddress mac{};
    // The key under which "pwd.ini" is read; empty: the MAC's own key (MacKey). The dialogs
    // read it under the parts as typed.
    std::string storeKey;
    // The ID and password the request carries: those typed for a confirmation, the current ones
    // for a change. Left empty, the ones remembered for the MAC in "pwd.ini" are used; Find,
    // Clear, Network Mode and Serial always use those, read when the request is built.
    std::optional<Credentials> credentials;
    std::string newId; // Change
    std::string newPassword;
    NetworkModeSettings networkMode{};
    SerialSettings serial{};
};

} // namespace corvane
