#pragma once

#include "core/exchange/ChangeVerification.h"
#include "core/exchange/ExchangeOutcome.h"
#include "core/exchange/ExchangeRequest.h"
#include "core/exchange/FindTick.h"
#include "net/exchange/ExchangeClock.h"
#include "net/exchange/ExchangeListener.h"
#include "net/link/ClientSocket.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <span>

// Where an exchange sends, and the front end's habits.
struct ExchangeOptions
{
    QString destination; // empty: broadcast to 255.255.255.255 on every interface
    // The blocking pause after an IP-find or a Serial request, as the window makes it.
    bool pauseAfterSend = false;
    // The first IP-find request goes out as the search starts, not at the end of the first period.
    bool findAtOnce = false;
};

// Runs the exchanges with a device, one at a time, for the window's dialogs and pages and for
// corvane-cli alike: the socket (broadcasting or connected to the destination), the request, the
// waits, the reading of the replies and the outcome. It tells its listener what happened and
// never shows anything itself.
//
// A new Start ends the running exchange at once, without an outcome: its socket is closed, so
// nothing more is read for it. Every listener call may keep the event loop running; whatever the
// exchange does after one first checks that it is still the same exchange.
class CDeviceExchange final : public QObject, public IClientSocketOwner
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceExchange)

public:
    explicit CDeviceExchange(IExchangeListener& listener, QObject* parent = nullptr);
    ~CDeviceExchange() override;

    void SetOptions(ExchangeOptions options) { m_options = std::move(options); }
    const ExchangeOptions& Options() const { return m_options; }

    void Start(const corvane::ExchangeRequest& request);
    // Ends the running exchange without an outcome (the operator stops, the window goes).
    void Stop();

    bool IsRunning() const { return m_bRunning; }
    // Confirmed credentials are being written: the exchange has had its answer.
    bool IsRecording() const { return m_bRecording; }
    corvane::ExchangeKind Kind() const { return m_request.kind; }
    const corvane::ExchangeRequest& Request() const { return m_request; }
    // The verifications of a change sent so far.
    int Verifications() const { return m_verification.Attempts(); }
    // The socket of the latest exchange, open while it runs; null before the first one.
    CClientSocket* Socket() const { return m_pSocket.get(); }

    long OnReceiveReply() override;

private:
    bool Current(unsigned generation) const { return generation == m_nGeneration && m_bRunning; }
    void DropSocket();
    void Send(const corvane::Datagram& request);
    void Arm(CExchangeClock::Wait wait);
    // The request of a kind that goes out once, with its credentials.
    void SendRequest(const corvane::Credentials& credentials);
    void OnTimer();
    void FindTick();
    void HandleFind(std::span<const std::uint8_t> received);
    void HandleClear(std::span<const std::uint8_t> received);
    void HandleConfig(const corvane::ConfigReply& reply);
    void HandleCredentialAnswer(const corvane::ConfigReply& reply, const corvane::CredentialAnswer& answer);
    // The exchange is over: the timer stopped and the socket closed, then the listener is told.
    void Finish(Outcome outcome, const corvane::PageMessage& message,
                std::optional<corvane::FindReply> found = std::nullopt);
    // An outcome that leaves the exchange running.
    void Report(Outcome outcome, const corvane::PageMessage& message);
    std::string StoreKey() const;

    IExchangeListener& m_listener;
    ExchangeOptions m_options;
    corvane::ExchangeRequest m_request;
    // Counts the exchanges, so that a step after a listener call can tell whether it is still
    // the one that made the call.
    unsigned m_nGeneration = 0;
    bool m_bRunning = false;
    bool m_bVerifying = false;
    bool m_bRecording = false;
    bool m_bInTick = false;
    // A credential answer has decided the change: nothing more is read for it.
    bool m_bDecided = false;
    // Outcomes being shown, nested when a second answer comes meanwhile; the depth at which the
    // current exchange started, which its own end returns to.
    int m_nReporting = 0;
    int m_nStartDepth = 0;
    std::unique_ptr<CClientSocket> m_pSocket;
    CFindTick m_findTick;
    CChangeVerification m_verification;
    QTimer m_timer;
};
