#pragma once

#include "core/rules/MacParts.h"
#include "gui/controls/ExchangeStores.h"
#include "gui/controls/ExchangeSupport.h"
#include "net/exchange/DeviceExchange.h"

#include <QDialog>
#include <QString>

class CIPAddressField;
class CMacPartFields;
class CSysInfoDlg;
class QLineEdit;
class QPushButton;

// Finds the IP address of the device whose MAC address the operator typed: broadcasts the IP-find
// request once a second, with the ID and password remembered for the MAC, until a reply arrives or
// the operator stops the search. The first reply decides: the device's address and system
// information, a refusal ("Wrong Password!!") or another device's answer ("Error").
class CFindIPDlg final : public QDialog, public CExchangeSupport, public CExchangeStores
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CFindIPDlg)

public:
    explicit CFindIPDlg(QWidget* parent = nullptr);
    ~CFindIPDlg() override;

    int DoModal() { return exec(); }

    // "Find" starts a search, "Stop" ends it.
    void OnFind();
    // The MAC fields are read afresh at every tick of a search.
    void RefreshFindTarget(corvane::ExchangeRequest& request) override;
    void OnExchangeProgress(corvane::ExchangeProgress progress, int count) override;
    void OnExchangeOutcome(const corvane::ExchangeOutcome& outcome) override;
    // "more..": the system information of the device found last.
    void OnMore();

    bool IsFinding() const { return m_pExchange->IsRunning(); }
    CDeviceExchange* Exchange() const { return m_pExchange; }

    corvane::MacPartTexts m_strMacPart;
    QString m_strStatus;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void done(int result) override;

private:
    void SetStatus(const QString& status);
    void ShowMessage(const corvane::PageMessage& message);
    // Back to idle: no search, no open socket, "Find" on the button.
    void EndSearch();

    CDeviceExchange* m_pExchange = nullptr;
    CSysInfoDlg* m_pSysInfoDlg = nullptr;

    CMacPartFields* m_macFields = nullptr;
    CIPAddressField* m_ctrlFoundIP = nullptr;
    QPushButton* m_moreButton = nullptr;
    QLineEdit* m_statusEdit = nullptr;
    QPushButton* m_findButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
