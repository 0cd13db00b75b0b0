/*
 * Builds the band shared by the configuration pages: the MAC, the destination IP, and the History,
 * Delete History and Send buttons. Body() is left for a page's own controls. A page's checks start
 * with ValidatePrefix, call Refuse on failure and StartExchange when all pass. StartExchange turns
 * the destination field into unicast or broadcast options and starts the page's exchange.
 * m_bValidated follows the latest attempt: Refuse and a failed field read clear it, and
 * StartExchange sets it.
 */
#include "gui/pages/ConfigPage.h"

#include "core/stores/MacHistoryFDB.h"
#include "core/stores/PwdFDB.h"
#include "gui/controls/IPAddressField.h"
#include "gui/controls/MacAddrEdit.h"
#include "gui/controls/MessageBox.h"
#include "gui/stores/MacDBDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The all-255 address means broadcasting; any other destination is sent to directly.
constexpr corvane::Ipv4Address kBroadcast{255, 255, 255, 255};

} // namespace

CConfigPage::CConfigPage(QWidget* parent) : QWidget(parent)
{
    m_pExchange = new CDeviceExchange(*this, this);
    m_ctrlMac = new CMacAddrEdit(this);
    m_ctrlMac->setObjectName(QStringLiteral("macEdit"));
    m_ctrlMac->SetBkColor(Qt::white);
    m_ctrlMac->SetTextColor(Qt::black);
    // The field is wide enough for a full MAC in the current font, plus a 16-pixel margin.
    m_ctrlMac->setFixedWidth(m_ctrlMac->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00:00:00:00")) + 16);
    m_ctrlDestination = new CIPAddressField(this);
    m_ctrlDestination->setObjectName(QStringLiteral("destinationIP"));
    m_ctrlDestination->SetFieldName(QStringLiteral("Destination IP"));

    m_historyButton = new QPushButton(QStringLiteral("History"), this);
    m_historyButton->setObjectName(QStringLiteral("historyButton"));
    m_deleteHistoryButton = new QPushButton(QStringLiteral("Delete History"), this);
    m_deleteHistoryButton->setObjectName(QStringLiteral("deleteHistoryButton"));
    m_sendButton = new QPushButton(QStringLiteral("Send"), this);
    m_sendButton->setObjectName(QStringLiteral("sendButton"));
    m_sendButton->setDefault(true);
    for (QPushButton* button : {m_historyButton, m_deleteHistoryButton, m_sendButton}) {
        button->setAccessibleName(button->text());
    }

    connect(m_historyButton, &QPushButton::clicked, this, &CConfigPage::OnHistory);
    connect(m_deleteHistoryButton, &QPushButton::clicked, this, &CConfigPage::OnDeleteHistory);
    // The lambda calls OnSend through the page object, so each page's own override runs.
    connect(m_sendButton, &QPushButton::clicked, this, [this] { OnSend(); });
    connect(m_ctrlDestination, &CIPAddressField::fieldChanged, this, &CConfigPage::OnDestinationChanged);

    auto* band = new QGridLayout;
    band->addWidget(AddLabel(QStringLiteral("MAC"), m_ctrlMac), 0, 0);
    band->addWidget(m_ctrlMac, 0, 1);
    band->addWidget(m_historyButton, 0, 2);
    band->addWidget(m_deleteHistoryButton, 0, 3);
    band->addWidget(AddLabel(QStringLiteral("Destination IP"), m_ctrlDestination), 1, 0);
    band->addWidget(m_ctrlDestination, 1, 1, 1, 3);
    band->setColumnStretch(4, 1);

    m_body = new QGridLayout;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sendButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(band);
    layout->addSpacing(8);
    layout->addLayout(m_body);
    layout->addStretch();
    layout->addLayout(buttons);

    // A new page always starts by broadcasting.
    if (!m_bUnicast) {
        m_ctrlDestination->SetAddress(kBroadcast);
    }
}

CConfigPage::~CConfigPage() = default;

QLabel* CConfigPage::AddLabel(const QString& text, QWidget* field)
{
    auto* label = new QLabel(text, this);
    label->setBuddy(field);
    if (auto* ip = qobject_cast<CIPAddressField*>(field)) {
        // An IP field is named through SetFieldName; any other field gets the trimmed text as its
        // accessible name.
        ip->SetFieldName(text.trimmed());
    } else {
        field->setAccessibleName(text.trimmed());
    }
    return label;
}

void CConfigPage::OnDestinationChanged()
{
    m_bUnicast = m_ctrlDestination->Address() != kBroadcast;
}

void CConfigPage::OnHistory()
{
    CMacDBDlg history(this);
    // The dialog's result is not looked at: the MAC field always takes m_anByte.
    history.exec();
    // Six zeros unless an address was picked.
    m_ctrlMac->SetAddress(history.m_anByte);
    // Writes the page's stored values back into its fields once the new MAC is shown.
    UpdateData(false);
}

void CConfigPage::OnDeleteHistory()
{
    CMacHistoryFDB history;
    history.Clear();
}

bool CConfigPage::ValidatePrefix()
{
    // A field that holds no number (or a character without a byte) has said so and has the focus:
    // nothing is sent.
    if (!UpdateData(true)) {
        m_bValidated = false;
        return false;
    }
    if (m_ctrlMac->GetAddressText() == QLatin1String("00:00:00:00:00:00")) {
        // The field is rewritten with a zero address, and the page's values are shown again,
        // before the refusal box appears.
        m_ctrlMac->SetAddress({0, 0, 0, 0, 0, 0});
        UpdateData(false);
        Refuse(corvane::kMsgMacAllZero);
        return false;
    }
    return true;
}

void CConfigPage::Refuse(const corvane::PageMessage& message)
{
    m_bValidated = false;
    Show(message);
}

void CConfigPage::StartExchange(corvane::ExchangeRequest request, bool pauseAfterSend)
{
    m_bValidated = true;
    const corvane::Ipv4Address destination = m_ctrlDestination->Address();
    ExchangeOptions options;
    if (destination != kBroadcast) {
        // m_bUnicast is only raised here; lowering it is left to OnDestinationChanged.
        m_bUnicast = true;
        options.destination =
            QString::asprintf("%d.%d.%d.%d", destination[0], destination[1], destination[2], destination[3]);
    }
    options.pauseAfterSend = pauseAfterSend;
    m_pExchange->SetOptions(options);
    // The MAC is taken from the field at this moment, after the page's checks have read it.
    request.mac = Mac();
    m_pExchange->Start(request);
}

void CConfigPage::OnExchangeProgress(corvane::ExchangeProgress /*progress*/, int /*count*/) {}

void CConfigPage::OnExchangeOutcome(const corvane::ExchangeOutcome& outcome)
{
    if (outcome.outcome != Outcome::Unexpected) {
        Show(outcome.message);
    }
}

void CConfigPage::Show(const corvane::PageMessage& message)
{
    CMessageBox::Show(this, QString::fromStdString(message.text), QString::fromStdString(message.caption));
}

corvane::MacAddress CConfigPage::Mac() const
{
    return m_ctrlMac->GetAddress();
}

void CConfigPage::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the button that has the focus. In a field it sends nothing: only the Password
    // page sends on Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Only an enabled push button that has the focus is clicked. The key is accepted either
        // way, so it does not travel on to the parent.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isEnabled()) {
            focused->click();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
