/*
 * Asks a device, chosen by its MAC, to clear its IP address. Clear checks that the MAC parts are
 * hex, asks for confirmation and then starts one Clear exchange; the result comes back to
 * OnExchangeOutcome. An Ok outcome accepts the dialog, and any other outcome shows its message and
 * leaves the dialog open. done() marks the dialog as ended and stops the exchange. A
 * non-spontaneous show clears that mark again, so the same dialog object can be opened more than
 * once.
 */
#include "gui/discovery/NewClrIpDlg.h"

#include "core/exchange/ExchangeMessages.h"
#include "core/link/CommandCodec.h"
#include "gui/controls/MessageBox.h"
#include "gui/discovery/ConfirmDlg.h"
#include "gui/discovery/MacPartFields.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

CNewClrIpDlg::CNewClrIpDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("clearIPDlg"));
    m_pExchange = new CDeviceExchange(*this, this);
    setWindowTitle(QStringLiteral("Clear IP Dialog"));

    m_macFields = new CMacPartFields(CMacPartFields::kUnlimited, this);

    m_clearButton = new QPushButton(QStringLiteral("Clear"), this);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    m_clearButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);
    connect(m_clearButton, &QPushButton::clicked, this, &CNewClrIpDlg::OnClear);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_macFields);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_clearButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    // Fills the MAC fields from m_strMacPart before the first showing.
    UpdateData(false);
}

CNewClrIpDlg::~CNewClrIpDlg() = default;

void CNewClrIpDlg::DoDataExchange(CDataExchange& dx)
{
    m_macFields->Exchange(dx, m_strMacPart);
}

void CNewClrIpDlg::OnClear()
{
    // An empty part would go out as 255 and spoil the MAC history; nothing is asked or sent then.
    UpdateData(true);
    if (!corvane::MacPartsAreHex(m_strMacPart)) {
        CMessageBox::Show(this, QString::fromStdString(corvane::kMsgInputMac.text),
                          QString::fromStdString(corvane::kMsgInputMac.caption));
        return;
    }

    CConfirmDlg confirm(QString::fromLatin1(corvane::kClearCaption), QString::fromLatin1(corvane::kClearWarning), this);
    if (confirm.DoModal() != QDialog::Accepted || m_bEnded) {
        // "No", or an earlier request was answered while the question was open.
        return;
    }

    // The fields are read a second time after the confirmation closes. The request's MAC and store
    // key both come from this second reading.
    UpdateData(true);
    corvane::ExchangeRequest request;
    request.kind = corvane::ExchangeKind::Clear;
    request.mac = corvane::MacPartAddress(m_strMacPart);
    request.storeKey = corvane::MacPartKey(m_strMacPart);
    m_pExchange->Start(request);
}

void CNewClrIpDlg::OnExchangeProgress(corvane::ExchangeProgress /*progress*/, int /*count*/) {}

void CNewClrIpDlg::OnExchangeOutcome(const corvane::ExchangeOutcome& outcome)
{
    // Any other outcome only shows its message, and the dialog stays open so the operator can
    // press Clear again.
    if (outcome.outcome == Outcome::Ok) {
        // Nothing more is read once the device has answered.
        UpdateData(true);
        accept();
        return;
    }
    CMessageBox::Show(this, QString::fromStdString(outcome.message.text),
                      QString::fromStdString(outcome.message.caption));
}

void CNewClrIpDlg::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        // A fresh opening clears the ended mark left by the previous done(), so OnClear can send
        // again.
        m_bEnded = false;
    }
    QDialog::showEvent(event);
}

void CNewClrIpDlg::done(int result)
{
    m_bEnded = true;
    // The exchange is stopped before the base class closes the dialog, whatever result ends it.
    m_pExchange->Stop();
    QDialog::done(result);
}
