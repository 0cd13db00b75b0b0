// The IP Address page without the network: the list and "dhcp.ini" in step through Add, Edit and
// Delete, the refusals, the server's Start, Stop and IP Find states, Server Setting, and the list
// read from the directory the utility was started in. DHCP Start takes its port through a binder
// that opens no socket.

#include "gui/GuiTestEnv.h"
#include "gui/MessageRecorder.h"

#include "gui/controls/IPAddressField.h"
#include "gui/dhcp/AdvancedServerSetDlg.h"
#include "gui/dhcp/BootpEditDlg.h"
#include "gui/dhcp/IPPage.h"
#include "gui/discovery/FindIPDlg.h"
#include "gui/discovery/MacPartFields.h"
#include "gui/shell/RuvelDlg.h"
#include "gui/stores/Profile.h"
#include "net/dhcp/HostAddress.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

using Messages = QList<MessageRecorder::Message>;
using Rows = QList<QStringList>;
using DialogAction = std::function<void(CBootpEditDlg&)>;

const QByteArray kOneRouter = "[Router]\nnumber = 1\n10.0.0.1\n\n[DNS]\nnumber = 0\n\n[NetBios]\nnumber = 0\n\n"
                              "[Server IP]\n0 \n\n[Domain Name]\n0 \n\n[Lease Time]\n0\n";
const QByteArray kNoRouter = "[Router]\nnumber = 0\n\n[DNS]\nnumber = 0\n\n[NetBios]\nnumber = 0\n\n"
                             "[Server IP]\n0 \n\n[Domain Name]\n0 \n\n[Lease Time]\n0\n";

// The list's column widths at 96 dpi.
const QList<int> kWidths{40, 40, 90, 90, 90, 90};

// The "no record" refusal is for an empty list; the "no selection" refusal is for rows with none
// picked.
const MessageRecorder::Message kNoRecord{"There's no record!!", "Alert"};
const MessageRecorder::Message kNoSelection{"There's no selected data!!", "Error"};

// One table record. Addresses are written with each octet padded to three characters ("192.168.
// 1. 10"); the MAC is 12 hex digits with no separators.
struct Entry
{
    int nHType;
    int nHlen;
    const char* ip;
    const char* mac;
    const char* gateway;
    const char* subnet;
};

const Entry kA{1, 6, "192.168.  1. 10", "025A7E0A0B01", "192.168.  1.  1", "255.255.255.  0"};
const Entry kB{1, 6, "192.168.  1. 11", "025A7E0A0B02", "192.168.  1.  1", "255.255.255.  0"};
const Entry kC{1, 6, " 10.  0.  0.  3", "025A7E0A0B03", " 10.  0.  0.  1", "255.  0.  0.  0"};

// The table file as the store writes it, records numbered from `first`.
QByteArray Table(const QList<Entry>& entries, int first = 1)
{
    QByteArray text;
    // n starts at first - 1 and is incremented before each use, so Table({kB, kC}, 2) numbers the
    // records [2] and [3].
    int n = first - 1;
    for (const Entry& e : entries) {
        // Each record starts with an empty line. Latin-1 keeps the file at one byte per character.
        text += QString::asprintf("\n[%d]\nHType : %d \nhlen : %d \nIP : %s \nMAC : %s \nGateway : %s \nSubnet : %s\n",
                                  ++n, e.nHType, e.nHlen, e.ip, e.mac, e.gateway, e.subnet)
                    .toLatin1();
    }
    return text;
}

QStringList Row(const Entry& e)
{
    // The list shows the padded address texts as they are, so a row equals the record's fields
    // turned into text.
    return {QString::number(e.nHType), QString::number(e.nHlen), e.ip, e.mac, e.gateway, e.subnet};
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failing QVERIFY returns only from this helper, so the test goes on with whatever the file
    // holds.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // "<missing>" lets a comparison tell a missing file apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

Rows ListRows(const CIPPage& page)
{
    Rows rows;
    // Reads the display text of every cell through the model, row by row, so each comparison
    // covers all six columns.
    const QAbstractItemModel* model = page.List()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < model->columnCount(); ++c) {
            texts << model->index(r, c).data().toString();
        }
        rows << texts;
    }
    return rows;
}

QPushButton* Button(const QWidget& widget, const char* name)
{
    return widget.findChild<QPushButton*>(QString::fromLatin1(name));
}

// A click on row `row` of the list; -1 clicks the empty area below the rows.
void ClickRow(CIPPage& page, int row)
{
    // Clicks in column 2, the CV IP column. The typing row of editAndDeleteActOnTheHighlightedRow
    // depends on that column.
    ClickTableRow(page.List(), row, 2);
}

// Presses `button` of the page and lets `act` work on the entry dialog it opens. Returns whether
// one opened; a dialog left open is cancelled.
bool RunEntryDialog(CIPPage& page, const char* button, const DialogAction& act)
{
    bool seen = false;
    // When no dialog opens, the click returns at once and `context` is destroyed here. That
    // cancels the pending timer, so the lambda, which captures locals by reference, never runs
    // after this function returns.
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        // Waits up to 1000 ms. A refused Edit or Delete opens nothing, and the lambda then returns
        // with `seen` still false.
        QPointer<CBootpEditDlg> dlg = WaitForModal<CBootpEditDlg>(1000);
        if (!dlg) {
            return;
        }
        seen = true;
        act(*dlg);
        // `dlg` becomes null if `act` led to the dialog being deleted. A dialog still visible is
        // rejected so that the click can return.
        if (dlg && dlg->isVisible()) {
            dlg->reject();
        }
    });
    QTest::mouseClick(Button(page, button), Qt::LeftButton);
    return seen;
}

void FillAndConfirm(CBootpEditDlg& dlg, const std::array<std::uint8_t, 4>& ip, const QString& mac)
{
    dlg.IPField()->SetAddress(ip);
    // Splits the MAC into six two-character parts. An empty `mac` leaves the parts as the dialog
    // filled them.
    for (int k = 0; k < 6 && !mac.isEmpty(); ++k) {
        dlg.MacFields()->Part(k)->setText(mac.mid(2 * k, 2));
    }
    // Only IP, MAC and gateway are set. The subnet keeps what the dialog starts with, which the
    // Add test expects to be 255.255.255.0.
    dlg.GatewayField()->SetAddress({192, 168, 1, 1});
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
}

// While it lives, DHCP Start takes no port: `result` says whether the port was taken.
class FakeBinder
{
public:
    explicit FakeBinder(bool result)
    {
        // SetPortBinder returns the binder it replaces. That one is kept and restored by the
        // destructor, so later tests get the previous binder back.
        m_previous = CIPPage::SetPortBinder([this, result](CServerSocket&, quint16 port) {
            m_ports << port;
            return result;
        });
    }
    ~FakeBinder() { CIPPage::SetPortBinder(m_previous); }
    // Copies are deleted because the installed lambda captures `this`.
    FakeBinder(const FakeBinder&) = delete;
    FakeBinder& operator=(const FakeBinder&) = delete;

    // Every port DHCP Start asked to bind, in order.
    QList<quint16> m_ports;

private:
    CIPPage::PortBinder m_previous;
};

// The page as the sheet initialises it, on the screen.
struct PageFixture
{
    explicit PageFixture(const QByteArray& table, const QByteArray& settings = kOneRouter)
    {
        // A null array writes no file, so rows can tell a missing table or settings file apart
        // from an empty one. Table({}) and QByteArray() are both null.
        if (!table.isNull()) {
            WriteFile(env.StoreFile("dhcp.ini"), table);
        }
        if (!settings.isNull()) {
            WriteFile(env.StoreFile("adsvr.ini"), settings);
        }
        // OnInitDialog is called by hand, as the sheet would call it, before the page is shown.
        page.OnInitDialog();
        page.show();
    }

    QByteArray File() const { return ReadFile(env.StoreFile("dhcp.ini")); }
    bool StartEnabled() const { return Button(page, "dhcpStartButton")->isEnabled(); }
    bool StopEnabled() const { return Button(page, "dhcpStopButton")->isEnabled(); }

    // `env` is declared before `page`, so it is constructed first and destroyed last. The page
    // therefore lives entirely inside the test environment.
    GuiTestEnv env;
    CIPPage page;
};

} // namespace

class TestIpPage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qApp->setQuitOnLastWindowClosed(false);
        QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    }

    void pageShowsTheListAndTheButtons()
    {
        PageFixture f(QByteArray{});
        const QTableView* list = f.page.List();
        QStringList headers;
        for (int c = 0; c < list->model()->columnCount(); ++c) {
            headers << list->model()->headerData(c, Qt::Horizontal).toString();
        }
        // The leading spaces in the headers are part of the expected text.
        QCOMPARE(headers, (QStringList{"Type", " Len", " CV IP", " CV MAC", " Gateway IP", " Subnet Mask"}));
        VerifyColumnsFit(*list, kWidths);
        QVERIFY(list->showGrid());
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(list->horizontalHeader()->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QCOMPARE(qobject_cast<QGroupBox*>(list->parentWidget())->title(), QStringLiteral("DHCP DB"));

        QStringList captions;
        QStringList names;
        for (const char* name : {"addButton", "editButton", "deleteButton", "serverSettingButton", "dhcpStartButton",
                                 "dhcpStopButton", "ipFindButton", "ipClearButton"}) {
            captions << Button(f.page, name)->text();
            names << Button(f.page, name)->accessibleName();
        }
        // Captions contain line breaks; the accessible names in the next comparison are the same
        // words without them.
        QCOMPARE(captions, (QStringList{"Add", "Edit", "Delete", "Server \nSetting", "DHCP\n Start", "DHCP\n Stop",
                                        "IP Find", "   IP\n Clear"}));
        QCOMPARE(names, (QStringList{"Add", "Edit", "Delete", "Server Setting", "DHCP Start", "DHCP Stop", "IP Find",
                                     "IP Clear"}));
        QCOMPARE(list->accessibleName(), QStringLiteral("DHCP DB"));
        // Before any Start: status "Monitoring ....", Start enabled, Stop disabled, no row
        // selected (-1), server not started.
        QCOMPARE(f.page.Status(), QStringLiteral("Monitoring ...."));
        QVERIFY(f.StartEnabled());
        QVERIFY(!f.StopEnabled());
        QCOMPARE(f.page.m_nSelected, -1);
        QVERIFY(!f.page.m_bStarted);
    }

    // The list shows the table in its order, and the table is written back in its normal form.
    // At the platform's font and at a larger one, each column shows its header and its widest
    // text whole, on one line, at initialisation and after the file changed.
    void columnsFitTheirTexts_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("the platform's font") << 0;
        QTest::newRow("a large font") << 20;
    }

    void columnsFitTheirTexts()
    {
        QFETCH(int, pointSize);
        const QFont platform = QApplication::font();
        // 0 keeps the platform font. Any other value changes the application font for this row
        // only.
        if (pointSize > 0) {
            QFont large = platform;
            large.setPointSize(pointSize);
            QApplication::setFont(large);
        }
        {
            PageFixture f(Table({kA, kB, kC}));
            VerifyColumnsFit(*f.page.List(), kWidths);
            // The widest text each column can get: a 16-bit type, a length of 255, all-255
            // addresses and an all-F MAC.
            const Entry wide{65535, 255, "255.255.255.255", "FFFFFFFFFFFF", "255.255.255.255", "255.255.255.255"};
            WriteFile(f.env.StoreFile("dhcp.ini"), Table({kA, wide, kC}));
            // ReloadList reads the changed file again, and the columns must widen to fit the new
            // texts.
            f.page.ReloadList();
            QCOMPARE(ListRows(f.page), (Rows{Row(kA), Row(wide), Row(kC)}));
            VerifyColumnsFit(*f.page.List(), kWidths);
        }
        QApplication::setFont(platform);
    }

    void initFillsTheListAndRewritesTheTable()
    {
        // Written by hand: no padding, a lower-case MAC.
        const QByteArray hand = "\n[1]\nHType : 1 \nhlen : 6 \nIP : 192.168.1.10 \nMAC : 025a7e0a0b01 \n"
                                "Gateway : 192.168.1.1 \nSubnet : 255.255.255.0\n" +
                                Table({kB, kC}, 2);
        PageFixture f(hand);
        Entry a = kA;
        a.mac = "025a7e0a0b01";
        QCOMPARE(ListRows(f.page), (Rows{Row(a), Row(kB), Row(kC)}));
        QCOMPARE(f.page.m_nCount, 3);
        // The file is rewritten in normal form, with padded addresses and an upper-case MAC.
        QCOMPARE(f.File(), Table({kA, kB, kC}));
    }

    void addAppendsTheEntryToTheListAndTheTable_data()
    {
        QTest::addColumn<QString>("lastMac");
        QTest::addColumn<QString>("typedMac");
        QTest::newRow("MAC typed") << ""
                                   << "025A7E0A0B09";
        // After the server accepted a request from 02-5A-7E-0A-0B-09 the dialog starts with it.
        QTest::newRow("MAC of the last request") << "025A7E0A0B09"
                                                 << "";
    }

    void addAppendsTheEntryToTheListAndTheTable()
    {
        QFETCH(QString, lastMac);
        QFETCH(QString, typedMac);
        PageFixture f(Table({kA}));
        // m_strLastMac holds six two-character parts, as though the server had taken them from a
        // request.
        for (int k = 0; k < 6 && !lastMac.isEmpty(); ++k) {
            f.page.m_strLastMac[static_cast<std::size_t>(k)] = lastMac.mid(2 * k, 2).toStdString();
        }
        MessageRecorder recorder;
        QStringList shown;
        QString router;
        QVERIFY(RunEntryDialog(f.page, "addButton", [&](CBootpEditDlg& dlg) {
            for (int k = 0; k < 6; ++k) {
                shown << dlg.MacFields()->Part(k)->text();
            }
            router = dlg.DefaultRouterField()->Text();
            FillAndConfirm(dlg, {192, 168, 1, 20}, typedMac);
        }));
        QCOMPARE(recorder.Count(), 0);
        const QStringList prefilled =
            lastMac.isEmpty() ? QStringList{"", "", "", "", "", ""} : QStringList{"02", "5A", "7E", "0A", "0B", "09"};
        QCOMPARE(shown, prefilled);
        // The dialog's default router comes from adsvr.ini (kOneRouter): 10.0.0.1.
        QCOMPARE(router, QStringLiteral("10.0.0.1"));
        const Entry added{1, 6, "192.168.  1. 20", "025A7E0A0B09", "192.168.  1.  1", "255.255.255.  0"};
        QCOMPARE(ListRows(f.page), (Rows{Row(kA), Row(added)}));
        QCOMPARE(f.page.m_nCount, 2);
        QCOMPARE(f.File(), Table({kA, added}));
        // Add also remembers the MAC in decimal: 02 5A 7E 0A 0B 09 becomes 2:90:126:10:11:9, under
        // [1] after a tab and a space.
        QCOMPARE(ReadFile(f.env.StoreFile("mach.ini")), QByteArray("[1]\t 2:90:126:10:11:9\n"));
    }

    // A refused Add returns 0 and shows nothing; list and table stay as they were.
    void addOfADuplicateOrACancelAddsNothing_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<quint8>("lastByte");
        QTest::newRow("IP already in the table") << true << "025A7E0A0B09" << quint8(11);
        QTest::newRow("MAC already in the table") << true << "025A7E0A0B02" << quint8(20);
        QTest::newRow("cancelled") << false << "025A7E0A0B09" << quint8(20);
    }

    void addOfADuplicateOrACancelAddsNothing()
    {
        QFETCH(bool, confirm);
        QFETCH(QString, mac);
        QFETCH(quint8, lastByte);
        PageFixture f(Table({kA, kB}));
        const QByteArray before = f.File();
        MessageRecorder recorder;
        int result = -1;
        QObject context;
        // The dialog handler is queued before OnAddEntry because the dialog runs modally inside
        // that call.
        QTimer::singleShot(0, &context, [&] {
            QPointer<CBootpEditDlg> dlg = WaitForModal<CBootpEditDlg>();
            QVERIFY(dlg);
            if (confirm) {
                FillAndConfirm(*dlg, {192, 168, 1, lastByte}, mac);
            } else {
                QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
            }
        });
        // OnAddEntry is called directly, not through the button, so that its return value can be
        // checked.
        result = f.page.OnAddEntry();
        QCOMPARE(result, 0);
        // A duplicate is refused without any message.
        QCOMPARE(recorder.Count(), 0);
        QCOMPARE(ListRows(f.page), (Rows{Row(kA), Row(kB)}));
        QCOMPARE(f.page.m_nCount, 2);
        QCOMPARE(f.File(), before);
    }

    void editKeepsTheRowsPlace()
    {
        PageFixture f(Table({kA, kB, kC}));
        // Rows count from 0, so row 1 is kB.
        ClickRow(f.page, 1);
        QCOMPARE(f.page.m_nSelected, 1);
        MessageRecorder recorder;
        QStringList shown;
        QVERIFY(RunEntryDialog(f.page, "editButton", [&](CBootpEditDlg& dlg) {
            shown << dlg.OkButton()->text() << dlg.IPField()->Text() << dlg.m_strMacText << dlg.GatewayField()->Text()
                  << dlg.SubnetField()->Text() << dlg.DefaultRouterField()->Text();
            dlg.GatewayField()->SetAddress({192, 168, 1, 254});
            dlg.MacFields()->Part(5)->setText(QStringLiteral("FF"));
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        }));
        QCOMPARE(recorder.Count(), 0);
        // The dialog shows addresses without padding, and its OK button reads "Edit".
        QCOMPARE(shown,
                 (QStringList{"Edit", "192.168.1.11", "025A7E0A0B02", "192.168.1.1", "255.255.255.0", "10.0.0.1"}));
        const Entry edited{1, 6, "192.168.  1. 11", "025A7E0A0BFF", "192.168.  1.254", "255.255.255.  0"};
        QCOMPARE(ListRows(f.page), (Rows{Row(kA), Row(edited), Row(kC)}));
        // The edited row stays at index 1 and stays selected.
        QCOMPARE(f.page.m_nSelected, 1);
        QCOMPARE(f.page.m_nCount, 3);
        QCOMPARE(f.File(), Table({kA, edited, kC}));
    }

    void deleteRemovesTheRowAndTheRowsBelowMoveUp()
    {
        PageFixture f(Table({kA, kB, kC}));
        ClickRow(f.page, 0);
        MessageRecorder recorder;
        QTest::mouseClick(Button(f.page, "deleteButton"), Qt::LeftButton);
        QCOMPARE(recorder.Count(), 0);
        // The table is written again numbered from 1, so kB is now [1].
        QCOMPARE(ListRows(f.page), (Rows{Row(kB), Row(kC)}));
        QCOMPARE(f.page.m_nCount, 2);
        QCOMPARE(f.page.m_nSelected, -1);
        QCOMPARE(f.File(), Table({kB, kC}));

        // A second Delete without a new click finds nothing selected.
        QTest::mouseClick(Button(f.page, "deleteButton"), Qt::LeftButton);
        QCOMPARE(recorder.Messages(), (Messages{kNoSelection}));
        QCOMPARE(ListRows(f.page), (Rows{Row(kB), Row(kC)}));

        // The rows moved up with the table: the new row 1 is the old row 2.
        ClickRow(f.page, 1);
        QTest::mouseClick(Button(f.page, "deleteButton"), Qt::LeftButton);
        QCOMPARE(ListRows(f.page), (Rows{Row(kB)}));
        QCOMPARE(f.File(), Table({kB}));
    }

    // Edit and Delete take the highlighted row, whatever moved the highlight there after a click
    // (`highlighted` -1: none is highlighted, and they refuse).
    void editAndDeleteActOnTheHighlightedRow_data()
    {
        using Move = std::function<void(QAbstractItemView*)>;
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("click");
        QTest::addColumn<Move>("move");
        QTest::addColumn<int>("highlighted");
        // Builds a Move that presses the keys in order on the list.
        const auto keys = [](QList<Qt::Key> list) {
            return Move([list](QAbstractItemView* view) {
                for (const Qt::Key key : list) {
                    QTest::keyClick(view, key);
                }
            });
        };
        for (const char* button : {"editButton", "deleteButton"}) {
            const QString b = QString::fromLatin1(button);
            // Each row clicks `click`, then moves. `highlighted` is the row Edit or Delete must
            // then act on.
            QTest::addRow("%s: Down twice", button) << b << 0 << keys({Qt::Key_Down, Qt::Key_Down}) << 2;
            QTest::addRow("%s: Up", button) << b << 2 << keys({Qt::Key_Up}) << 1;
            QTest::addRow("%s: Home", button) << b << 2 << keys({Qt::Key_Home}) << 0;
            QTest::addRow("%s: End", button) << b << 0 << keys({Qt::Key_End}) << 2;
            QTest::addRow("%s: Home on the keypad", button)
                << b << 2
                << Move([](QAbstractItemView* view) { QTest::keyClick(view, Qt::Key_Home, Qt::KeypadModifier); }) << 0;
            QTest::addRow("%s: Down, then Space", button) << b << 0 << keys({Qt::Key_Down, Qt::Key_Space}) << 1;
            // The search runs from the row below the current one: " 10..." of row 2 does not match.
            QTest::addRow("%s: typing", button)
                << b << 0 << Move([](QAbstractItemView* view) { QTest::keyClicks(view, QStringLiteral("1")); }) << 1;
            QTest::addRow("%s: Ctrl+click on the highlighted row", button)
                << b << 1 << Move([](QAbstractItemView* view) {
                       const QPoint at = view->visualRect(view->model()->index(1, 2)).center();
                       // Ctrl+click on the selected row deselects it, leaving nothing highlighted:
                       // -1.
                       QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
                   })
                << -1;
        }
    }

    void editAndDeleteActOnTheHighlightedRow()
    {
        using Move = std::function<void(QAbstractItemView*)>;
        QFETCH(QString, button);
        QFETCH(int, click);
        QFETCH(Move, move);
        QFETCH(int, highlighted);
        const QList<Entry> entries{kA, kB, kC};
        PageFixture f(Table(entries));
        ClickRow(f.page, click);
        move(f.page.List());
        // m_nSelected follows keyboard moves as well, and the selection model holds exactly that
        // one row.
        QCOMPARE(f.page.m_nSelected, highlighted);
        const QModelIndexList selected = f.page.List()->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), highlighted >= 0 ? 1 : 0);
        if (highlighted >= 0) {
            QCOMPARE(selected.first().row(), highlighted);
        }

        MessageRecorder recorder;
        QString shownMac;
        const bool opened =
            RunEntryDialog(f.page, qPrintable(button), [&](CBootpEditDlg& dlg) { shownMac = dlg.m_strMacText; });
        if (highlighted < 0) {
            QVERIFY(!opened);
            QCOMPARE(recorder.Messages(), (Messages{kNoSelection}));
            QCOMPARE(ListRows(f.page), (Rows{Row(kA), Row(kB), Row(kC)}));
            QCOMPARE(f.File(), Table(entries));
            return;
        }
        QCOMPARE(recorder.Count(), 0);
        QList<Entry> left = entries;
        // Edit opens the dialog on the highlighted row's MAC. Delete opens nothing, removes the
        // row and clears the selection.
        if (button == QStringLiteral("editButton")) {
            QVERIFY(opened);
            QCOMPARE(shownMac, QString::fromLatin1(entries[highlighted].mac));
        } else {
            QVERIFY(!opened);
            left.removeAt(highlighted);
            QCOMPARE(f.page.m_nSelected, -1);
            QVERIFY(f.page.List()->selectionModel()->selectedRows().isEmpty());
        }
        Rows rows;
        for (const Entry& e : left) {
            rows << Row(e);
        }
        QCOMPARE(ListRows(f.page), rows);
        QCOMPARE(f.File(), Table(left));
    }

    // `click`: the row clicked first (-1 the empty area, -2 no click). No entry dialog opens.
    void editAndDeleteRefusals_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<int>("click");
        QTest::addColumn<Messages>("messages");
        for (const char* button : {"editButton", "deleteButton"}) {
            const QString b = QString::fromLatin1(button);
            // With an empty list, the "no record" refusal comes before the selection check; -2
            // means nothing was clicked.
            QTest::addRow("%s: empty list", button) << b << false << -2 << Messages{kNoRecord};
            QTest::addRow("%s: no click", button) << b << true << -2 << Messages{kNoSelection};
            QTest::addRow("%s: click beside the rows", button) << b << true << -1 << Messages{kNoSelection};
        }
    }

    void editAndDeleteRefusals()
    {
        QFETCH(QString, button);
        QFETCH(bool, rows);
        QFETCH(int, click);
        QFETCH(Messages, messages);
        PageFixture f(rows ? Table({kA, kB}) : QByteArray());
        const QByteArray before = f.File();
        if (click != -2) {
            // Row 0 is clicked first, so a click beside the rows must clear a selection that
            // really existed.
            ClickRow(f.page, 0);
            ClickRow(f.page, click);
        }
        MessageRecorder recorder;
        QVERIFY(!RunEntryDialog(f.page, qPrintable(button), [](CBootpEditDlg&) {}));
        QCOMPARE(recorder.Messages(), messages);
        QCOMPARE(ListRows(f.page).size(), rows ? 2 : 0);
        QCOMPARE(f.File(), before);
    }

    void startWithoutARouterWarnsAndStaysStopped_data()
    {
        QTest::addColumn<QByteArray>("settings");
        // A null array writes no adsvr.ini at all.
        QTest::newRow("no adsvr.ini") << QByteArray();
        QTest::newRow("no router in adsvr.ini") << kNoRouter;
    }

    void startWithoutARouterWarnsAndStaysStopped()
    {
        QFETCH(QByteArray, settings);
        PageFixture f(Table({kA}), settings);
        FakeBinder binder(true);
        MessageRecorder recorder;
        QTest::mouseClick(Button(f.page, "dhcpStartButton"), Qt::LeftButton);
        QCOMPARE(recorder.Messages(),
                 (Messages{{"There's no default router!! You must do server setting.", "Warning"}}));
        // The binder is never called, so the router check comes before any port is bound.
        QCOMPARE(binder.m_ports, QList<quint16>());
        QVERIFY(!f.page.m_bStarted);
        QVERIFY(!f.page.ServerSocket());
        QCOMPARE(f.page.Status(), QStringLiteral("Monitoring ...."));
        QVERIFY(f.StartEnabled());
        QVERIFY(!f.StopEnabled());
    }

    void startListensAndStopStops()
    {
        PageFixture f(Table({kA}));
        FakeBinder binder(true);
        MessageRecorder recorder;
        QTest::mouseClick(Button(f.page, "dhcpStartButton"), Qt::LeftButton);
        // Start binds UDP port 67, the DHCP server port, exactly once.
        QCOMPARE(binder.m_ports, QList<quint16>{67});
        QCOMPARE(f.page.Status(), QStringLiteral("Listening  DHCP request ...."));
        QVERIFY(f.page.m_bStarted);
        QVERIFY(!f.StartEnabled());
        QVERIFY(f.StopEnabled());
        QTest::mouseClick(Button(f.page, "dhcpStopButton"), Qt::LeftButton);
        QCOMPARE(f.page.Status(), QStringLiteral("Stopped .."));
        QVERIFY(!f.page.m_bStarted);
        QVERIFY(f.StartEnabled());
        QVERIFY(!f.StopEnabled());
        QCOMPARE(recorder.Count(), 0);

        // A Start after a Stop makes a new socket; the old one goes once the event loop runs.
        QPointer<CServerSocket> first = f.page.ServerSocket();
        QTest::mouseClick(Button(f.page, "dhcpStartButton"), Qt::LeftButton);
        // The old socket still exists right after the second Start. QTRY_VERIFY runs the event
        // loop until it is gone.
        QVERIFY(f.page.ServerSocket() != first.data());
        QVERIFY(first);
        QTRY_VERIFY(!first);
        QVERIFY(f.page.m_bStarted);
    }

    void statusTextsInQuickSuccessionShowTheLast()
    {
        PageFixture f(Table({kA}));
        FakeBinder binder(true);
        auto* line = f.page.findChild<QLineEdit*>(QStringLiteral("statusEdit"));
        QStringList announced;
        connect(&f.page, &CIPPage::statusChanged, this, [&](const QString& text) { announced << text; });
        // The status line shows each text at least kStatusIntervalMs after the one before, while
        // statusChanged announces each text at once.
        QTest::qWait(CIPPage::kStatusIntervalMs * 3); // the line has caught up with the fixture's texts
        // Start, Stop, Start within a moment: every text is announced; the line catches up with
        // the last one, and is never left behind.
        for (const char* button : {"dhcpStartButton", "dhcpStopButton", "dhcpStartButton"}) {
            QTest::mouseClick(Button(f.page, button), Qt::LeftButton);
        }
        // Each Start announces two texts, "Initiating" and then "Listening"; Stop announces one.
        QCOMPARE(announced, (QStringList{"DHCP Server Initiating..", "Listening  DHCP request ....", "Stopped ..",
                                         "DHCP Server Initiating..", "Listening  DHCP request ...."}));
        // The line had caught up before the clicks, so the first new text shows at once and the
        // rest follow at the interval.
        QCOMPARE(line->text(), QStringLiteral("DHCP Server Initiating..")); // the first, at once
        QTRY_COMPARE_WITH_TIMEOUT(line->text(), QStringLiteral("Listening  DHCP request ...."),
                                  CIPPage::kStatusIntervalMs * 5);
        QCOMPARE(line->accessibleName(), QStringLiteral("STATUS"));
    }

    void startThatCannotTakeThePortSaysSoAndStaysStopped()
    {
        PageFixture f(Table({kA}));
        FakeBinder binder(false);
        QTest::mouseClick(Button(f.page, "dhcpStartButton"), Qt::LeftButton);
        // A failed bind puts the failure text in the status, with the start of the text fixed.
        // What follows comes from the socket's error.
        QVERIFY(f.page.Status().startsWith(QStringLiteral("Can not listen on UDP port 67: ")));
        QVERIFY(!f.page.m_bStarted);
        QVERIFY(f.StartEnabled());
        QVERIFY(!f.StopEnabled());
    }

    void listenFailureTextNamesTheCause_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        // ListenFailureText adds a hint after the error string for permission and address-in-use
        // errors, and nothing for any other error.
        QTest::newRow("no rights") << int(QAbstractSocket::SocketAccessError)
                                   << "Can not listen on UDP port 67: Permission denied (run as root or grant "
                                      "CAP_NET_BIND_SERVICE)";
        QTest::newRow("taken") << int(QAbstractSocket::AddressInUseError)
                               << "Can not listen on UDP port 67: Permission denied (another DHCP server is using it)";
        QTest::newRow("anything else") << int(QAbstractSocket::UnknownSocketError)
                                       << "Can not listen on UDP port 67: Permission denied";
    }

    void listenFailureTextNamesTheCause()
    {
        QFETCH(int, error);
        QFETCH(QString, text);
        // Called without a page, with a fixed error string, so the expected texts do not depend on
        // the system.
        QCOMPARE(CIPPage::ListenFailureText(QAbstractSocket::SocketError(error), QStringLiteral("Permission denied")),
                 text);
    }

    void ipFindStopsAListeningServer()
    {
        PageFixture f(Table({kA}));
        FakeBinder binder(true);
        QTest::mouseClick(Button(f.page, "dhcpStartButton"), Qt::LeftButton);
        QVERIFY(f.page.m_bStarted);

        // Each field starts at the opposite of the expected value, so every check below also
        // proves that the lambda ran.
        struct Seen
        {
            bool start = false;
            bool stop = true;
            bool find = true;
            int started = -1;
            QString status;
        } seen;
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            QPointer<CFindIPDlg> find = WaitForModal<CFindIPDlg>();
            QVERIFY(find);
            // Read while the Find dialog is open: by then the server is stopped, Start is enabled,
            // and Stop and IP Find are disabled.
            seen = {f.StartEnabled(), f.StopEnabled(), Button(f.page, "ipFindButton")->isEnabled(), f.page.m_bStarted,
                    f.page.Status()};
            find->reject();
        });
        QTest::mouseClick(Button(f.page, "ipFindButton"), Qt::LeftButton);
        QVERIFY(seen.start);
        QVERIFY(!seen.stop);
        QVERIFY(!seen.find);
        QCOMPARE(seen.started, 0);
        QCOMPARE(seen.status, QStringLiteral("Monitoring ...."));
        // The server stays stopped after the dialog.
        QVERIFY(!f.page.m_bStarted);
        QVERIFY(f.StartEnabled());
        QVERIFY(!f.StopEnabled());
        QVERIFY(Button(f.page, "ipFindButton")->isEnabled());
        QCOMPARE(f.page.Status(), QStringLiteral("Monitoring ...."));
        // Stop has nothing left to stop.
        QTest::mouseClick(Button(f.page, "dhcpStopButton"), Qt::LeftButton);
        QCOMPARE(f.page.Status(), QStringLiteral("Monitoring ...."));
    }

    void serverSettingTellsOnlyAboutAConfirmedSetting_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<Messages>("messages");
        QTest::newRow("OK") << true << Messages{{"Server Setting Updated!", "Server Set"}};
        QTest::newRow("Cancel") << false << Messages{};
    }

    void serverSettingTellsOnlyAboutAConfirmedSetting()
    {
        QFETCH(bool, confirm);
        QFETCH(Messages, messages);
        PageFixture f(Table({kA}));
        // SetProvider puts in a fixed host address and returns the previous provider, which is
        // restored right after the dialog closes.
        const auto previous = CHostAddress::SetProvider([](int) { return corvane::dhcp::Ipv4{192, 168, 5, 9}; });
        MessageRecorder recorder;
        bool seen = false;
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            QPointer<CAdvancedServerSetDlg> settings = WaitForModal<CAdvancedServerSetDlg>();
            QVERIFY(settings);
            seen = true;
            // The dialog handler is queued before the click because the Server Setting dialog runs
            // modally inside the click.
            QTest::mouseClick(Button(*settings, confirm ? "okButton" : "cancelButton"), Qt::LeftButton);
        });
        QTest::mouseClick(Button(f.page, "serverSettingButton"), Qt::LeftButton);
        CHostAddress::SetProvider(previous);
        QVERIFY(seen);
        QCOMPARE(recorder.Messages(), messages);
        // adsvr.ini contains "1 removed" only after OK; Cancel leaves it without that text.
        QCOMPARE(ReadFile(f.env.StoreFile("adsvr.ini")).contains("1 removed"), confirm);
    }

    // The utility started in one directory and then in another shows each time the table of the
    // directory it was started in, although its pages are built before that directory is recorded.
    void eachStartShowsTheTableOfItsStartDirectory()
    {
        GuiTestEnv env;
        // Each directory has its own dhcp.ini: first with kA, second with kB and kC.
        QTemporaryDir first;
        QTemporaryDir second;
        WriteFile(QDir(first.path()).filePath("dhcp.ini"), Table({kA}));
        WriteFile(QDir(second.path()).filePath("dhcp.ini"), Table({kB, kC}));
        const QString previous = QDir::currentPath();

        QList<Rows> shown;
        for (const QTemporaryDir* dir : {&first, &second}) {
            // The current directory is changed before the host is built. Each start records it
            // under kPathKey and shows that directory's table.
            QVERIFY(QDir::setCurrent(dir->path()));
            CRuvelDlg host;
            host.OnInitDialog();
            shown << ListRows(*host.PropSheet().IPPage());
            QCOMPARE(CProfile::GetString(CProfile::kSection, CProfile::kPathKey), dir->path());
            // The sheet is hidden before `host` goes out of scope at the end of each pass.
            host.PropSheet().hide();
        }
        // The previous directory is restored so that tests running later see the same current
        // directory as before.
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(shown, (QList<Rows>{{Row(kA)}, {Row(kB), Row(kC)}}));
    }
};

QTEST_MAIN(TestIpPage)
#include "test_ip_page.moc"
