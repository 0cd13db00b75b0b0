/*
 * Gives each wait its length from the find and verification constants and blocks the thread for
 * it. A static pointer starts at a file-local real clock; each Use points it at another clock and
 * restores the previous one when destroyed, so nested Uses must end in reverse order.
 */
#include "net/exchange/ExchangeClock.h"

#include "core/exchange/ChangeVerification.h"
#include "core/exchange/FindTick.h"

#include <QThread>

namespace {

const CExchangeClock kRealClock;

} // namespace

const CExchangeClock* CExchangeClock::s_pCurrent = &kRealClock;

int CExchangeClock::Milliseconds(Wait wait) const
{
    switch (wait) {
    case Wait::FindPeriod:
        return CFindTick::kFindPeriodMs;
    case Wait::SendPause:
        return CFindTick::kSendPauseMs;
    case Wait::AnswerWait:
        return CChangeVerification::kAnswerWaitMs;
    case Wait::VerifyPeriod:
        return CChangeVerification::kVerifyPeriodMs;
    }
    // A value outside the enumerators gives zero, which Pause skips without sleeping.
    return 0;
}

void CExchangeClock::Pause(Wait wait) const
{
    const int ms = Milliseconds(wait);
    if (ms > 0) {
        QThread::msleep(static_cast<unsigned long>(ms));
    }
}

const CExchangeClock& CExchangeClock::Current()
{
    return *s_pCurrent;
}

CExchangeClock::Use::Use(const CExchangeClock& clock) : m_pPrevious(s_pCurrent)
{
    s_pCurrent = &clock;
}

CExchangeClock::Use::~Use()
{
    s_pCurrent = m_pPrevious;
}
