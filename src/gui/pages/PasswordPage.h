#pragma once

#include "core/exchange/ChangeVerification.h"
#include "gui/pages/ConfigPage.h"

#include <string>

class CColorStaticST;
class QCheckBox;
class QLabel;
class QLineEdit;

// "Password": confirms a device's ID and password and records them for the other exchanges, or
// changes them. A change the device does not answer within 3 s is verified by confirming the new
// ID and password once a second, ten times at most. Enter anywhere on the page sends.
class CPasswordPage final : public CConfigPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPasswordPage)

public:
    static constexpr int kMaxVerifications = CChangeVerification::kMaxVerifications;

    explicit CPasswordPage(QWidget* parent = nullptr);

    void OnSend() override;
    // "Change " clicked: the other mode.
    void OnChangeClicked();
    // A confirmation that has had its wait is reported, and a read that failed during a change.
    void OnExchangeProgress(corvane::ExchangeProgress progress, int count) override;

    bool IsChangeMode() const { return m_bChangeMode; }
    // A confirmation (or a verification of a change) awaits its answer.
    bool IsConfirmOutstanding() const;
    // The verifications of the latest change sent so far.
    int Attempts() const { return Exchange()->Verifications(); }

    std::string m_strId;
    std::string m_strPassword;
    std::string m_strNewId;
    std::string m_strNewPassword;
    std::string m_strConfirm;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Validate();
    void ApplyModeDisplay();

    bool m_bChangeMode = false;

    QLineEdit* m_editId = nullptr;
    QLineEdit* m_editPassword = nullptr;
    QLineEdit* m_editNewId = nullptr;
    QLineEdit* m_editNewPassword = nullptr;
    QLineEdit* m_editConfirm = nullptr;
    QLabel* m_newIdLabel = nullptr;
    QLabel* m_newPasswordLabel = nullptr;
    QLabel* m_confirmLabel = nullptr;
    QCheckBox* m_checkChange = nullptr;
    CColorStaticST* m_modeCaption = nullptr;
};
