#pragma once

#include "core/stores/BootPFDB.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

// The DHCP/BOOTP client table as the IP Address page lists it: one row per entry, in the table's
// order, with six left-aligned texts: "Type", " Len", " CV IP", " CV MAC", " Gateway IP" and
// " Subnet Mask".
//
// The model holds the entries as the table gives them and makes a cell's text when the view asks
// for it. The table is shown again as a whole after every change, but only the rows that differ
// from those shown are replaced, so that a change of one entry in a full table costs the view one
// row (and the rows around it keep their selection).
class CClientTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CClientTableModel)

public:
    static constexpr int kColumns = 6;
    using Entry = CBootPFDB::Record;

    // Which rows of the new table a SetEntries changed or added: [first, first + count), or all
    // of them after a reset.
    struct Change
    {
        bool reset = false;
        int first = 0;
        int count = 0;
    };

    explicit CClientTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString Header(int column);
    // The text of `entry` in `column`: HType and hlen in decimal, the others as they stand.
    static QString Text(const Entry& entry, int column);
    // The entry of `row`, which must be a row of the model.
    const Entry& EntryAt(int row) const { return m_entries[static_cast<std::size_t>(row)]; }
    int Count() const { return static_cast<int>(m_entries.size()); }

    // The model shows `entries`. The rows shown before that are the same at the top and at the
    // bottom stay; those between are changed in place, and the rest inserted or removed. A change
    // of most of the rows is one reset.
    Change SetEntries(std::vector<Entry> entries);

private:
    std::vector<Entry> m_entries;
};
