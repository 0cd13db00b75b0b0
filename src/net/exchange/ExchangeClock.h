#pragma once

// The waits of the device exchanges. Every exchange reads them here when it arms a timer or
// pauses after a send; tests put a faster clock in place of the real one for as long as they
// hold a CExchangeClock::Use.
class CExchangeClock
{
public:
    enum class Wait
    {
        FindPeriod,   // between two IP-find requests: 1 s
        SendPause,    // the blocking pause after a send of the Find IP dialog and the Serial page
        AnswerWait,   // for the answer to a confirmation or a change: 3 s
        VerifyPeriod, // between two verifications of a change: 1 s
    };

    CExchangeClock() = default;
    CExchangeClock(const CExchangeClock&) = delete;
    CExchangeClock& operator=(const CExchangeClock&) = delete;
    virtual ~CExchangeClock() = default;

    // How long `wait` lasts, in milliseconds.
    virtual int Milliseconds(Wait wait) const;
    // Blocks the thread for `wait`.
    void Pause(Wait wait) const;

    // The clock in use: the real one unless a test has put another in place.
    static const CExchangeClock& Current();

    // Puts `clock` in place until the Use goes; Uses nest.
    class Use
    {
    public:
        explicit Use(const CExchangeClock& clock);
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        ~Use();

    private:
        const CExchangeClock* m_pPrevious;
    };

private:
    static const CExchangeClock* s_pCurrent;
};
