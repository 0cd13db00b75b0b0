#pragma once

#include "cli/DeviceJob.h"
#include "cli/ExchangeResult.h"
#include "net/exchange/DeviceExchange.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

// Where and how long the exchanges go on.
struct JobOptions
{
    QString destination; // empty: broadcast to 255.255.255.255
    int timeoutMs = 5000;
};

// Carries out the steps of one device job, one exchange after the other, with the stores of the
// command line. Where the window would wait for ever, the job gives up after the time-out; a lone
// change is bounded by its own verifications. Ends with finished(); Result() then says how.
class CDeviceJobRunner final : public QObject, public IExchangeListener
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceJobRunner)

public:
    CDeviceJobRunner(DeviceJob job, JobOptions options, QObject* parent = nullptr);
    ~CDeviceJobRunner() override;

    void Start();
    const ExchangeResult& Result() const { return m_result; }
    bool IsFinished() const { return m_bFinished; }

    std::optional<corvane::Credentials> StoredCredentials(const std::string& key) override;
    void RecordMac(const corvane::MacAddress& mac) override;
    void RecordCredentials(const std::string& key, const corvane::Credentials& credentials,
                           std::function<void(bool written)> written) override;
    void OnExchangeProgress(corvane::ExchangeProgress progress, int count) override;
    void OnExchangeOutcome(const corvane::ExchangeOutcome& outcome) override;

signals:
    void finished();

private:
    void BeginStep();
    // The job is over: the time taken, finished() emitted.
    void End(Outcome outcome, const corvane::PageMessage& message);
    void OnDeadline();

    StepKind Step() const { return m_job.steps[m_nStep]; }

    DeviceJob m_job;
    JobOptions m_options;
    ExchangeResult m_result;
    std::size_t m_nStep = 0;
    bool m_bFinished = false;
    CDeviceExchange m_exchange;
    QTimer m_deadline;
    QElapsedTimer m_clock;
};
