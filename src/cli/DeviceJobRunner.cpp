/*
 * Runs one device job as a chain of exchanges on a single CDeviceExchange. Start begins the first
 * step, and each Ok outcome in OnExchangeOutcome advances m_nStep and starts the next. The chain
 * stops when the steps run out, when a step fails or when the deadline fires. Each of these ends
 * goes through End, which stops the timer and the exchange, marks the runner finished, sets the
 * result and emits finished(). The listener calls read credentials from CCliStores and queue MACs
 * and confirmed credentials there.
 */
#include "cli/DeviceJobRunner.h"

#include "cli/CliStores.h"
#include "core/link/CommandCodec.h"

#include <cstdio>

using corvane::ExchangeKind;

namespace {

// The return after the switch gives Find only for a value outside the enumeration.
ExchangeKind KindOf(StepKind step)
{
    switch (step) {
    case StepKind::Find:
        return ExchangeKind::Find;
    case StepKind::Clear:
        return ExchangeKind::Clear;
    case StepKind::Login:
        return ExchangeKind::Confirm;
    case StepKind::Passwd:
        return ExchangeKind::Change;
    case StepKind::NetMode:
        return ExchangeKind::NetworkMode;
    case StepKind::Serial:
        return ExchangeKind::Serial;
    }
    return ExchangeKind::Find;
}

} // namespace

CDeviceJobRunner::CDeviceJobRunner(DeviceJob job, JobOptions options, QObject* parent)
    : QObject(parent), m_job(std::move(job)), m_options(std::move(options)), m_exchange(*this)
{
    m_result.mac = corvane::MacText(m_job.mac);
    m_result.line = m_job.line;
    ExchangeOptions exchangeOptions;
    exchangeOptions.destination = m_options.destination;
    exchangeOptions.findAtOnce = true;
    m_exchange.SetOptions(exchangeOptions);
    m_deadline.setTimerType(Qt::PreciseTimer);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &CDeviceJobRunner::OnDeadline);
}

CDeviceJobRunner::~CDeviceJobRunner() = default;

void CDeviceJobRunner::Start()
{
    // The clock starts before the empty-job case, so even a "nothing to do" result gets its
    // seconds from End.
    m_clock.start();
    if (m_job.steps.empty()) {
        m_result.command = "none";
        End(Outcome::Ok, {"nothing to do", ""});
        return;
    }
    // The change of an ID and password is bounded by its own sequence of verifications.
    const bool bounded = m_job.steps.size() == 1 && Step() == StepKind::Passwd;
    // One deadline covers all the steps together, not each step; it is single-shot and started
    // only here.
    if (!bounded) {
        m_deadline.start(m_options.timeoutMs);
    }
    BeginStep();
}

void CDeviceJobRunner::BeginStep()
{
    // The result's command names the step now running, so a failure or time-out reports the step
    // it stopped at.
    m_result.command = StepName(Step());
    corvane::ExchangeRequest request;
    request.kind = KindOf(Step());
    request.mac = m_job.mac;
    switch (Step()) {
    case StepKind::Login:
        request.credentials = corvane::Credentials{m_job.id, m_job.password};
        break;
    case StepKind::Passwd:
        // The current ID and password are the ones remembered for the device.
        request.newId = m_job.newId;
        request.newPassword = m_job.newPassword;
        break;
    case StepKind::NetMode:
        request.networkMode = m_job.netMode;
        break;
    case StepKind::Serial:
        request.serial = m_job.serial;
        break;
    case StepKind::Find:
    case StepKind::Clear:
        break;
    }
    m_exchange.Start(request);
}

std::optional<corvane::Credentials> CDeviceJobRunner::StoredCredentials(const std::string& key)
{
    return CCliStores::Credentials(key);
}

void CDeviceJobRunner::RecordMac(const corvane::MacAddress& mac)
{
    CCliStores::QueueMac(mac);
}

void CDeviceJobRunner::RecordCredentials(const std::string& key, const corvane::Credentials& credentials,
                                         std::function<void(bool written)> written)
{
    // The step is over once the credentials are in the store: the next one reads them there.
    CCliStores::QueueCredentials(key, credentials.first, credentials.second, std::move(written));
}

void CDeviceJobRunner::OnExchangeProgress(corvane::ExchangeProgress /*progress*/, int /*count*/)
{
    // A report has one line per device, written at its end.
}

void CDeviceJobRunner::OnExchangeOutcome(const corvane::ExchangeOutcome& outcome)
{
    // Outcomes that arrive after End, for example once the deadline gave up, are ignored so that
    // End does not run a second time.
    if (m_bFinished) {
        return;
    }
    // An outcome without a find reply keeps the one an earlier step brought.
    if (outcome.found) {
        m_result.found = outcome.found;
    }
    if (outcome.outcome != Outcome::Ok) {
        End(outcome.outcome, outcome.message);
        return;
    }
    // Until the job ends, Result() shows the last step that succeeded; End overwrites these fields
    // in every case.
    m_result.outcome = outcome.outcome;
    m_result.message = outcome.message.text;
    m_result.caption = outcome.message.caption;
    // Example: with the steps Login and NetMode, the first Ok outcome raises m_nStep to 1 and
    // starts NetMode; the second raises it to 2, equal to the size, and ends the job.
    if (++m_nStep >= m_job.steps.size()) {
        End(outcome.outcome, outcome.message);
        return;
    }
    BeginStep();
}

void CDeviceJobRunner::End(Outcome outcome, const corvane::PageMessage& message)
{
    m_deadline.stop();
    m_exchange.Stop();
    m_bFinished = true;
    m_result.outcome = outcome;
    m_result.message = message.text;
    m_result.caption = message.caption;
    // nsecsElapsed gives nanoseconds; dividing by 1e9 gives seconds, so 1500000000 ns becomes 1.5
    // s.
    m_result.seconds = static_cast<double>(m_clock.nsecsElapsed()) / 1e9;
    emit finished();
}

void CDeviceJobRunner::OnDeadline()
{
    // An answer that is being recorded has come in time.
    if (m_bFinished || m_exchange.IsRecording()) {
        return;
    }
    // With the default 5000 ms the text reads "No answer within 5 s; gave up", since %g drops the
    // trailing zeros.
    const double seconds = m_options.timeoutMs / 1000.0;
    char text[96];
    std::snprintf(text, sizeof text, "No answer within %g s; gave up", seconds);
    End(Outcome::NoAnswer, {text, ""});
}
