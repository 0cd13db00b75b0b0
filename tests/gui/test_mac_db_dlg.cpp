/*
 * Tests the MAC history dialog. Each test fills the history store with CMacHistoryFDB::Remember,
 * builds a CMacDBDlg and checks the list order, the address format, the layout and how the dialog
 * ends. init() gives every test function a fresh GuiTestEnv and MessageRecorder and cleanup()
 * drops them, so each test starts with an empty store in its own temporary directory. Modal cases
 * go through RunHistory: a zero-delay timer fires inside exec(), waits for the dialog to become
 * the active modal widget and acts on it. exec()'s result and the dialog's m_anByte are then
 * returned as an Outcome.
 */
#include "gui/GuiTestEnv.h"
#include "gui/MessageRecorder.h"

#include "core/stores/AdvancedServerDB.h"
#include "core/stores/PwdFDB.h"
#include "gui/stores/MacDBDlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Lets MacBytes travel through QTest data columns and QFETCH, as
// doubleClickOnAnAddressPicksIt_data does with its "expected" column.
Q_DECLARE_METATYPE(MacBytes)

namespace {

// Remembered in this order, so the newest-first list puts kNewest in row 0 and kOldest in row 2
// (row 1 when only kOldest and kMiddle are stored).
const MacBytes kOldest{0x00, 0x01, 0xA2, 0xB3, 0xC4, 0xD5};
const MacBytes kMiddle{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
const MacBytes kNewest{0x00, 0xE0, 0x4C, 0x00, 0x00, 0x07};

// Collects the row texts from top to bottom, so one QCOMPARE against a QStringList checks both the
// entries and their order.
QStringList Items(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    return items;
}

// What RunHistory reports: exec()'s return code and the dialog's m_anByte read after exec()
// returned.
struct Outcome
{
    int result = -1;
    MacBytes bytes{1, 1, 1, 1, 1, 1};
};

// Runs the History dialog modally, lets `act` work on it once it is up, and returns how it ended.
Outcome RunHistory(const std::function<void(CMacDBDlg*)>& act)
{
    // Set by the timer callback, so RunHistory can tell whether the test's action ran before
    // exec() returned.
    bool acted = false;
    // A zero-delay single shot runs once an event loop processes events, which here is the loop
    // that dlg.exec() starts below, so the callback finds the dialog already modal.
    QTimer::singleShot(0, [&] {
        // WaitForModal polls for up to 5000 ms; the QPointer becomes null if the dialog is
        // destroyed meanwhile.
        QPointer<CMacDBDlg> dlg = WaitForModal<CMacDBDlg>();
        // A failing QVERIFY only returns from this lambda, so `act` is skipped and `acted` stays
        // false.
        QVERIFY(dlg);
        act(dlg);
        acted = true;
    });
    CMacDBDlg dlg;
    Outcome outcome;
    outcome.result = dlg.exec();
    // Read after exec() has returned: the tests expect the picked address after an accept and an
    // empty MacBytes after a reject.
    outcome.bytes = dlg.m_anByte;
    // Only a warning; the caller's comparisons of result and bytes still decide the test.
    if (!acted) {
        qWarning("the dialog ended before the test acted on it");
    }
    return outcome;
}

} // namespace

class TestMacDBDlg final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and before every data row, so no history or
    // message carries over between cases.
    void init()
    {
        m_env = std::make_unique<GuiTestEnv>();
        m_recorder = std::make_unique<MessageRecorder>();
    }
    // Destroys the recorder and then the environment, in the reverse order of init();
    // QTemporaryDir removes its directory when destroyed.
    void cleanup()
    {
        m_recorder.reset();
        m_env.reset();
    }

    void listsTheHistoryNewestFirst()
    {
        for (const MacBytes& mac : {kOldest, kMiddle, kNewest}) {
            CMacHistoryFDB::Remember(mac);
        }
        CMacDBDlg dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("History"));
        QCOMPARE(Items(dlg.List()),
                 (QStringList{QStringLiteral("00:E0:4C:00:00:07"), QStringLiteral("0A:0B:0C:0D:0E:0F"),
                              QStringLiteral("00:01:A2:B3:C4:D5")}));
        QCOMPARE(dlg.List()->accessibleName(), QStringLiteral("MAC Address"));
        // Before any pick, m_anByte holds a default-constructed MacBytes.
        QCOMPARE(dlg.m_anByte, MacBytes{});
    }

    // Every address shows whole on one line, beside the scroll bar a long history brings, at the
    // platform's font and at a larger one.
    void addressesShowWhole_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("the platform's font") << 0;
        QTest::newRow("a large font") << 20;
    }

    // Forty entries force a vertical scroll bar. Each item rectangle must then hold its text plus
    // the style's focus-frame margin on both sides, lie inside the viewport and be less than two
    // lines high. No horizontal scroll bar may appear.
    void addressesShowWhole()
    {
        QFETCH(int, pointSize);
        const QFont platform = QApplication::font();
        if (pointSize > 0) {
            QFont large = platform;
            large.setPointSize(pointSize);
            QApplication::setFont(large);
        }
        // The fifth byte takes i and the first takes 0xD0 + i % 16, so all 40 addresses differ;
        // for example, i = 17 gives D1:DD:DD:DD:11:DD.
        for (int i = 0; i < 40; ++i) {
            CMacHistoryFDB::Remember(
                {static_cast<std::uint8_t>(0xD0 + i % 16), 0xDD, 0xDD, 0xDD, static_cast<std::uint8_t>(i), 0xDD});
        }
        {
            // The inner scope destroys the dialog before the application font is restored below.
            CMacDBDlg dlg;
            dlg.show();
            QListWidget* list = dlg.List();
            QVERIFY(list->verticalScrollBar()->isVisible());
            // The same margin rule as VerifyColumnsFit: the style's focus-frame margin plus one
            // pixel on each side of the text.
            const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
            for (int i = 0; i < list->count(); ++i) {
                const QString text = list->item(i)->text();
                const QRect rect = list->visualItemRect(list->item(i));
                QVERIFY2(list->fontMetrics().horizontalAdvance(text) + 2 * margin <= rect.width(), qPrintable(text));
                QVERIFY2(rect.left() >= 0 && rect.right() < list->viewport()->width(), qPrintable(text));
                QVERIFY2(rect.height() < 2 * list->fontMetrics().lineSpacing(), qPrintable(text));
            }
            QVERIFY(!list->horizontalScrollBar()->isVisible());
        }
        // Puts the platform font back so the next row and the next tests measure at it.
        QApplication::setFont(platform);
    }

    void showsAnEmptyListWithoutAHistory()
    {
        CMacDBDlg dlg;
        QCOMPARE(dlg.List()->count(), 0);
        // Opening the dialog with no history must not create the history file, and it must show no
        // message box.
        QVERIFY(!QFile::exists(m_env->StoreFile(QStringLiteral("mach.ini"))));
        QCOMPARE(m_recorder->Count(), 0);
    }

    void doubleClickOnAnAddressPicksIt_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<MacBytes>("expected");
        // Rows 0 and 2 are the two ends of the newest-first list.
        QTest::newRow("top: the last added") << 0 << kNewest;
        QTest::newRow("bottom: the first added") << 2 << kOldest;
    }
    void doubleClickOnAnAddressPicksIt()
    {
        QFETCH(int, row);
        QFETCH(MacBytes, expected);
        for (const MacBytes& mac : {kOldest, kMiddle, kNewest}) {
            CMacHistoryFDB::Remember(mac);
        }
        const Outcome outcome = RunHistory([row](CMacDBDlg* dlg) {
            QListWidget* list = dlg->List();
            // Double-clicks the centre of the row's rectangle, in viewport coordinates, which is
            // where the list gets its mouse events.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        });
        QCOMPARE(outcome.result, int(QDialog::Accepted));
        QCOMPARE(outcome.bytes, expected);
    }

    void endsWithoutAPick_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("double-click below the addresses") << QStringLiteral("empty");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("window closed") << QStringLiteral("close");
    }
    void endsWithoutAPick()
    {
        QFETCH(QString, how);
        CMacHistoryFDB::Remember(kOldest);
        const Outcome outcome = RunHistory([how](CMacDBDlg* dlg) {
            QListWidget* list = dlg->List();
            if (how == QLatin1String("empty")) {
                // With one entry, a point 5 px above the viewport bottom lies below the only row;
                // the next line makes sure of that.
                const QPoint below(5, list->viewport()->height() - 5);
                QVERIFY(!list->itemAt(below));
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);
            } else if (how == QLatin1String("escape")) {
                // The list takes focus so that Escape reaches the dialog through its focused
                // child.
                list->setFocus();
                QTest::keyClick(list, Qt::Key_Escape);
            } else {
                // Closing a dialog that runs in exec() ends it as Rejected.
                dlg->close();
            }
        });
        QCOMPARE(outcome.result, int(QDialog::Rejected));
        QCOMPARE(outcome.bytes, MacBytes{});
    }

    void enterOnTheSelectedAddressPicksIt()
    {
        CMacHistoryFDB::Remember(kOldest);
        // Newest first, the list shows kMiddle in row 0 and kOldest in row 1, so Return on row 1
        // must pick kOldest.
        CMacHistoryFDB::Remember(kMiddle);
        const Outcome outcome = RunHistory([](CMacDBDlg* dlg) {
            QListWidget* list = dlg->List();
            list->setFocus();
            list->setCurrentRow(1);
            QTest::keyClick(list, Qt::Key_Return);
        });
        QCOMPARE(outcome.result, int(QDialog::Accepted));
        QCOMPARE(outcome.bytes, kOldest);
    }

    void formatsBytesLikeTheHistoryList()
    {
        // Each byte becomes two upper-case hex digits, separated by colons: 162 gives A2, 10 gives
        // 0A and 255 gives FF.
        QCOMPARE(CMacDBDlg::FormatMac({0, 1, 162, 179, 196, 213}), QStringLiteral("00:01:A2:B3:C4:D5"));
        QCOMPARE(CMacDBDlg::FormatMac({10, 0, 0, 0, 0, 255}), QStringLiteral("0A:00:00:00:00:FF"));
    }

    // The stores find their directory through the profile and show their boxes through the seam.
    void storesAreWiredToTheProfileAndTheMessageSeam()
    {
        CPwdFDB pwd;
        // The password store's file lies in the directory that GuiTestEnv wrote into the profile.
        QCOMPARE(QString::fromStdString(pwd.GetPath()), m_env->StoreFile(QStringLiteral("pwd.ini")));
        // Index 1 in this fresh store yields the out-of-range box, titled "Fatal Error".
        pwd.SetCurrent(1);
        QCOMPARE(m_recorder->Last(), (MessageRecorder::Message{QStringLiteral("Out of range of the database !"),
                                                               QStringLiteral("Fatal Error")}));
        CAdvancedServerDB adsvr;
        // Removing router 0 here reports too many routers, titled with the application name.
        adsvr.RemoveRouter(0);
        QCOMPARE(m_recorder->Last(), (MessageRecorder::Message{QStringLiteral("Over the number of routers!!"),
                                                               QCoreApplication::applicationName()}));
    }

private:
    // Recreated for every test function by init().
    std::unique_ptr<GuiTestEnv> m_env;
    std::unique_ptr<MessageRecorder> m_recorder;
};

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TestMacDBDlg)
#include "test_mac_db_dlg.moc"
