// The Network Mode and Serial pages against the device stand-in: the real pages, their real
// sockets and the stand-in as a separate process, in a private network namespace.

#include "PagesE2E.h"
#include "net/exchange/ExchangeClock.h"

#include "gui/DeviceSim.h"
#include "gui/FailingSaves.h"
#include "gui/GuiTestEnv.h"
#include "gui/MessageRecorder.h"
#include "gui/NetGuard.h"
#include "gui/controls/IPAddressField.h"
#include "gui/controls/TimeEdit.h"
#include "gui/pages/NetworkModePage.h"
#include "gui/pages/SerialPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <memory>

using namespace pages_e2e;

namespace {

using Messages = QList<MessageRecorder::Message>;
using Setup = std::function<void(CConfigPage&)>;

// Text and title of the boxes the pages show, as MessageRecorder records them.
const MessageRecorder::Message kNetworkModeDone{"System Configuration Setting Completed !!", "Done!!"};
const MessageRecorder::Message kSerialDone{"Serial Setting Completed !!", "Done!!"};
const MessageRecorder::Message kWrongPassword{"Wrong Password!!", "Error!!"};

using wire::kNetworkModeRequest;
using wire::kSerialRequest;

// Any kind other than "network mode" gives a Serial page, so a misspelt kind silently tests
// Serial.
std::unique_ptr<CConfigPage> MakePage(const QString& kind)
{
    if (kind == QLatin1String("network mode")) {
        return std::make_unique<CNetworkModePage>();
    }
    return std::make_unique<CSerialPage>();
}

template <class T>
T* Child(const QWidget& page, const char* name)
{
    // Looks the child up by object name; a missing name gives null, which every caller here
    // dereferences.
    return page.findChild<T*>(QString::fromLatin1(name));
}

// The Network Mode page as in kNetworkModeRequest: only the two addresses need typing.
void FillNetworkMode(CConfigPage& page)
{
    Child<CIPAddressField>(page, "serverIP")->SetAddress({10, 0, 0, 2});
    Child<CIPAddressField>(page, "dataServerIP")->SetAddress({10, 0, 0, 3});
}

void Select(CConfigPage& page, const char* list, int index)
{
    // Picks an entry by position in the named combo box, not by its text.
    Child<QComboBox>(page, list)->setCurrentIndex(index);
}

// Makes a page ready to send: the MAC of the device, and what the page needs besides.
std::unique_ptr<CConfigPage> ReadyPage(const QString& kind, const QString& digits = QStringLiteral("001122334455"))
{
    // The default MAC matches kDevice55, which every test in this file starts; only the Network
    // Mode page needs fields filled before a Send.
    auto page = MakePage(kind);
    page->show();
    TypeMac(*page, digits);
    if (kind == QLatin1String("network mode")) {
        FillNetworkMode(*page);
    }
    return page;
}

MessageRecorder::Message Done(const QString& kind)
{
    // The result box a successful Send of that page kind shows.
    return kind == QLatin1String("network mode") ? kNetworkModeDone : kSerialDone;
}

} // namespace

// Lets QTest::addColumn<Setup> and QFETCH store and fetch the std::function used in
// settingsReachTheWire.
Q_DECLARE_METATYPE(Setup)

class TestPageExchanges final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every test starts its own simulator process, so the checks must run in the private
        // namespace first.
        RequirePrivateNetworkNamespace();
        qApp->setQuitOnLastWindowClosed(false);
        QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    }

    // Broadcast while the Destination reads 255.255.255.255; otherwise sent on a socket connected
    // to that one address, 0.0.0.0 included. A stand-in bound to 127.0.0.1 hears only the latter.
    void requestGoesOutAsTyped_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("request");
        // Three rows per page kind; every row expects the same request bytes, because the
        // destination changes only how the datagram is sent, not its payload.
        for (const QString kind : {"network mode", "serial"}) {
            const QString request = kind == QLatin1String("serial") ? kSerialRequest : kNetworkModeRequest;
            QTest::addRow("%s, broadcast", qPrintable(kind)) << kind << "255.255.255.255" << request;
            QTest::addRow("%s, to 127.0.0.1", qPrintable(kind)) << kind << "127.0.0.1" << request;
            QTest::addRow("%s, to a cleared destination", qPrintable(kind)) << kind << "" << request;
        }
    }

    void requestGoesOutAsTyped()
    {
        QFETCH(QString, kind);
        QFETCH(QString, destination);
        QFETCH(QString, request);
        const bool broadcast = destination == QLatin1String("255.255.255.255");
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QStringList args = Devices({kDevice55});
        if (!broadcast) {
            args << QStringLiteral("--bind") << QStringLiteral("127.0.0.1");
        }
        QVERIFY2(sim.Start(args), qPrintable(sim.Error()));
        MessageRecorder recorder;
        const auto page = ReadyPage(kind);
        if (destination.isEmpty()) {
            // Clears the field directly, since typing an empty address would not clear it.
            page->DestinationField()->ClearAddress();
        } else {
            TypeAddress(page->DestinationField(), destination);
        }
        QCOMPARE(page->IsUnicast(), !broadcast);

        Send(*page);
        QVERIFY(sim.WaitForRequests(1));
        QTRY_COMPARE(recorder.Messages(), Messages{Done(kind)});
        QCOMPARE(sim.LoggedRequests(), QStringList{request});
        // After the answer, the page has closed its socket.
        QVERIFY(!page->Socket()->IsOpen());
        // The MAC has been added to the history file by the time of the Send.
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("mach.ini"))), kHistory55);
    }

    // A stand-in bound to 127.0.0.1 does not hear a broadcast: the page did not send to it.
    void aBroadcastIsNoDirectedRequest()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55}) << QStringLiteral("--bind") << QStringLiteral("127.0.0.1")),
                 qPrintable(sim.Error()));
        MessageRecorder recorder;
        const auto page = ReadyPage(QStringLiteral("serial"));
        Send(*page);
        // Settle waits long enough for a datagram or an answer to show up, so the empty log and
        // empty recorder below show that nothing arrived.
        Settle();
        QCOMPARE(sim.LoggedRequests(), QStringList{});
        QCOMPARE(recorder.Count(), 0);
        // Without a reply the page keeps waiting on its socket.
        QVERIFY(page->Socket()->IsOpen());
    }

    void settingsReachTheWire_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("request");
        // A failing QVERIFY inside a Setup marks the test failed but returns only from the lambda,
        // so the Send still happens.
        QTest::newRow("notifier 6 h 0 min is 237 units") << "network mode" << Setup([](CConfigPage& p) {
            QVERIFY(Child<CTimeEdit>(p, "notifierTime")->SetTime(6, 0));
        }) << wire::kNetworkModeNotifier6h;
        QTest::newRow("notifier 0 h 0 min is 1 unit") << "network mode" << Setup([](CConfigPage& p) {
            QVERIFY(Child<CTimeEdit>(p, "notifierTime")->SetTime(0, 0));
        }) << kHeader55 + " 72 01 05 17 71 0a 00 00 02 17 71 0a 00 00 03 00 00 00 00 00 00 00 00";
        QTest::newRow("ports of exactly 2000, Server & Client") << "network mode" << Setup([](CConfigPage& p) {
            Select(p, "tcpMode", 2);
            Field(p, "devicePort")->setText(QStringLiteral("2000"));
            Field(p, "serverPort")->setText(QStringLiteral("2000"));
        }) << wire::kNetworkModeBothPorts2000;
        QTest::newRow("Dynamic IP, Client, device port 0") << "network mode" << Setup([](CConfigPage& p) {
            Select(p, "ipMode", 1);
            Select(p, "tcpMode", 1);
            Field(p, "devicePort")->setText(QStringLiteral("0"));
        }) << wire::kNetworkModeDynamicClientPort0;
        QTest::newRow("Server sends a blank remote server as zeros") << "network mode" << Setup([](CConfigPage& p) {
            Child<CIPAddressField>(p, "serverIP")->ClearAddress();
            Field(p, "serverPort")->setText(QStringLiteral("0"));
        }) << kHeader55 + " 72 03 05 17 71 00 00 00 00 00 00 0a 00 00 03 00 00 00 00 00 00 00 00";

        QTest::newRow("serial time 2") << "serial"
                                       << Setup([](CConfigPage& p) { Field(p, "serialTime")->setText("2"); })
                                       << kHeader55 + " 71 00 0c 03 01 00 05 00";
        QTest::newRow("serial time 100") << "serial"
                                         << Setup([](CConfigPage& p) { Field(p, "serialTime")->setText("100"); })
                                         << kHeader55 + " 71 00 0c 03 01 00 fa 00";
        QTest::newRow("-1 typed with the box unchecked is unlimited")
            << "serial" << Setup([](CConfigPage& p) { Field(p, "serialTime")->setText("-1"); })
            << kHeader55 + " 71 00 0c 03 01 00 ff 00";
        QTest::newRow("EVEN, 7 bits, 2, XON/XOFF, unlimited") << "serial" << Setup([](CConfigPage& p) {
            Select(p, "parity", 2);
            Select(p, "dataBits", 2);
            Select(p, "stopBits", 2);
            Select(p, "handshake", 2);
            // Clicked as an operator would, instead of typing a value into the time field.
            QTest::mouseClick(Child<QCheckBox>(p, "serialTimeUnlimited"), Qt::LeftButton);
        }) << wire::kSerialEven7Bits2XonXoffUnlimited;
        QTest::newRow("150 baud, ODD, 5 bits, 1 1/2, Hardware") << "serial" << Setup([](CConfigPage& p) {
            Select(p, "baud", 0);
            Select(p, "parity", 1);
            Select(p, "dataBits", 0);
            Select(p, "stopBits", 1);
            Select(p, "handshake", 1);
        }) << wire::kSerial150Odd5Bits15Hardware;
        QTest::newRow("115200 baud") << "serial" << Setup([](CConfigPage& p) { Select(p, "baud", 12); })
                                     << kHeader55 + " 71 00 01 03 01 00 0a 00";
    }

    void settingsReachTheWire()
    {
        QFETCH(QString, kind);
        QFETCH(Setup, setup);
        QFETCH(QString, request);
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55})), qPrintable(sim.Error()));
        MessageRecorder recorder;
        const auto page = ReadyPage(kind);
        // Applied after ReadyPage, so a Setup can override fields FillNetworkMode has set.
        setup(*page);
        Send(*page);
        QVERIFY(sim.WaitForRequests(1));
        // Checked before the result box: the bytes must match even if the simulator would have
        // accepted a different request.
        QCOMPARE(sim.LoggedRequests(), QStringList{request});
        // The stand-in checks the values as a device would, and takes them.
        QTRY_COMPARE(recorder.Messages(), Messages{Done(kind)});
    }

    // Every answer that is not "OK" for this command says nothing false, and the page goes on
    // working: a Send to a second device is answered as usual.
    void repliesDecide_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<Messages>("messages");
        // For each page kind, the behaviour text is appended to kDevice55's description. Three bad
        // answers must end in Wrong Password, four in no box at all.
        for (const QString kind : {"network mode", "serial"}) {
            // The row helper captures kind by reference, so each row it adds uses the current loop
            // pass's kind.
            const auto row = [&](const char* name, const char* behaviour, const Messages& messages) {
                QTest::addRow("%s, %s", qPrintable(kind), name) << kind << behaviour << messages;
            };
            row("OK", "", Messages{Done(kind)});
            row("refused", ",behave=refuse", Messages{kWrongPassword});
            row("other credentials", ",password=other", Messages{kWrongPassword});
            row("status cut off", ",size=24", Messages{kWrongPassword});
            row("another command code", ",behave=wrong-code", Messages{});
            row("oversized", ",behave=oversize", Messages{});
            row("garbage", ",behave=garbage", Messages{});
            row("empty", ",behave=empty", Messages{});
        }
    }

    void repliesDecide()
    {
        QFETCH(QString, kind);
        QFETCH(QString, behaviour);
        QFETCH(Messages, messages);
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        GiveCredentials("001122334466", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55 + behaviour, kDevice66})), qPrintable(sim.Error()));
        MessageRecorder recorder;
        const auto page = ReadyPage(kind);
        Send(*page);
        QVERIFY(sim.WaitForRequests(1));
        // A QTRY on a count of zero would pass at once, so the wait applies only when a box is
        // expected.
        if (!messages.isEmpty()) {
            QTRY_COMPARE(recorder.Count(), messages.size());
        }
        // Settle, then the exact list: no further box may appear after the expected ones.
        Settle();
        QCOMPARE(recorder.Messages(), messages);

        // Device 66 behaves normally; its Done must follow the earlier boxes, showing the page
        // still works after a bad or missing answer.
        TypeMac(*page, QStringLiteral("001122334466"));
        Send(*page);
        QTRY_COMPARE(recorder.Messages(), messages + Messages{Done(kind)});
    }

    // Two devices answer one broadcast. The first answer ends the exchange: the second is never
    // read, unless it comes while the first result is still on the screen.
    void aSecondAnswerToTheSameBroadcast_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("holdTheBox");
        QTest::newRow("network mode, box closed at once") << "network mode" << false;
        QTest::newRow("network mode, box held open") << "network mode" << true;
        QTest::newRow("serial, box closed at once") << "serial" << false;
        QTest::newRow("serial, box held open") << "serial" << true;
    }

    void aSecondAnswerToTheSameBroadcast()
    {
        QFETCH(QString, kind);
        QFETCH(bool, holdTheBox);
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        // The second device answers whatever MAC is asked, with its delay option set, so it is the
        // later of the two answers to the broadcast.
        QVERIFY2(sim.Start(Devices({kDevice55, "mac=00:11:22:33:44:77,id=abc,password=pw,answer=any,delay=100"})),
                 qPrintable(sim.Error()));
        MessageRecorder recorder;
        int open = 0;
        int nestedMost = 0;
        // The callback runs while each box is open. open counts boxes open at the same time, and
        // nestedMost keeps the deepest count; holding only the first box lets the later answer's
        // box open inside it.
        recorder.WhileOpen([&](const MessageRecorder::Message&) {
            nestedMost = std::max(nestedMost, ++open);
            if (holdTheBox && open == 1) {
                QTest::qWait(400);
            }
            --open;
        });
        const auto page = ReadyPage(kind);
        Send(*page);
        QTRY_VERIFY(recorder.Count() >= 1);
        // 500 ms covers the 400 ms hold plus the second device's delay, so a late box would be
        // recorded before the checks.
        QTest::qWait(500);
        // Held open: two Done boxes, one nested in the other; closed at once: a single Done,
        // because the second answer arrives after the exchange has ended.
        QCOMPARE(recorder.Messages(), Messages(holdTheBox ? 2 : 1, Done(kind)));
        QCOMPARE(nestedMost, holdTheBox ? 2 : 1);
        QVERIFY(!page->Socket()->IsOpen());
    }

    void aMacWithoutCredentialsSendsNothingButIsRemembered_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("network mode") << "network mode";
        QTest::newRow("serial") << "serial";
    }

    void aMacWithoutCredentialsSendsNothingButIsRemembered()
    {
        QFETCH(QString, kind);
        GuiTestEnv env;
        // Credentials exist only for 66, so the page for 55 has none.
        GiveCredentials("001122334466", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55})), qPrintable(sim.Error()));
        MessageRecorder recorder;
        const auto page = ReadyPage(kind);
        Send(*page);
        QCOMPARE(recorder.Messages(), (Messages{{"You must set the ID and Password !!", "Warning"}}));
        // The warning is not a validation failure: the page still counts as validated.
        QVERIFY(page->IsValidated());
        Settle();
        QCOMPARE(sim.LoggedRequests(), QStringList{});
        // The MAC is stored even though nothing was sent.
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("mach.ini"))), kHistory55);
        // Sending again does not add the MAC again.
        Send(*page);
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("mach.ini"))), kHistory55);
    }

    // The MAC history cannot be written; while its box is open the operator sends again. The
    // second Send carries the exchange; the first one, resumed, sends nothing.
    void aSendWhileTheHistoryBoxIsOpenTakesOver()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55})), qPrintable(sim.Error()));
        // Saves of mach.ini fail while this object lives, so every Send opens a "Can't write" box.
        const FailingSaves failing("mach.ini");
        MessageRecorder recorder;
        const auto page = ReadyPage(QStringLiteral("network mode"));
        bool sentAgain = false;
        recorder.WhileOpen([&](const MessageRecorder::Message& message) {
            // sentAgain lets only the first "Can't write" box trigger a Send; the nested Send
            // opens its own box, and without the flag it would send yet again.
            if (message.text.startsWith(QLatin1String("Can't write ")) && !sentAgain) {
                sentAgain = true;
                Send(*page);
            }
        });
        Send(*page);
        QVERIFY(sentAgain);
        QVERIFY(sim.WaitForRequests(1));
        // Three boxes in all, the last being the Done, while the simulator logged a single
        // request.
        QTRY_COMPARE(recorder.Count(), 3);
        Settle();
        QCOMPARE(sim.LoggedRequests(), QStringList{kNetworkModeRequest});
        QCOMPARE(recorder.Last(), kNetworkModeDone);
        QVERIFY(!page->Socket()->IsOpen());
    }

    void serialPausesAfterSending()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        // The simulator never answers, so nothing after the send can add to the measured time.
        QVERIFY2(sim.Start(Devices({kDevice55 + ",behave=silent"})), qPrintable(sim.Error()));
        const auto page = ReadyPage(QStringLiteral("serial"));
        // Measures only the Send call itself, which must block for at least the current clock's
        // SendPause; the elapsed time is printed if the check fails.
        QElapsedTimer clock;
        clock.start();
        Send(*page);
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= CExchangeClock::Current().Milliseconds(CExchangeClock::Wait::SendPause),
                 qPrintable(QString::number(took)));
        // The request still went out despite the pause.
        QVERIFY(sim.WaitForRequests(1));
    }
};

QTEST_MAIN(TestPageExchanges)
#include "test_page_exchanges.moc"
