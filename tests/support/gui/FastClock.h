#pragma once

#include "net/exchange/ExchangeClock.h"

// The device exchanges' waits, shortened for as long as the clock lives. Each wait left at -1
// keeps its real length.
class FastClock final : public CExchangeClock
{
public:
    struct Waits
    {
        int findPeriodMs = -1;
        int sendPauseMs = -1;
        int answerWaitMs = -1;
        int verifyPeriodMs = -1;
    };

    explicit FastClock(Waits waits) : m_waits(waits), m_use(*this) {}

    int Milliseconds(Wait wait) const override
    {
        int ms = -1;
        switch (wait) {
        case Wait::FindPeriod:
            ms = m_waits.findPeriodMs;
            break;
        case Wait::SendPause:
            ms = m_waits.sendPauseMs;
            break;
        case Wait::AnswerWait:
            ms = m_waits.answerWaitMs;
            break;
        case Wait::VerifyPeriod:
            ms = m_waits.verifyPeriodMs;
            break;
        }
        return ms >= 0 ? ms : CExchangeClock::Milliseconds(wait);
    }

private:
    Waits m_waits;
    Use m_use;
};
