// The Advanced Server Setting dialog and its address dialog: the router list operations, what OK
// writes to "adsvr.ini" and what Cancel leaves, and the address check. The host's address comes from
// a fixed provider; nothing here opens a socket.

#include "gui/GuiTestEnv.h"
#include "gui/MessageRecorder.h"

#include "core/stores/StoreLock.h"
#include "gui/controls/IPAddressField.h"
#include "gui/dhcp/AdvancedServerSetDlg.h"
#include "gui/dhcp/IPInputDlg.h"
#include "net/dhcp/HostAddress.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

using Messages = QList<MessageRecorder::Message>;
using Ipv4 = std::array<std::uint8_t, 4>;

} // namespace

// Registers the four-byte address type with Qt's meta-type system, which QTest::addColumn<Ipv4>
// needs before the data rows of the first-byte check can hold it.
Q_DECLARE_METATYPE(Ipv4)

namespace {

// The stored settings that most cases start from. Later checks compare the file byte for byte
// against it to prove nothing was written, and OK rewrites its Server IP, Domain Name and Lease
// Time sections.
const QByteArray kTwoRouters = "[Router]\nnumber = 2\n10.0.0.1\n10.0.0.2\n\n[DNS]\nnumber = 1\n8.8.8.8\n\n"
                               "[NetBios]\nnumber = 1\n10.0.0.50\n\n[Server IP]\n1 10.0.0.9\n\n[Domain Name]\n"
                               "1 example\n\n[Lease Time]\n3600\n";

QByteArray SettingsWithRouters(int count)
{
    QByteArray text = "[Router]\nnumber = " + QByteArray::number(count) + "\n";
    for (int i = 0; i < count; ++i) {
        text += "10.0.1." + QByteArray::number(i + 1) + "\n";
    }
    return text + "\n[DNS]\nnumber = 0\n\n[NetBios]\nnumber = 0\n\n[Server IP]\n0 \n\n[Domain Name]\n0 \n\n"
                  "[Lease Time]\n0\n";
}

// Replaces the whole file. A failed open fails the test, but QVERIFY returns only from this
// helper, so the caller goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // An unreadable or absent file yields a marker text, so a comparison with expected contents
    // fails instead of matching nothing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// While it lives, the host's own address is `address` (none when empty).
class FixedHost
{
public:
    // The provider's int argument is ignored, so every query answers the same `address`.
    explicit FixedHost(std::optional<Ipv4> address)
    {
        // SetProvider hands back the provider it replaces; that one is kept so the destructor can
        // put it back.
        m_previous = CHostAddress::SetProvider([address](int) { return address; });
    }
    // Restoring on destruction keeps the fixed address from leaking into later cases.
    ~FixedHost() { CHostAddress::SetProvider(m_previous); }
    // Copying is disabled so the previous provider is restored exactly once.
    FixedHost(const FixedHost&) = delete;
    FixedHost& operator=(const FixedHost&) = delete;

private:
    CHostAddress::Provider m_previous;
};

// The texts the list view shows, in row order. Compare with Routers, which reads the dialog's
// in-memory settings; a case checks both so the view and the data cannot drift apart.
QStringList Rows(const CAdvancedServerSetDlg& dlg)
{
    QStringList rows;
    for (int r = 0; r < dlg.RouterList()->rowCount(); ++r) {
        rows << dlg.RouterList()->item(r, 0)->text();
    }
    return rows;
}

// Reads the routers from the dialog's settings object rather than from the view.
QStringList Routers(const CAdvancedServerSetDlg& dlg)
{
    QStringList routers;
    for (int i = 0; i < dlg.m_settings.GetRouterCount(); ++i) {
        routers << QString::fromStdString(dlg.m_settings.GetRouter(i));
    }
    return routers;
}

// Looks the button up by object name and returns null when no child has that name.
QPushButton* Button(const QWidget& dlg, const char* name)
{
    return dlg.findChild<QPushButton*>(QString::fromLatin1(name));
}

// A click on row `row` of the list; -1 clicks the empty area below the rows.
void ClickRow(CAdvancedServerSetDlg& dlg, int row)
{
    // Row -1 lands below the last row, where no item is hit.
    ClickTableRow(dlg.RouterList(), row, 0);
}

// Presses `button` of the settings dialog; the address dialog it opens gets `address` and OK, or
// Cancel when `address` is empty. Returns the address dialog's title, button text and the address
// it showed, or an empty list when none opened.
QStringList RunInput(CAdvancedServerSetDlg& dlg, const char* button, const QString& address)
{
    // Filled only when an address dialog actually opens.
    QStringList seen;
    // The action runs only inside the address dialog's event loop: when no dialog opens, the timer
    // goes with `context`.
    QObject context;
    // The button press below blocks inside the address dialog's modal loop, so the action is
    // queued beforehand with a zero timeout and runs from within that loop.
    QTimer::singleShot(0, &context, [&] {
        // QPointer turns null if the dialog is destroyed, so a dialog that closes early is not
        // touched.
        QPointer<CIPInputDlg> input = WaitForModal<CIPInputDlg>(1000);
        if (!input) {
            return;
        }
        // Captured before any change, so the third entry is the address the dialog opened with.
        seen << input->windowTitle() << Button(*input, "okButton")->text() << input->AddressField()->Text();
        if (address.isEmpty()) {
            QTest::mouseClick(Button(*input, "cancelButton"), Qt::LeftButton);
            return;
        }
        // Expects exactly four dotted decimal parts; each is cast to a byte without a range check.
        const QStringList parts = address.split(QLatin1Char('.'));
        input->AddressField()->SetAddress(
            {static_cast<std::uint8_t>(parts[0].toInt()), static_cast<std::uint8_t>(parts[1].toInt()),
             static_cast<std::uint8_t>(parts[2].toInt()), static_cast<std::uint8_t>(parts[3].toInt())});
        QTest::mouseClick(Button(*input, "okButton"), Qt::LeftButton);
    });
    // Returns only after the address dialog, if one opened, has closed.
    QTest::mouseClick(Button(dlg, button), Qt::LeftButton);
    // Whatever happened, no address dialog is left open.
    if (auto* left = qobject_cast<CIPInputDlg*>(QApplication::activeModalWidget())) {
        left->reject();
    }
    return seen;
}

} // namespace

// Each slot builds its own environment, host address and dialog, so the cases do not share state.
class TestAdvancedServerSetDlg final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Keeps the application alive when a dialog closes between cases.
        qApp->setQuitOnLastWindowClosed(false);
        // The application name becomes the title of the host-address message expected in
        // withoutAHostAddressSaysSoAndShowsZeros.
        QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    }

    void opensWithTheRoutersAndTheHostAddress()
    {
        GuiTestEnv env;
        // The file is written before the dialog is made, so the dialog reads the two routers from
        // it.
        WriteFile(env.StoreFile("adsvr.ini"), kTwoRouters);
        FixedHost host(Ipv4{192, 168, 5, 9});
        // Created before the dialog, so any message raised while it is built or shown is counted.
        MessageRecorder messages;
        CAdvancedServerSetDlg dlg;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Advanced Server Setting"));
        QCOMPARE(Rows(dlg), (QStringList{"10.0.0.1", "10.0.0.2"}));
        QCOMPARE(dlg.RouterList()->accessibleName(), QStringLiteral("Router"));
        QCOMPARE(dlg.RouterList()->columnCount(), 1);
        QCOMPARE(dlg.RouterList()->columnWidth(0), 300);
        QVERIFY(dlg.RouterList()->horizontalHeader()->isHidden());
        QCOMPARE(dlg.ServerIPField()->Text(), QStringLiteral("192.168.5.9"));
        QVERIFY(!dlg.ServerIPField()->isEnabled());
        QCOMPARE(dlg.ServerIPField()->accessibleName(), QStringLiteral("DHCP Server IP"));
        QStringList captions;
        for (const char* name : {"addButton", "editButton", "removeButton", "okButton", "cancelButton"}) {
            captions << Button(dlg, name)->text();
        }
        QCOMPARE(captions, (QStringList{"ADD", "Edit", "Remove", "OK", "Cancel"}));
        // No router is selected until the user clicks one.
        QCOMPARE(dlg.m_nSelRouter, -1);
        QCOMPARE(messages.Count(), 0);
    }

    void withoutAHostAddressSaysSoAndShowsZeros()
    {
        // No adsvr.ini is written here, so the dialog opens with an empty router list.
        GuiTestEnv env;
        FixedHost host(std::nullopt);
        MessageRecorder messages;
        CAdvancedServerSetDlg dlg;
        dlg.show();
        // The message's title is the application name set in initTestCase.
        QCOMPARE(messages.Messages(), (Messages{{"Can not get the host ip!", "Corvane"}}));
        QCOMPARE(dlg.ServerIPField()->Text(), QStringLiteral("0.0.0.0"));
        QCOMPARE(dlg.RouterList()->rowCount(), 0);
    }

    // Each case starts from the routers 10.0.0.1 and 10.0.0.2. `click` is the row clicked first (-1:
    // the empty area, -2: no click); an empty `address` cancels the address dialog.
    void routerOperations_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("click");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<Messages>("messages");

        // The starting list, which also serves as the expected result for every case that changes
        // nothing.
        const QStringList both{"10.0.0.1", "10.0.0.2"};
        const Messages none;
        const Messages select{{"Select the item in the list!!", "retry"}};
        QTest::newRow("add appends") << "addButton" << -2 << "10.0.0.3"
                                     << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"} << none;
        // A duplicate on Add is reported under the title "input error" and leaves the list as it
        // was.
        QTest::newRow("add of a router already there")
            << "addButton" << -2 << "10.0.0.2" << both << Messages{{"there is same router !!", "input error"}};
        QTest::newRow("add cancelled") << "addButton" << -2 << "" << both << none;
        QTest::newRow("edit moves the router to the end")
            << "editButton" << 0 << "10.0.0.3" << QStringList{"10.0.0.2", "10.0.0.3"} << none;
        // The duplicate check on Edit includes the row's own old value, so re-entering it is
        // refused too, under the title "warning" rather than "input error".
        QTest::newRow("edit to another router")
            << "editButton" << 1 << "10.0.0.1" << both << Messages{{"there is same router !!", "warning"}};
        QTest::newRow("edit left unchanged")
            << "editButton" << 0 << "10.0.0.1" << both << Messages{{"there is same router !!", "warning"}};
        QTest::newRow("edit cancelled") << "editButton" << 0 << "" << both << none;
        // Without a click, or after a click on the empty area, Edit and Remove refuse before any
        // address dialog opens.
        QTest::newRow("edit without a click") << "editButton" << -2 << "10.0.0.3" << both << select;
        QTest::newRow("edit after a click beside the rows") << "editButton" << -1 << "10.0.0.3" << both << select;
        QTest::newRow("remove") << "removeButton" << 0 << "" << QStringList{"10.0.0.2"} << none;
        QTest::newRow("remove without a click") << "removeButton" << -2 << "" << both << select;
    }

    void routerOperations()
    {
        QFETCH(QString, button);
        QFETCH(int, click);
        QFETCH(QString, address);
        QFETCH(QStringList, rows);
        QFETCH(Messages, messages);
        GuiTestEnv env;
        WriteFile(env.StoreFile("adsvr.ini"), kTwoRouters);
        FixedHost host(Ipv4{192, 168, 5, 9});
        CAdvancedServerSetDlg dlg;
        dlg.show();
        // -2 means the case makes no click at all.
        if (click != -2) {
            ClickRow(dlg, click);
        }
        // Created after the click, so only messages caused by the button press are compared.
        MessageRecorder recorder;
        // qPrintable's buffer lives until the end of this full expression, long enough for
        // RunInput's click.
        RunInput(dlg, qPrintable(button), address);
        QCOMPARE(recorder.Messages(), messages);
        QCOMPARE(Rows(dlg), rows);
        // The settings hold the same routers as the view, in the same order.
        QCOMPARE(Routers(dlg), rows);
        // Nothing reaches the file before OK.
        QCOMPARE(ReadFile(env.StoreFile("adsvr.ini")), kTwoRouters);
    }

    void editOrRemoveTwiceAfterOneClick_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("edit") << "editButton" << QStringList{"10.0.0.1", "10.0.0.3"};
        QTest::newRow("remove") << "removeButton" << QStringList{"10.0.0.1"};
    }

    // After one Edit or Remove the selection is cleared, so a second press without a new click is
    // refused.
    void editOrRemoveTwiceAfterOneClick()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, rows);
        GuiTestEnv env;
        WriteFile(env.StoreFile("adsvr.ini"), kTwoRouters);
        FixedHost host(Ipv4{192, 168, 5, 9});
        CAdvancedServerSetDlg dlg;
        dlg.show();
        ClickRow(dlg, 1);
        MessageRecorder recorder;
        RunInput(dlg, qPrintable(button), QStringLiteral("10.0.0.3"));
        QCOMPARE(recorder.Count(), 0);
        QCOMPARE(dlg.m_nSelRouter, -1);
        // The second press opens no address dialog.
        QCOMPARE(RunInput(dlg, qPrintable(button), QStringLiteral("10.0.0.4")), QStringList());
        QCOMPARE(recorder.Messages(), (Messages{{"Select the item in the list!!", "retry"}}));
        QCOMPARE(Rows(dlg), rows);
    }

    // Edit and Remove take the highlighted router, whatever moved the highlight there after a click
    // (`highlighted` -1: none is highlighted, and they refuse).
    void editAndRemoveActOnTheHighlightedRow_data()
    {
        using Move = std::function<void(QAbstractItemView*)>;
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("click");
        QTest::addColumn<Move>("move");
        QTest::addColumn<int>("highlighted");
        // Wraps a single key press as a Move.
        const auto key = [](Qt::Key k) { return Move([k](QAbstractItemView* view) { QTest::keyClick(view, k); }); };
        for (const char* button : {"editButton", "removeButton"}) {
            const QString b = QString::fromLatin1(button);
            // From row 0, two Down presses reach row 2, the last of the three routers.
            QTest::addRow("%s: Down twice", button) << b << 0 << Move([](QAbstractItemView* view) {
                QTest::keyClick(view, Qt::Key_Down);
                QTest::keyClick(view, Qt::Key_Down);
            }) << 2;
            QTest::addRow("%s: Up", button) << b << 2 << key(Qt::Key_Up) << 1;
            QTest::addRow("%s: Home", button) << b << 2 << key(Qt::Key_Home) << 0;
            QTest::addRow("%s: End", button) << b << 0 << key(Qt::Key_End) << 2;
            QTest::addRow("%s: End on the keypad", button)
                << b << 0
                << Move([](QAbstractItemView* view) { QTest::keyClick(view, Qt::Key_End, Qt::KeypadModifier); }) << 2;
            // All three routers start with 1; the expected result is that typing it moves the
            // highlight from row 0 to row 1.
            QTest::addRow("%s: typing", button)
                << b << 0 << Move([](QAbstractItemView* view) { QTest::keyClicks(view, QStringLiteral("1")); }) << 1;
            // Ctrl+click on the row that is already selected deselects it, so no row is
            // highlighted and Edit and Remove refuse.
            QTest::addRow("%s: Ctrl+click on the highlighted row", button)
                << b << 1 << Move([](QAbstractItemView* view) {
                       const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
                       QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
                   })
                << -1;
        }
    }

    void editAndRemoveActOnTheHighlightedRow()
    {
        using Move = std::function<void(QAbstractItemView*)>;
        QFETCH(QString, button);
        QFETCH(int, click);
        QFETCH(Move, move);
        QFETCH(int, highlighted);
        GuiTestEnv env;
        WriteFile(env.StoreFile("adsvr.ini"), SettingsWithRouters(3));
        FixedHost host(Ipv4{192, 168, 5, 9});
        CAdvancedServerSetDlg dlg;
        dlg.show();
        ClickRow(dlg, click);
        move(dlg.RouterList());
        // The dialog's selected index follows the highlight however it moved, not only after a
        // mouse click.
        QCOMPARE(dlg.m_nSelRouter, highlighted);

        MessageRecorder recorder;
        const QStringList seen = RunInput(dlg, qPrintable(button), QStringLiteral("10.0.2.1"));
        QStringList rows{"10.0.1.1", "10.0.1.2", "10.0.1.3"};
        // With nothing highlighted, no address dialog opens and the list stays whole.
        if (highlighted < 0) {
            QCOMPARE(seen, QStringList());
            QCOMPARE(recorder.Messages(), (Messages{{"Select the item in the list!!", "retry"}}));
            QCOMPARE(Rows(dlg), rows);
            return;
        }
        QCOMPARE(recorder.Count(), 0);
        const QString old = rows.takeAt(highlighted);
        if (button == QStringLiteral("editButton")) {
            // The Edit dialog opens showing the address it replaces.
            QCOMPARE(seen, (QStringList{"Router Edit", "Edit", old}));
            rows << QStringLiteral("10.0.2.1");
        }
        QCOMPARE(Rows(dlg), rows);
        QCOMPARE(Routers(dlg), rows);
        // After the operation both the index and the view's selection are cleared.
        QCOMPARE(dlg.m_nSelRouter, -1);
        QVERIFY(dlg.RouterList()->selectionModel()->selectedRows().isEmpty());
    }

    void addAndEditShowTheirAddressDialog()
    {
        GuiTestEnv env;
        WriteFile(env.StoreFile("adsvr.ini"), kTwoRouters);
        FixedHost host(Ipv4{192, 168, 5, 9});
        CAdvancedServerSetDlg dlg;
        dlg.show();
        QCOMPARE(RunInput(dlg, "addButton", QString()), (QStringList{"Router Add", "Add", "0.0.0.0"}));
        ClickRow(dlg, 1);
        QCOMPARE(RunInput(dlg, "editButton", QString()), (QStringList{"Router Edit", "Edit", "10.0.0.2"}));
    }

    void cancelLeavesTheFileUnchanged()
    {
        GuiTestEnv env;
        WriteFile(env.StoreFile("adsvr.ini"), kTwoRouters);
        FixedHost host(Ipv4{192, 168, 5, 9});
        CAdvancedServerSetDlg dlg;
        dlg.show();
        RunInput(dlg, "addButton", QStringLiteral("10.0.0.3"));
        ClickRow(dlg, 0);
        RunInput(dlg, "removeButton", QString());
        QCOMPARE(Rows(dlg), (QStringList{"10.0.0.2", "10.0.0.3"}));
        QTest::mouseClick(Button(dlg, "cancelButton"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // Cancel drops those changes, and the file keeps its original bytes.
        QCOMPARE(ReadFile(env.StoreFile("adsvr.ini")), kTwoRouters);
    }

    // The DNS and NetBIOS entries stay as the file has them.
    void okWritesRoutersHostAddressRemovedAndAnUnlimitedLease()
    {
        GuiTestEnv env;
        WriteFile(env.StoreFile("adsvr.ini"), kTwoRouters);
        FixedHost host(Ipv4{192, 168, 5, 9});
        MessageRecorder messages;
        CAdvancedServerSetDlg dlg;
        dlg.show();
        RunInput(dlg, "addButton", QStringLiteral("172.16.0.1"));
        QTest::mouseClick(Button(dlg, "okButton"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(messages.Count(), 0);
        // Routers grow to three and DNS and NetBios stay as they were. Server IP becomes the host
        // address with a count of 1, Domain Name becomes "removed", and the lease of 3600 becomes
        // -1.
        QCOMPARE(ReadFile(env.StoreFile("adsvr.ini")),
                 QByteArray("[Router]\nnumber = 3\n10.0.0.1\n10.0.0.2\n172.16.0.1\n\n[DNS]\nnumber = 1\n8.8.8.8\n\n"
                            "[NetBios]\nnumber = 1\n10.0.0.50\n\n[Server IP]\n1 192.168.5.9\n\n[Domain Name]\n"
                            "1 removed\n\n[Lease Time]\n-1\n"));
    }

    // Another window changed the settings while the dialog was open: OK makes the dialog's router
    // changes to the file as it is then, and what the other window wrote stays.
    void okMakesTheRouterChangesToTheFileAsItIsNow()
    {
        GuiTestEnv env;
        WriteFile(env.StoreFile("adsvr.ini"), kTwoRouters);
        FixedHost host(Ipv4{192, 168, 5, 9});
        MessageRecorder messages;
        CAdvancedServerSetDlg dlg;
        dlg.show();
        RunInput(dlg, "addButton", QStringLiteral("172.16.0.1"));
        ClickRow(dlg, 0);
        RunInput(dlg, "editButton", QStringLiteral("10.0.0.5"));
        ClickRow(dlg, 0);
        RunInput(dlg, "removeButton", QString());
        QCOMPARE(Rows(dlg), (QStringList{"172.16.0.1", "10.0.0.5"}));

        // A second settings object stands in for another window and writes the file through its
        // own Update.
        CAdvancedServerDB other;
        // The lambda returns true, so Update keeps the change.
        QVERIFY(other.Update([](CAdvancedServerDB& settings) {
            settings.AddRouter("10.0.0.7");
            settings.SetDomainName("other");
            return true;
        }));
        QTest::mouseClick(Button(dlg, "okButton"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(messages.Count(), 0);
        QCOMPARE(ReadFile(env.StoreFile("adsvr.ini")),
                 QByteArray("[Router]\nnumber = 3\n10.0.0.7\n172.16.0.1\n10.0.0.5\n\n[DNS]\nnumber = 1\n8.8.8.8\n\n"
                            "[NetBios]\nnumber = 1\n10.0.0.50\n\n[Server IP]\n1 192.168.5.9\n\n[Domain Name]\n"
                            "1 removed\n\n[Lease Time]\n-1\n"));
    }

    // Another program holds the settings' lock: after two seconds OK says so and the dialog stays
    // open with its list; once the lock is free, OK writes.
    void okWhileAnotherProgramHoldsTheLockIsRefused()
    {
        GuiTestEnv env;
        WriteFile(env.StoreFile("adsvr.ini"), kTwoRouters);
        FixedHost host(Ipv4{192, 168, 5, 9});
        MessageRecorder messages;
        CAdvancedServerSetDlg dlg;
        dlg.show();
        RunInput(dlg, "addButton", QStringLiteral("172.16.0.1"));
        {
            // The lock is held only inside this block, so the OK press below meets it and the next
            // OK does not.
            const CStoreLock other(CAdvancedServerDB().LockPath());
            QTest::mouseClick(Button(dlg, "okButton"), Qt::LeftButton);
        }
        QCOMPARE(messages.Messages(), (Messages{{"Can't write " + env.StoreFile("adsvr.ini") +
                                                     " !!\nAnother program is using it; try again.",
                                                 "Error"}}));
        QVERIFY(dlg.isVisible());
        // The refused OK keeps the added router in the list.
        QCOMPARE(Rows(dlg), (QStringList{"10.0.0.1", "10.0.0.2", "172.16.0.1"}));
        QCOMPARE(ReadFile(env.StoreFile("adsvr.ini")), kTwoRouters);

        // The lock was released when the block ended, so this press writes and closes the dialog.
        QTest::mouseClick(Button(dlg, "okButton"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(
            ReadFile(env.StoreFile("adsvr.ini")).startsWith("[Router]\nnumber = 3\n10.0.0.1\n10.0.0.2\n172.16.0.1\n"));
    }

    void okWithoutARouterIsRefused()
    {
        // No settings file exists, so the list starts empty.
        GuiTestEnv env;
        FixedHost host(Ipv4{192, 168, 5, 9});
        MessageRecorder messages;
        CAdvancedServerSetDlg dlg;
        dlg.show();
        QTest::mouseClick(Button(dlg, "okButton"), Qt::LeftButton);
        QCOMPARE(messages.Messages(), (Messages{{"At least a ROUTER is needed. Add the router.", "Check Router"}}));
        QVERIFY(dlg.isVisible());
        // A refused OK creates no file.
        QVERIFY(!QFile::exists(env.StoreFile("adsvr.ini")));
    }

    // An option carries at most 63 addresses: a 64th router could not reach the clients.
    void routersStopAt63_data()
    {
        QTest::addColumn<int>("present");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("dialogOpened");
        QTest::addColumn<Messages>("messages");
        // With 62 routers the address dialog opens and the 63rd is added.
        QTest::newRow("62 present: the 63rd is added") << 62 << 63 << true << Messages{};
        // At 63 the refusal comes before any address dialog opens.
        QTest::newRow("63 present: the 64th is refused")
            << 63 << 63 << false
            << Messages{{"No more than 63 routers can be handed to the clients !!", "input error"}};
    }

    void routersStopAt63()
    {
        QFETCH(int, present);
        QFETCH(int, rows);
        QFETCH(bool, dialogOpened);
        QFETCH(Messages, messages);
        GuiTestEnv env;
        WriteFile(env.StoreFile("adsvr.ini"), SettingsWithRouters(present));
        FixedHost host(Ipv4{192, 168, 5, 9});
        CAdvancedServerSetDlg dlg;
        dlg.show();
        MessageRecorder recorder;
        // A non-empty result means the address dialog opened.
        QCOMPARE(!RunInput(dlg, "addButton", QStringLiteral("10.0.2.1")).isEmpty(), dialogOpened);
        QCOMPARE(recorder.Messages(), messages);
        QCOMPARE(dlg.RouterList()->rowCount(), rows);
        QCOMPARE(dlg.m_settings.GetRouterCount(), rows);
    }

    void inputDialogShowsItsMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("shown");
        // Add ignores the initial text and shows 0.0.0.0.
        QTest::newRow("add") << int(CIPInputDlg::kAdd) << "10.0.0.1"
                             << "Add"
                             << "0.0.0.0";
        QTest::newRow("edit") << int(CIPInputDlg::kEdit) << "10.0.0.1"
                              << "Edit"
                              << "10.0.0.1";
        // The initial text may be padded with spaces inside each part; Edit shows it unpadded.
        QTest::newRow("edit of a padded text") << int(CIPInputDlg::kEdit) << "192.168.  1. 10"
                                               << "Edit"
                                               << "192.168.1.10";
        // Remove also ignores the initial text.
        QTest::newRow("remove") << int(CIPInputDlg::kRemove) << "10.0.0.1"
                                << "Remove"
                                << "0.0.0.0";
    }

    void inputDialogShowsItsMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, initial);
        QFETCH(QString, button);
        QFETCH(QString, shown);
        // Title and prompt are the same in every row, so only the button text and the shown
        // address depend on the mode.
        CIPInputDlg input(nullptr, mode, QStringLiteral("Router Edit"), QStringLiteral("Edit the Router Address"),
                          initial);
        input.show();
        QCOMPARE(input.windowTitle(), QStringLiteral("Router Edit"));
        QCOMPARE(input.findChild<QLabel*>(QStringLiteral("promptText"))->text(),
                 QStringLiteral("Edit the Router Address"));
        QCOMPARE(Button(input, "okButton")->text(), button);
        QVERIFY(Button(input, "okButton")->isDefault());
        QCOMPARE(input.AddressField()->Text(), shown);
        QVERIFY(Button(input, "historyButton")->isHidden());
    }

    void inputDialogRefusesAFirstByteOf0_data()
    {
        QTest::addColumn<Ipv4>("address");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("result");
        QTest::newRow("0.1.2.3 refused") << Ipv4{0, 1, 2, 3} << false << "";
        QTest::newRow("0.0.0.0 refused") << Ipv4{0, 0, 0, 0} << false << "";
        QTest::newRow("224.1.1.1 accepted") << Ipv4{224, 1, 1, 1} << true << "224.1.1.1";
        QTest::newRow("1.0.0.0 accepted") << Ipv4{1, 0, 0, 0} << true << "1.0.0.0";
    }

    void inputDialogRefusesAFirstByteOf0()
    {
        QFETCH(Ipv4, address);
        QFETCH(bool, accepted);
        QFETCH(QString, result);
        CIPInputDlg input(nullptr, CIPInputDlg::kAdd, QStringLiteral("Router Add"),
                          QStringLiteral("Input the Router Address"), QString());
        input.show();
        // The address is set directly on the field, bypassing typing.
        input.AddressField()->SetAddress(address);
        MessageRecorder recorder;
        QTest::mouseClick(Button(input, "okButton"), Qt::LeftButton);
        if (accepted) {
            QCOMPARE(recorder.Count(), 0);
            QCOMPARE(input.result(), int(QDialog::Accepted));
            // On acceptance the dialog stores the address as dotted text.
            QCOMPARE(input.m_strIP, result);
        } else {
            QCOMPARE(recorder.Messages(),
                     (Messages{{"0 is not a valid entry. Please specify a value between 1 and 223.", "error"}}));
            // A refused address keeps the dialog open and leaves the stored text empty.
            QVERIFY(input.isVisible());
            QCOMPARE(input.m_strIP, QString());
        }
    }
};

// QTEST_MAIN creates the application object and runs every private slot in order.
QTEST_MAIN(TestAdvancedServerSetDlg)
#include "test_advanced_server_set_dlg.moc"
