// A PC with two Ethernet adapters on two device segments, and no route for 255.255.255.255: the
// test's namespace keeps two veth pairs whose far ends are in namespaces of their own, each with a
// device stand-in. Every broadcast must leave on both adapters, once each, from the adapter's own
// address; a directed request only where it is routed.

#include "PagesE2E.h"

#include "gui/FastClock.h"
#include "gui/GuiTestEnv.h"
#include "gui/MessageRecorder.h"
#include "gui/NetGuard.h"
#include "gui/VethBed.h"
#include "gui/controls/IPAddressField.h"
#include "gui/discovery/ConfirmDlg.h"
#include "gui/discovery/FindIPDlg.h"
#include "gui/discovery/NewClrIpDlg.h"
#include "gui/pages/NetworkModePage.h"
#include "gui/pages/PasswordPage.h"
#include "gui/pages/SerialPage.h"
#include "net/link/UdpSocket.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace pages_e2e;

namespace {

using Messages = QList<MessageRecorder::Message>;

// Both the FastClock period set in init and the value FindTimer looks for: the first dialog timer
// whose interval equals 50 ms is taken as the search tick timer.
constexpr int kFastPeriodMs = 50;
constexpr int kFastPauseMs = 5;

const QString kDeviceA = QStringLiteral("mac=00:11:22:33:44:55,id=abc,password=pw,ip=10.81.0.5");
const QString kDeviceB = QStringLiteral("mac=00:11:22:33:44:66,id=abc,password=pw,ip=10.82.0.6");
// The first 22 bytes of every request to 00:11:22:33:44:66 with ID abc and password pw.
const QString kHeader66 = QStringLiteral("00 11 22 33 44 66 61 62 63 00 00 00 00 00 70 77 00 00 00 00 00 00");
// Each request is kHeader66 followed by the command's own bytes, in the same space-separated hex
// form the simulator writes to its log, so a logged line compares verbatim with these strings.
const QString kFind66 = kHeader66 + QStringLiteral(" 35 00 11 22 33 44 66 00 00 00");
const QString kClear66 = kHeader66 + QStringLiteral(" 36 00 11 22 33 44 66 00 00 00");
const QString kConfirm66 = kHeader66 + QStringLiteral(" 98 00 00 00 00 00 00 00");
const QString kSerial66 = kHeader66 + QStringLiteral(" 71 00 0c 03 01 00 0a 00");
const QString kNetworkMode66 =
    kHeader66 + QStringLiteral(" 72 03 05 17 71 0a 00 00 02 17 71 0a 00 00 03 00 00 00 00 00 00 00 00");

// A device stand-in on the far end of a veth pair, with the given address there.
class FarSim final
{
public:
    // Starts one device simulator in the far namespace of the given link and waits until it
    // listens; on any failure IsReady is false and Error holds the reason or the process output.
    FarSim(VethBed& bed, const VethBed::Link& link, const QString& address, const QString& device)
    {
        // The shared counter is pre-incremented, so the first FarSim gets suffix 01 and the second
        // 02; it is never reset, so the next test's init continues with 03 and 04.
        const QString mac = QStringLiteral("02:5a:7e:aa:00:%1").arg(++s_nSims, 2, 10, QLatin1Char('0'));
        m_log = m_dir.filePath(QStringLiteral("requests.log"));
        m_child =
            bed.Start(link, mac,
                      {"/bin/sh", "-c", "ip addr add \"$0/24\" dev \"$1\" && exec \"$2\" --log \"$3\" --device \"$4\"",
                       address, link.clientName, QStringLiteral(CORVANE_DEVICESIM), m_log, device},
                      120000);
        // A failed start keeps the bed's error; a start that never prints the listening line
        // within 5000 ms keeps the child's output instead and drops the child pointer, so IsReady
        // reports false in both cases.
        if (!m_child) {
            m_error = bed.Error();
        } else if (!m_child->WaitForOutput(QStringLiteral("devicesim: listening on"), 5000)) {
            m_error = m_child->Output();
            m_child = nullptr;
        }
    }

    bool IsReady() const { return m_child != nullptr; }
    QString Error() const { return m_error; }

    // Rereads the whole log on every call, one request per non-empty line; a log that does not
    // exist yet or cannot be opened reads as no requests at all.
    QStringList Requests() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    // One counter for every FarSim in the process, so two simulators never get the same MAC
    // suffix.
    static inline int s_nSims = 0;
    // Holds requests.log; the directory and its log go away when the FarSim is destroyed, so
    // Requests only works while the FarSim lives.
    QTemporaryDir m_dir;
    QString m_log;
    QString m_error;
    VethBed::Child* m_child = nullptr;
};

// Forwards to the discovery_e2e helper, which fills the dialog's MAC fields from one string per
// field.
void TypeMac(QDialog& dlg, const QStringList& parts)
{
    discovery_e2e::TypeMac(dlg, parts);
}

// Six fields each; 55 and 66 belong to devices A and B, while 77 matches no simulator, so a search
// for it gets no answer and keeps ticking until stopped.
const QStringList kParts55{"00", "11", "22", "33", "44", "55"};
const QStringList kParts66{"00", "11", "22", "33", "44", "66"};
const QStringList kParts77{"00", "11", "22", "33", "44", "77"};

// The dialog's tick timer: the one running at the search period.
QTimer* FindTimer(const CFindIPDlg& dlg)
{
    // Takes the first child timer whose interval equals kFastPeriodMs and returns null if there is
    // none; this only works while the FastClock from init is installed.
    for (QTimer* timer : dlg.findChildren<QTimer*>()) {
        if (timer->interval() == kFastPeriodMs) {
            return timer;
        }
    }
    return nullptr;
}

// Opens a fresh dialog, types the MAC, clicks Find, and waits up to 5 s for the search to end on
// its own.
QString FindOnce(const QStringList& parts)
{
    CFindIPDlg find;
    find.show();
    TypeMac(find, parts);
    QTest::mouseClick(find.findChild<QPushButton*>(QStringLiteral("findButton")), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !find.IsFinding(); }, 5000)) {
        // A distinct text, so a search that never ended fails the caller's QCOMPARE with a
        // readable value instead of whatever the address field holds.
        return QStringLiteral("<still finding>");
    }
    return find.findChild<CIPAddressField*>(QStringLiteral("foundIP"))->Text();
}

} // namespace

class TestInterfaces final : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests; every route change below applies to the namespace the test runs
    // in.
    void initTestCase()
    {
        RequirePrivateNetworkNamespace();
        // Dialogs are opened and closed in every test; without this, closing the last one would
        // quit the application.
        qApp->setQuitOnLastWindowClosed(false);
        QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
        // As on a PC: nothing routes 255.255.255.255.
        VethBed probe;
        // The result is ignored because the route may not exist. The check then passes if route
        // lookup fails or the chosen route does not mention dev lo; for example, output naming
        // "dev lo" fails the whole run.
        probe.Run(QStringLiteral("ip"), {"route", "del", "255.255.255.255/32", "dev", "lo"});
        QString routes;
        QVERIFY(probe.Run(QStringLiteral("ip"), {"route", "get", "255.255.255.255"}, &routes) == false ||
                !routes.contains(QLatin1String("dev lo")));
    }

    void init()
    {
        // A fresh fast clock per test: 50 ms search period, 5 ms pause.
        m_clock.emplace(FastClock::Waits{kFastPeriodMs, kFastPauseMs});
        m_env = std::make_unique<GuiTestEnv>();
        // All three MACs get credentials, so a search for 77 is unanswered only because no device
        // has that MAC.
        GiveCredentials("001122334455", "abc", "pw");
        GiveCredentials("001122334466", "abc", "pw");
        GiveCredentials("001122334477", "abc", "pw");
        m_bed = std::make_unique<VethBed>();
        // Each link's near end is .1 in its own subnet; the simulators add .5 and .6 in the same
        // /24 on the far ends, so each device is reachable only through its own link.
        m_linkA = m_bed->AddLink(QStringLiteral("10.81.0.1"));
        QVERIFY2(m_linkA, qPrintable(m_bed->Error()));
        m_linkB = m_bed->AddLink(QStringLiteral("10.82.0.1"));
        QVERIFY2(m_linkB, qPrintable(m_bed->Error()));
        // A failed QVERIFY2 in init ends init, and the test function is then skipped.
        m_simA = std::make_unique<FarSim>(*m_bed, *m_linkA, QStringLiteral("10.81.0.5"), kDeviceA);
        QVERIFY2(m_simA->IsReady(), qPrintable(m_simA->Error()));
        m_simB = std::make_unique<FarSim>(*m_bed, *m_linkB, QStringLiteral("10.82.0.6"), kDeviceB);
        QVERIFY2(m_simB->IsReady(), qPrintable(m_simB->Error()));
    }

    // The clock is reset first; the simulators are released before the bed that started their
    // processes, and the environment last.
    void cleanup()
    {
        m_clock.reset();
        m_simA.reset();
        m_simB.reset();
        m_bed.reset();
        m_env.reset();
    }

    void theBroadcastLeavesOnEveryInterfaceFromItsOwnAddress()
    {
        std::vector<QString> addresses;
        // The interfaces must be exactly the two link addresses, in this order; any other
        // interface, such as loopback, would make the list differ.
        for (const CUdpSocket::BroadcastInterface& itf : CUdpSocket::BroadcastInterfaces()) {
            addresses.push_back(itf.address.toString());
        }
        QCOMPARE(addresses, (std::vector<QString>{"10.81.0.1", "10.82.0.1"}));

        MessageRecorder recorder;
        // Each device is found through its own adapter, and no message box appears during either
        // search.
        QCOMPARE(FindOnce(kParts55), QStringLiteral("10.81.0.5"));
        QCOMPARE(FindOnce(kParts66), QStringLiteral("10.82.0.6"));
        QCOMPARE(recorder.Count(), 0);
    }

    void eachSideHearsOneRequestPerTick()
    {
        MessageRecorder recorder;
        CFindIPDlg find;
        find.show();
        TypeMac(find, kParts77);
        QTest::mouseClick(find.findChild<QPushButton*>(QStringLiteral("findButton")), Qt::LeftButton);
        // The timer is looked up only after the click; the count starts from here, and the tick
        // lambda increments the local ticks variable.
        QTimer* timer = FindTimer(find);
        QVERIFY(timer);
        int ticks = 0;
        connect(timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        // The first tick counted here is the first request.
        QVERIFY(m_simA->Requests().isEmpty());
        // Four ticks on both adapters before anything changes.
        QTRY_VERIFY(ticks >= 4);

        // The first adapter goes down between two ticks: the other still gets every request, and
        // the operator is told nothing.
        QVERIFY(m_bed->Run(QStringLiteral("ip"), {"link", "set", "dev", m_linkA->serverName, "down"}));
        const int ticksBeforeDown = ticks;
        // Another four ticks are counted after the link went down, so later requests can only have
        // reached B.
        QTRY_VERIFY(ticks >= ticksBeforeDown + 4);
        // A second click on Find stops the search at once; the 200 ms wait lets the last datagrams
        // reach both logs.
        QTest::mouseClick(find.findChild<QPushButton*>(QStringLiteral("findButton")), Qt::LeftButton);
        QVERIFY(!find.IsFinding());
        QTest::qWait(200);

        const QStringList a = m_simA->Requests();
        const QStringList b = m_simB->Requests();
        // B heard exactly one request per counted tick, before and after A went down.
        QCOMPARE(b.size(), ticks);
        // A tick close to the moment the link went down may or may not have left on A, so one
        // either way is allowed; with ticksBeforeDown 4, any count from 3 to 5 passes.
        QVERIFY2(a.size() >= ticksBeforeDown - 1 && a.size() <= ticksBeforeDown + 1,
                 qPrintable(QStringLiteral("%1 requests on the first side, %2 ticks before it went down")
                                .arg(a.size())
                                .arg(ticksBeforeDown)));
        const QString request = QStringLiteral("00 11 22 33 44 77 61 62 63 00 00 00 00 00 70 77 00 00 00 00 00 00 "
                                               "35 00 11 22 33 44 77 00 00 00");
        // Every line on either side must be this one request; a duplicate would show up in the
        // counts above, and a different payload would fail here.
        for (const QString& line : a + b) {
            QCOMPARE(line, request);
        }
        QCOMPARE(recorder.Count(), 0);
        // With A still down, B still answers a search, and no message box appears.
        QCOMPARE(FindOnce(kParts66), QStringLiteral("10.82.0.6"));
        QCOMPARE(recorder.Count(), 0);
    }

    void clearAndEveryPageReachTheSecondInterface()
    {
        MessageRecorder recorder;
        {
            CNewClrIpDlg clear;
            clear.show();
            TypeMac(clear, kParts66);
            // Queued before the click, so it runs inside the modal loop the Clear click opens,
            // waits for the confirmation box, and answers Yes; a failing QVERIFY here returns only
            // from the lambda.
            QTimer::singleShot(0, &clear, [] {
                QPointer<CConfirmDlg> confirm = WaitForModal<CConfirmDlg>();
                QVERIFY(confirm);
                QTest::mouseClick(confirm->findChild<QPushButton*>(QStringLiteral("yesButton")), Qt::LeftButton);
            });
            QTest::mouseClick(clear.findChild<QPushButton*>(QStringLiteral("clearButton")), Qt::LeftButton);
            // QTRY polls until the dialog closes as accepted.
            QTRY_COMPARE(clear.result(), int(QDialog::Accepted));
        }
        {
            CPasswordPage page;
            page.show();
            TypeMac(page, QStringLiteral("001122334466"));
            Field(page, "currentId")->setText(QStringLiteral("abc"));
            Field(page, "currentPassword")->setText(QStringLiteral("pw"));
            Send(page);
            // Each page's result box is the proof that the simulator on B answered.
            QTRY_COMPARE(recorder.Last(), (MessageRecorder::Message{"Id & Password confirmed.", "Confirm"}));
        }
        {
            CNetworkModePage page;
            page.show();
            TypeMac(page, QStringLiteral("001122334466"));
            page.findChild<CIPAddressField*>(QStringLiteral("serverIP"))->SetAddress({10, 0, 0, 2});
            page.findChild<CIPAddressField*>(QStringLiteral("dataServerIP"))->SetAddress({10, 0, 0, 3});
            Send(page);
            QTRY_COMPARE(recorder.Last(),
                         (MessageRecorder::Message{"System Configuration Setting Completed !!", "Done!!"}));
        }
        {
            CSerialPage page;
            page.show();
            TypeMac(page, QStringLiteral("001122334466"));
            Send(page);
            QTRY_COMPARE(recorder.Last(), (MessageRecorder::Message{"Serial Setting Completed !!", "Done!!"}));
        }
        // Three recorded boxes: the password, network mode and serial results; the clear dialog
        // added none.
        QCOMPARE(recorder.Count(), 3);
        const QStringList sent{kClear66, kConfirm66, kNetworkMode66, kSerial66};
        // B logged each broadcast exactly once, in the order sent.
        QCOMPARE(m_simB->Requests(), sent);
        // The first side heard the same broadcasts, and its device is not the one asked.
        QCOMPARE(m_simA->Requests(), sent);
    }

    void aDirectedSendReachesOnlyItsDestination()
    {
        MessageRecorder recorder;
        CSerialPage page;
        page.show();
        TypeMac(page, QStringLiteral("001122334466"));
        TypeAddress(page.DestinationField(), QStringLiteral("10.82.0.6"));
        QVERIFY(page.IsUnicast());
        Send(page);
        QTRY_COMPARE(recorder.Last(), (MessageRecorder::Message{"Serial Setting Completed !!", "Done!!"}));
        // Gives a stray datagram time to be logged before both logs are read.
        QTest::qWait(200);
        QCOMPARE(m_simB->Requests(), QStringList{kSerial66});
        // A heard nothing: a directed send does not leave on every adapter.
        QCOMPARE(m_simA->Requests(), QStringList{});
    }

private:
    std::unique_ptr<GuiTestEnv> m_env;
    std::unique_ptr<VethBed> m_bed;
    // Empty when AddLink fails; init checks both before they are dereferenced.
    std::optional<VethBed::Link> m_linkA;
    std::optional<VethBed::Link> m_linkB;
    std::unique_ptr<FarSim> m_simA;
    std::unique_ptr<FarSim> m_simB;

private:
    // Created in init and reset in cleanup, so each test gets its own fast clock.
    std::optional<FastClock> m_clock;
};

QTEST_MAIN(TestInterfaces)
#include "test_interfaces.moc"
