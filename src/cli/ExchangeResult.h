#pragma once

#include "core/exchange/ExchangeOutcome.h"
#include "core/link/CommandCodec.h"

#include <optional>
#include <string>

// One line of the report: a device, the step that decided, and what the operator is told.
struct ExchangeResult
{
    std::string mac;
    std::string command;
    int line = 0;
    Outcome outcome = Outcome::Invalid;
    std::string message;
    std::string caption;
    std::optional<corvane::FindReply> found;
    double seconds = 0;
};

const char* OutcomeName(Outcome outcome);
