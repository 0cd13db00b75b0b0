// The three configuration pages without the network: what they show at first, how their fields
// follow one another, what they are named, and every refusal that comes before a socket is made.

#include "gui/GuiTestEnv.h"
#include "gui/MessageRecorder.h"

#include "core/stores/MacHistoryFDB.h"
#include "gui/controls/ColorStaticST.h"
#include "gui/controls/IPAddressField.h"
#include "gui/controls/MacAddrEdit.h"
#include "gui/controls/TimeEdit.h"
#include "gui/pages/NetworkModePage.h"
#include "gui/pages/PasswordPage.h"
#include "gui/pages/SerialPage.h"
#include "gui/stores/MacDBDlg.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>
#include <memory>

namespace {

using Messages = QList<MessageRecorder::Message>;
using Setup = std::function<void(CConfigPage&)>;

// The three refusals that several rows expect, each as text and title. MessageRecorder compares
// whole messages, so every character counts, including the double space and the "!!" endings.
const MessageRecorder::Message kMacAllZero{"Input the MAC address.  Now is 00:00:00:00:00:00 !!", "Alert"};
const MessageRecorder::Message kEmptyField{"There is an EMPTY field !!", "Warnning!"};
const MessageRecorder::Message kNotConfirmed{
    "The password was not correctly confirmed. Please ensure that the password and confirmation match exactly.",
    "Check!!"};

// Gives each data row a new page. Any kind other than "password" or "network mode" builds the
// Serial page, so a misspelt kind in a data row quietly tests the Serial page.
std::unique_ptr<CConfigPage> MakePage(const QString& kind)
{
    if (kind == QLatin1String("password")) {
        return std::make_unique<CPasswordPage>();
    }
    if (kind == QLatin1String("network mode")) {
        return std::make_unique<CNetworkModePage>();
    }
    return std::make_unique<CSerialPage>();
}

// Looks up a child by object name and type T, and returns null when there is none. Callers use the
// result without a null check, so every name passed here must exist on the page with that type.
template <class T = QWidget>
T* Child(const QWidget& page, const char* name)
{
    return page.findChild<T*>(QString::fromLatin1(name));
}

// The one widget of `page` with this accessible name, or null when there is none or several.
QWidget* Named(const QWidget& page, const QString& name)
{
    QWidget* found = nullptr;
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        if (widget->accessibleName() == name) {
            // A second match ends the search at once, so an ambiguous name fails the QVERIFY2 in
            // controlsAreNamedAfterTheirLabels just as a missing one does.
            if (found) {
                return nullptr;
            }
            found = widget;
        }
    }
    return found;
}

// Gives the page a non-zero MAC so that Send gets past the all-zero check and reaches the refusal
// a row is about. A failing QVERIFY here returns only from this helper: the failure is recorded,
// but the caller goes on.
void SetMac55(CConfigPage& page)
{
    QVERIFY(page.MacEdit()->SetAddress({0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
}

void Type(CConfigPage& page, const char* field, const QString& text)
{
    // setText sends no key events, so nothing reacts as it would to typing. The text is judged
    // only when Send reads the field.
    Child<QLineEdit>(page, field)->setText(text);
}

void Check(CConfigPage& page, const char* box)
{
    // A real mouse click, so the box's click handling runs as it does for a user: fields get
    // enabled and the time gets rewritten. Calling it twice on the same box toggles it back.
    QTest::mouseClick(Child<QCheckBox>(page, box), Qt::LeftButton);
}

QStringList Entries(const QComboBox* list)
{
    // Item texts in index order, so a comparison checks both the entries and their sequence.
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) {
        entries << list->itemText(i);
    }
    return entries;
}

// Presses "History" on `page` and lets `act` work on the History dialog while it is open.
void RunHistory(CConfigPage& page, const std::function<void(CMacDBDlg&)>& act)
{
    // `seen` tells "the dialog opened and `act` ran" apart from "the click returned without a
    // modal dialog".
    bool seen = false;
    // The timer must be queued before the click. The click does not return while the modal dialog
    // runs its own event loop, and this zero-delay timer fires inside that loop.
    QTimer::singleShot(0, &page, [&] {
        QPointer<CMacDBDlg> history = WaitForModal<CMacDBDlg>();
        QVERIFY(history);
        seen = true;
        act(*history);
    });
    // Returns only after the dialog closes, so `act` must close it itself, either by picking an
    // entry or by rejecting.
    QTest::mouseClick(Child<QPushButton>(page, "historyButton"), Qt::LeftButton);
    // Fails when no History dialog opened, because the lambda that sets `seen` never ran.
    QVERIFY(seen);
}

} // namespace

// Registers Setup so that QTest data columns can hold the lambdas that prepare each refusal row.
Q_DECLARE_METATYPE(Setup)

class TestConfigPages final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Tests show and destroy pages one after another. Without this, closing the last one could
        // end the application's event loop while the run is still going.
        qApp->setQuitOnLastWindowClosed(false);
        // The integer refusals in refusalsComeBeforeAnySocket use the application name as their
        // title, so those rows expect exactly this name.
        QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    }

    void everyPage_data()
    {
        // One row per page kind. Tests whose _data slot forwards here run once for each of the
        // three pages.
        QTest::addColumn<QString>("kind");
        QTest::newRow("password") << "password";
        QTest::newRow("network mode") << "network mode";
        QTest::newRow("serial") << "serial";
    }

    void startsBroadcastingAndTheUnicastFlagFollowsTheDestination_data() { everyPage_data(); }
    void startsBroadcastingAndTheUnicastFlagFollowsTheDestination()
    {
        QFETCH(QString, kind);
        GuiTestEnv env;
        const auto page = MakePage(kind);
        CIPAddressField* destination = page->DestinationField();
        // A new page starts with the broadcast address, so IsUnicast is false before anything is
        // touched.
        QCOMPARE(destination->Text(), QStringLiteral("255.255.255.255"));
        QVERIFY(!page->IsUnicast());
        QCOMPARE(page->MacEdit()->text(), QStringLiteral("00:00:00:00:00:00"));
        QCOMPARE(page->MacEdit()->BkColor(), QColor(Qt::white));
        QCOMPARE(page->MacEdit()->TextColor(), QColor(Qt::black));
        // Send is the default button, which matters for the Enter tests further down.
        QVERIFY(page->SendButton()->isDefault());

        // IsUnicast is read right after each SetAddress, with no Send in between, so the flag must
        // follow the field as soon as it changes.
        destination->SetAddress({10, 0, 0, 5});
        QVERIFY(page->IsUnicast());
        destination->SetAddress({255, 255, 255, 255});
        QVERIFY(!page->IsUnicast());
        // Cleared, it reads 0.0.0.0: a single address.
        destination->ClearAddress();
        QVERIFY(page->IsUnicast());
        // Typing "255" into each of the four octets (index 0 is the leftmost) shows that key input
        // also brings the broadcast flag back, not only SetAddress.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClicks(destination->Octet(i), QStringLiteral("255"));
        }
        QCOMPARE(destination->Text(), QStringLiteral("255.255.255.255"));
        QVERIFY(!page->IsUnicast());
    }

    void controlsAreNamedAfterTheirLabels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("names");
        // Controls that every page has. Each page's own names are added to these.
        const QStringList band{"MAC", "Destination IP", "History", "Delete History", "Send"};
        QTest::newRow("password") << "password" << band + QStringList{"Current ID",   "Current Password", "New ID",
                                                                      "New Password", "Confirm Password", "Change"};
        QTest::newRow("network mode") << "network mode"
                                      << band + QStringList{"IP Mode",     "TCP Mode", "CV PORT",      "Server IP",
                                                            "Server PORT", "IP",       "Time Interval"};
        QTest::newRow("serial")
            << "serial"
            << band +
                   QStringList{"Baud", "Parity", "Data Bits", "Stopbit", "Handshake", "Time", "Serial Time Unlimited"};
    }

    void controlsAreNamedAfterTheirLabels()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, names);
        GuiTestEnv env;
        const auto page = MakePage(kind);
        page->show();
        for (const QString& name : names) {
            QWidget* control = Named(*page, name);
            // Named returns null both for a missing name and for a name used twice, so this
            // message covers both cases.
            QVERIFY2(control, qPrintable(QStringLiteral("no single control named \"%1\"").arg(name)));
            // The accessible name must be on the input itself. A label whose text happens to match
            // would otherwise pass the lookup.
            QVERIFY2(!control->inherits("QLabel"), qPrintable(name));
            if (auto* ip = qobject_cast<CIPAddressField*>(control)) {
                // For an address field, each octet also has a name. For example, "Destination IP
                // octet 4" must be Octet(3), the last one.
                QVERIFY(Named(*page, name + QStringLiteral(" octet 4")) == ip->Octet(3));
            }
        }
        // The MAC edit reads out what it shows.
        QVERIFY(page->MacEdit()->SetAddress({0, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E}));
        QAccessibleInterface* mac = QAccessible::queryAccessibleInterface(page->MacEdit());
        // The value is read out as upper-case hex pairs joined by colons, so 0x0A becomes "0A".
        QCOMPARE(mac->text(QAccessible::Value), QStringLiteral("00:0A:1B:2C:3D:4E"));
        QCOMPARE(mac->text(QAccessible::Name), QStringLiteral("MAC"));
    }

    void listsHoldTheirEntriesAndStartAtTheStoredChoice_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("current");
        // `current` is the index selected when the page opens. For Baud, 8 is "9600"; for Data
        // Bits, 3 is "8 bits".
        QTest::newRow("IP Mode") << "network mode"
                                 << "ipMode" << QStringList{"Static IP", "Dynamic IP"} << 0;
        QTest::newRow("TCP Mode") << "network mode"
                                  << "tcpMode" << QStringList{"Server", "Client", "Server & Client"} << 0;
        QTest::newRow("Baud") << "serial"
                              << "baud" << QStringList{"150",  "300",  "600",   "1200",  "2400",  "3600",  "4800",
                                                       "7200", "9600", "19200", "38400", "57600", "115200"}
                              << 8;
        QTest::newRow("Parity") << "serial"
                                << "parity" << QStringList{"NONE", "ODD", "EVEN"} << 0;
        QTest::newRow("Data Bits") << "serial"
                                   << "dataBits" << QStringList{"5 bits", "6 bits", "7 bits", "8 bits"} << 3;
        QTest::newRow("Stopbit") << "serial"
                                 << "stopBits" << QStringList{"1", "1 1/2", "2"} << 0;
        QTest::newRow("Handshake") << "serial"
                                   << "handshake" << QStringList{"NONE", "Hardware", "XON/XOFF"} << 0;
    }

    void listsHoldTheirEntriesAndStartAtTheStoredChoice()
    {
        QFETCH(QString, kind);
        QFETCH(QString, list);
        QFETCH(QStringList, entries);
        QFETCH(int, current);
        GuiTestEnv env;
        const auto page = MakePage(kind);
        // qPrintable makes a temporary buffer that lasts only for this call, so Child copies the
        // name right away.
        const auto* combo = Child<QComboBox>(*page, qPrintable(list));
        QCOMPARE(Entries(combo), entries);
        QCOMPARE(combo->currentIndex(), current);
    }

    void networkModeStartsWithItsValues()
    {
        GuiTestEnv env;
        CNetworkModePage page;
        // Both ports start at 6001.
        QCOMPARE(Child<QLineEdit>(page, "devicePort")->text(), QStringLiteral("6001"));
        QCOMPARE(Child<QLineEdit>(page, "serverPort")->text(), QStringLiteral("6001"));
        // The two server address fields start blank rather than reading 0.0.0.0.
        QVERIFY(Child<CIPAddressField>(page, "serverIP")->IsBlank());
        QVERIFY(Child<CIPAddressField>(page, "dataServerIP")->IsBlank());
        auto* time = Child<CTimeEdit>(page, "notifierTime");
        // This text means 0 hours and 5 minutes: hours are not padded, minutes have two digits,
        // and the text is wrapped in spaces.
        QCOMPARE(time->text(), QStringLiteral(" 0 (h) 05 (min) "));
        QCOMPARE(time->BkColor(), QColor(Qt::white));
        QCOMPARE(time->TextColor(), QColor(Qt::black));
    }

    void networkModeEnablesTheFieldsTheTcpModeUses_data()
    {
        QTest::addColumn<int>("tcpMode");
        QTest::addColumn<bool>("remote");
        QTest::newRow("Server") << 0 << false;
        QTest::newRow("Client") << 1 << true;
        QTest::newRow("Server & Client") << 2 << true;
    }

    void networkModeEnablesTheFieldsTheTcpModeUses()
    {
        QFETCH(int, tcpMode);
        QFETCH(bool, remote);
        GuiTestEnv env;
        CNetworkModePage page;
        auto* serverIp = Child<CIPAddressField>(page, "serverIP");
        auto* list = Child<QComboBox>(page, "tcpMode");
        // Client is chosen first so that Server IP is enabled while it is filled in. In the Client
        // row, the second setCurrentIndex(1) changes nothing, so the state checked comes from this
        // first switch.
        list->setCurrentIndex(1);
        serverIp->SetAddress({10, 0, 0, 2});
        list->setCurrentIndex(tcpMode);
        // The label whose buddy is `field`, or null. The checks below use the result directly, so
        // every field checked needs a buddy label.
        const auto label = [&](QWidget* field) {
            for (auto* l : page.findChildren<QLabel*>()) {
                if (l->buddy() == field) {
                    return l;
                }
            }
            return static_cast<QLabel*>(nullptr);
        };
        QWidget* devicePort = Child(page, "devicePort");
        QWidget* serverPort = Child(page, "serverPort");
        // The device port and its label stay enabled in all three TCP modes.
        QVERIFY(devicePort->isEnabled() && label(devicePort)->isEnabled());
        QCOMPARE(serverIp->isEnabled(), remote);
        QCOMPARE(label(serverIp)->isEnabled(), remote);
        QCOMPARE(serverPort->isEnabled(), remote);
        QCOMPARE(label(serverPort)->isEnabled(), remote);
        // Disabled fields keep what they hold.
        QCOMPARE(serverIp->Text(), QStringLiteral("10.0.0.2"));
    }

    void serialTimeUnlimitedWritesMinusOneAndUncheckedFour()
    {
        GuiTestEnv env;
        CSerialPage page;
        auto* time = Child<QLineEdit>(page, "serialTime");
        // Serial time starts at 4.
        QCOMPARE(time->text(), QStringLiteral("4"));
        time->setText(QStringLiteral("50"));
        // Checking Unlimited writes -1 into the field, disables it, and updates m_nSerialTime
        // right away, without waiting for Send.
        Check(page, "serialTimeUnlimited");
        QCOMPARE(time->text(), QStringLiteral("-1"));
        QVERIFY(!time->isEnabled());
        QCOMPARE(page.m_nSerialTime, -1);
        Check(page, "serialTimeUnlimited");
        // The 50 typed before is not brought back.
        QCOMPARE(time->text(), QStringLiteral("4"));
        QVERIFY(time->isEnabled());
        // Unchecking always restores 4, whatever was typed before Unlimited was checked.
        QCOMPARE(page.m_nSerialTime, 4);
    }

    void passwordModeCaptionAndFieldsFollowTheChangeBox()
    {
        GuiTestEnv env;
        CPasswordPage page;
        auto* caption = Child<CColorStaticST>(page, "modeCaption");
        // The caption takes its colours from the tooltip palette, so the expected colours follow
        // whatever palette the platform style supplies.
        const QPalette tips = QToolTip::palette();
        QCOMPARE(caption->TextColor(), tips.color(QPalette::ToolTipText));
        QCOMPARE(caption->BkColor(), tips.color(QPalette::ToolTipBase));
        QCOMPARE(Child<QCheckBox>(page, "changeCheck")->text(), QStringLiteral("Change "));
        const QList<QLineEdit*> changeFields{Child<QLineEdit>(page, "newId"), Child<QLineEdit>(page, "newPassword"),
                                             Child<QLineEdit>(page, "confirmPassword")};
        for (const char* name : {"currentId", "currentPassword", "newId", "newPassword", "confirmPassword"}) {
            // Every ID and password field holds at most 8 characters.
            QCOMPARE(Child<QLineEdit>(page, name)->maxLength(), 8);
        }
        // Only the current password's echo mode is checked here.
        QCOMPARE(Child<QLineEdit>(page, "currentPassword")->echoMode(), QLineEdit::Password);

        QCOMPARE(caption->text(), QStringLiteral("Confirm Password"));
        for (QLineEdit* field : changeFields) {
            QVERIFY(!field->isEnabled());
        }
        // Checking the box switches the caption and enables the three change fields.
        Check(page, "changeCheck");
        QVERIFY(page.IsChangeMode());
        QCOMPARE(caption->text(), QStringLiteral("Change Password"));
        for (QLineEdit* field : changeFields) {
            QVERIFY(field->isEnabled());
            // Fills each change field so the unchecked state below can show that disabling keeps
            // the text. The row "confirm after an unconfirmed change was typed" depends on this.
            field->setText(QStringLiteral("x"));
        }
        Check(page, "changeCheck");
        QVERIFY(!page.IsChangeMode());
        QCOMPARE(caption->text(), QStringLiteral("Confirm Password"));
        for (QLineEdit* field : changeFields) {
            QVERIFY(!field->isEnabled());
            QCOMPARE(field->text(), QStringLiteral("x"));
        }
    }

    void refusalsComeBeforeAnySocket_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Messages>("messages");
        // Leaves the MAC at all zeros, so the MAC check is the first refusal on every page.
        const Setup nothing = [](CConfigPage&) {};
        QTest::newRow("password, MAC all zero") << "password" << nothing << Messages{kMacAllZero};
        QTest::newRow("network mode, MAC all zero") << "network mode" << nothing << Messages{kMacAllZero};
        QTest::newRow("serial, MAC all zero") << "serial" << nothing << Messages{kMacAllZero};

        // MAC and ID are set and only the current password is empty, so the empty-field check is
        // the one that fires.
        QTest::newRow("confirm without a password") << "password" << Setup([](CConfigPage& p) {
            SetMac55(p);
            Type(p, "currentId", "abc");
        }) << Messages{kEmptyField};
        QTest::newRow("change without a new ID") << "password" << Setup([](CConfigPage& p) {
            SetMac55(p);
            Check(p, "changeCheck");
            Type(p, "currentId", "abc");
            Type(p, "currentPassword", "pw");
            Type(p, "newPassword", "new");
            Type(p, "confirmPassword", "new");
        }) << Messages{kEmptyField};
        // "new" against "New": the confirmation comparison tells upper and lower case apart.
        QTest::newRow("change not confirmed") << "password" << Setup([](CConfigPage& p) {
            SetMac55(p);
            Check(p, "changeCheck");
            Type(p, "currentId", "abc");
            Type(p, "currentPassword", "pw");
            Type(p, "newId", "abc");
            Type(p, "newPassword", "new");
            Type(p, "confirmPassword", "New");
        }) << Messages{kNotConfirmed};
        // What was typed for a change still counts after the box is unchecked.
        QTest::newRow("confirm after an unconfirmed change was typed") << "password" << Setup([](CConfigPage& p) {
            // "new" goes into New Password while change mode is on, then the box is unchecked.
            // Confirm stays empty, and Send still reports a mismatch rather than accepting the
            // plain confirm.
            SetMac55(p);
            Check(p, "changeCheck");
            Type(p, "newPassword", "new");
            Check(p, "changeCheck");
            Type(p, "currentId", "abc");
            Type(p, "currentPassword", "pw");
        }) << Messages{kNotConfirmed};

        // Sets the MAC and the data server, the two things most network-mode rows need to get
        // through before reaching their own check.
        const auto networkMode = [](CConfigPage& p) {
            SetMac55(p);
            Child<CIPAddressField>(p, "dataServerIP")->SetAddress({10, 0, 0, 3});
        };
        // TCP mode index 1 is Client, which needs the remote server. Server IP was left blank, so
        // the message shows 0.0.0.0.
        QTest::newRow("client without a remote server") << "network mode" << Setup([networkMode](CConfigPage& p) {
            networkMode(p);
            Child<QComboBox>(p, "tcpMode")->setCurrentIndex(1);
        }) << Messages{{"Input the Remote Server IP address.  Now is 0.0.0.0!!", "Alert"}};
        // Only the MAC is set. The data server is required even in the default Server mode.
        QTest::newRow("no data server, whatever the mode") << "network mode" << Setup(SetMac55)
                                                           << Messages{{"Input the Data Server IP address.  Now is "
                                                                        "0.0.0.0!!",
                                                                        "Alert"}};
        QTest::newRow("notifier typed as 7 hours") << "network mode" << Setup([networkMode](CConfigPage& p) {
            networkMode(p);
            auto* time = Child<CTimeEdit>(p, "notifierTime");
            // Field 0 is the hours, so the key 7 makes the time 7 h, one hour over the maximum.
            time->SetCurrentField(0);
            QTest::keyClick(time, Qt::Key_7);
        }) << Messages{{"Out of Range - The maximum notifier time is 6 hours !!", "Alert"}};
        QTest::newRow("notifier 6 h 1 min") << "network mode" << Setup([networkMode](CConfigPage& p) {
            networkMode(p);
            // 6 h 1 min is 361 minutes, one over 6 × 60 = 360, so minutes count toward the limit.
            // SetTime accepts the value; the refusal comes only at Send.
            QVERIFY(Child<CTimeEdit>(p, "notifierTime")->SetTime(6, 1));
        }) << Messages{{"Out of Range - The maximum notifier time is 6 hours !!", "Alert"}};
        QTest::newRow("device port 1999") << "network mode" << Setup([networkMode](CConfigPage& p) {
            networkMode(p);
            // 1999 is just below the accepted range, and 65536 in the next row is one past the
            // largest 16-bit port, 65535.
            Type(p, "devicePort", "1999");
        }) << Messages{{"The Port must be bigger than 2000!!", "Alert"}};
        QTest::newRow("device port 65536") << "network mode" << Setup([networkMode](CConfigPage& p) {
            networkMode(p);
            Type(p, "devicePort", "65536");
        }) << Messages{{"The Port must be smaller than 65536!!", "Alert"}};
        // A number field that holds no number stops the Send there, once: no other check runs.
        QTest::newRow("port that is no number") << "network mode" << Setup([](CConfigPage& p) {
            SetMac55(p);
            // The trailing "x" makes the port no number. This row sets no data server, so getting
            // only this one message shows that the other checks never ran.
            Type(p, "devicePort", "7000x");
        }) << Messages{{"Please enter an integer.", "Corvane"}};
        QTest::newRow("serial time that is no number") << "serial" << Setup([](CConfigPage& p) {
            SetMac55(p);
            Type(p, "serialTime", "50s");
        }) << Messages{{"Please enter an integer.", "Corvane"}};
        // An ID or password goes out one byte a character: a character without a byte is refused.
        QTest::newRow("ID beyond Latin-1") << "password" << Setup([](CConfigPage& p) {
            SetMac55(p);
            // The euro sign, U+20AC, lies outside Latin-1 (0–255), so it has no single byte.
            Type(p, "currentId", QStringLiteral("ab\u20ac"));
            Type(p, "currentPassword", "pw");
        }) << Messages{{"Please enter only Latin-1 characters (one byte each).", "Corvane"}};

        // 1 and 101 sit just outside 2–100 on either side; 0 and -2 show that zero and negative
        // values are refused too.
        for (const QString time : {"1", "101", "0", "-2"}) {
            QTest::addRow("serial time %s", qPrintable(time))
                << "serial" << Setup([time](CConfigPage& p) { SetMac55(p), Type(p, "serialTime", time); })
                << Messages{{"The time is out of range(2-100).", "Check!!"}};
        }
    }

    void refusalsComeBeforeAnySocket()
    {
        QFETCH(QString, kind);
        QFETCH(Setup, setup);
        QFETCH(Messages, messages);
        GuiTestEnv env;
        const auto page = MakePage(kind);
        page->show();
        // Setup runs before the recorder exists, so only messages from Send are compared.
        setup(*page);
        MessageRecorder recorder;
        QTest::mouseClick(page->SendButton(), Qt::LeftButton);
        QCOMPARE(recorder.Messages(), messages);
        // After a refusal the page is not validated, no socket exists, and the MAC history file
        // (mach.ini) has not been created.
        QVERIFY(!page->IsValidated());
        QVERIFY(!page->Socket());
        QVERIFY(!QFile::exists(env.StoreFile(QStringLiteral("mach.ini"))));
    }

    void anAllZeroMacIsShownAgainAsZeros()
    {
        GuiTestEnv env;
        CNetworkModePage page;
        // The port is valid, so only the MAC refusal fires.
        Type(page, "devicePort", "7000");
        MessageRecorder recorder;
        QTest::mouseClick(page.SendButton(), Qt::LeftButton);
        QCOMPARE(recorder.Messages(), Messages{kMacAllZero});
        QCOMPARE(page.MacEdit()->text(), QStringLiteral("00:00:00:00:00:00"));
        // m_nDevicePort already holds 7000, so Send reads the fields into the members before the
        // MAC check refuses.
        QCOMPARE(page.m_nDevicePort, 7000);
    }

    // History puts the picked MAC in and shows the values the page last read again: the current ID
    // and password typed since are gone (nothing was read yet, so they are empty).
    void historyPicksAMacAndShowsTheLastReadValuesAgain()
    {
        GuiTestEnv env;
        // The MAC remembered first is item 1 in the dialog, so the later one appears above it.
        CMacHistoryFDB::Remember({0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
        CMacHistoryFDB::Remember({0, 1, 162, 179, 196, 213});
        CPasswordPage page;
        page.show();
        Type(page, "currentId", "abc");
        Type(page, "currentPassword", "pw");
        RunHistory(page, [](CMacDBDlg& history) {
            QListWidget* list = history.List();
            // A double click at the centre of the row picks that entry and closes the dialog.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        });
        QCOMPARE(page.MacEdit()->GetAddressText(), QStringLiteral("11:22:33:44:55:66"));
        QCOMPARE(Child<QLineEdit>(page, "currentId")->text(), QString());
        QCOMPARE(Child<QLineEdit>(page, "currentPassword")->text(), QString());

        RunHistory(page, [](CMacDBDlg& history) { history.reject(); });
        // Cancelling also shows the last-read values again, which here means the all-zero MAC.
        QCOMPARE(page.MacEdit()->GetAddressText(), QStringLiteral("00:00:00:00:00:00"));
    }

    void deleteHistoryEmptiesTheHistoryWithoutAsking()
    {
        GuiTestEnv env;
        CMacHistoryFDB::Remember({0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
        CSerialPage page;
        MessageRecorder recorder;
        // The recorder is set up before the click, so a confirmation question would show as a
        // message.
        QTest::mouseClick(Child<QPushButton>(page, "deleteHistoryButton"), Qt::LeftButton);
        QFile file(env.StoreFile(QStringLiteral("mach.ini")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The history file still exists but is empty: it was truncated, not deleted.
        QCOMPARE(file.readAll(), QByteArray());
        QCOMPARE(recorder.Count(), 0);
    }

    // Only the Password page sends on Enter; elsewhere Enter in a field does nothing.
    void enterSendsOnThePasswordPageOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("sends");
        QTest::newRow("password, in Current ID") << "password"
                                                 << "currentId" << true;
        QTest::newRow("password, in the MAC") << "password"
                                              << "macEdit" << true;
        // On the Password page, Enter with History focused sends instead of opening the History
        // dialog.
        QTest::newRow("password, on History") << "password"
                                              << "historyButton" << true;
        QTest::newRow("network mode, in CV PORT") << "network mode"
                                                  << "devicePort" << false;
        QTest::newRow("network mode, in the MAC") << "network mode"
                                                  << "macEdit" << false;
        QTest::newRow("serial, in Time") << "serial"
                                         << "serialTime" << false;
        // A focused button is pressed by Enter on any page.
        QTest::newRow("serial, on Send") << "serial"
                                         << "sendButton" << true;
    }

    void enterSendsOnThePasswordPageOnly()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(bool, sends);
        GuiTestEnv env;
        const auto page = MakePage(kind);
        page->show();
        // The page must be the active window for the key event and QApplication::focusWidget to
        // behave as they do for a user.
        QApplication::setActiveWindow(page.get());
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QWidget* target = Child(*page, qPrintable(field));
        target->setFocus();
        MessageRecorder recorder;
        QTest::keyClick(target, Qt::Key_Return);
        // The all-zero MAC shows that Send ran, once.
        QCOMPARE(recorder.Messages(), sends ? Messages{kMacAllZero} : Messages{});
        if (kind == QLatin1String("password")) {
            // On the Password page, the Send button ends up with the focus after Enter.
            QCOMPARE(QApplication::focusWidget(), page->SendButton());
        }
    }
};

QTEST_MAIN(TestConfigPages)
#include "test_config_pages.moc"
