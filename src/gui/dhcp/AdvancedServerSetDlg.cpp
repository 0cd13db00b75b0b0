/*
 * Lets the operator edit the DHCP server's router list and see the host's address. The table shows
 * the routers, m_settings holds them as loaded, and each add or remove made here is also logged in
 * m_routerChanges. OK replays that log against the store as it is at save time, so routers changed
 * elsewhere meanwhile are kept, and it closes the dialog only when the store reports the write
 * succeeded. OnInitDialog loads the settings and resets the log and the highlight, so it must run
 * before the dialog is shown.
 */
#include "gui/dhcp/AdvancedServerSetDlg.h"

#include "core/dhcp/DhcpEngine.h"
#include "gui/controls/IPAddressField.h"
#include "gui/controls/MessageBox.h"
#include "gui/dhcp/IPInputDlg.h"
#include "net/dhcp/HostAddress.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The width of the single router column; the list may shrink to half of it.
constexpr int kRouterColumnWidth = 300;

const QString kSelectItem = QStringLiteral("Select the item in the list!!");
const QString kSelectItemCaption = QStringLiteral("retry");
const QString kSameRouter = QStringLiteral("there is same router !!");
const QString kNotInDb = QStringLiteral("can't find the router in db!!");
const QString kWarningCaption = QStringLiteral("warning");
const QString kInputErrorCaption = QStringLiteral("input error");

} // namespace

CAdvancedServerSetDlg::CAdvancedServerSetDlg(QWidget* parent) : CInitDialog(parent)
{
    setObjectName(QStringLiteral("advancedServerSetDlg"));
    setWindowTitle(kTitle);

    auto* group = new QGroupBox(QStringLiteral("Router"), this);
    group->setObjectName(QStringLiteral("routerGroup"));
    m_listRouter = new QTableWidget(0, 1, group);
    m_listRouter->setObjectName(QStringLiteral("routerList"));
    m_listRouter->setAccessibleName(QStringLiteral("Router"));
    m_listRouter->setHorizontalHeaderLabels({QStringLiteral("Router")});
    m_listRouter->horizontalHeader()->hide();
    m_listRouter->verticalHeader()->hide();
    m_listRouter->setShowGrid(false);
    m_listRouter->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listRouter->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listRouter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listRouter->setColumnWidth(0, kRouterColumnWidth);
    m_listRouter->setMinimumWidth(kRouterColumnWidth / 2);
    // The viewport receives the mouse presses and the table the key presses; both reach
    // eventFilter below.
    m_listRouter->viewport()->installEventFilter(this);
    m_listRouter->installEventFilter(this);
    // Edit and Remove act on the highlighted router, whatever moved the highlight.
    connect(m_listRouter->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = m_listRouter->selectionModel()->selectedRows();
        // -1 means no router is highlighted, which Edit and Remove check before acting.
        m_nSelRouter = rows.isEmpty() ? -1 : rows.first().row();
    });

    m_addButton = new QPushButton(QStringLiteral("ADD"), this);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_editButton = new QPushButton(QStringLiteral("Edit"), this);
    m_editButton->setObjectName(QStringLiteral("editButton"));
    m_removeButton = new QPushButton(QStringLiteral("Remove"), this);
    m_removeButton->setObjectName(QStringLiteral("removeButton"));

    auto* serverLabel = new QLabel(QStringLiteral("DHCP Server IP"), this);
    serverLabel->setObjectName(QStringLiteral("serverIPLabel"));
    m_ipServer = new CIPAddressField(this);
    m_ipServer->setObjectName(QStringLiteral("serverIP"));
    m_ipServer->SetFieldName(QStringLiteral("DHCP Server IP"));
    m_ipServer->setEnabled(false);
    serverLabel->setBuddy(m_ipServer);

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Only OK stays a default button, so Enter never triggers Add, Edit or Remove.
    for (QPushButton* button : {m_addButton, m_editButton, m_removeButton, m_okButton, m_cancelButton}) {
        button->setAccessibleName(button->text());
        if (button != m_okButton) {
            button->setAutoDefault(false);
        }
    }

    connect(m_addButton, &QPushButton::clicked, this, &CAdvancedServerSetDlg::OnAddRouter);
    connect(m_editButton, &QPushButton::clicked, this, &CAdvancedServerSetDlg::OnEditRouter);
    connect(m_removeButton, &QPushButton::clicked, this, &CAdvancedServerSetDlg::OnRemoveRouter);
    connect(m_okButton, &QPushButton::clicked, this, &CAdvancedServerSetDlg::OnOK);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* routerButtons = new QVBoxLayout;
    routerButtons->addWidget(m_addButton);
    routerButtons->addWidget(m_editButton);
    routerButtons->addWidget(m_removeButton);
    routerButtons->addStretch();
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_listRouter, 1);
    groupLayout->addLayout(routerButtons);

    auto* server = new QHBoxLayout;
    server->addWidget(serverLabel);
    server->addWidget(m_ipServer);
    server->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(server);
    layout->addLayout(buttons);
}

// A new row always goes below the existing ones, as the edited router goes to the end of the list.
void CAdvancedServerSetDlg::AppendRow(const QString& router)
{
    const int row = m_listRouter->rowCount();
    m_listRouter->insertRow(row);
    m_listRouter->setItem(row, 0, new QTableWidgetItem(router));
}

// The addition is logged only when the store accepted it, so a refused router is not replayed on
// OK.
void CAdvancedServerSetDlg::AddRouter(const std::string& router)
{
    if (m_settings.AddRouter(router)) {
        m_routerChanges.push_back({true, router});
    }
}

// The router's text is read before the removal, since index no longer names it afterwards.
void CAdvancedServerSetDlg::RemoveRouter(int index)
{
    const std::string router = m_settings.GetRouter(index);
    m_settings.RemoveRouter(index);
    m_routerChanges.push_back({false, router});
}

void CAdvancedServerSetDlg::OnInitDialog()
{
    // Rows, highlight and change log are cleared before the reload, so nothing from an earlier
    // call remains.
    m_listRouter->setRowCount(0);
    m_nSelRouter = -1;
    m_routerChanges.clear();
    m_settings.Load();
    for (int i = 0; i < m_settings.GetRouterCount(); ++i) {
        AppendRow(QString::fromStdString(m_settings.GetRouter(i)));
    }

    if (const auto host = CHostAddress::Of(0)) {
        m_ipServer->SetAddress(*host);
    } else {
        m_ipServer->SetAddress({0, 0, 0, 0});
        CMessageBox::Show(this, QString::fromLatin1(corvane::dhcp::kStatusNoHostIp));
    }
}

bool CAdvancedServerSetDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The press is only noted; it is still passed on, so the table selects the row itself.
    if (watched == m_listRouter->viewport() && event->type() == QEvent::MouseButtonPress) {
        OnClickRouterList(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (watched == m_listRouter && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // The keyboard's click: the row with the focus.
        const int row = m_listRouter->currentRow();
        // Space with no current row falls through to the table's normal handling.
        if (row >= 0) {
            m_listRouter->selectRow(row);
            return true;
        }
    }
    if (watched == m_listRouter && event->type() == QEvent::KeyPress) {
        // Home and End go to the first and the last row of the list, as in any list of rows, not
        // to the first and the last column of the row.
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        // Only plain or keypad Home and End get Ctrl added; with any other modifier the key is
        // left as it is. The event is changed, not consumed, and passed on.
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && !(modifiers & ~Qt::KeypadModifier)) {
            key->setModifiers(modifiers | Qt::ControlModifier);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CAdvancedServerSetDlg::OnClickRouterList(const QPoint& pos)
{
    // A click on a row highlights it (the list does that itself); a click beside the rows leaves
    // none highlighted.
    const QModelIndex index = m_listRouter->indexAt(pos);
    if (!index.isValid()) {
        m_listRouter->clearSelection();
    }
    // -1 when the click fell below the last row or beside the rows.
    m_nSelRouter = index.isValid() ? index.row() : -1;
}

void CAdvancedServerSetDlg::OnAddRouter()
{
    // An option carries at most 255 bytes, so no more routers than that can reach a client.
    if (m_settings.GetRouterCount() >= corvane::dhcp::kMaxOptionAddresses) {
        CMessageBox::Show(this,
                          QStringLiteral("No more than %1 routers can be handed to the clients !!")
                              .arg(corvane::dhcp::kMaxOptionAddresses),
                          kInputErrorCaption);
        return;
    }
    // The input dialog starts empty; its m_strIP is read only after it has been accepted.
    CIPInputDlg input(this, CIPInputDlg::kAdd, QStringLiteral("Router Add"), QStringLiteral("Input the Router Address"),
                      QString());
    if (input.DoModal() != QDialog::Accepted) {
        return;
    }
    const std::string router = input.m_strIP.toStdString();
    // A duplicate is refused before anything changes, so neither the store, the log nor the table
    // gains it.
    if (m_settings.FindRouter(router) != -1) {
        CMessageBox::Show(this, kSameRouter, kInputErrorCaption);
        return;
    }
    // The row is appended only when the store accepted the router, which keeps the table and the
    // store in step.
    if (m_settings.AddRouter(router)) {
        m_routerChanges.push_back({true, router});
        AppendRow(input.m_strIP);
    }
}

void CAdvancedServerSetDlg::OnEditRouter()
{
    if (m_nSelRouter == -1) {
        CMessageBox::Show(this, kSelectItem, kSelectItemCaption);
        return;
    }
    // The row is taken before the modal dialog runs, since events reach the list while it is open.
    const int row = m_nSelRouter;
    const QTableWidgetItem* item = m_listRouter->item(row, 0);
    // A row without an item gives an empty text, which then goes to FindRouter below.
    const QString old = item ? item->text() : QString();
    CIPInputDlg input(this, CIPInputDlg::kEdit, QStringLiteral("Router Edit"),
                      QStringLiteral("Edit the Router Address"), old);
    if (input.DoModal() != QDialog::Accepted) {
        return;
    }
    // The old router is looked up by its text, not by the row number.
    const int index = m_settings.FindRouter(old.toStdString());
    if (index == -1) {
        CMessageBox::Show(this, kNotInDb, kWarningCaption);
        return;
    }
    const std::string router = input.m_strIP.toStdString();
    // Saving a router with its text unchanged also ends here, since the old router is still in the
    // store at this point.
    if (m_settings.FindRouter(router) != -1) {
        CMessageBox::Show(this, kSameRouter, kWarningCaption);
        return;
    }
    // The edited router goes to the end of the list.
    RemoveRouter(index);
    // The store change is logged as a removal followed by an addition, and OK replays them in that
    // order.
    AddRouter(router);
    // The old row goes and the new one is appended; the highlight is dropped because the row it
    // named no longer holds that router.
    m_listRouter->removeRow(row);
    m_listRouter->clearSelection();
    m_nSelRouter = -1;
    AppendRow(input.m_strIP);
}

void CAdvancedServerSetDlg::OnRemoveRouter()
{
    if (m_nSelRouter == -1) {
        CMessageBox::Show(this, kSelectItem, kSelectItemCaption);
        return;
    }
    const int row = m_nSelRouter;
    const QTableWidgetItem* item = m_listRouter->item(row, 0);
    // The store index comes from the row's text, not from the row number.
    const int index = item ? m_settings.FindRouter(item->text().toStdString()) : -1;
    if (index == -1) {
        CMessageBox::Show(this, kNotInDb, kWarningCaption);
        return;
    }
    RemoveRouter(index);
    m_listRouter->removeRow(row);
    m_listRouter->clearSelection();
    // With no highlight left, a second Remove without a new click shows kSelectItem.
    m_nSelRouter = -1;
}

void CAdvancedServerSetDlg::OnOK()
{
    // The table's row count stands for the router count; OK with none is refused and the dialog
    // stays open.
    if (m_listRouter->rowCount() == 0) {
        CMessageBox::Show(this, QStringLiteral("At least a ROUTER is needed. Add the router."),
                          QStringLiteral("Check Router"));
        return;
    }
    // Read from the field before Update, so the lambda works on a plain string.
    const std::string serverIP = m_ipServer->Text().toStdString();
    const bool saved = m_settings.Update([this, &serverIP](CAdvancedServerDB& settings) {
        // Each logged change is replayed only if it still applies: an add whose router is already
        // present, or a remove whose router is gone, is skipped. Example: adding R and then
        // removing it logs two entries; replayed, R is added and then removed again.
        for (const RouterChange& change : m_routerChanges) {
            const int index = settings.FindRouter(change.router);
            if (change.add && index == -1) {
                settings.AddRouter(change.router);
            } else if (!change.add && index != -1) {
                settings.RemoveRouter(index);
            }
        }
        // The domain name and the lease time are written with these fixed values on every save.
        settings.SetDomainName("removed");
        settings.SetServerIP(serverIP);
        settings.SetLeaseTime(-1);
        // The lambda always reports success; whether the file was written comes back from Update
        // as saved.
        return true;
    });
    // A file that could not be written has been reported by the store; the dialog stays open so
    // that nobody is told the settings were updated.
    if (!saved) {
        return;
    }
    // The log is cleared only after a successful save, so after a failed save OK can be pressed
    // again without losing the changes.
    m_routerChanges.clear();
    accept();
}
