/*
 * Serves the client entries to a table view and replaces them with as few row notifications as it
 * can. data and headerData answer only the display, accessible-text and alignment roles, and only
 * for cells in range. SetEntries compares the new list with the one held, keeps the equal rows at
 * both ends and reports the changed span, so the caller can size columns for just those rows.
 */
#include "gui/dhcp/ClientTableModel.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// The order matches the column numbers Text uses.
constexpr std::array<const char*, CClientTableModel::kColumns> kHeaders{
    "Type", " Len", " CV IP", " CV MAC", " Gateway IP", " Subnet Mask",
};

// Every field is compared, so any difference makes the row count as changed.
bool Same(const CClientTableModel::Entry& a, const CClientTableModel::Entry& b)
{
    return a.nHType == b.nHType && a.nHlen == b.nHlen && a.strIP == b.strIP && a.strMAC == b.strMAC &&
           a.strGateway == b.strGateway && a.strSubnet == b.strSubnet;
}

} // namespace

CClientTableModel::CClientTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int CClientTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int CClientTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant CClientTableModel::data(const QModelIndex& index, int role) const
{
    // Out-of-range indexes get an empty value instead of reading past m_entries.
    if (!index.isValid() || index.row() >= Count() || index.column() >= kColumns) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return Text(EntryAt(index.row()), index.column());
    case Qt::TextAlignmentRole:
        return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant CClientTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the six columns fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
    case Qt::DisplayRole:
        return Header(section);
    case Qt::TextAlignmentRole:
        return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QString CClientTableModel::Header(int column)
{
    return QString::fromLatin1(kHeaders[static_cast<std::size_t>(column)]);
}

QString CClientTableModel::Text(const Entry& entry, int column)
{
    switch (column) {
    case 0:
        return QString::number(entry.nHType);
    case 1:
        return QString::number(entry.nHlen);
    case 2:
        return QString::fromStdString(entry.strIP);
    case 3:
        return QString::fromStdString(entry.strMAC);
    case 4:
        return QString::fromStdString(entry.strGateway);
    case 5:
        return QString::fromStdString(entry.strSubnet);
    default:
        return {};
    }
}

CClientTableModel::Change CClientTableModel::SetEntries(std::vector<Entry> entries)
{
    const std::size_t before = m_entries.size();
    const std::size_t after = entries.size();
    const std::size_t shorter = std::min(before, after);
    std::size_t top = 0;
    while (top < shorter && Same(m_entries[top], entries[top])) {
        ++top;
    }
    std::size_t bottom = 0;
    // The bottom scan stops at shorter - top, so it never reuses rows matched at the top. Example:
    // old A B C and new A C give top 1 and bottom 1 (C), so old rows [1, 2) are replaced by new
    // rows [1, 1).
    while (bottom < shorter - top && Same(m_entries[before - 1 - bottom], entries[after - 1 - bottom])) {
        ++bottom;
    }
    // Rows [top, before - bottom) are replaced by rows [top, after - bottom).
    const int first = static_cast<int>(top);
    const int oldCount = static_cast<int>(before - top - bottom);
    const int newCount = static_cast<int>(after - top - bottom);
    if (oldCount == 0 && newCount == 0) {
        return {};
    }
    // Most of the rows changed: one reset costs the view less than many single changes.
    if (std::max(oldCount, newCount) > static_cast<int>(std::max(before, after)) / 2) {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
        return {true, 0, static_cast<int>(after)};
    }
    const int changed = std::min(oldCount, newCount);
    for (int r = first; r < first + changed; ++r) {
        // The rows both lists share are moved in place; matching top rows make the indexes line up
        // in both lists.
        m_entries[static_cast<std::size_t>(r)] = std::move(entries[static_cast<std::size_t>(r)]);
    }
    if (changed > 0) {
        emit dataChanged(index(first, 0), index(first + changed - 1, kColumns - 1));
    }
    if (newCount > oldCount) {
        const int at = first + changed;
        beginInsertRows(QModelIndex(), at, first + newCount - 1);
        // The extra new rows go after those changed in place; entries is indexed with the same row
        // numbers as the result.
        m_entries.insert(m_entries.begin() + at, std::make_move_iterator(entries.begin() + at),
                         std::make_move_iterator(entries.begin() + first + newCount));
        endInsertRows();
    } else if (oldCount > newCount) {
        const int at = first + changed;
        beginRemoveRows(QModelIndex(), at, first + oldCount - 1);
        m_entries.erase(m_entries.begin() + at, m_entries.begin() + first + oldCount);
        endRemoveRows();
    }
    // count covers the new rows from first, changed and inserted alike; it is 0 after a removal
    // only.
    return {false, first, newCount};
}
