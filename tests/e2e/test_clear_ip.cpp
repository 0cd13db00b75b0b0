// The Clear IP dialog and the IP Address page's "IP Clear" against the device stand-in: the real
// dialogs, their real sockets and the stand-in as a separate process, in a private network
// namespace.

#include "DiscoveryE2E.h"
#include "WireGolden.h"
#include "gui/FastClock.h"

#include "gui/DeviceSim.h"
#include "gui/GuiTestEnv.h"
#include "gui/MessageRecorder.h"
#include "gui/NetGuard.h"
#include "gui/controls/IPAddressField.h"
#include "gui/dhcp/IPPage.h"
#include "gui/discovery/ConfirmDlg.h"
#include "gui/discovery/FindIPDlg.h"
#include "gui/discovery/NewClrIpDlg.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

using namespace discovery_e2e;

namespace {

using wire::kClearRequest55;
// Device description handed to Devices(): one simulated device with this MAC, ID, password and
// address. Tests append ",key=value" options such as behave or delay to change how it answers.
const QString kDevice55 = QStringLiteral("mac=00:11:22:33:44:55,id=abc,password=pw,ip=10.0.0.5");

using Messages = QList<MessageRecorder::Message>;

// Long enough for a reply the stand-in sends at once to have been handled.
void Settle()
{
    // Used before a check that nothing more happened. A late reply or an extra request would be
    // logged by then, so the check after it would see it.
    QTest::qWait(300);
}

// Presses "Clear" and answers the question with "Yes" or "No"; `whileAsking` runs while it is open.
void PressClear(CNewClrIpDlg& dlg, bool yes, const std::function<void()>& whileAsking = {})
{
    // Set only inside the queued callback. If no question appears, QVERIFY leaves the callback
    // alone and `asked` stays false. The check after the click then fails the test.
    bool asked = false;
    // The click below does not return while the question is open. The answer therefore has to be
    // queued beforehand, as a zero-delay timer that runs inside the question's own event loop.
    // Tying it to `dlg` drops the callback if the dialog is gone.
    QTimer::singleShot(0, &dlg, [&] {
        QPointer<CConfirmDlg> confirm = WaitForModal<CConfirmDlg>();
        QVERIFY(confirm);
        asked = true;
        if (whileAsking) {
            // Runs with the question still open, so a test can watch what the Clear IP dialog does
            // in the meantime, such as a reply ending it.
            whileAsking();
        }
        // Closing the question with either button lets the click on clearButton return.
        QTest::mouseClick(
            confirm->findChild<QPushButton*>(yes ? QStringLiteral("yesButton") : QStringLiteral("noButton")),
            Qt::LeftButton);
    });
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("clearButton")), Qt::LeftButton);
    // Without this, a Clear press that showed no question would pass unnoticed.
    QVERIFY(asked);
}

} // namespace

class TestClearIp final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RequirePrivateNetworkNamespace();
        // The tests open and close many top-level dialogs, and by Qt's default closing the last
        // one would quit the application.
        qApp->setQuitOnLastWindowClosed(false);
        // The page's success message is expected with this application name as its caption.
        QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
        // Kept in a member so this clock stays in force for every test in the file.
        m_clock.emplace(FastClock::Waits{50, 5});
    }

    void clearFromThePageClearsTheDeviceAndSaysSo()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55})), qPrintable(sim.Error()));
        MessageRecorder recorder;
        CIPPage page;
        page.show();
        auto* ipClear = page.findChild<QPushButton*>(QStringLiteral("ipClearButton"));

        // Sampled inside the Clear IP dialog's own event loop, the only moment the IP Clear
        // button's state can be seen while the dialog is open.
        bool disabledWhileOpen = false;
        QTimer::singleShot(0, &page, [&] {
            QPointer<CNewClrIpDlg> clear = WaitForModal<CNewClrIpDlg>();
            QVERIFY(clear);
            disabledWhileOpen = !ipClear->isEnabled();
            TypeMac(*clear, kParts55);
            PressClear(*clear, true);
        });
        // Returns only once the Clear IP dialog has closed, after the queued callback confirmed
        // with "Yes".
        QTest::mouseClick(ipClear, Qt::LeftButton);

        // The device's "OK" ended the dialog with OK.
        QVERIFY(disabledWhileOpen);
        QCOMPARE(recorder.Messages(), (Messages{{"IP Cleared!", "Corvane"}}));
        // The page enables the button again once the dialog has ended.
        QVERIFY(ipClear->isEnabled());
        QCOMPARE(sim.LoggedRequests(), QStringList{kClearRequest55});
        // Recording the MAC in the history store is part of a confirmed clear. The line holds the
        // MAC bytes in decimal: 0x11 is 17 and 0x55 is 85.
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("mach.ini"))), QByteArray("[1]\t 0:17:34:51:68:85\n"));

        // The device has indeed forgotten its address.
        CFindIPDlg find;
        find.show();
        TypeMac(find, kParts55);
        QTest::mouseClick(find.findChild<QPushButton*>(QStringLiteral("findButton")), Qt::LeftButton);
        // The search is asynchronous, so this polls until the dialog reports it has stopped.
        QTRY_VERIFY(!find.IsFinding());
        QCOMPARE(find.findChild<CIPAddressField*>(QStringLiteral("foundIP"))->Text(), QStringLiteral("0.0.0.0"));
    }

    void oneRequestPerConfirmedPressAndNoneForNo()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        // behave=silent means no reply ever comes. Each confirmed press leaves the dialog open
        // with no message, so presses can be counted one by one.
        QVERIFY2(sim.Start(Devices({kDevice55 + ",behave=silent"})), qPrintable(sim.Error()));
        MessageRecorder recorder;
        CNewClrIpDlg dlg;
        dlg.show();
        TypeMac(dlg, kParts55);

        PressClear(dlg, false);
        Settle();
        QCOMPARE(sim.LoggedRequests(), QStringList{});
        QVERIFY(!QFile::exists(env.StoreFile(QStringLiteral("mach.ini"))));

        PressClear(dlg, true);
        // Waiting for the first request to be logged keeps the two presses apart, so the final
        // count shows one request per confirmed press.
        QVERIFY(sim.WaitForRequests(1));
        PressClear(dlg, true);
        QVERIFY(sim.WaitForRequests(2));
        Settle();
        QCOMPARE(sim.LoggedRequests(), QStringList(2, kClearRequest55));
        QCOMPARE(recorder.Count(), 0);
        // With no answer the dialog neither ends nor shows anything.
        QVERIFY(dlg.isVisible());
    }

    // Two presses before any answer: the first socket is closed, so only the second hears back.
    void onlyTheLatestRequestIsListenedTo()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55 + ",behave=refuse,delay=400"})), qPrintable(sim.Error()));
        MessageRecorder recorder;
        CNewClrIpDlg dlg;
        dlg.show();
        TypeMac(dlg, kParts55);
        PressClear(dlg, true);
        PressClear(dlg, true);
        QVERIFY(sim.WaitForRequests(2));
        QTRY_COMPARE(recorder.Count(), 1);
        QTest::qWait(600);
        QCOMPARE(recorder.Messages(), (Messages{{"Wrong Password!!", "Error!!"}}));
        QVERIFY(dlg.isVisible());
    }

    void repliesDecideAsTheyShould_data()
    {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<Messages>("messages");
        QTest::addColumn<bool>("accepted");
        // Refusal, other credentials and a reply cut to 24 bytes all count as a wrong password.
        // Replies of another kind, oversized, garbage or empty give no message and leave the
        // dialog open.
        const Messages wrongPassword{{"Wrong Password!!", "Error!!"}};
        QTest::newRow("refused") << ",behave=refuse" << wrongPassword << false;
        QTest::newRow("other credentials") << ",password=other" << wrongPassword << false;
        QTest::newRow("no status") << ",size=24" << wrongPassword << false;
        // An OK from another MAC still ends the dialog with OK, as this row expects.
        QTest::newRow("another device's OK") << ",behave=other-mac" << Messages{} << true;
        QTest::newRow("not an IP-clear reply") << ",behave=wrong-code" << Messages{} << false;
        QTest::newRow("oversized") << ",behave=oversize" << Messages{} << false;
        QTest::newRow("garbage") << ",behave=garbage" << Messages{} << false;
        QTest::newRow("empty") << ",behave=empty" << Messages{} << false;
    }

    void repliesDecideAsTheyShould()
    {
        QFETCH(QString, behaviour);
        QFETCH(Messages, messages);
        QFETCH(bool, accepted);
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55 + behaviour})), qPrintable(sim.Error()));
        MessageRecorder recorder;
        CNewClrIpDlg dlg;
        dlg.show();
        TypeMac(dlg, kParts55);
        PressClear(dlg, true);
        QVERIFY(sim.WaitForRequests(1));
        // Only an accepted reply or a message gives something to wait for. Rows with neither rely
        // on Settle() to let a wrong decision show up.
        if (accepted) {
            QTRY_VERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        } else if (!messages.isEmpty()) {
            QTRY_COMPARE(recorder.Count(), messages.size());
        }
        Settle();
        QCOMPARE(recorder.Messages(), messages);
        QCOMPARE(dlg.isVisible(), !accepted);
        // Whatever the reply, exactly one request went out.
        QCOMPARE(sim.LoggedRequests(), QStringList{kClearRequest55});
    }

    void aMacWithoutCredentialsSendsNothing()
    {
        GuiTestEnv env;
        // Credentials are stored for a different MAC, so none exist for the one typed into the
        // dialog.
        GiveCredentials("001122334466", "abc", "pw");
        DeviceSim sim;
        QVERIFY2(sim.Start(Devices({kDevice55})), qPrintable(sim.Error()));
        MessageRecorder recorder;
        CNewClrIpDlg dlg;
        dlg.show();
        TypeMac(dlg, kParts55);
        PressClear(dlg, true);
        // Checked straight after the press, without waiting, because the warning appears during
        // the press itself.
        QCOMPARE(recorder.Messages(), (Messages{{"You must set the ID and Password !!", "Warning"}}));
        Settle();
        QCOMPARE(sim.LoggedRequests(), QStringList{});
        QVERIFY(dlg.isVisible());
        // The MAC was recorded before the store was asked.
        QCOMPARE(ReadStoreFile(env.StoreFile(QStringLiteral("mach.ini"))), QByteArray("[1]\t 0:17:34:51:68:85\n"));
    }

    // The device answers an earlier press while the question of a later one is open: the dialog
    // has ended, and "Yes" then sends nothing more.
    void anAnswerWhileAskingEndsTheDialogAndNothingMoreIsSent()
    {
        GuiTestEnv env;
        GiveCredentials("001122334455", "abc", "pw");
        DeviceSim sim;
        // The first answer comes 300 ms after the first request, while the second press's question
        // is still open.
        QVERIFY2(sim.Start(Devices({kDevice55 + ",delay=300"})), qPrintable(sim.Error()));
        MessageRecorder recorder;
        CNewClrIpDlg dlg;
        dlg.show();
        TypeMac(dlg, kParts55);
        PressClear(dlg, true);
        QVERIFY(sim.WaitForRequests(1));
        bool endedWhileAsking = false;
        PressClear(dlg, true, [&] {
            // Polls inside the question's event loop until the earlier answer has hidden the
            // dialog. Only then is "Yes" clicked.
            QTRY_VERIFY(!dlg.isVisible());
            endedWhileAsking = true;
        });
        QVERIFY(endedWhileAsking);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        Settle();
        // The "Yes" given after the dialog ended sent no second request.
        QCOMPARE(sim.LoggedRequests(), QStringList{kClearRequest55});
        QCOMPARE(recorder.Count(), 0);
    }

private:
    // Held in an optional so it is built in initTestCase rather than with the test object, and
    // lasts until the test object goes away.
    std::optional<FastClock> m_clock;
};

// Creates the application object the dialogs need and runs each private slot as a test,
// data-driven ones once per row.
QTEST_MAIN(TestClearIp)
#include "test_clear_ip.moc"
