#include "net/exchange/DeviceExchange.h"

#include "core/exchange/ExchangeMessages.h"
#include "core/link/CommandCodec.h"
#include "core/link/ConfigCodec.h"

#include <QPointer>

#include <sys/socket.h>

#include <array>
#include <cstdio>

using corvane::ExchangeKind;
using corvane::ExchangeProgress;
using Wait = CExchangeClock::Wait;

CDeviceExchange::CDeviceExchange(IExchangeListener& listener, QObject* parent)
    : QObject(parent), m_listener(listener), m_timer(this)
{
    // A coarse timer may fire 5 % early: the waits are counted to the millisecond.
    m_timer.setObjectName(QStringLiteral("exchangeTimer"));
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CDeviceExchange::OnTimer);
}

CDeviceExchange::~CDeviceExchange()
{
    Stop();
}

void CDeviceExchange::Stop()
{
    ++m_nGeneration;
    m_bRunning = false;
    m_bRecording = false;
    m_bVerifying = false;
    m_timer.stop();
    if (m_pSocket) {
        m_pSocket->Close();
    }
}

void CDeviceExchange::DropSocket()
{
    if (m_pSocket) {
        // A handler of this socket may still be on the stack.
        m_pSocket->Close();
        m_pSocket.release()->deleteLater();
    }
}

std::string CDeviceExchange::StoreKey() const
{
    return m_request.storeKey.empty() ? corvane::MacKey(m_request.mac) : m_request.storeKey;
}

void CDeviceExchange::Start(const corvane::ExchangeRequest& request)
{
    Stop();
    DropSocket();
    const unsigned generation = m_nGeneration;
    m_request = request;
    m_bRunning = true;
    m_bDecided = false;
    m_nStartDepth = m_nReporting;
    m_findTick.Reset();
    m_verification.Start();

    auto socket = std::make_unique<CClientSocket>();
    if (!socket->Create(0)) {
        Finish(Outcome::Refused, corvane::kMsgNoSocket);
        return;
    }
    socket->SetOwner(this);
    if (m_options.destination.isEmpty()) {
        socket->SetSockOpt(SO_BROADCAST, 1);
    } else {
        socket->Connect(m_options.destination, corvane::kDevicePort);
    }
    m_pSocket = std::move(socket);

    if (request.kind == ExchangeKind::Find) {
        // The search is fully under way before the MAC is remembered: the ticks and the reply
        // that come while a store box is open may end it.
        Arm(Wait::FindPeriod);
        m_listener.RecordMac(request.mac);
        if (Current(generation) && m_options.findAtOnce) {
            FindTick();
        }
        return;
    }

    m_listener.RecordMac(request.mac);
    if (!Current(generation)) {
        return;
    }
    corvane::Credentials credentials;
    if (request.credentials) {
        credentials = *request.credentials;
    } else {
        const std::optional<corvane::Credentials> stored = m_listener.StoredCredentials(StoreKey());
        if (!Current(generation)) {
            return;
        }
        if (!stored) {
            Finish(Outcome::Refused, corvane::kMsgNoCredentials);
            return;
        }
        credentials = *stored;
    }
    SendRequest(credentials);
}

void CDeviceExchange::SendRequest(const corvane::Credentials& credentials)
{
    const auto& [id, password] = credentials;
    const corvane::MacAddress& mac = m_request.mac;
    switch (m_request.kind) {
    case ExchangeKind::Find:
        return;
    case ExchangeKind::Clear:
        Send(corvane::BuildClearRequest(mac, id, password));
        return;
    case ExchangeKind::Confirm:
        Send(corvane::BuildConfirmRequest(mac, id, password));
        Arm(Wait::AnswerWait);
        return;
    case ExchangeKind::Change:
        Send(corvane::BuildChangeRequest(mac, id, password, m_request.newId, m_request.newPassword));
        Arm(Wait::AnswerWait);
        return;
    case ExchangeKind::NetworkMode:
        Send(corvane::BuildNetworkModeRequest(mac, id, password, m_request.networkMode));
        return;
    case ExchangeKind::Serial:
        Send(corvane::BuildSerialRequest(mac, id, password, m_request.serial));
        if (m_options.pauseAfterSend) {
            CExchangeClock::Current().Pause(Wait::SendPause);
        }
        return;
    }
}

void CDeviceExchange::Send(const corvane::Datagram& request)
{
    if (!m_pSocket) {
        return;
    }
    const auto length = static_cast<qint64>(request.size());
    if (m_options.destination.isEmpty()) {
        m_pSocket->SendTo(request.data(), length, corvane::kDevicePort);
    } else {
        m_pSocket->Send(request.data(), length);
    }
}

void CDeviceExchange::Arm(Wait wait)
{
    m_timer.start(CExchangeClock::Current().Milliseconds(wait));
}

void CDeviceExchange::OnTimer()
{
    if (!m_bRunning || m_bRecording) {
        m_timer.stop();
        return;
    }
    switch (m_request.kind) {
    case ExchangeKind::Find:
        FindTick();
        return;
    case ExchangeKind::Confirm:
        // The confirmation stays outstanding: a late answer is still taken.
        m_timer.stop();
        m_listener.OnExchangeProgress(ExchangeProgress::NoAnswerYet, 0);
        return;
    case ExchangeKind::Change:
        if (!m_verification.Next()) {
            Finish(Outcome::NoAnswer, corvane::kMsgVerifyNoResponse);
            return;
        }
        m_bVerifying = true;
        Send(corvane::BuildConfirmRequest(m_request.mac, m_request.newId, m_request.newPassword));
        Arm(Wait::VerifyPeriod);
        m_listener.OnExchangeProgress(ExchangeProgress::Verifying, m_verification.Attempts());
        return;
    case ExchangeKind::Clear:
    case ExchangeKind::NetworkMode:
    case ExchangeKind::Serial:
        m_timer.stop();
        return;
    }
}

void CDeviceExchange::FindTick()
{
    // A store box opened by this tick keeps the event loop running; the ticks that fall due
    // meanwhile are skipped rather than piled up.
    if (m_bInTick) {
        return;
    }
    m_bInTick = true;
    struct Leave
    {
        bool& inTick;
        ~Leave() { inTick = false; }
    } leave{m_bInTick};

    const unsigned generation = m_nGeneration;
    if (!m_pSocket || !m_pSocket->IsOpen()) {
        Finish(Outcome::Refused, corvane::kMsgNoSocket);
        return;
    }
    // The MAC and "pwd.ini" are read again at every tick.
    m_listener.RefreshFindTarget(m_request);
    m_request.kind = ExchangeKind::Find;
    const std::optional<corvane::Credentials> stored = m_listener.StoredCredentials(StoreKey());
    if (!Current(generation)) {
        return;
    }
    if (!stored) {
        Finish(Outcome::Refused, corvane::kMsgNoCredentials);
        return;
    }
    Send(corvane::BuildFindRequest(m_request.mac, stored->first, stored->second));
    m_listener.OnExchangeProgress(ExchangeProgress::Sent, m_findTick.NextDots());
    if (Current(generation) && m_options.pauseAfterSend) {
        CExchangeClock::Current().Pause(Wait::SendPause);
    }
}

long CDeviceExchange::OnReceiveReply()
{
    std::array<std::uint8_t, corvane::kReplyBufferSize> buffer{};
    const qint64 received = m_pSocket ? m_pSocket->Receive(buffer.data(), static_cast<qint64>(buffer.size())) : -1;
    // An answer that is being recorded has decided; nothing more is read for it, nor for a change
    // its answer has decided. While another result is being shown, the socket is still read.
    if ((!m_bRunning && m_nReporting == m_nStartDepth) || m_bRecording || m_bDecided) {
        return 1;
    }
    const unsigned generation = m_nGeneration;
    if (received < 0) {
        // The exchange goes on.
        m_listener.OnExchangeProgress(ExchangeProgress::ReceiveFailed, 0);
        return 1;
    }
    m_listener.OnExchangeProgress(ExchangeProgress::Received, 0);
    if (generation != m_nGeneration) {
        return 1;
    }
    switch (m_request.kind) {
    case ExchangeKind::Find:
        HandleFind(buffer);
        break;
    case ExchangeKind::Clear:
        HandleClear(buffer);
        break;
    default:
        HandleConfig(corvane::ParseConfigReply(std::span(buffer.data(), static_cast<std::size_t>(received))));
        break;
    }
    return 1;
}

void CDeviceExchange::HandleFind(std::span<const std::uint8_t> received)
{
    // The first reply decides.
    const corvane::FindReply reply = corvane::ParseFindReply(received, m_request.mac);
    switch (reply.outcome) {
    case corvane::FindOutcome::Refused:
        Finish(Outcome::Refused, corvane::kMsgWrongPassword);
        return;
    case corvane::FindOutcome::OtherDevice:
        Finish(Outcome::Unexpected, corvane::kMsgOtherDevice);
        return;
    case corvane::FindOutcome::Found:
        Finish(Outcome::Ok, {corvane::kFoundIpPrefix + corvane::IpText(reply.ip), ""}, reply);
        return;
    }
}

void CDeviceExchange::HandleClear(std::span<const std::uint8_t> received)
{
    switch (corvane::ParseClearReply(received)) {
    case corvane::ClearOutcome::NotClearReply:
        // Read on.
        return;
    case corvane::ClearOutcome::Cleared:
        Finish(Outcome::Ok, corvane::kMsgCleared);
        return;
    case corvane::ClearOutcome::Refused:
        // While the box is open, a further reply is read and handled.
        Report(Outcome::Refused, corvane::kMsgWrongPassword);
        return;
    }
}

void CDeviceExchange::HandleConfig(const corvane::ConfigReply& reply)
{
    switch (m_request.kind) {
    case ExchangeKind::Confirm:
        // Another device's or another exchange's datagram leaves the confirmation waiting.
        if (reply.command == corvane::kCmdConfirmPassword) {
            HandleCredentialAnswer(reply, corvane::ConfirmAnswer(reply, false));
        }
        return;
    case ExchangeKind::Change:
        // The change's own answer decides whenever it comes, during the verifications too.
        if (reply.command == corvane::kCmdChangePassword) {
            HandleCredentialAnswer(reply, corvane::ChangeAnswer(reply, m_request.newId, m_request.newPassword));
        } else if (m_bVerifying && reply.command == corvane::kCmdConfirmPassword) {
            HandleCredentialAnswer(reply, corvane::ConfirmAnswer(reply, true));
        }
        return;
    case ExchangeKind::NetworkMode:
    case ExchangeKind::Serial: {
        // The first datagram read ends the exchange, whatever it is.
        const bool networkMode = m_request.kind == ExchangeKind::NetworkMode;
        const std::uint8_t expected = networkMode ? corvane::kCmdNetworkMode : corvane::kCmdSerial;
        if (reply.command != expected) {
            char text[64];
            std::snprintf(text, sizeof text, corvane::kUnexpectedReplyFormat, reply.command);
            Finish(Outcome::Unexpected, {text, ""});
        } else if (reply.ok) {
            Finish(Outcome::Ok, networkMode ? corvane::kMsgNetworkModeDone : corvane::kMsgSerialDone);
        } else {
            Finish(Outcome::Refused, corvane::kMsgWrongPassword);
        }
        return;
    }
    case ExchangeKind::Find:
    case ExchangeKind::Clear:
        return;
    }
}

void CDeviceExchange::HandleCredentialAnswer(const corvane::ConfigReply& reply, const corvane::CredentialAnswer& answer)
{
    // One answer decides a change: a verification's answer that follows the change's own answer
    // (or the other way round) is not a second outcome.
    if (m_request.kind == ExchangeKind::Change) {
        m_bDecided = true;
        m_bVerifying = false;
    }
    if (!answer.record) {
        Finish(Outcome::Refused, answer.message);
        return;
    }
    // The answer has decided: nothing more is sent or read while the credentials are written,
    // and the outcome waits until they are.
    m_bRecording = true;
    m_timer.stop();
    const unsigned generation = m_nGeneration;
    const QPointer<CDeviceExchange> self(this);
    const corvane::PageMessage done = answer.message;
    // Under the MAC the device answered with.
    m_listener.RecordCredentials(corvane::MacKey(reply.mac), *answer.record, [self, generation, done](bool written) {
        if (!self || generation != self->m_nGeneration) {
            return;
        }
        self->m_bRecording = false;
        if (written) {
            self->Finish(Outcome::Ok, done);
        } else {
            // The device takes them, but the next exchange would not
            // find them: the store has said why.
            self->Finish(Outcome::NotRecorded, {done.text + " (not recorded in pwd.ini)", done.caption});
        }
    });
}

void CDeviceExchange::Finish(Outcome outcome, const corvane::PageMessage& message,
                             std::optional<corvane::FindReply> found)
{
    m_bRunning = false;
    m_bRecording = false;
    m_timer.stop();
    const unsigned generation = m_nGeneration;
    // An IP find and a clear are over before anything is shown. The configuration exchanges show
    // their result before the socket is closed: another device's answer to the same broadcast
    // that comes while the result is on the screen is read and reported the same way.
    const bool readOn = m_request.kind != ExchangeKind::Find && m_request.kind != ExchangeKind::Clear;
    if (!readOn && m_pSocket) {
        m_pSocket->Close();
    }
    ++m_nReporting;
    m_listener.OnExchangeOutcome({outcome, message, std::move(found)});
    --m_nReporting;
    if (generation == m_nGeneration && m_nReporting == m_nStartDepth) {
        m_bVerifying = false;
        if (m_pSocket) {
            m_pSocket->Close();
        }
    }
}

void CDeviceExchange::Report(Outcome outcome, const corvane::PageMessage& message)
{
    // The exchange goes on: a later reply may still decide.
    m_listener.OnExchangeOutcome({outcome, message, std::nullopt});
}
