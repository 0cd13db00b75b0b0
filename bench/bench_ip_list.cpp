// Times the IP Address page's list on a full (5000-entry) "dhcp.ini": the first fill at
// initialisation, and the list following a change another program made to the file (one entry
// edited, one removed, one added at the end, in turn), from the page's read of the file to the
// list painted again; and the History dialog opened on a full (5000-address) "mach.ini". Prints the median and the
// slowest of a number of runs. The file is replaced by rename before each timed follow-up, outside the timing.
//
// Usage: bench_ip_list [runs]   (default 31; offscreen unless QT_QPA_PLATFORM says otherwise)
#include "core/stores/BootPFDB.h"
#include "core/stores/MacHistoryFDB.h"
#include "gui/dhcp/IPPage.h"
#include "gui/stores/MacDBDlg.h"
#include "gui/stores/Profile.h"
#include "gui/stores/StoreHooks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 5000;

struct Timing
{
    double median;
    double slowest;
};

Timing Summary(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

CBootPFDB::Record Entry(int n, int variant)
{
    char mac[13];
    std::snprintf(mac, sizeof mac, "025A7E%06X", n);
    return {1,
            6,
            CBootPFDB::PaddedAddress(10, (n >> 16) & 255, (n >> 8) & 255, n & 255),
            mac,
            CBootPFDB::PaddedAddress(10, 0, 0, variant % 250 + 1),
            CBootPFDB::PaddedAddress(255, 0, 0, 0)};
}

// The table as a store writes it: entries 0..count-1, entry `edited` with another gateway.
QByteArray TableText(const std::vector<int>& entries, int edited, int variant)
{
    QByteArray text;
    text.reserve(static_cast<qsizetype>(entries.size()) * 120);
    int number = 0;
    for (const int n : entries) {
        const CBootPFDB::Record r = Entry(n, n == edited ? variant : 0);
        text += QString::asprintf("\n[%d]\nHType : %d \nhlen : %d \nIP : %s \nMAC : %s \nGateway : %s \nSubnet : %s\n",
                                  ++number, r.nHType, r.nHlen, r.strIP.c_str(), r.strMAC.c_str(), r.strGateway.c_str(),
                                  r.strSubnet.c_str())
                    .toLatin1();
    }
    return text;
}

bool ReplaceFile(const QString& path, const QByteArray& bytes)
{
    const QString temporary = path + QStringLiteral(".bench");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        return false;
    }
    file.close();
    return std::rename(qPrintable(temporary), qPrintable(path)) == 0;
}

// The page's own work and what the event loop does for it afterwards: layout and paint. Wall
// time, and the GUI thread's own processor time, which other programs on a busy machine do not
// inflate.
struct Sample
{
    double wall;
    double cpu;
};

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

Sample Timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    const double cpu = ThreadCpuMs();
    timer.start();
    work();
    QCoreApplication::processEvents();
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6, ThreadCpuMs() - cpu};
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;

    QTemporaryDir config;
    QTemporaryDir store;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    CProfile::WriteString(CProfile::kSection, CProfile::kPathKey, store.path());
    InstallStoreHooks();
    const QString path = QDir(store.path()).filePath(QString::fromLatin1(CBootPFDB::kFileName));

    std::vector<int> entries(kEntries);
    for (int n = 0; n < kEntries; ++n) {
        entries[static_cast<std::size_t>(n)] = n;
    }
    if (!ReplaceFile(path, TableText(entries, -1, 0))) {
        std::fprintf(stderr, "bench_ip_list: cannot write %s\n", qPrintable(path));
        return 1;
    }

    std::vector<Sample> fills;
    for (int i = 0; i < std::max(1, runs / 4); ++i) {
        CIPPage page;
        page.resize(640, 480);
        page.show();
        QCoreApplication::processEvents();
        fills.push_back(Timed([&] { page.OnInitDialog(); }));
    }

    CIPPage page;
    page.resize(640, 480);
    page.OnInitDialog();
    page.show();
    QCoreApplication::processEvents();
    // A highlighted entry in the middle, as an operator leaves it.
    page.List()->selectRow(kEntries / 2);
    QCoreApplication::processEvents();

    std::vector<Sample> edits;
    std::vector<Sample> removals;
    std::vector<Sample> additions;
    int next = kEntries;
    for (int i = 0; i < runs; ++i) {
        // Edited in the middle; one removed near the top; one added at the end.
        ReplaceFile(path, TableText(entries, entries[entries.size() / 3], i + 1));
        edits.push_back(Timed([&] { page.ReloadList(); }));
        entries.erase(entries.begin() + 10);
        ReplaceFile(path, TableText(entries, -1, 0));
        removals.push_back(Timed([&] { page.ReloadList(); }));
        entries.push_back(next++);
        ReplaceFile(path, TableText(entries, -1, 0));
        additions.push_back(Timed([&] { page.ReloadList(); }));
    }
    if (page.m_nCount != kEntries) {
        std::fprintf(stderr, "bench_ip_list: the list shows %d entries, not %d\n", page.m_nCount, kEntries);
        return 1;
    }

    // The History dialog on a full history: read, listed and shown at its opening.
    QByteArray history;
    for (int n = 0; n < kEntries; ++n) {
        history += QByteArray::number(n + 1).prepend('[') + "]\t 2:90:126:" + QByteArray::number((n >> 16) & 255) +
                   ':' + QByteArray::number((n >> 8) & 255) + ':' + QByteArray::number(n & 255) + '\n';
    }
    if (!ReplaceFile(QDir(store.path()).filePath(QString::fromLatin1(CMacHistoryFDB::kFileName)), history)) {
        std::fprintf(stderr, "bench_ip_list: cannot write the history\n");
        return 1;
    }
    std::vector<Sample> histories;
    for (int i = 0; i < std::max(1, runs / 4); ++i) {
        histories.push_back(Timed([] {
            CMacDBDlg dlg;
            dlg.show();
            QCoreApplication::processEvents();
            if (dlg.List()->count() != kEntries) {
                std::fprintf(stderr, "bench_ip_list: the history lists %d addresses\n", dlg.List()->count());
                std::exit(1);
            }
        }));
    }

    std::printf("IP Address list, %d entries, %d runs (ms, median / slowest: wall time; GUI thread's processor "
                "time)\n",
                kEntries, runs);
    const auto print = [](const char* what, const std::vector<Sample>& samples) {
        std::vector<double> wall;
        std::vector<double> cpu;
        for (const Sample& sample : samples) {
            wall.push_back(sample.wall);
            cpu.push_back(sample.cpu);
        }
        const Timing w = Summary(wall);
        const Timing c = Summary(cpu);
        std::printf("  %-34s %8.2f / %8.2f   %8.2f / %8.2f\n", what, w.median, w.slowest, c.median, c.slowest);
    };
    print("first fill (init, saves the table)", fills);
    print("follow: one entry edited", edits);
    print("follow: one entry removed", removals);
    print("follow: one entry added", additions);
    print("History dialog opened and shown", histories);
    return 0;
}
