// The IP Address list's model: its columns and texts, and what a new table costs the view: the
// rows that stay the same at the top and the bottom are left alone, those between are changed in
// place, inserted or removed, and a table that changed in most of its rows is one reset. Qt's model
// tester checks every change for consistency.

#include "gui/dhcp/ClientTableModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <vector>

namespace {

using Row = CClientTableModel::Row;

// A row whose MAC ends in `n` and whose gateway ends in `gateway`.
Row MakeRow(int n, int gateway = 1)
{
    return {QStringLiteral("1"),
            QStringLiteral("6"),
            QString::asprintf("192.168.  1.%3d", n),
            QString::asprintf("025A7E0A0B%02X", n),
            QString::asprintf("192.168.  1.%3d", gateway),
            QStringLiteral("255.255.255.  0")};
}

std::vector<Row> Rows(const QList<int>& ns)
{
    std::vector<Row> rows;
    for (const int n : ns) {
        rows.push_back(MakeRow(n));
    }
    return rows;
}

QStringList Texts(const CClientTableModel& model)
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r) {
        texts << model.index(r, 3).data().toString();
    }
    return texts;
}

} // namespace

class TestClientTableModel final : public QObject
{
    Q_OBJECT

private slots:
    void showsTheSixColumns()
    {
        CClientTableModel model;
        model.SetRows({MakeRow(10)});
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
        const QList<int> ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("the same table") << ten << ten << -1 << QStringList{};
        QTest::newRow("one entry edited") << ten << ten << 4 << QStringList{"changed 4-4"};
        QTest::newRow("one added at the end")
            << ten << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << -1 << QStringList{"inserted 10-10"};
        QTest::newRow("one removed in the middle")
            << ten << QList<int>{1, 2, 3, 4, 6, 7, 8, 9, 10} << -1 << QStringList{"removed 4-4"};
        QTest::newRow("the first removed")
            << ten << QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10} << -1 << QStringList{"removed 0-0"};
        QTest::newRow("one replaced by two") << ten << QList<int>{1, 2, 3, 40, 41, 5, 6, 7, 8, 9, 10} << -1
                                             << QStringList{"changed 3-3", "inserted 4-4"};
        QTest::newRow("most of it new") << ten << QList<int>{1, 21, 22, 23, 24, 25, 26, 27, 28, 10} << -1
                                        << QStringList{"reset"};
        QTest::newRow("filled") << QList<int>{} << QList<int>{1, 2, 3} << -1 << QStringList{"reset"};
        QTest::newRow("emptied") << QList<int>{1, 2, 3} << QList<int>{} << -1 << QStringList{"reset"};
    }

    void replacesOnlyTheRowsThatChanged()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(int, edited);
        QFETCH(QStringList, changes);
        CClientTableModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.SetRows(Rows(before));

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

        std::vector<Row> rows = Rows(after);
        if (edited >= 0) {
            rows[static_cast<std::size_t>(edited)] = MakeRow(after[edited], 254);
        }
        const std::vector<Row> expected = rows;
        model.SetRows(std::move(rows));
        QCOMPARE(seen, changes);
        QCOMPARE(model.rowCount(), static_cast<int>(expected.size()));
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < CClientTableModel::kColumns; ++c) {
                QCOMPARE(model.index(r, c).data().toString(), expected[static_cast<std::size_t>(r)][c]);
            }
        }
        QCOMPARE(Texts(model).size(), after.size());
    }
};

QTEST_MAIN(TestClientTableModel)
#include "test_client_table_model.moc"
