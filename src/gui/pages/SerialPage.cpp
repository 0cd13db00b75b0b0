/*
 * Builds the Serial page and turns its five choice lists and serial time into one serial-line
 * request. The time edit and the Unlimited box go through DoDataExchange, while the list choices
 * are copied between the m_n members and the combo boxes by hand: into the lists once in the
 * constructor, and out of them in OnSend. OnUnlimited swaps the time between the unlimited and
 * default values and enables or disables the edit. OnSend validates the time and converts the list
 * indexes into the request's enum and bit-count values.
 */
#include "gui/pages/SerialPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QComboBox* List(QWidget* parent, const QString& name, const QStringList& entries)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(entries);
    return list;
}

} // namespace

CSerialPage::CSerialPage(QWidget* parent) : CConfigPage(parent)
{
    setObjectName(QStringLiteral("serialPage"));

    QStringList bauds;
    // One list entry per baud choice, in index order, so the stored m_nBaud selects the matching
    // label.
    for (int i = 0; i < corvane::kBaudChoiceCount; ++i) {
        bauds << QString::fromLatin1(corvane::BaudLabel(i));
    }
    m_ctrlBaud = List(this, QStringLiteral("baud"), bauds);
    m_ctrlParity = List(this, QStringLiteral("parity"), {"NONE", "ODD", "EVEN"});
    m_ctrlDataBits = List(this, QStringLiteral("dataBits"), {"5 bits", "6 bits", "7 bits", "8 bits"});
    m_ctrlStopBits = List(this, QStringLiteral("stopBits"), {"1", "1 1/2", "2"});
    m_ctrlFlow = List(this, QStringLiteral("handshake"), {"NONE", "Hardware", "XON/XOFF"});
    m_editTime = new QLineEdit(this);
    m_editTime->setObjectName(QStringLiteral("serialTime"));
    // Wide enough for ten digits plus 12 px.
    m_editTime->setMaximumWidth(m_editTime->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    m_checkUnlimited = new QCheckBox(QStringLiteral("Serial Time Unlimited"), this);
    m_checkUnlimited->setObjectName(QStringLiteral("serialTimeUnlimited"));
    m_checkUnlimited->setAccessibleName(m_checkUnlimited->text());
    connect(m_checkUnlimited, &QCheckBox::clicked, this, &CSerialPage::OnUnlimited);

    int row = 0;
    for (const auto& [label, field] : std::initializer_list<std::pair<QString, QWidget*>>{
             {QStringLiteral("Baud"), m_ctrlBaud},
             {QStringLiteral("Parity"), m_ctrlParity},
             {QStringLiteral("Data Bits"), m_ctrlDataBits},
             {QStringLiteral("Stopbit"), m_ctrlStopBits},
             {QStringLiteral("Handshake"), m_ctrlFlow},
             {QStringLiteral("Time"), m_editTime},
         }) {
        Body()->addWidget(AddLabel(label, field), row, 0);
        Body()->addWidget(field, row, 1);
        ++row;
    }
    // row - 1 is the last row, Time, so the check box sits beside the time field in column 2.
    Body()->addWidget(m_checkUnlimited, row - 1, 2);
    Body()->setColumnStretch(3, 1);

    // First showing: the stored choices.
    UpdateData(false);
    // DoDataExchange covers only the time and the box, so the list choices are set here by hand
    // from the members.
    m_ctrlBaud->setCurrentIndex(m_nBaud);
    m_ctrlParity->setCurrentIndex(m_nParity);
    m_ctrlDataBits->setCurrentIndex(m_nDataBits);
    m_ctrlStopBits->setCurrentIndex(m_nStopBits);
    m_ctrlFlow->setCurrentIndex(m_nFlow);
}

void CSerialPage::DoDataExchange(CDataExchange& dx)
{
    dx.Int(m_editTime, m_nSerialTime);
    dx.Check(m_checkUnlimited, m_bUnlimited);
}

void CSerialPage::OnUnlimited()
{
    // Reads the fields first so that anything else on the page is kept; the time read here is then
    // overwritten.
    UpdateData(true);
    // The time typed before checking the box is not brought back.
    m_nSerialTime = m_checkUnlimited->isChecked() ? corvane::kUnlimitedSerialTime : corvane::kDefaultSerialTime;
    m_bUnlimited = m_checkUnlimited->isChecked();
    UpdateData(false);
    // The edit is usable only when the time is limited.
    m_editTime->setEnabled(!m_bUnlimited);
}

bool CSerialPage::Validate()
{
    if (!ValidatePrefix()) {
        return false;
    }
    // A non-empty result is the refusal message for an out-of-range time.
    if (const auto refusal = corvane::CheckSerialTime(m_nSerialTime)) {
        Refuse(*refusal);
        return false;
    }
    return true;
}

void CSerialPage::OnSend()
{
    if (!Validate()) {
        return;
    }
    // The choices are taken from the lists only at send time, so the members keep their previous
    // values until a send gets past validation.
    m_nBaud = m_ctrlBaud->currentIndex();
    m_nParity = m_ctrlParity->currentIndex();
    m_nDataBits = m_ctrlDataBits->currentIndex();
    m_nStopBits = m_ctrlStopBits->currentIndex();
    m_nFlow = m_ctrlFlow->currentIndex();

    corvane::ExchangeRequest request;
    request.kind = corvane::ExchangeKind::Serial;
    corvane::SerialSettings& settings = request.serial;
    settings.baudIndex = m_nBaud;
    settings.parity = static_cast<corvane::Parity>(m_nParity);
    // The index counts from 5 bits, so index 3 ("8 bits") gives 8 and index 0 gives 5.
    settings.dataBits = m_nDataBits + 5;
    settings.stopBits = static_cast<corvane::StopBits>(m_nStopBits);
    // The FlowControl values sit one above the list index, so index 0 ("NONE") is sent as 1.
    settings.flow = static_cast<corvane::FlowControl>(m_nFlow + 1);
    // -1 typed with the box unchecked is unlimited all the same.
    settings.unlimitedTime = m_nSerialTime == corvane::kUnlimitedSerialTime;
    // The time goes out in both cases, -1 included when unlimited.
    settings.serialTime = m_nSerialTime;
    // The page pauses after its send, as the Find IP dialog does.
    StartExchange(request, true);
}
