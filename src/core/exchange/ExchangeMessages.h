#pragma once

#include "core/rules/ConfigChecks.h"

namespace corvane {

// What the Find IP and Clear IP dialogs say, word for word. The configuration pages' texts are
// with their checks.
inline const PageMessage kMsgInputMac{"Inpute the Mac address !!", "Error"};
inline const PageMessage kMsgNoSocket{"Can not initiate the socket!!", "Fatal"};
inline const PageMessage kMsgOtherDevice{"Error", ""};
inline const PageMessage kMsgCleared{"IP Cleared!", ""};
// What corvane-cli says of a found device and of an answer of another kind.
inline constexpr const char* kFoundIpPrefix = "Found IP ";
inline constexpr const char* kUnexpectedReplyFormat = "Unexpected reply (command 0x%02x)";
inline constexpr const char* kFindStopped = "Finding IP stopped ...";
inline constexpr const char* kFindSending = "Sending IP-Find broadcast msg ";
inline constexpr const char* kFindMonitoring = "Monitoring.....";
inline constexpr const char* kFindReceived = "Received";
inline constexpr const char* kFindSocketError = "Socket error";

} // namespace corvane
