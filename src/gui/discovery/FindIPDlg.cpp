/*
 * The Find IP dialog: the user types a device's MAC in parts, and Find starts a repeating exchange
 * that looks for that device. The exchange calls back into the dialog. RefreshFindTarget puts the
 * current MAC fields into a request, OnExchangeProgress updates the status line, and
 * OnExchangeOutcome ends the search with its result. A device that is found fills Found IP and the
 * system information that "more.." shows. The Find button acts as Stop while a search runs, and
 * closing the dialog in any way stops the search through done.
 */
#include "gui/discovery/FindIPDlg.h"

#include "core/exchange/ExchangeMessages.h"
#include "core/link/CommandCodec.h"
#include "gui/controls/IPAddressField.h"
#include "gui/controls/MessageBox.h"
#include "gui/discovery/MacPartFields.h"
#include "gui/discovery/SysInfoDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFindIPDlg::CFindIPDlg(QWidget* parent) : QDialog(parent), m_strStatus(QString::fromLatin1(corvane::kFindMonitoring))
{
    // The exchange reports to this dialog through its callbacks, and its options are set before
    // any Start.
    m_pExchange = new CDeviceExchange(*this, this);
    ExchangeOptions options;
    options.pauseAfterSend = true;
    m_pExchange->SetOptions(options);
    setObjectName(QStringLiteral("findIPDlg"));
    setWindowTitle(QStringLiteral("Find IP Dialog"));

    m_macFields = new CMacPartFields(2, this);

    auto* foundLabel = new QLabel(QStringLiteral("Found IP"), this);
    foundLabel->setObjectName(QStringLiteral("foundIPLabel"));
    m_ctrlFoundIP = new CIPAddressField(this);
    m_ctrlFoundIP->setObjectName(QStringLiteral("foundIP"));
    m_ctrlFoundIP->SetFieldName(QStringLiteral("Found IP"));
    // Found IP is output only; OnExchangeOutcome fills it when a device answers.
    m_ctrlFoundIP->setEnabled(false);
    foundLabel->setBuddy(m_ctrlFoundIP);

    m_moreButton = new QPushButton(QStringLiteral("more.."), this);
    m_moreButton->setObjectName(QStringLiteral("moreButton"));
    m_moreButton->setAutoDefault(false);

    m_statusEdit = new QLineEdit(this);
    m_statusEdit->setObjectName(QStringLiteral("statusEdit"));
    m_statusEdit->setAccessibleName(QStringLiteral("Status"));
    m_statusEdit->setReadOnly(true);
    m_statusEdit->setFocusPolicy(Qt::NoFocus);

    m_findButton = new QPushButton(QStringLiteral("Find"), this);
    m_findButton->setObjectName(QStringLiteral("findButton"));
    m_findButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);

    connect(m_findButton, &QPushButton::clicked, this, &CFindIPDlg::OnFind);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_moreButton, &QPushButton::clicked, this, &CFindIPDlg::OnMore);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_macFields);
    auto* found = new QHBoxLayout;
    found->addWidget(foundLabel);
    found->addWidget(m_ctrlFoundIP);
    found->addWidget(m_moreButton);
    found->addStretch();
    layout->addLayout(found);
    layout->addWidget(m_statusEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_findButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    // Writes the starting status text and the MAC parts into the controls.
    UpdateData(false);
    // "more.." stays disabled until a search has found a device and handed its record to the
    // system information dialog.
    m_moreButton->setEnabled(false);
    // Made once and reused; each successful find replaces its record.
    m_pSysInfoDlg = new CSysInfoDlg(this);
}

CFindIPDlg::~CFindIPDlg() = default;

// One direction for both, chosen by dx: the MAC parts and the status text move either from the
// members into the controls or back.
void CFindIPDlg::DoDataExchange(CDataExchange& dx)
{
    m_macFields->Exchange(dx, m_strMacPart);
    dx.Text(m_statusEdit, m_strStatus);
}

void CFindIPDlg::SetStatus(const QString& status)
{
    m_strStatus = status;
    m_statusEdit->setText(m_strStatus);
}

void CFindIPDlg::EndSearch()
{
    m_pExchange->Stop();
    m_findButton->setText(QStringLiteral("Find"));
}

void CFindIPDlg::OnFind()
{
    // The fields are read before any check, so the checks below see what the user typed.
    UpdateData(true);
    // Checked on every press, "Stop" included.
    if (corvane::AnyMacPartEmpty(m_strMacPart)) {
        ShowMessage(corvane::kMsgInputMac);
        return;
    }

    // A press during a search acts as Stop: the status says so and the button reads "Find" again.
    if (IsFinding()) {
        SetStatus(QString::fromLatin1(corvane::kFindStopped));
        EndSearch();
        return;
    }

    // A part that names no byte would go out as 255 and would spoil the MAC history.
    if (!corvane::MacPartsAreHex(m_strMacPart)) {
        ShowMessage(corvane::kMsgInputMac);
        return;
    }

    // The first request goes out at the first tick.
    m_findButton->setText(QStringLiteral("Stop"));
    SetStatus(QString::fromLatin1(corvane::kFindSending));
    corvane::ExchangeRequest request;
    request.kind = corvane::ExchangeKind::Find;
    // The address and the store key both come from the same parts just checked.
    request.mac = corvane::MacPartAddress(m_strMacPart);
    request.storeKey = corvane::MacPartKey(m_strMacPart);
    m_pExchange->Start(request);
}

// Re-reads the fields, so a MAC edited during a search goes into the request it is given.
void CFindIPDlg::RefreshFindTarget(corvane::ExchangeRequest& request)
{
    UpdateData(true);
    request.mac = corvane::MacPartAddress(m_strMacPart);
    request.storeKey = corvane::MacPartKey(m_strMacPart);
}

void CFindIPDlg::OnExchangeProgress(corvane::ExchangeProgress progress, int count)
{
    switch (progress) {
    case corvane::ExchangeProgress::Sent:
        // One dot per request sent so far; with count 3 the status is the sending text followed by
        // "...".
        SetStatus(QString::fromLatin1(corvane::kFindSending) + QString(count, QLatin1Char('.')));
        return;
    case corvane::ExchangeProgress::Received:
        SetStatus(QString::fromLatin1(corvane::kFindReceived));
        return;
    case corvane::ExchangeProgress::ReceiveFailed:
        SetStatus(QString::fromLatin1(corvane::kFindSocketError));
        return;
    // These leave the status line as it is.
    case corvane::ExchangeProgress::NoAnswerYet:
    case corvane::ExchangeProgress::Verifying:
        return;
    }
}

void CFindIPDlg::OnExchangeOutcome(const corvane::ExchangeOutcome& outcome)
{
    // The search is over before anything is shown.
    m_findButton->setText(QStringLiteral("Find"));
    switch (outcome.outcome) {
    case Outcome::Ok:
        // An Ok outcome with no device changes nothing shown, and "more.." keeps its state.
        if (outcome.found) {
            m_ctrlFoundIP->SetAddress(outcome.found->ip);
            m_moreButton->setEnabled(true);
            m_pSysInfoDlg->SetSysInfo(outcome.found->record);
        }
        return;
    case Outcome::Unexpected:
        // Another device answered.
        SetStatus(QString::fromStdString(outcome.message.text));
        return;
    // Every other outcome is shown in a message box with its own caption, and the status line is
    // left as it was.
    default:
        ShowMessage(outcome.message);
        return;
    }
}

void CFindIPDlg::ShowMessage(const corvane::PageMessage& message)
{
    CMessageBox::Show(this, QString::fromStdString(message.text), QString::fromStdString(message.caption));
}

void CFindIPDlg::OnMore()
{
    // Disabled while the modal dialog runs, so the button cannot open it a second time meanwhile.
    m_moreButton->setEnabled(false);
    m_pSysInfoDlg->DoModal();
    m_moreButton->setEnabled(true);
}

void CFindIPDlg::done(int result)
{
    // The search ends with the window.
    if (IsFinding()) {
        EndSearch();
    }
    // The search is already stopped here, so no callback reaches a closed dialog.
    QDialog::done(result);
}
