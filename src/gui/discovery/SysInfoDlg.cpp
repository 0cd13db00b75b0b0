/*
 * Builds three read-only two-column tables, each in its own group box: one for the device itself
 * and one each for the client and server peers of its TCP connection. SetSysInfo only stores the
 * record. Each non-spontaneous show turns the record into name/value rows, fills the tables afresh
 * and then sizes them. Column widths are shared across the three tables, and each table gets a
 * fixed size that fits all its rows, so the dialog's fixed-size layout follows them.
 */
#include "gui/discovery/SysInfoDlg.h"

#include "core/link/CommandCodec.h"
#include "gui/controls/ColumnWidths.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

constexpr int kColumnWidth = 150;
// These are the row counts the lists are sized for before their first filling. They match the 11
// rows DeviceRows returns and the 3 rows each that ClientRows and ServerRows return.
constexpr int kDeviceRows = 11;
constexpr int kPeerRows = 3;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CSysInfoDlg::CSysInfoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sysInfoDlg"));
    setWindowTitle(QStringLiteral("System Info."));

    auto* layout = new QVBoxLayout(this);
    m_listDevice = AddList(QStringLiteral("Corvane Info. "), QStringLiteral("deviceList"), kDeviceRows);
    m_listClient = AddList(QStringLiteral("TCP COM Client  Info. "), QStringLiteral("clientList"), kPeerRows);
    m_listServer = AddList(QStringLiteral("TCP COM Server  Info. "), QStringLiteral("serverList"), kPeerRows);
    for (QTableWidget* list : {m_listDevice, m_listClient, m_listServer}) {
        // Each list sits in the group box AddList made for it, so the group, not the bare table,
        // goes into the layout.
        layout->addWidget(list->parentWidget());
    }
    // With a fixed-size constraint the dialog takes its layout's size hint and cannot be resized
    // by hand, so it grows and shrinks with the tables.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QTableWidget* CSysInfoDlg::AddList(const QString& groupText, const QString& objectName, int rows)
{
    auto* group = new QGroupBox(groupText, this);
    group->setObjectName(objectName + QStringLiteral("Group"));
    auto* list = new QTableWidget(0, 2, group);
    list->setObjectName(objectName);
    list->setAccessibleName(groupText);
    list->setHorizontalHeaderLabels({QStringLiteral(" Item"), QStringLiteral(" Value")});
    // The header labels are set, but both headers are hidden, so only the rows show.
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CColumnWidths::SingleLineRows(*list);
    list->setColumnWidth(0, CColumnWidths::Scaled(*list, kColumnWidth));
    list->setColumnWidth(1, CColumnWidths::Scaled(*list, kColumnWidth));
    // The list is sized for the nominal row count until FitColumns resizes it to the rows actually
    // filled.
    FitSize(list, rows);

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(list);
    return list;
}

void CSysInfoDlg::SetSysInfo(const corvane::SysInfoRecord& record)
{
    m_record = record;
}

CSysInfoDlg::Rows CSysInfoDlg::DeviceRows(const corvane::SysInfoRecord& r)
{
    // The mode byte is interpreted on copies; the record itself stays as it came.
    const int ipMode = r.m_nIpMode;
    const int tcpMode = r.m_nTcpMode;
    // The TCP mode setup text depends on both the IP mode and the TCP mode, so both values are
    // passed to it.
    return {
        {QStringLiteral("MAC Address"), Q(r.m_strMac)},
        {QStringLiteral("IP Address"), Q(r.m_strIP)},
        {QStringLiteral("Base TCP Port #"), Q(r.m_strBasePort)},
        {QStringLiteral("Current TCP Port #"), Q(r.m_strCurPort)},
        {QStringLiteral("Current TCP State"), Q(corvane::CurrentTcpStateText(r.m_nTcpState))},
        {QStringLiteral("TCP State Timer"), Q(r.m_strStateTimer)},
        {QStringLiteral("Power-ON Timer"), Q(r.m_strPowerOnTimer)},
        {QStringLiteral("IP Setup Mode"), Q(corvane::IpSetupModeText(ipMode))},
        {QStringLiteral("TCP Mode Setup"), Q(corvane::TcpModeSetupText(ipMode, tcpMode))},
        {QStringLiteral("Current TCP Mode"), Q(corvane::CurrentTcpModeText(r.m_nCurTcpMode))},
        {QStringLiteral("Default Router"), Q(r.m_strRouter)},
    };
}

CSysInfoDlg::Rows CSysInfoDlg::ClientRows(const corvane::SysInfoRecord& r)
{
    return {
        {QStringLiteral("MAC Address"), Q(r.m_strClientMac)},
        {QStringLiteral("IP Address"), Q(r.m_strClientIP)},
        {QStringLiteral("TCP Port #"), Q(r.m_strClientPort)},
    };
}

CSysInfoDlg::Rows CSysInfoDlg::ServerRows(const corvane::SysInfoRecord& r)
{
    return {
        {QStringLiteral("MAC Address"), Q(r.m_strServerMac)},
        {QStringLiteral("IP Address"), Q(r.m_strServerIP)},
        {QStringLiteral("TCP Port #"), Q(r.m_strServerPort)},
    };
}

void CSysInfoDlg::FillList(QTableWidget* list, const Rows& rows)
{
    // Emptying the list first makes a second opening replace the rows instead of adding to them.
    // Each row is then appended at the current count: 0, 1, 2 and so on.
    list->setRowCount(0);
    for (const auto& [name, value] : rows) {
        const int row = list->rowCount();
        list->insertRow(row);
        list->setItem(row, 0, new QTableWidgetItem(name));
        list->setItem(row, 1, new QTableWidgetItem(value));
    }
}

void CSysInfoDlg::OnInitDialog()
{
    FillList(m_listDevice, DeviceRows(m_record));
    FillList(m_listClient, ClientRows(m_record));
    FillList(m_listServer, ServerRows(m_record));
    // Fitting comes after all three lists are filled, because each column's width depends on the
    // cells of every list.
    FitColumns();
}

void CSysInfoDlg::FitColumns()
{
    // The three lists line up: a column is as wide as its widest text in any of them.
    const std::array<QTableWidget*, 3> lists{m_listDevice, m_listClient, m_listServer};
    // Holds the widest cell width found so far for column 0 and for column 1, both starting at 0.
    std::array<int, 2> cells{};
    for (const QTableWidget* list : lists) {
        for (int c = 0; c < 2; ++c) {
            const int widest = CColumnWidths::WidestCellWidth(*list, list->rowCount(), [list, c](int r) {
                const QTableWidgetItem* item = list->item(r, c);
                return item ? item->text() : QString();
            });
            cells[static_cast<std::size_t>(c)] = std::max(cells[static_cast<std::size_t>(c)], widest);
        }
    }
    for (QTableWidget* list : lists) {
        for (int c = 0; c < 2; ++c) {
            // In the second pass every list gets the same widths. For example, if the client
            // list's widest value is 200 pixels and the device list's is 180, both lists' value
            // columns are fitted with 200.
            CColumnWidths::Fit(*list, c, kColumnWidth, cells[static_cast<std::size_t>(c)]);
        }
        // The list is then resized to its final column widths and its real row count.
        FitSize(list, list->rowCount());
    }
}

void CSysInfoDlg::FitSize(QTableWidget* list, int rows)
{
    // Tall and wide enough for every row, so that no scroll bar is needed.
    const int frame = 2 * list->frameWidth();
    // For example, two 150-pixel columns and a frame width of 1 give a width of 302. Eleven rows
    // of 30 pixels give a height of 332.
    list->setFixedSize(list->columnWidth(0) + list->columnWidth(1) + frame,
                       rows * list->verticalHeader()->defaultSectionSize() + frame);
}

void CSysInfoDlg::showEvent(QShowEvent* event)
{
    // Every opening shows the record as it is now; a window restored by the system is not an
    // opening.
    if (!event->spontaneous()) {
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CSysInfoDlg::keyPressEvent(QKeyEvent* event)
{
    // The dialog has no buttons: Enter closes it as Esc does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
