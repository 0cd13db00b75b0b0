#pragma once

#include <QString>

#include <functional>

class QTableView;
class QWidget;

// Widths of a list's columns that show their texts whole, on one line, at the list's font: a
// column is as wide as its header text and its widest cell text with the margins the style draws
// around them, and never narrower than its given width at 96 dpi (scaled with the screen's dpi).
class CColumnWidths final
{
public:
    CColumnWidths() = delete;

    // `pixels` at 96 dpi, at the dpi of `widget`'s screen.
    static int Scaled(const QWidget& widget, int pixels);
    // The width a cell of `view` needs to show `text` whole on one line.
    static int CellWidth(const QTableView& view, const QString& text);
    // The width the widest of `count` cell texts needs; `text(i)` gives text i. Cheap for many
    // rows: the texts are ranked by the sum of their characters' advances, and only the widest few
    // are measured as drawn.
    static int WidestCellWidth(const QTableView& view, int count, const std::function<QString(int)>& text);
    // Sets `column` of `view` to the widest of `pixels` (at 96 dpi), its header text (when the
    // header shows) and `cells`, the width its cells need.
    static void Fit(QTableView& view, int column, int pixels, int cells);
    // One text line per row, nothing elided: no wrapping, and each row one line high.
    static void SingleLineRows(QTableView& view);
};
