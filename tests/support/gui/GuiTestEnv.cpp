/*
 * Implements the test environment and helpers declared in GuiTestEnv.h. The constructor points
 * native-format, user-scope QSettings at one temporary directory and writes the other temporary
 * directory into the profile as the store path. It then installs the store hooks, as the
 * application does at start. WaitForActiveModal polls the active modal widget while running the
 * event loop. ClickTableRow clicks a row, or the empty area below the rows. VerifyColumnsFit
 * checks a table's columns and rows against its font metrics and view size hints.
 */
#include "gui/GuiTestEnv.h"

#include "gui/stores/Profile.h"
#include "gui/stores/StoreHooks.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QSettings>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <cmath>

GuiTestEnv::GuiTestEnv()
{
    // Redirects QSettings for the whole process before the profile is written, so the value
    // written next lands under m_configDir and not in the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configDir.path());
    // The stores find their directory through this profile value, so every store file lands under
    // m_storeDir.
    CProfile::WriteString(CProfile::kSection, CProfile::kPathKey, m_storeDir.path());
    InstallStoreHooks();
}

QWidget* WaitForActiveModal(const char* className, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // qWait(5) runs the event loop between checks, which lets the dialog under test open and
    // become modal. inherits() also matches subclasses of the named class. nullptr is returned
    // once the deadline passes.
    while (!deadline.hasExpired()) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->inherits(className)) {
            return modal;
        }
        QTest::qWait(5);
    }
    return nullptr;
}

void ClickTableRow(QTableView* list, int row, int column)
{
    // Row -1 clicks 10 px in and 3 px above the viewport bottom, which is empty only while the
    // rows do not fill the viewport.
    const QPoint at = row >= 0 ? list->visualRect(list->model()->index(row, column)).center()
                               : QPoint(10, list->viewport()->height() - 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

void VerifyColumnsFit(const QTableView& list, const QList<int>& widthsAt96)
{
    const QAbstractItemModel* model = list.model();
    QVERIFY(model);
    QCOMPARE(model->columnCount(), widthsAt96.size());
    QVERIFY(!list.wordWrap());
    // The view draws a cell's text inside a margin on either side; the grid line takes a pixel.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const int grid = list.showGrid() ? 1 : 0;
    const QFontMetrics metrics = list.fontMetrics();
    // QTableView keeps them protected; the view's own measures, over the rows it shows.
    const QAbstractItemView& view = list;
    for (int c = 0; c < model->columnCount(); ++c) {
        const int width = list.columnWidth(c);
        const QByteArray where =
            QByteArray("column ") + QByteArray::number(c) + " (" + QByteArray::number(width) + " px)";
        // Scales the 96-dpi minimum with the screen's logical dpi and rounds up: 150 px at 144 dpi
        // needs ceil(150 * 144 / 96) = 225 px.
        QVERIFY2(width >= static_cast<int>(std::ceil(widthsAt96[c] * list.logicalDpiX() / 96.0)), where.constData());
        if (!list.horizontalHeader()->isHidden()) {
            // The header's own size hint counts only while the header shows.
            QVERIFY2(list.horizontalHeader()->sectionSizeHint(c) <= width, where.constData());
        }
        QVERIFY2(view.sizeHintForColumn(c) <= width, where.constData());
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString text = model->index(r, c).data().toString();
            // For example, a text 120 px wide with a margin of 3 needs 120 + 6 + 1 = 127 px when
            // the grid shows.
            QVERIFY2(metrics.horizontalAdvance(text) + 2 * margin + grid <= width,
                     (where + ": \"" + text.toUtf8() + "\"").constData());
        }
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        const QByteArray where =
            QByteArray("row ") + QByteArray::number(r) + " (" + QByteArray::number(list.rowHeight(r)) + " px)";
        QVERIFY2(list.rowHeight(r) >= view.sizeHintForRow(r), where.constData());
        // Under two line spacings means each row is one line high.
        QVERIFY2(list.rowHeight(r) < 2 * metrics.lineSpacing(), where.constData());
    }
}
