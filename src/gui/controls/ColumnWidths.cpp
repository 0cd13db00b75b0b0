#include "gui/controls/ColumnWidths.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// How many of the texts ranked widest are measured as drawn: kerning and rounding make a drawn
// text a little wider or narrower than the sum of its characters' advances.
constexpr int kMeasured = 8;

} // namespace

int CColumnWidths::Scaled(const QWidget& widget, int pixels)
{
    return static_cast<int>(std::ceil(pixels * widget.logicalDpiX() / 96.0));
}

int CColumnWidths::CellWidth(const QTableView& view, const QString& text)
{
    // The item view draws a cell's text inside a margin on either side, and the grid line takes
    // one pixel of the column.
    // The text is laid out at fractional advances; the whole-pixel advance rounds them.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const int advance =
        std::max(view.fontMetrics().horizontalAdvance(text),
                 static_cast<int>(std::ceil(QFontMetricsF(view.font(), &view).horizontalAdvance(text))));
    return advance + 2 * margin + (view.showGrid() ? 1 : 0);
}

int CColumnWidths::WidestCellWidth(const QTableView& view, int count, const std::function<QString(int)>& text)
{
    if (count <= 0) {
        return 0;
    }
    if (count <= kMeasured) {
        int widest = 0;
        for (int i = 0; i < count; ++i) {
            widest = std::max(widest, CellWidth(view, text(i)));
        }
        return widest;
    }
    const QFontMetricsF metrics(view.font(), &view);
    std::array<qreal, 256> latin1{};
    for (int c = 0; c < 256; ++c) {
        latin1[static_cast<std::size_t>(c)] = metrics.horizontalAdvance(QChar(c));
    }
    std::vector<std::pair<qreal, int>> ranked;
    ranked.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        qreal advance = 0;
        for (const QChar ch : text(i)) {
            advance += ch.unicode() < 256 ? latin1[ch.unicode()] : metrics.horizontalAdvance(ch);
        }
        ranked.emplace_back(advance, i);
    }
    const auto measured = std::min<std::ptrdiff_t>(kMeasured, static_cast<std::ptrdiff_t>(ranked.size()));
    std::partial_sort(ranked.begin(), ranked.begin() + measured, ranked.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    // The sum itself bounds the width too, in case the widest as drawn is not among those measured.
    const int margin = CellWidth(view, QString());
    int widest = static_cast<int>(std::ceil(ranked.front().first)) + margin;
    for (std::ptrdiff_t k = 0; k < measured; ++k) {
        widest = std::max(widest, CellWidth(view, text(ranked[static_cast<std::size_t>(k)].second)));
    }
    return widest;
}

void CColumnWidths::Fit(QTableView& view, int column, int pixels, int cells)
{
    int width = std::max(Scaled(view, pixels), cells);
    const QHeaderView* header = view.horizontalHeader();
    if (!header->isHidden()) {
        width = std::max(width, header->sectionSizeHint(column));
    }
    view.setColumnWidth(column, width);
}

void CColumnWidths::SingleLineRows(QTableView& view)
{
    view.setWordWrap(false);
    QHeaderView* rows = view.verticalHeader();
    rows->setMinimumSectionSize(0);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, &view) + 1;
    rows->setDefaultSectionSize(view.fontMetrics().height() + 2 * margin);
}
