#pragma once

#include "core/link/CommandCodec.h"
#include "core/rules/ConfigChecks.h"

#include <optional>

// How an exchange with a device ended.
enum class Outcome
{
    Ok,          // the device answered "OK"
    Refused,     // the device refused, or the stores hold nothing to send with
    NoAnswer,    // silence until the time-out
    Unexpected,  // an answer of another kind
    NotRecorded, // the device confirmed credentials that "pwd.ini" could not take
    Invalid,     // bad input: nothing was sent
};

namespace corvane {

// The end of one exchange: how it went, what the operator is told, and for an IP find the
// device's answer.
struct ExchangeOutcome
{
    Outcome outcome = Outcome::Invalid;
    PageMessage message;
    std::optional<FindReply> found;
};

// Progress of a running exchange that a front end may show.
enum class ExchangeProgress
{
    Sent,          // an IP-find request went out; the count is the dots of the status line
    Received,      // a datagram came in
    ReceiveFailed, // a datagram could not be read; the exchange goes on
    NoAnswerYet,   // a confirmation has had its wait without an answer; a late one still counts
    Verifying,     // a verification of a change went out; the count is its number
};

} // namespace corvane
