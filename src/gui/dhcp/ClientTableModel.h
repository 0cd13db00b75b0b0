#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

// The DHCP/BOOTP client table as the IP Address page lists it: one row per entry, in the table's
// order, with six left-aligned texts: "Type", " Len", " CV IP", " CV MAC", " Gateway IP" and
// " Subnet Mask".
//
// The table is shown again as a whole after every change, but only the rows that differ from
// those shown are replaced, so that a change of one entry in a full table costs the view one row
// (and the rows around it keep their selection).
class CClientTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CClientTableModel)

public:
    static constexpr int kColumns = 6;
    using Row = std::array<QString, kColumns>;

    explicit CClientTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString Header(int column);
    // The texts of `row`, which must be a row of the model.
    const Row& RowAt(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    const std::vector<Row>& Rows() const { return m_rows; }

    // Which rows of the new table a SetRows changed or added: [first, first + count), or all of
    // them after a reset.
    struct Change
    {
        bool reset = false;
        int first = 0;
        int count = 0;
    };

    // The model shows `rows`. The rows shown before that are the same at the top and at the
    // bottom stay; those between are changed in place, and the rest inserted or removed. A change
    // of most of the rows is one reset.
    Change SetRows(std::vector<Row> rows);

private:
    std::vector<Row> m_rows;
};
