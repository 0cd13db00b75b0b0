/*
 * Connects the shared store code to the command line and batches store writes. Install fixes the
 * store directory to the current directory at that moment and sends store messages to stderr.
 * QueueMac and QueueCredentials only append to pending lists; the first one queued schedules a
 * single zero-delay Flush. Flush then writes all pending MACs in one history call and all pending
 * credentials in one password-store call, and tells each credential's callback whether it was
 * stored. RunJobs also calls Flush directly, for entries queued after its loop stopped.
 */
#include "cli/CliStores.h"

#include "core/stores/FileDB.h"
#include "core/stores/MacHistoryFDB.h"
#include "core/stores/PwdFDB.h"

#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

// One confirmed ID and password waiting to be written; written may be empty, and is otherwise told
// whether the entry was stored.
struct PendingCredentials
{
    std::string key;
    std::string id;
    std::string password;
    std::function<void(bool)> written;
};

std::vector<corvane::MacAddress> s_pendingMacs;
std::vector<PendingCredentials> s_pendingCredentials;
// Keeps the number of pending flush timers to at most one, however many entries are queued before
// the event loop runs.
bool s_bFlushScheduled = false;

void ScheduleFlush()
{
    if (!s_bFlushScheduled) {
        s_bFlushScheduled = true;
        QTimer::singleShot(0, [] { CCliStores::Flush(); });
    }
}

MacBytes Bytes(const corvane::MacAddress& mac)
{
    MacBytes bytes{};
    for (std::size_t k = 0; k < 6; ++k) {
        bytes[k] = mac[k];
    }
    return bytes;
}

} // namespace

void CCliStores::Install()
{
    const std::string directory = QDir::currentPath().toStdString();
    CFileDB::SetDirectoryProvider([directory] { return directory; });
    CFileDB::SetMessageSink([](const std::string& text, const std::string& caption) {
        std::fprintf(stderr, "corvane-cli: %s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    });
}

void CCliStores::QueueMac(const corvane::MacAddress& mac)
{
    s_pendingMacs.push_back(mac);
    ScheduleFlush();
}

void CCliStores::QueueCredentials(const std::string& key, const std::string& id, const std::string& password,
                                  std::function<void(bool written)> written)
{
    s_pendingCredentials.push_back({key, id, password, std::move(written)});
    ScheduleFlush();
}

void CCliStores::Flush()
{
    // Cleared and emptied before writing, so anything queued from a written callback schedules a
    // fresh flush. A timer that fires after a direct Flush finds empty lists and returns.
    s_bFlushScheduled = false;
    const std::vector<corvane::MacAddress> macs = std::exchange(s_pendingMacs, {});
    const std::vector<PendingCredentials> credentials = std::exchange(s_pendingCredentials, {});
    if (!macs.empty()) {
        std::vector<MacBytes> bytes;
        bytes.reserve(macs.size());
        for (const corvane::MacAddress& mac : macs) {
            bytes.push_back(Bytes(mac));
        }
        CMacHistoryFDB::RememberAll(bytes);
    }
    if (credentials.empty()) {
        return;
    }
    std::vector<CPwdFDB::Confirmed> confirmed;
    confirmed.reserve(credentials.size());
    for (const PendingCredentials& entry : credentials) {
        confirmed.push_back({entry.key, entry.id, entry.password});
    }
    // stored is index-aligned with confirmed, and so with credentials.
    const std::vector<bool> stored = CPwdFDB::RememberAll(confirmed);
    for (std::size_t i = 0; i < credentials.size(); ++i) {
        if (credentials[i].written) {
            credentials[i].written(stored[i]);
        }
    }
}

std::vector<corvane::MacAddress> CCliStores::History()
{
    CMacHistoryFDB history;
    history.Load();
    std::vector<corvane::MacAddress> macs;
    // Walks from the last record to the first, the order the help calls newest first.
    for (int i = history.GetCount() - 1; i >= 0; --i) {
        const MacBytes bytes = history.GetRecord(i);
        corvane::MacAddress mac{};
        for (std::size_t k = 0; k < 6; ++k) {
            mac[k] = static_cast<std::uint8_t>(bytes[k]);
        }
        macs.push_back(mac);
    }
    return macs;
}

bool CCliStores::ClearHistory()
{
    CMacHistoryFDB history;
    return history.Clear();
}

// nullopt when pwd.ini holds nothing for the key.
std::optional<std::pair<std::string, std::string>> CCliStores::Credentials(const std::string& key)
{
    const std::optional<CPwdFDB::Credentials> credentials = CPwdFDB::Lookup(key);
    if (!credentials) {
        return std::nullopt;
    }
    return std::make_pair(credentials->id, credentials->password);
}
