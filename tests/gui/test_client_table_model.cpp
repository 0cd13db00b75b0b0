// The IP Address list's model: its columns and texts, and what a new table costs the view: the
// rows that stay the same at the top and the bottom are left alone, those between are changed in
// place, inserted or removed, and a table that changed in most of its rows is one reset. Qt's model
// tester checks every change for consistency.

#include "gui/dhcp/ClientTableModel.h"

#include "core/stores/BootPFDB.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <vector>

namespace {

using Entry = CClientTableModel::Entry;

// An entry whose MAC ends in `n` and whose gateway ends in `gateway`.
Entry MakeEntry(int n, int gateway = 1)
{
    return {1,
            6,
            CBootPFDB::PaddedAddress(192, 168, 1, n),
            QString::asprintf("025A7E0A0B%02X", n).toStdString(),
            CBootPFDB::PaddedAddress(192, 168, 1, gateway),
            CBootPFDB::PaddedAddress(255, 255, 255, 0)};
}

std::vector<Entry> Entries(const QList<int>& ns)
{
    std::vector<Entry> entries;
    for (const int n : ns) {
        entries.push_back(MakeEntry(n));
    }
    return entries;
}

} // namespace

class TestClientTableModel final : public QObject
{
    Q_OBJECT

private slots:
    void showsTheSixColumns()
    {
        CClientTableModel model;
        model.SetEntries({MakeEntry(10)});
        QStringList headers;
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c) {
            headers << model.headerData(c, Qt::Horizontal).toString();
            cells << model.index(0, c).data().toString();
            QCOMPARE(model.index(0, c).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
            QCOMPARE(model.flags(model.index(0, c)) & Qt::ItemIsEditable, Qt::ItemFlags());
        }
        QCOMPARE(headers, (QStringList{"Type", " Len", " CV IP", " CV MAC", " Gateway IP", " Subnet Mask"}));
        QCOMPARE(cells,
                 (QStringList{"1", "6", "192.168.  1. 10", "025A7E0A0B0A", "192.168.  1.  1", "255.255.255.  0"}));
    }

    // What the view is told for each new table. `changes`: the signals, in order, with their rows.
    void replacesOnlyTheRowsThatChanged_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("edited"); // a row of `after` whose gateway differs; -1 none
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QList<int>>("span"); // first and count of the rows changed or added
        const QList<int> ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("the same table") << ten << ten << -1 << QStringList{} << QList<int>{0, 0};
        QTest::newRow("one entry edited") << ten << ten << 4 << QStringList{"changed 4-4"} << QList<int>{4, 1};
        QTest::newRow("one added at the end") << ten << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << -1
                                              << QStringList{"inserted 10-10"} << QList<int>{10, 1};
        QTest::newRow("one removed in the middle")
            << ten << QList<int>{1, 2, 3, 4, 6, 7, 8, 9, 10} << -1 << QStringList{"removed 4-4"} << QList<int>{4, 0};
        QTest::newRow("the first removed")
            << ten << QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10} << -1 << QStringList{"removed 0-0"} << QList<int>{0, 0};
        QTest::newRow("one replaced by two") << ten << QList<int>{1, 2, 3, 40, 41, 5, 6, 7, 8, 9, 10} << -1
                                             << QStringList{"changed 3-3", "inserted 4-4"} << QList<int>{3, 2};
        QTest::newRow("most of it new") << ten << QList<int>{1, 21, 22, 23, 24, 25, 26, 27, 28, 10} << -1
                                        << QStringList{"reset"} << QList<int>{0, 10};
        QTest::newRow("filled") << QList<int>{} << QList<int>{1, 2, 3} << -1 << QStringList{"reset"}
                                << QList<int>{0, 3};
        QTest::newRow("emptied") << QList<int>{1, 2, 3} << QList<int>{} << -1 << QStringList{"reset"}
                                 << QList<int>{0, 0};
    }

    void replacesOnlyTheRowsThatChanged()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(int, edited);
        QFETCH(QStringList, changes);
        QFETCH(QList<int>, span);
        CClientTableModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.SetEntries(Entries(before));

        QStringList seen;
        connect(&model, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& from, const QModelIndex& to) {
            QCOMPARE(from.column(), 0);
            QCOMPARE(to.column(), CClientTableModel::kColumns - 1);
            seen << QStringLiteral("changed %1-%2").arg(from.row()).arg(to.row());
        });
        connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int from, int to) {
            seen << QStringLiteral("inserted %1-%2").arg(from).arg(to);
        });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex&, int from, int to) {
            seen << QStringLiteral("removed %1-%2").arg(from).arg(to);
        });
        connect(&model, &QAbstractItemModel::modelReset, this, [&] { seen << QStringLiteral("reset"); });

        std::vector<Entry> entries = Entries(after);
        if (edited >= 0) {
            entries[static_cast<std::size_t>(edited)] = MakeEntry(after[edited], 254);
        }
        const std::vector<Entry> expected = entries;
        const CClientTableModel::Change change = model.SetEntries(std::move(entries));
        QCOMPARE(seen, changes);
        QCOMPARE(model.rowCount(), static_cast<int>(expected.size()));
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < CClientTableModel::kColumns; ++c) {
                QCOMPARE(model.index(r, c).data().toString(),
                         CClientTableModel::Text(expected[static_cast<std::size_t>(r)], c));
            }
        }
        // What the change reports: the rows of the new table to measure again.
        QCOMPARE(change.reset, changes == QStringList{"reset"});
        QCOMPARE((QList<int>{change.first, change.count}), span);
    }
};

QTEST_MAIN(TestClientTableModel)
#include "test_client_table_model.moc"
