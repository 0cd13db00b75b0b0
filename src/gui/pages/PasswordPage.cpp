/*
 * Builds the Password page and turns its fields into one confirm or change request. The Change box
 * flips m_bChangeMode, and ApplyModeDisplay then sets the caption and enables the three
 * new-credential rows. OnSend checks the page through Validate, copies the fields into the m_str
 * members with UpdateData(true), and hands a Confirm or Change request to StartExchange. The
 * exchange then reports back through OnExchangeProgress, which shows a message only for a
 * confirmation left unanswered and for a failed read of a change's own answer.
 */
#include "gui/pages/PasswordPage.h"

#include "core/stores/PwdFDB.h"
#include "gui/controls/ColorStaticST.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

namespace {

// Each ID and password field accepts at most this many characters.
constexpr int kMaxText = 8;

QLineEdit* TextEdit(QWidget* parent, const QString& name, bool hidden)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(kMaxText);
    // Wide enough for nine of the wide letter W plus 12 px, so eight characters fit with room for
    // the frame.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWW")) + 12);
    if (hidden) {
        edit->setEchoMode(QLineEdit::Password);
    }
    return edit;
}

} // namespace

CPasswordPage::CPasswordPage(QWidget* parent) : CConfigPage(parent)
{
    setObjectName(QStringLiteral("passwordPage"));

    m_checkChange = new QCheckBox(QStringLiteral("Change "), this);
    m_checkChange->setObjectName(QStringLiteral("changeCheck"));
    m_checkChange->setAccessibleName(QStringLiteral("Change"));
    m_modeCaption = new CColorStaticST(this);
    m_modeCaption->setObjectName(QStringLiteral("modeCaption"));
    m_editId = TextEdit(this, QStringLiteral("currentId"), false);
    m_editPassword = TextEdit(this, QStringLiteral("currentPassword"), true);
    m_editNewId = TextEdit(this, QStringLiteral("newId"), false);
    m_editNewPassword = TextEdit(this, QStringLiteral("newPassword"), true);
    m_editConfirm = TextEdit(this, QStringLiteral("confirmPassword"), true);
    m_newIdLabel = AddLabel(QStringLiteral("New ID"), m_editNewId);
    m_newPasswordLabel = AddLabel(QStringLiteral("New Password"), m_editNewPassword);
    m_confirmLabel = AddLabel(QStringLiteral("Confirm Password"), m_editConfirm);

    QGridLayout* body = Body();
    body->addWidget(m_checkChange, 0, 0);
    body->addWidget(m_modeCaption, 0, 1, 1, 2);
    body->addWidget(AddLabel(QStringLiteral("Current ID"), m_editId), 1, 0);
    body->addWidget(m_editId, 1, 1);
    body->addWidget(AddLabel(QStringLiteral("Current Password"), m_editPassword), 2, 0);
    body->addWidget(m_editPassword, 2, 1);
    body->addWidget(m_newIdLabel, 3, 0);
    body->addWidget(m_editNewId, 3, 1);
    body->addWidget(m_newPasswordLabel, 4, 0);
    body->addWidget(m_editNewPassword, 4, 1);
    body->addWidget(m_confirmLabel, 5, 0);
    body->addWidget(m_editConfirm, 5, 1);
    // Only the empty fourth column stretches, so the label and field columns keep their natural
    // width when the page grows.
    body->setColumnStretch(3, 1);

    connect(m_checkChange, &QCheckBox::clicked, this, &CPasswordPage::OnChangeClicked);

    // Enter on any control of the page sends.
    installEventFilter(this);
    // Only the children that exist at this point get the filter, so a control created after the
    // constructor would not send on Enter.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }

    // First showing: the mode caption in the tooltip colours, the stored mode.
    UpdateData(false);
    // The caption takes the tooltip palette's colours, read once here.
    const QPalette tips = QToolTip::palette();
    m_modeCaption->SetTextColor(tips.color(QPalette::ToolTipText));
    m_modeCaption->SetBkColor(tips.color(QPalette::ToolTipBase));
    // Runs after UpdateData(false) has put the stored mode into the check box, so the caption and
    // the enabled rows match it.
    ApplyModeDisplay();
}

void CPasswordPage::DoDataExchange(CDataExchange& dx)
{
    dx.Latin1Text(m_editId, m_strId);
    dx.Latin1Text(m_editPassword, m_strPassword);
    dx.Latin1Text(m_editNewId, m_strNewId);
    dx.Latin1Text(m_editNewPassword, m_strNewPassword);
    dx.Latin1Text(m_editConfirm, m_strConfirm);
    dx.Check(m_checkChange, m_bChangeMode);
}

void CPasswordPage::ApplyModeDisplay()
{
    // The caption names the mode the page is in: "Change Password" when the box is set, otherwise
    // "Confirm Password".
    const QString caption = m_bChangeMode ? QStringLiteral("Change Password") : QStringLiteral("Confirm Password");
    m_modeCaption->setText(caption);
    // Named apart from the "Confirm Password" field it would otherwise share its name with.
    m_modeCaption->setAccessibleName(QStringLiteral("Mode: %1").arg(caption));
    // The contents are kept.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_newIdLabel, m_editNewId, m_newPasswordLabel,
                                                           m_editNewPassword, m_confirmLabel, m_editConfirm}) {
        widget->setEnabled(m_bChangeMode);
    }
}

void CPasswordPage::OnChangeClicked()
{
    // The flag is flipped rather than read from the box: box and flag stay in step only because
    // each click changes both.
    m_bChangeMode = !m_bChangeMode;
    ApplyModeDisplay();
}

bool CPasswordPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Focus moves to Send first, as it would for a click on the button.
            SendButton()->setFocus(Qt::OtherFocusReason);
            OnSend();
            // Returning true consumes the key, so neither the line edit nor the dialog acts on it
            // as well.
            return true;
        }
    }
    return CConfigPage::eventFilter(watched, event);
}

bool CPasswordPage::Validate()
{
    // Checks common to all pages come first; their refusal is assumed to be shown by
    // ValidatePrefix itself.
    if (!ValidatePrefix()) {
        return false;
    }
    const corvane::PasswordFields fields{m_bChangeMode, m_strId,          m_strPassword,
                                         m_strNewId,    m_strNewPassword, m_strConfirm};
    // A non-empty result is a refusal message, which Refuse shows; an empty result lets the send
    // go on.
    if (const auto refusal = corvane::CheckPasswordFields(fields)) {
        Refuse(*refusal);
        return false;
    }
    return true;
}

bool CPasswordPage::IsConfirmOutstanding() const
{
    const CDeviceExchange* exchange = Exchange();
    // A finished or stopped exchange has nothing outstanding, whatever its kind.
    if (!exchange->IsRunning()) {
        return false;
    }
    // A plain confirmation counts as soon as it runs; a change counts only once it has sent at
    // least one verification, for example Change with 2 verifications gives true and Change with 0
    // gives false.
    return exchange->Kind() == corvane::ExchangeKind::Confirm || exchange->Verifications() > 0;
}

void CPasswordPage::OnSend()
{
    // Either check failing leaves the request unsent and the members as they were.
    if (!Validate() || !UpdateData(true)) {
        return;
    }
    corvane::ExchangeRequest request;
    if (!m_bChangeMode) {
        // A confirmation needs only the current ID and password.
        if (m_strId.empty() || m_strPassword.empty()) {
            Show(corvane::kMsgEmptyField);
            return;
        }
        request.kind = corvane::ExchangeKind::Confirm;
    } else {
        // A change also needs the new ID and password; the confirmation field is not tested here.
        if (m_strId.empty() || m_strPassword.empty() || m_strNewId.empty() || m_strNewPassword.empty()) {
            Show(corvane::kMsgEmptyField);
            return;
        }
        request.kind = corvane::ExchangeKind::Change;
        request.newId = m_strNewId;
        request.newPassword = m_strNewPassword;
    }
    // What was sent decides the outcome, whatever the Change box says meanwhile.
    request.credentials = corvane::Credentials{m_strId, m_strPassword};
    // The request carries its own credentials, so the exchange does not look them up in the store.
    StartExchange(request);
}

void CPasswordPage::OnExchangeProgress(corvane::ExchangeProgress progress, int /*count*/)
{
    switch (progress) {
    case corvane::ExchangeProgress::NoAnswerYet:
        // The confirmation stays outstanding: a late answer is still taken as one.
        Show(corvane::kMsgNoResponse);
        return;
    case corvane::ExchangeProgress::ReceiveFailed:
        // The wait for the change's own answer goes on; a failed read of a verification's
        // answer passes unseen.
        if (Exchange()->Kind() == corvane::ExchangeKind::Change && Exchange()->Verifications() == 0) {
            Show(corvane::kMsgSocketError);
        }
        return;
    // These steps show nothing on this page, and the count is not used.
    case corvane::ExchangeProgress::Sent:
    case corvane::ExchangeProgress::Received:
    case corvane::ExchangeProgress::Verifying:
        return;
    }
}
