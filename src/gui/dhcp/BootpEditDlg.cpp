/*
 * Edits one DHCP/BOOTP client entry: hardware type and length (both disabled), IP, MAC in six
 * parts, gateway, subnet, and the default router taken from the server settings. The caller sets
 * m_nMode and the text members before the dialog runs; OnInitDialog fills the controls from them,
 * and the MAC parts and m_strMacText are kept in step as the operator types. OK checks the form
 * through PrepareClient and, when it is accepted, writes the resulting texts back to the members
 * for the caller and records the MAC in the history.
 */
#include "gui/dhcp/BootpEditDlg.h"

#include "core/dhcp/ClientChecks.h"
#include "core/dhcp/DhcpEngine.h"
#include "core/stores/AdvancedServerDB.h"
#include "gui/controls/IPAddressField.h"
#include "gui/controls/MessageBox.h"
#include "gui/dhcp/AdvancedServerSetDlg.h"
#include "gui/discovery/MacPartFields.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A MAC part as it goes into the MAC text: blanks made "0", one character preceded by "0", an
// empty part "00".
QString TwoCharacterForm(const std::string& part)
{
    // Example: " 5" becomes "05", "A" becomes "0A" and "" becomes "00"; a part of two or more
    // characters only has its blanks changed.
    QString text = QString::fromStdString(part);
    text.replace(QLatin1Char(' '), QLatin1Char('0'));
    if (text.isEmpty()) {
        return QStringLiteral("00");
    }
    if (text.size() == 1) {
        return QLatin1Char('0') + text;
    }
    return text;
}

} // namespace

CBootpEditDlg::CBootpEditDlg(QWidget* parent) : CInitDialog(parent)
{
    setObjectName(QStringLiteral("bootpEditDlg"));
    setWindowTitle(kTitle);

    auto* layout = new QGridLayout;
    int row = 0;
    // Each call puts a label and its field on the next grid row and names the field for
    // accessibility; IP fields take the name through SetFieldName instead.
    auto addRow = [&](const QString& text, QWidget* field, const char* labelName) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setBuddy(field);
        if (auto* ip = qobject_cast<CIPAddressField*>(field)) {
            ip->SetFieldName(text);
        } else {
            field->setAccessibleName(text);
        }
        layout->addWidget(label, row, 0);
        layout->addWidget(field, row, 1);
        ++row;
    };

    m_editHType = new QLineEdit(this);
    m_editHType->setObjectName(QStringLiteral("macType"));
    m_editHType->setEnabled(false);
    addRow(QStringLiteral("MAC Type"), m_editHType, "macTypeLabel");
    m_editHlen = new QLineEdit(this);
    m_editHlen->setObjectName(QStringLiteral("macLength"));
    m_editHlen->setEnabled(false);
    addRow(QStringLiteral("MAC Length"), m_editHlen, "macLengthLabel");
    for (QLineEdit* edit : {m_editHType, m_editHlen}) {
        // Wide enough for five digits plus a margin of 8 pixels.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
    }

    m_ctrlIP = new CIPAddressField(this);
    m_ctrlIP->setObjectName(QStringLiteral("ip"));
    addRow(QStringLiteral("IP"), m_ctrlIP, "ipLabel");

    // The MAC parts carry their own "MAC" label.
    m_macFields = new CMacPartFields(2, this, CMacPartFields::Buttons::None);
    // The MAC parts span both grid columns; row is advanced here because addRow is not used.
    layout->addWidget(m_macFields, row++, 0, 1, 2);

    m_ctrlGateway = new CIPAddressField(this);
    m_ctrlGateway->setObjectName(QStringLiteral("gatewayIP"));
    addRow(QStringLiteral("Gateway IP"), m_ctrlGateway, "gatewayIPLabel");
    m_ctrlSubnet = new CIPAddressField(this);
    m_ctrlSubnet->setObjectName(QStringLiteral("subnetMask"));
    addRow(QStringLiteral("Subnet Mask"), m_ctrlSubnet, "subnetMaskLabel");
    m_ctrlDefaultRouter = new CIPAddressField(this);
    m_ctrlDefaultRouter->setObjectName(QStringLiteral("defaultRouter"));
    m_ctrlDefaultRouter->setEnabled(false);
    addRow(QStringLiteral("Default Router"), m_ctrlDefaultRouter, "defaultRouterLabel");
    // The empty third column takes any extra width.
    layout->setColumnStretch(2, 1);

    m_advancedButton = new QPushButton(QStringLiteral("Advanced.."), this);
    m_advancedButton->setObjectName(QStringLiteral("advancedButton"));
    m_advancedButton->setAutoDefault(false);
    m_okButton = new QPushButton(QStringLiteral("Add"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);
    for (QPushButton* button : {m_advancedButton, m_okButton, m_cancelButton}) {
        button->setAccessibleName(button->text());
    }

    connect(m_macFields, &CMacPartFields::partChanged, this, &CBootpEditDlg::OnChangeMacField);
    connect(m_macFields, &CMacPartFields::partFull, this, &CBootpEditDlg::OnMaxTextMacField);
    connect(m_advancedButton, &QPushButton::clicked, this, &CBootpEditDlg::OnAdvanced);
    connect(m_okButton, &QPushButton::clicked, this, &CBootpEditDlg::OnOK);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_advancedButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(layout);
    outer->addLayout(buttons);
    // The dialog takes the size its layout needs and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

// Only hardware type, length and the MAC parts pass through the exchange; the address fields are
// read and set directly.
void CBootpEditDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Int(m_editHType, m_nHType);
    dx.Int(m_editHlen, m_nHlen);
    m_macFields->Exchange(dx, m_strMacField);
}

void CBootpEditDlg::OnInitDialog()
{
    // m_bFilling stops OnChangeMacField from rebuilding m_strMacText while UpdateData(false) fills
    // the parts.
    m_bFilling = true;
    if (m_nMode == kAddMode) {
        m_okButton->setText(QStringLiteral("Add"));
        m_ctrlSubnet->SetAddress({255, 255, 255, 0});
        // In add mode the MAC parts come from the caller, and the text is their plain join,
        // without padding.
        m_strMacText.clear();
        for (const std::string& part : m_strMacField) {
            m_strMacText += QString::fromStdString(part);
        }
    } else {
        m_okButton->setText(QStringLiteral("Edit"));
        m_ctrlIP->SetAddress(corvane::dhcp::IpTextToBytes(m_strIP.toStdString()));
        m_ctrlGateway->SetAddress(corvane::dhcp::IpTextToBytes(m_strGateway.toStdString()));
        m_ctrlSubnet->SetAddress(corvane::dhcp::IpTextToBytes(m_strSubnet.toStdString()));
        // In edit mode the text is cut into six two-character parts. Example: "0011AABBCCDD" gives
        // "00", "11", "AA" and so on; a shorter text leaves the last parts short or empty.
        for (int k = 0; k < 6; ++k) {
            m_strMacField[static_cast<std::size_t>(k)] = m_strMacText.mid(2 * k, 2).toStdString();
        }
    }
    m_okButton->setAccessibleName(m_okButton->text());
    UpdateData(false);
    m_ctrlDefaultRouter->SetAddress(corvane::dhcp::IpTextToBytes(m_strDefaultRouter.toStdString()));
    m_bFilling = false;
    // Taken after the fill, so it counts what the fields hold now.
    m_nTyped = m_macFields->TypedCounts();
    // The first field the operator can change.
    m_ctrlIP->setFocus();
}

void CBootpEditDlg::RebuildMacText()
{
    m_strMacText.clear();
    for (const std::string& part : m_strMacField) {
        m_strMacText += TwoCharacterForm(part);
    }
}

void CBootpEditDlg::OnChangeMacField(int /*k*/)
{
    // Updated even while filling, so m_nTyped always follows the fields.
    m_nTyped = m_macFields->TypedCounts();
    if (m_bFilling) {
        return;
    }
    // A failed read leaves the earlier members updated and the later ones unchanged; the text is
    // rebuilt from them either way.
    UpdateData(true);
    // Each pair shows its own part, so the whole text is rebuilt from the six parts.
    RebuildMacText();
}

void CBootpEditDlg::OnMaxTextMacField(int k)
{
    // When part k is full the focus moves to part k+1; after the sixth part it goes to the gateway
    // field and the MAC text is rebuilt.
    if (k + 1 < 6) {
        m_macFields->FocusPart(k + 1);
        return;
    }
    m_ctrlGateway->setFocus(Qt::TabFocusReason);
    UpdateData(true);
    RebuildMacText();
}

void CBootpEditDlg::OnAdvanced()
{
    CAdvancedServerSetDlg advanced(this);
    if (advanced.DoModal() != QDialog::Accepted) {
        return;
    }
    // Only an accepted settings dialog changes the shown default router, and it is read back from
    // the store rather than from that dialog.
    m_strDefaultRouter = QString::fromStdString(CAdvancedServerDB::DefaultRouter());
    m_ctrlDefaultRouter->SetAddress(corvane::dhcp::IpTextToBytes(m_strDefaultRouter.toStdString()));
}

void CBootpEditDlg::OnOK()
{
    // The address is read from the field directly, since UpdateData does not exchange it.
    const auto ip = m_ctrlIP->Address();
    m_strIP = m_ctrlIP->Text();
    if (!UpdateData(true)) {
        return;
    }

    corvane::dhcp::ClientForm form;
    form.nHType = m_nHType;
    form.nHlen = m_nHlen;
    form.ip = ip;
    form.macText = m_strMacText.toStdString();
    form.gateway = m_ctrlGateway->Address();
    form.subnet = m_ctrlSubnet->Address();
    const corvane::dhcp::ClientStep step = corvane::dhcp::PrepareClient(
        form, m_nMode == kAddMode, [this] { return m_ctrlDefaultRouter->Address() != std::array<std::uint8_t, 4>{}; });
    // A refusal keeps the dialog open with m_strIP and whatever UpdateData read already updated.
    if (step.refusal) {
        CMessageBox::Show(this, QString::fromLatin1(step.refusal->text), QString::fromLatin1(step.refusal->caption));
        return;
    }
    // The texts from step.record replace what the operator typed, so the caller gets the form that
    // PrepareClient produced.
    m_strDefaultRouter = m_ctrlDefaultRouter->Text();
    m_strGateway = QString::fromStdString(step.record.strGateway);
    m_strSubnet = QString::fromStdString(step.record.strSubnet);
    m_strIP = QString::fromStdString(step.record.strIP);

    // The history gets the address the table gets.
    corvane::dhcp::RememberClientMac(form.macText);
    accept();
}
