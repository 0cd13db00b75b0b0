#include "gui/stores/MacDBDlg.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The list's size, 80 by 114 dialog units, in pixels of the dialog's font.
QSize DialogUnitsToPixels(const QFontMetrics& metrics, int width, int height)
{
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int baseX = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    const int baseY = metrics.height();
    return {width * baseX / 4, height * baseY / 8};
}

// The width `list` needs to show any address of the history whole on one line: twelve of the
// widest hexadecimal digit and five colons, the item's margins, a vertical scroll bar, the frame.
int FittingWidth(const QListWidget& list)
{
    const QFontMetrics metrics = list.fontMetrics();
    QChar widest = QLatin1Char('0');
    for (const QChar digit : QStringLiteral("0123456789ABCDEF")) {
        if (metrics.horizontalAdvance(digit) > metrics.horizontalAdvance(widest)) {
            widest = digit;
        }
    }
    const QString pair(2, widest);
    const QString text = QStringList(6, pair).join(QLatin1Char(':'));
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    return metrics.horizontalAdvance(text) + 2 * margin + list.verticalScrollBar()->sizeHint().width() +
           2 * list.frameWidth();
}

} // namespace

CMacDBDlg::CMacDBDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("macDBDlg"));
    setWindowTitle(QStringLiteral("History"));

    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("macList"));
    m_pList->setAccessibleName(QStringLiteral("MAC Address"));
    m_pList->setAccessibleDescription(
        QStringLiteral("MAC addresses used before, the latest first; double-click or press Enter to pick one"));
    m_pList->setViewMode(QListView::ListMode);
    // Every row is one address on one line: the list need not measure each of a full history.
    m_pList->setUniformItemSizes(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->viewport()->installEventFilter(this);
    m_pList->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pList);
    // 80 by 114 dialog units, and wide enough to show the widest address whole beside a scroll bar.
    const QSize size = DialogUnitsToPixels(fontMetrics(), 80, 114);
    resize(std::max(size.width(), FittingWidth(*m_pList)), size.height());

    OnInitDialog();
}

QString CMacDBDlg::FormatMac(const MacBytes& mac)
{
    QString text =
        QString::asprintf("%2x:%2x:%2x:%2x:%2x:%2x", static_cast<unsigned>(mac[0]), static_cast<unsigned>(mac[1]),
                          static_cast<unsigned>(mac[2]), static_cast<unsigned>(mac[3]), static_cast<unsigned>(mac[4]),
                          static_cast<unsigned>(mac[5]));
    return text.replace(QLatin1Char(' '), QLatin1Char('0')).toUpper();
}

void CMacDBDlg::OnInitDialog()
{
    CMacHistoryFDB db;
    db.Load();
    QStringList texts;
    db.MoveFirst();
    while (!db.IsEnd()) {
        MacBytes mac{};
        for (int k = 0; k < 6; ++k) {
            mac[static_cast<size_t>(k)] = db.GetByte(k);
        }
        texts.append(FormatMac(mac));
        db.MoveNext();
    }
    // The latest comes first, above what the list held; all in one insertion, which a full
    // history makes much cheaper than one row at a time.
    std::reverse(texts.begin(), texts.end());
    m_pList->insertItems(0, texts);
}

void CMacDBDlg::OnDblclkList(QListWidgetItem* item)
{
    if (!item) {
        m_anByte = MacBytes{};
        reject();
        return;
    }
    const std::string text = item->text().toStdString();
    for (size_t k = 0; k < m_anByte.size(); ++k) {
        const size_t pos = k * 3;
        m_anByte[k] = HexPairToInt(pos < text.size() ? text.substr(pos, 2) : std::string());
    }
    accept();
}

bool CMacDBDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            OnDblclkList(m_pList->itemAt(mouse->position().toPoint()));
            return true;
        }
    }
    if (watched == m_pList && event->type() == QEvent::KeyPress) {
        // The keyboard's way to pick: Enter on the selected address.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_pList->currentItem()) {
            OnDblclkList(m_pList->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
