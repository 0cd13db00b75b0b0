/*
 * Tests the system info dialog. SetSysInfo hands it a SysInfoRecord, and the dialog shows that
 * record in three two-column tables named deviceList, clientList and serverList. Some of the shown
 * texts are chosen from the record's mode and state bytes. The helpers read the tables back by
 * object name: ListRows returns each row's item and value, and Value looks up one row of
 * deviceList. Open shows and hides the dialog before the rows are read, which lets the tests check
 * that every opening shows the latest record. VerifyColumnsFit from GuiTestEnv checks that the
 * columns fit their texts at two font sizes.
 */
#include "gui/GuiTestEnv.h"

#include "gui/discovery/SysInfoDlg.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTest>

using corvane::SysInfoRecord;

namespace {

using Rows = QList<QPair<QString, QString>>;

// Returns no rows when no table has that object name, so the comparison fails and shows the
// difference instead of dereferencing null.
Rows ListRows(const CSysInfoDlg& dlg, const char* name)
{
    const auto* list = dlg.findChild<QTableWidget*>(QString::fromLatin1(name));
    Rows rows;
    if (!list) {
        return rows;
    }
    for (int r = 0; r < list->rowCount(); ++r) {
        rows.append({list->item(r, 0)->text(), list->item(r, 1)->text()});
    }
    return rows;
}

// Searches deviceList only, even though "MAC Address" and "IP Address" also appear in the other
// two tables, and returns the first match. "<no row>" tells a missing row apart from a row whose
// value is empty.
QString Value(const CSysInfoDlg& dlg, const QString& rowName)
{
    for (const auto& [name, value] : ListRows(dlg, "deviceList")) {
        if (name == rowName) {
            return value;
        }
    }
    return QStringLiteral("<no row>");
}

// Every field gets its own value, so each row of the three tables can be traced to one field. For
// example, IP mode 5 shows as "Static DHCP", TCP mode 5 as "Server", TCP state 1 as "listen" and
// current mode 2 as "Client".
SysInfoRecord SampleRecord()
{
    SysInfoRecord r;
    r.m_strMac = "00:01:A2:B3:C4:D5";
    r.m_strBasePort = "6001";
    r.m_strIP = "192.168.1.10";
    r.m_nTcpState = 1;
    r.m_strCurPort = "5001";
    r.m_strClientPort = "7001";
    r.m_strClientMac = "00:0A:0B:0C:0D:0E";
    r.m_strClientIP = "10.0.0.2";
    r.m_strServerMac = "00:1A:1B:1C:1D:1E";
    r.m_strStateTimer = "5675";
    r.m_strPowerOnTimer = "94 (m) 35 (s)";
    r.m_nIpMode = 5;
    r.m_nTcpMode = 5;
    r.m_strServerIP = "10.0.0.3";
    r.m_strServerPort = "8001";
    r.m_nCurTcpMode = 2;
    r.m_strRouter = "192.168.1.1";
    return r;
}

// Shows the dialog the way an opening does, then closes it again.
void Open(CSysInfoDlg& dlg)
{
    // Showing the dialog is what refreshes its tables; hiding it again keeps the tests free of
    // open windows.
    dlg.show();
    dlg.hide();
}

} // namespace

class TestSysInfoDlg final : public QObject
{
    Q_OBJECT

private slots:
    void showsTheThreeListsWithTheirRowsAndTexts()
    {
        CSysInfoDlg dlg;
        dlg.SetSysInfo(SampleRecord());
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("System Info."));

        QStringList groups;
        for (const QGroupBox* box : dlg.findChildren<QGroupBox*>()) {
            groups << box->title();
        }
        // The titles keep their trailing blank and double blanks, and they are compared exactly.
        QCOMPARE(groups, (QStringList{"Corvane Info. ", "TCP COM Client  Info. ", "TCP COM Server  Info. "}));

        // All eleven device rows, in display order.
        const Rows device{
            {"MAC Address", "00:01:A2:B3:C4:D5"}, {"IP Address", "192.168.1.10"},   {"Base TCP Port #", "6001"},
            {"Current TCP Port #", "5001"},       {"Current TCP State", "listen"},  {"TCP State Timer", "5675"},
            {"Power-ON Timer", "94 (m) 35 (s)"},  {"IP Setup Mode", "Static DHCP"}, {"TCP Mode Setup", "Server"},
            {"Current TCP Mode", "Client"},       {"Default Router", "192.168.1.1"}};
        QCOMPARE(ListRows(dlg, "deviceList"), device);
        QCOMPARE(ListRows(dlg, "clientList"),
                 (Rows{{"MAC Address", "00:0A:0B:0C:0D:0E"}, {"IP Address", "10.0.0.2"}, {"TCP Port #", "7001"}}));
        QCOMPARE(ListRows(dlg, "serverList"),
                 (Rows{{"MAC Address", "00:1A:1B:1C:1D:1E"}, {"IP Address", "10.0.0.3"}, {"TCP Port #", "8001"}}));

        // Each list is named after its group box, has two columns " Item" and " Value" of at
        // least 150 pixels, no header, no scroll bars, grid lines and whole-row selection.
        const QList<QPair<const char*, QString>> lists{{"deviceList", "Corvane Info. "},
                                                       {"clientList", "TCP COM Client  Info. "},
                                                       {"serverList", "TCP COM Server  Info. "}};
        for (const auto& [name, group] : lists) {
            const auto* list = dlg.findChild<QTableWidget*>(QString::fromLatin1(name));
            QVERIFY(list);
            // Each table's accessible name is its group box's title, trailing blank included.
            QCOMPARE(list->accessibleName(), group);
            QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral(" Item"));
            QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral(" Value"));
            // Both columns must be at least 150 px at 96 dpi, scaled to the screen, and must hold
            // every text on one line.
            VerifyColumnsFit(*list, {150, 150});
            QVERIFY(list->horizontalHeader()->isHidden());
            QVERIFY(list->verticalHeader()->isHidden());
            QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QVERIFY(list->showGrid());
            QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
            QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        }
    }

    // The longest texts a device can send, at the platform's font and at a larger one: each
    // column shows its widest text whole on one line, the three lists line up, and every row shows
    // without a scroll bar.
    void listsFitTheirTexts_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("the platform's font") << 0;
        QTest::newRow("a large font") << 20;
    }

    // Uses the widest values the fields can carry at two font sizes. The viewport must hold both
    // columns and every row, and all three tables must get the same column widths.
    void listsFitTheirTexts()
    {
        QFETCH(int, pointSize);
        const QFont platform = QApplication::font();
        if (pointSize > 0) {
            QFont large = platform;
            large.setPointSize(pointSize);
            QApplication::setFont(large);
        }
        {
            SysInfoRecord r = SampleRecord();
            r.m_strIP = "255.255.255.255";
            r.m_strMac = "DD:DD:DD:DD:DD:DD";
            r.m_strPowerOnTimer = "65535 (m) 59 (s)";
            r.m_nIpMode = 6;
            // Mode byte 6 selects "Client and Server", the longest TCP mode text, as the next
            // check confirms.
            r.m_nTcpMode = 6;
            CSysInfoDlg dlg;
            dlg.SetSysInfo(r);
            dlg.show();
            QCOMPARE(Value(dlg, QStringLiteral("TCP Mode Setup")), QStringLiteral("Client and Server"));
            QList<int> widths;
            for (const char* name : {"deviceList", "clientList", "serverList"}) {
                const auto* list = dlg.findChild<QTableWidget*>(QString::fromLatin1(name));
                QVERIFY(list);
                VerifyColumnsFit(*list, {150, 150});
                QVERIFY(list->viewport()->width() >= list->columnWidth(0) + list->columnWidth(1));
                // The rows are assumed to be as high as row 0, which VerifyColumnsFit holds to one
                // line each.
                QVERIFY(list->viewport()->height() >= list->rowCount() * list->rowHeight(0));
                // The first table's widths become the reference that the other two must match, so
                // the three tables line up.
                if (widths.isEmpty()) {
                    widths = {list->columnWidth(0), list->columnWidth(1)};
                }
                QCOMPARE((QList<int>{list->columnWidth(0), list->columnWidth(1)}), widths);
            }
        }
        // Restores the platform font for the rows and tests that follow.
        QApplication::setFont(platform);
    }

    // The same byte goes into both mode fields. The rows show that bit 2 picks the IP setup and
    // the low two bits pick the TCP setup (0 Client, 1 Server, 2 Client and Server, 3 Client). For
    // example, 6 is binary 110: bit 2 is set, giving "Static DHCP", and the low bits 10 give
    // "Client and Server". 255 has bit 2 set and low bits 11, giving "Static DHCP" and "Client".
    void modeByteTexts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("ipSetup");
        QTest::addColumn<QString>("tcpSetup");
        QTest::newRow("0") << 0 << "Dynamic DHCP"
                           << "Client";
        QTest::newRow("1") << 1 << "Dynamic DHCP"
                           << "Server";
        QTest::newRow("2") << 2 << "Dynamic DHCP"
                           << "Client and Server";
        QTest::newRow("3") << 3 << "Dynamic DHCP"
                           << "Client";
        QTest::newRow("4") << 4 << "Static DHCP"
                           << "Client";
        QTest::newRow("5") << 5 << "Static DHCP"
                           << "Server";
        QTest::newRow("6") << 6 << "Static DHCP"
                           << "Client and Server";
        QTest::newRow("7") << 7 << "Static DHCP"
                           << "Client";
        QTest::newRow("255") << 255 << "Static DHCP"
                             << "Client";
    }

    void modeByteTexts()
    {
        QFETCH(int, mode);
        QFETCH(QString, ipSetup);
        QFETCH(QString, tcpSetup);
        SysInfoRecord record;
        record.m_nIpMode = mode;
        record.m_nTcpMode = mode;
        CSysInfoDlg dlg;
        dlg.SetSysInfo(record);
        // The same texts on every opening: showing the dialog does not change the record.
        for (int opening = 0; opening < 2; ++opening) {
            Open(dlg);
            QCOMPARE(Value(dlg, "IP Setup Mode"), ipSetup);
            QCOMPARE(Value(dlg, "TCP Mode Setup"), tcpSetup);
        }
        // The record keeps its raw bytes; only the shown texts are derived from them.
        QCOMPARE(dlg.SysInfo().m_nIpMode, mode);
        QCOMPARE(dlg.SysInfo().m_nTcpMode, mode);
    }

    // Only 1 reads as "listen" and every other state reads as "connect". The current mode shows
    // "Server" for 1, "Client" for 2 and "Invalid State" for anything else.
    void tcpStateAndCurrentModeTexts_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("currentMode");
        QTest::newRow("0") << 0 << "connect"
                           << "Invalid State";
        QTest::newRow("1") << 1 << "listen"
                           << "Server";
        QTest::newRow("2") << 2 << "connect"
                           << "Client";
        QTest::newRow("3") << 3 << "connect"
                           << "Invalid State";
        QTest::newRow("255") << 255 << "connect"
                             << "Invalid State";
    }

    void tcpStateAndCurrentModeTexts()
    {
        QFETCH(int, byte);
        QFETCH(QString, state);
        QFETCH(QString, currentMode);
        SysInfoRecord record;
        record.m_nTcpState = byte;
        record.m_nCurTcpMode = byte;
        CSysInfoDlg dlg;
        dlg.SetSysInfo(record);
        Open(dlg);
        QCOMPARE(Value(dlg, "Current TCP State"), state);
        QCOMPARE(Value(dlg, "Current TCP Mode"), currentMode);
    }

    void everyOpeningShowsTheLatestRecordOnly()
    {
        CSysInfoDlg dlg;
        Open(dlg);
        QCOMPARE(Value(dlg, "MAC Address"), QString());
        // Even an empty record fills all eleven device rows, with empty values.
        QCOMPARE(ListRows(dlg, "deviceList").size(), 11);

        dlg.SetSysInfo(SampleRecord());
        Open(dlg);
        QCOMPARE(Value(dlg, "MAC Address"), QStringLiteral("00:01:A2:B3:C4:D5"));

        SysInfoRecord second;
        second.m_strMac = "00:11:22:33:44:55";
        second.m_strClientIP = "10.9.9.9";
        // The second record replaces the first one whole: the fields it leaves unset show empty
        // and nothing from SampleRecord lingers.
        dlg.SetSysInfo(second);
        Open(dlg);
        QCOMPARE(ListRows(dlg, "deviceList").size(), 11);
        QCOMPARE(Value(dlg, "MAC Address"), QStringLiteral("00:11:22:33:44:55"));
        // SampleRecord's IP does not carry over into the second record's showing.
        QCOMPARE(Value(dlg, "IP Address"), QString());
        QCOMPARE(ListRows(dlg, "clientList"),
                 (Rows{{"MAC Address", ""}, {"IP Address", "10.9.9.9"}, {"TCP Port #", ""}}));
    }

    void enterAndEscCloseTheDialog_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        // Enter accepts the dialog and Escape rejects it.
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }

    void enterAndEscCloseTheDialog()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        CSysInfoDlg dlg;
        dlg.show();
        // The key goes to the dialog itself; either key must hide it and set its result code.
        QTest::keyClick(&dlg, Qt::Key(key));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), result);
    }
};

QTEST_MAIN(TestSysInfoDlg)
#include "test_sys_info_dlg.moc"
