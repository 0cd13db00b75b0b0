// The Find IP dialog against the device stand-in: the real dialog, its real socket and the
// stand-in as a separate process, inside a private network namespace.

#include "DiscoveryE2E.h"
#include "WireGolden.h"
#include "gui/FastClock.h"

#include "gui/DeviceSim.h"
#include "gui/FailingSaves.h"
#include "gui/GuiTestEnv.h"
#include "gui/MessageRecorder.h"
#include "gui/NetGuard.h"
#include "gui/controls/IPAddressField.h"
#include "gui/discovery/FindIPDlg.h"
#include "gui/discovery/SysInfoDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <optional>

using namespace discovery_e2e;

namespace {

// Fast ticks for most tests; one test keeps the real second.
constexpr int kFastPeriodMs = 50;
// Second value of FastClock::Waits that init() uses for every test that does not replace the
// clock.
constexpr int kFastPauseMs = 5;

// The status line shows this text when Find is pressed, and each later tick shows it followed by
// zero to four dots.
const QString kSending = QStringLiteral("Sending IP-Find broadcast msg ");

using wire::kFindRequest55;

// A DeviceSim device line with every field set, so that the System Info lists in the first test
// have a value in every row; the first test's expected rows are checked against these fields.
const QString kDevice55 = QStringLiteral(
    "mac=00:11:22:33:44:55,id=abc,password=pw,ip=10.0.0.5,router=10.0.0.9,baseport=6001,mode=6,tcpstate=0,"
    "curport=5001,curmode=2,clientport=7001,clientmac=00:0A:0B:0C:0D:0E,clientip=10.0.0.20,"
    "servermac=00:1A:1B:1C:1D:1E,serverip=10.0.0.30,serverport=8001,statetimer=1000000,poweron=1000000000");

using Rows = QList<QPair<QString, QString>>;
using Messages = QList<MessageRecorder::Message>;

// One Find IP dialog on the screen with the MAC typed in, and what its status line showed.
class FindRun
{
public:
    // The dialog is shown before the connection is made, so statuses records only changes that
    // happen after construction.
    FindRun()
    {
        dlg.show();
        // Every change of the status line is appended in order; text set to the value it already
        // has is not recorded, which is why the dots test sees the first tick as no change.
        QObject::connect(Status(), &QLineEdit::textChanged, [this](const QString& text) { statuses << text; });
    }

    // Looks buttons up by object name on every call; a wrong name yields null and the caller
    // crashes, so the names used must match the dialog's.
    QPushButton* Button(const char* name) const { return dlg.findChild<QPushButton*>(QString::fromLatin1(name)); }
    QLineEdit* Status() const { return dlg.findChild<QLineEdit*>(QStringLiteral("statusEdit")); }
    CIPAddressField* FoundIP() const { return dlg.findChild<CIPAddressField*>(QStringLiteral("foundIP")); }
    // A real mouse click, so the button's enabled state and the dialog's click handling both take
    // part.
    void Press(const char* name) const { QTest::mouseClick(Button(name), Qt::LeftButton); }

    // Runs "more.." and returns the three lists of the System Info dialog as it showed them.
    QList<Rows> More()
    {
        // Stays empty if the System Info dialog never appeared, and the caller's size check then
        // fails.
        QList<Rows> lists;
        // Starts true so that a lambda that never ran also fails the check below.
        bool moreEnabledWhileOpen = true;
        // Queued before the press because "more.." runs the System Info dialog modally and Press
        // does not return until it closes; the zero timer fires inside that modal loop.
        QTimer::singleShot(0, &dlg, [&] {
            QPointer<CSysInfoDlg> info = WaitForModal<CSysInfoDlg>();
            // A failure here returns only from the lambda, and the empty lists it leaves make the
            // caller's checks fail.
            QVERIFY(info);
            // Read while the info dialog is still open, to check that "more.." is disabled for as
            // long as it is up.
            moreEnabledWhileOpen = Button("moreButton")->isEnabled();
            for (const char* name : {"deviceList", "clientList", "serverList"}) {
                const auto* list = info->findChild<QTableWidget*>(QString::fromLatin1(name));
                Rows rows;
                for (int r = 0; r < list->rowCount(); ++r) {
                    rows.append({list->item(r, 0)->text(), list->item(r, 1)->text()});
                }
                lists << rows;
            }
            // Closing the info dialog ends its modal loop, which lets the Press below return.
            info->reject();
        });
        Press("moreButton");
        // Wrapped in a lambda because QVERIFY returns from its function on failure, which More
        // cannot do since it returns a value.
        [&] { QVERIFY(!moreEnabledWhileOpen); }();
        return lists;
    }

    // Constructed before statuses, and the constructor body runs only after both exist, so the
    // connection's lambda never sees an unbuilt list.
    CFindIPDlg dlg;
    QStringList statuses;
};

// Waits `periods` ticks, so that anything a running timer would still send has been sent.
void Settle(int periods = 6)
{
    // With the default of 6 periods this waits 6 × 50 + 100 = 400 ms.
    QTest::qWait(periods * kFastPeriodMs + 100);
}

} // namespace

class TestFindIp final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before any test; aBroadcastWithNowhereToGoIsNoError deletes and re-adds a
        // broadcast route with the ip tool, which must only touch the private namespace.
        RequirePrivateNetworkNamespace();
        // Cancelling or hiding the dialog would otherwise close the last window and quit the
        // application in the middle of the suite.
        qApp->setQuitOnLastWindowClosed(false);
    }

    // A new clock for each test, so a test that resets or replaces m_clock does not affect the
    // next one.
    void init() { m_clock.emplace(FastClock::Waits{kFastPeriodMs, kFastPauseMs}); }
    void cleanup() { m_clock.reset(); }

    // The full path: Find sends one request, the reply fills the found IP, and "more.." shows the
    // three System Info lists from that same reply.
    void findShowsTheDeviceAndMoreShowsItsSystemInformation()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55})), qPrintable(sim.Error()));
        MessageRecorder messages;
        FindRun run;
        TypeMac(run.dlg, kParts55);

        run.Press("findButton");
        // Right after Find, before any tick, the button reads Stop and the status shows the
        // sending text with no dots.
        QCOMPARE(run.Button("findButton")->text(), QStringLiteral("Stop"));
        QCOMPARE(run.Status()->text(), kSending);
        QVERIFY(run.dlg.IsFinding());

        QTRY_VERIFY(!run.dlg.IsFinding());
        QCOMPARE(run.Status()->text(), QStringLiteral("Received"));
        QCOMPARE(run.FoundIP()->Text(), QStringLiteral("10.0.0.5"));
        QVERIFY(run.Button("moreButton")->isEnabled());
        QCOMPARE(run.Button("findButton")->text(), QStringLiteral("Find"));
        // No message box was shown on the way to a successful answer.
        QCOMPARE(messages.Count(), 0);

        // One request, exactly as the device expects it; none after the answer.
        Settle();
        // Settling first shows that ticks stopped once the answer came: exactly one request was
        // sent.
        QCOMPARE(sim.LoggedRequests(), QStringList{kFindRequest55});
        // The MAC is in the history.
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("mach.ini"))), QByteArray("[1]\t 0:17:34:51:68:85\n"));

        const QList<Rows> lists = run.More();
        QCOMPARE(lists.size(), 3);
        QCOMPARE(lists[0], (Rows{{"MAC Address", "00:11:22:33:44:55"},
                                 {"IP Address", "10.0.0.5"},
                                 {"Base TCP Port #", "6001"},
                                 {"Current TCP Port #", "5001"},
                                 {"Current TCP State", "connect"},
                                 {"TCP State Timer", "5675"},
                                 {"Power-ON Timer", "94 (m) 35 (s)"},
                                 {"IP Setup Mode", "Static DHCP"},
                                 {"TCP Mode Setup", "Client and Server"},
                                 {"Current TCP Mode", "Client"},
                                 {"Default Router", "10.0.0.9"}}));
        QCOMPARE(lists[1],
                 (Rows{{"MAC Address", "00:0A:0B:0C:0D:0E"}, {"IP Address", "10.0.0.20"}, {"TCP Port #", "7001"}}));
        QCOMPARE(lists[2],
                 (Rows{{"MAC Address", "00:1A:1B:1C:1D:1E"}, {"IP Address", "10.0.0.30"}, {"TCP Port #", "8001"}}));
        // The button is enabled again once the info dialog has closed, as More checked it was
        // disabled while open.
        QVERIFY(run.Button("moreButton")->isEnabled());
    }

    // The MAC is read afresh at every tick: a byte corrected during the search is searched for.
    void aMacCorrectedDuringTheSearchIsSearchedFor()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        GiveCredentials("001122334466", "def", "qr");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({"mac=00:11:22:33:44:66,id=def,password=qr,ip=10.0.0.6"})), qPrintable(sim.Error()));
        MessageRecorder messages;
        FindRun run;
        TypeMac(run.dlg, kParts55);
        run.Press("findButton");
        // At least two requests with the old MAC have gone out before the last byte is changed.
        QVERIFY(sim.WaitForRequests(2));
        TypeMac(run.dlg, {"00", "11", "22", "33", "44", "66"});
        QTRY_VERIFY(!run.dlg.IsFinding());
        QCOMPARE(run.FoundIP()->Text(), QStringLiteral("10.0.0.6"));
        // Each request starts with the six MAC bytes followed by the hex of that MAC's ID, "abc"
        // for 55 and "def" for 66, so the credentials are also chosen afresh at each tick.
        QVERIFY(sim.LoggedRequests().first().startsWith(QLatin1String("00 11 22 33 44 55 61 62 63")));
        QVERIFY(sim.LoggedRequests().last().startsWith(QLatin1String("00 11 22 33 44 66 64 65 66")));
        QCOMPARE(messages.Count(), 0);
    }

    void aSecondSearchReplacesTheFirstDevicesInformation()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        GiveCredentials("001122334466", "def", "qr");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55, "mac=00:11:22:33:44:66,id=def,password=qr,ip=10.0.0.6,mode=2"})),
                 qPrintable(sim.Error()));
        MessageRecorder messages;
        FindRun run;
        TypeMac(run.dlg, kParts55);
        run.Press("findButton");
        QTRY_VERIFY(!run.dlg.IsFinding());
        QCOMPARE(run.FoundIP()->Text(), QStringLiteral("10.0.0.5"));

        TypeMac(run.dlg, {"00", "11", "22", "33", "44", "66"});
        run.Press("findButton");
        QTRY_VERIFY(!run.dlg.IsFinding());
        QCOMPARE(run.FoundIP()->Text(), QStringLiteral("10.0.0.6"));
        QCOMPARE(messages.Count(), 0);

        const QList<Rows> lists = run.More();
        // Rows follow the order of the first test's first list: index 0 is the MAC, 1 the IP, 7 IP
        // Setup Mode and 8 TCP Mode Setup.
        QCOMPARE(lists[0][0].second, QStringLiteral("00:11:22:33:44:66"));
        QCOMPARE(lists[0][1].second, QStringLiteral("10.0.0.6"));
        QCOMPARE(lists[0][7].second, QStringLiteral("Dynamic DHCP"));
        QCOMPARE(lists[0][8].second, QStringLiteral("Client and Server"));
        // The second device sends no client fields, so the client list shows zeros instead of
        // keeping the first device's client.
        QCOMPARE(lists[1],
                 (Rows{{"MAC Address", "00:00:00:00:00:00"}, {"IP Address", "0.0.0.0"}, {"TCP Port #", "0"}}));

        Settle();
        // One request per search: each search stopped at its answer.
        QCOMPARE(sim.LoggedRequests().size(), 2);
        QVERIFY(sim.LoggedRequests()[1].startsWith(QLatin1String("00 11 22 33 44 66 64 65 66")));
        // Both MACs are kept in history order; the second ends in 102, which is 0x66.
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("mach.ini"))),
                 QByteArray("[1]\t 0:17:34:51:68:85\n[2]\t 0:17:34:51:68:102\n"));
    }

    // The real timer: the first request one second after Find, then one a second.
    void requestsLeaveOnceASecondStartingASecondAfterFind()
    {
        // Without a FastClock the dialog runs on its own one-second timing.
        m_clock.reset();
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        // A silent device never answers, so the search keeps sending until Stop.
        QVERIFY2(sim.Start(Devices({"mac=00:11:22:33:44:55,id=abc,password=pw,behave=silent"})),
                 qPrintable(sim.Error()));
        FindRun run;
        TypeMac(run.dlg, kParts55);

        QElapsedTimer clock;
        run.Press("findButton");
        clock.start();
        QList<qint64> arrivals;
        // Polls every 10 ms for up to 8 s, which is enough for four requests a second apart.
        while (arrivals.size() < 4 && clock.elapsed() < 8000) {
            QTest::qWait(10);
            const auto logged = sim.LoggedRequests().size();
            // More than one request may be logged between two polls; each gets the time of the
            // poll that saw it.
            while (arrivals.size() < logged) {
                arrivals << clock.elapsed();
            }
        }
        run.Press("findButton"); // Stop
        QStringList times;
        for (const qint64 at : arrivals) {
            times << QString::number(at);
        }
        qInfo("requests logged at %s ms after Find", qPrintable(times.join(QLatin1String(", "))));
        QCOMPARE(arrivals.size(), 4);
        // The bounds leave room around the nominal 1000 ms for scheduling and the 10 ms polling.
        QVERIFY2(arrivals[0] >= 900 && arrivals[0] <= 1600, "first request about one second after Find");
        for (int i = 1; i < arrivals.size(); ++i) {
            const qint64 gap = arrivals[i] - arrivals[i - 1];
            QVERIFY2(gap >= 700 && gap <= 1400, qPrintable(QStringLiteral("gap %1 ms").arg(gap)));
        }
        QCOMPARE(sim.LoggedRequests(), QStringList(4, kFindRequest55));

        QCOMPARE(run.Status()->text(), QStringLiteral("Finding IP stopped ..."));
        QCOMPARE(run.Button("findButton")->text(), QStringLiteral("Find"));
        // A wait longer than one period shows that no request leaves after Stop.
        QTest::qWait(1500);
        QCOMPARE(sim.LoggedRequests().size(), 4);
    }

    void statusShowsZeroToFourDotsInTurn()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({"mac=00:11:22:33:44:55,id=abc,password=pw,behave=silent"})),
                 qPrintable(sim.Error()));
        FindRun run;
        TypeMac(run.dlg, kParts55);
        run.Press("findButton");
        // Find shows no dots; the ticks then show 0, 1, 2, 3, 4, 0, 1, ... (the first tick's text
        // equals Find's, so the line changes at the second tick).
        QTRY_VERIFY(run.statuses.size() >= 8);
        // Stop adds a ninth text, "Finding IP stopped ...", which is why only the first eight are
        // compared.
        run.Press("findButton");
        const QStringList expected{kSending,          kSending + ".", kSending + "..", kSending + "...",
                                   kSending + "....", kSending,       kSending + ".",  kSending + ".."};
        QCOMPARE(run.statuses.mid(0, 8), expected);
        QCOMPARE(run.Status()->text(), QStringLiteral("Finding IP stopped ..."));
        QTRY_VERIFY(sim.LoggedRequests().size() >= 8);
    }

    // Each row is a device behaviour together with the status, message boxes and found IP that its
    // first reply must lead to.
    void theFirstReplyDecides_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("status");
        QTest::addColumn<Messages>("messages");
        QTest::addColumn<QString>("foundIp");

        const QString base = QStringLiteral("mac=00:11:22:33:44:55,id=abc,password=pw,ip=10.0.0.5");
        const Messages wrongPassword{{"Wrong Password!!", "Error!!"}};
        QTest::newRow("refusing device") << base + ",behave=refuse"
                                         << "Received" << wrongPassword << "";
        QTest::newRow("other credentials") << "mac=00:11:22:33:44:55,id=abc,password=other"
                                           << "Received" << wrongPassword << "";
        // A reply carrying another device's MAC ends the search with status "Error" and no message
        // box.
        QTest::newRow("another device's reply") << base + ",behave=other-mac"
                                                << "Error" << Messages{} << "";
        // A reply whose command code is wrong is still taken as a success.
        QTest::newRow("command code not checked") << base + ",behave=wrong-code"
                                                  << "Received" << Messages{} << "10.0.0.5";
        QTest::newRow("empty datagram") << base + ",behave=empty"
                                        << "Received" << wrongPassword << "";
        QTest::newRow("garbage") << base + ",behave=garbage"
                                 << "Received" << wrongPassword << "";
        // A reply that is shorter than usual but otherwise valid is still accepted.
        QTest::newRow("short OK reply") << base + ",size=40"
                                        << "Received" << Messages{} << "10.0.0.5";
    }

    void theFirstReplyDecides()
    {
        QFETCH(QString, device);
        QFETCH(QString, status);
        QFETCH(Messages, messages);
        QFETCH(QString, foundIp);
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({device})), qPrintable(sim.Error()));
        MessageRecorder recorder;
        FindRun run;
        TypeMac(run.dlg, kParts55);
        run.Press("findButton");
        QTRY_VERIFY(!run.dlg.IsFinding());
        QCOMPARE(run.Status()->text(), status);
        QCOMPARE(recorder.Messages(), messages);
        // An empty expected IP means the found-IP field stays blank and "more.." stays disabled.
        QCOMPARE(run.FoundIP()->IsBlank(), foundIp.isEmpty());
        if (!foundIp.isEmpty()) {
            QCOMPARE(run.FoundIP()->Text(), foundIp);
        }
        QCOMPARE(run.Button("moreButton")->isEnabled(), !foundIp.isEmpty());
        QCOMPARE(run.Button("findButton")->text(), QStringLiteral("Find"));
        Settle();
        // Whatever the first reply was, the search ended with it: exactly one request was sent.
        QCOMPARE(sim.LoggedRequests(), QStringList{kFindRequest55});
    }

    // A datagram too long to read is a read error: the search goes on.
    void anOversizedReplyIsASocketErrorAndTheSearchGoesOn()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({"mac=00:11:22:33:44:55,id=abc,password=pw,behave=oversize"})),
                 qPrintable(sim.Error()));
        MessageRecorder recorder;
        FindRun run;
        TypeMac(run.dlg, kParts55);
        run.Press("findButton");
        // Waiting for three requests gives several oversized replies time to arrive, so the error
        // is seen more than once.
        QTRY_VERIFY(sim.LoggedRequests().size() >= 3);
        // Each failed read sets the status to "Socket error", and the search goes on regardless.
        QTRY_VERIFY(run.statuses.count(QStringLiteral("Socket error")) >= 2);
        QVERIFY(run.dlg.IsFinding());
        QCOMPARE(run.Button("findButton")->text(), QStringLiteral("Stop"));
        QCOMPARE(recorder.Count(), 0);
        QVERIFY(run.FoundIP()->IsBlank());
        run.Press("findButton");
        QCOMPARE(run.Status()->text(), QStringLiteral("Finding IP stopped ..."));
        QVERIFY(!run.dlg.IsFinding());
    }

    void aMacWithoutCredentialsStopsAtTheFirstTickBeforeSending()
    {
        GuiTestEnv env;
        // Credentials exist only for the MAC ending in 66, while the MAC typed below ends in 55.
        GiveCredentials("001122334466", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({"mac=00:11:22:33:44:55,id=abc,password=pw"})), qPrintable(sim.Error()));
        MessageRecorder recorder;
        FindRun run;
        TypeMac(run.dlg, kParts55);
        run.Press("findButton");
        // Find itself accepts the MAC; the missing credentials are only found at the first tick.
        QVERIFY(run.dlg.IsFinding());
        QTRY_VERIFY(!run.dlg.IsFinding());
        QCOMPARE(recorder.Messages(), (Messages{{"You must set the ID and Password !!", "Warning"}}));
        QCOMPARE(run.Button("findButton")->text(), QStringLiteral("Find"));
        // The search stopped before any tick changed the status, so the line still shows Find's
        // text with no dots.
        QCOMPARE(run.Status()->text(), kSending);
        Settle();
        QCOMPARE(sim.LoggedRequests(), QStringList{});
        // The warning was not shown again on later ticks.
        QCOMPARE(recorder.Count(), 1);
        // The search was started, so the MAC is in the history.
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("mach.ini"))), QByteArray("[1]\t 0:17:34:51:68:85\n"));
    }

    // The MAC history cannot be saved and its box stays open over several ticks: the device
    // answers meanwhile. Once the box is closed the search is over, and Find starts a new one.
    void aSearchAnsweredWhileTheHistoryBoxIsOpenStaysEnded()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55})), qPrintable(sim.Error()));
        // Saving mach.ini fails while this object lives, so Find opens a "Can't write ..." box.
        const FailingSaves failing("mach.ini");
        MessageRecorder recorder;
        FindRun run;
        TypeMac(run.dlg, kParts55);
        bool answeredWhileOpen = false;
        // The callback runs while a box is open; it waits there until the search has ended, which
        // shows that ticks and the reply are handled under the box's own event loop.
        recorder.WhileOpen([&](const MessageRecorder::Message& message) {
            // The flag keeps the wait to the first such box only.
            if (message.text.startsWith(QLatin1String("Can't write ")) && !answeredWhileOpen) {
                QTRY_VERIFY(!run.dlg.IsFinding());
                answeredWhileOpen = true;
            }
        });
        // The history box is modal, so Press returns only after it has closed.
        run.Press("findButton");

        QVERIFY(answeredWhileOpen);
        QVERIFY(!run.dlg.IsFinding());
        QCOMPARE(run.Button("findButton")->text(), QStringLiteral("Find"));
        QCOMPARE(run.FoundIP()->Text(), QStringLiteral("10.0.0.5"));
        // The dialog's exchange timer is stopped, not just the finding flag cleared.
        QVERIFY(!run.dlg.Exchange()->findChild<QTimer*>(QStringLiteral("exchangeTimer"))->isActive());
        const auto sent = sim.LoggedRequests().size();
        Settle();
        QCOMPARE(sim.LoggedRequests().size(), sent);

        // Clears the callback, so the box the second search raises is recorded without waiting
        // inside it.
        recorder.WhileOpen({});
        run.Press("findButton");
        QVERIFY(run.dlg.IsFinding());
        QCOMPARE(run.Button("findButton")->text(), QStringLiteral("Stop"));
        QTRY_VERIFY(!run.dlg.IsFinding());
        QCOMPARE(run.Status()->text(), QStringLiteral("Received"));
    }

    void stopWithAnEmptyFieldIsRefusedAndTheSearchGoesOn()
    {
        // Long ticks: the press is made between two ticks.
        m_clock.reset();
        m_clock.emplace(FastClock::Waits{60000, 0});
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        MessageRecorder recorder;
        FindRun run;
        TypeMac(run.dlg, kParts55);
        run.Press("findButton");
        QVERIFY(run.dlg.IsFinding());

        // Clearing one part of the MAC makes Stop refuse with an input error.
        TypeMac(run.dlg, {"00", "11", "22", "", "44", "55"});
        run.Press("findButton");
        QCOMPARE(recorder.Messages(), (Messages{{"Inpute the Mac address !!", "Error"}}));
        QVERIFY(run.dlg.IsFinding());
        QCOMPARE(run.Button("findButton")->text(), QStringLiteral("Stop"));
        QCOMPARE(run.Status()->text(), kSending);

        TypeMac(run.dlg, kParts55);
        run.Press("findButton");
        // With the MAC whole again, Stop ends the search at once without waiting for a tick.
        QVERIFY(!run.dlg.IsFinding());
        QCOMPARE(run.Status()->text(), QStringLiteral("Finding IP stopped ..."));
        QCOMPARE(run.Button("findButton")->text(), QStringLiteral("Find"));
        QCOMPARE(recorder.Count(), 1);
    }

    void cancelEndsTheSearch()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({"mac=00:11:22:33:44:55,id=abc,password=pw,behave=silent"})),
                 qPrintable(sim.Error()));
        FindRun run;
        TypeMac(run.dlg, kParts55);
        run.Press("findButton");
        QVERIFY(sim.WaitForRequests(2));
        // Cancel rejects the dialog and ends the search in the same step.
        run.Press("cancelButton");
        QVERIFY(!run.dlg.isVisible());
        QCOMPARE(run.dlg.result(), int(QDialog::Rejected));
        QVERIFY(!run.dlg.IsFinding());
        const auto sent = sim.LoggedRequests().size();
        Settle();
        QCOMPARE(sim.LoggedRequests().size(), sent);
    }

    // A socket that cannot be opened is reported at the first tick, once, and ends the search.
    // Nowhere to send a broadcast (no adapter, no route for 255.255.255.255): the search goes on
    // without a word, and reaches the device once there is a way again.
    void aBroadcastWithNowhereToGoIsNoError()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55})), qPrintable(sim.Error()));
        // True when the ip tool exits with status 0.
        const auto ip = [](const QStringList& args) { return QProcess::execute(QStringLiteral("ip"), args) == 0; };
        const QStringList route{"255.255.255.255/32", "dev", "lo", "src", "127.0.0.1"};
        QVERIFY(ip(QStringList{"route", "del"} + route));
        // The destructor puts the route back even when a QVERIFY returns early; "replace" succeeds
        // whether or not the route was already re-added by the test.
        struct Restore
        {
            std::function<void()> undo;
            ~Restore() { undo(); }
        } restore{[&] { ip(QStringList{"route", "replace"} + route); }};

        MessageRecorder messages;
        FindRun run;
        TypeMac(run.dlg, kParts55);
        run.Press("findButton");
        // Several ticks pass with no route: no box, no request, and the search is still running.
        Settle();
        QVERIFY(run.dlg.IsFinding());
        QCOMPARE(messages.Count(), 0);
        QCOMPARE(sim.LoggedRequests(), QStringList{});

        // Once the route is back, a later tick reaches the device and the search ends normally.
        QVERIFY(ip(QStringList{"route", "add"} + route));
        QTRY_VERIFY(!run.dlg.IsFinding());
        QCOMPARE(run.Status()->text(), QStringLiteral("Received"));
        QCOMPARE(messages.Count(), 0);
        QCOMPARE(sim.LoggedRequests().value(0), kFindRequest55);
    }

    void aSocketThatCannotBeOpenedIsReportedOnce()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({"mac=00:11:22:33:44:55,id=abc,password=pw,ip=10.0.0.5"})), qPrintable(sim.Error()));
        MessageRecorder recorder;
        FindRun run;
        TypeMac(run.dlg, kParts55);
        // A first search, so that everything the process needs besides the socket is in place.
        run.Press("findButton");
        QTRY_VERIFY(!run.dlg.IsFinding());
        QCOMPARE(sim.LoggedRequests().size(), 1);

        // No descriptor left while Find runs: the socket cannot be opened.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &saved), 0);
        // dup returns the lowest free descriptor number; if descriptors 0 to 11 are in use it
        // returns 12.
        const int lowestFree = dup(0);
        QVERIFY(lowestFree >= 0);
        close(lowestFree);
        rlimit tight = saved;
        // A soft limit equal to that number allows only descriptors below it, so no new one can be
        // opened; with 12 above, 0 to 11 stay usable.
        tight.rlim_cur = static_cast<rlim_t>(lowestFree);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &tight), 0);
        run.Press("findButton");
        // Restored as soon as Press returns, so only what Find does before returning runs short of
        // descriptors.
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &saved), 0);

        QTRY_VERIFY(!run.dlg.IsFinding());
        // The history cannot be written either, and says so; the socket is reported once.
        const MessageRecorder::Message fatal{"Can not initiate the socket!!", "Fatal"};
        // The history error is also shown, but the socket box is the last one and appears exactly
        // once.
        QCOMPARE(recorder.Last(), fatal);
        QCOMPARE(recorder.Messages().count(fatal), 1);
        QCOMPARE(run.Button("findButton")->text(), QStringLiteral("Find"));
        const int shown = recorder.Count();
        Settle();
        QCOMPARE(recorder.Count(), shown);
        // The failed search sent nothing: the count is still the one request from the first
        // search.
        QCOMPARE(sim.LoggedRequests().size(), 1);

        // With descriptors back, the next search works.
        run.Press("findButton");
        QTRY_VERIFY(!run.dlg.IsFinding());
        QCOMPARE(run.Status()->text(), QStringLiteral("Received"));
        QCOMPARE(sim.LoggedRequests(), QStringList(2, kFindRequest55));
    }

private:
    // Optional so that each test can start from a fresh clock, and a test can drop it or build one
    // with other timings.
    std::optional<FastClock> m_clock;
};

// Builds the application object the widgets need and runs every private slot as a test in
// declaration order.
QTEST_MAIN(TestFindIp)
#include "test_find_ip.moc"
