#pragma once

#include "core/exchange/ExchangeRequest.h"
#include "core/link/ConfigCodec.h"
#include "core/rules/ConfigChecks.h"
#include "gui/controls/ExchangeStores.h"
#include "gui/controls/ExchangeSupport.h"
#include "net/exchange/DeviceExchange.h"

#include <QWidget>

#include <optional>
#include <string>

class CIPAddressField;
class CMacAddrEdit;
class QGridLayout;
class QLabel;
class QPushButton;

// What the Password, Network Mode and Serial pages share: the band with the device's MAC, the
// destination and the MAC history buttons, the Send button, and the page's device exchange with
// the window's stores and boxes.
//
// Every accepted Send starts an exchange of its own with a new socket; the socket of the previous
// one is closed then, so that nothing more is read from it. Store boxes keep the event loop
// running, so a second Send can start while a first one waits for such a box: the first one then
// gives up and sends nothing.
class CConfigPage : public QWidget, public CExchangeSupport, public CExchangeStores
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CConfigPage)

public:
    ~CConfigPage() override;

    // "History": the picked MAC (all zero when none was picked) and the page's values shown again.
    void OnHistory();
    // "Delete History": empties the MAC history without asking.
    void OnDeleteHistory();
    // "Send": the page's checks, then its request.
    virtual void OnSend() = 0;

    bool IsUnicast() const { return m_bUnicast; }
    bool IsValidated() const { return m_bValidated; }
    CMacAddrEdit* MacEdit() const { return m_ctrlMac; }
    CIPAddressField* DestinationField() const { return m_ctrlDestination; }
    QPushButton* SendButton() const { return m_sendButton; }
    // The socket of the latest accepted Send; null before the first one.
    CClientSocket* Socket() const { return m_pExchange->Socket(); }
    CDeviceExchange* Exchange() const { return m_pExchange; }

    void OnExchangeProgress(corvane::ExchangeProgress progress, int count) override;
    // Shows the outcome; an answer of another kind ends the exchange without a word.
    void OnExchangeOutcome(const corvane::ExchangeOutcome& outcome) override;

protected:
    explicit CConfigPage(QWidget* parent);

    // Where a page puts its own controls: below the band, above the Send button.
    QGridLayout* Body() const { return m_body; }
    // A label for `field`, made its buddy; the field is named after the label's text, trimmed.
    QLabel* AddLabel(const QString& text, QWidget* field);

    // The first step of every page's checks: reads the fields; refuses an all-zero MAC.
    bool ValidatePrefix();
    // A page check failed: says why and clears the validated flag.
    void Refuse(const corvane::PageMessage& message);
    // All checks passed: the exchange starts, to the Destination IP or broadcasting, and ends
    // any earlier one of the page.
    void StartExchange(corvane::ExchangeRequest request, bool pauseAfterSend = false);
    void Show(const corvane::PageMessage& message);

    corvane::MacAddress Mac() const;

    void keyPressEvent(QKeyEvent* event) override;

    bool m_bUnicast = false;
    bool m_bValidated = false;

private:
    void OnDestinationChanged();

    CDeviceExchange* m_pExchange = nullptr;

    CMacAddrEdit* m_ctrlMac = nullptr;
    CIPAddressField* m_ctrlDestination = nullptr;
    QPushButton* m_historyButton = nullptr;
    QPushButton* m_deleteHistoryButton = nullptr;
    QPushButton* m_sendButton = nullptr;
    QGridLayout* m_body = nullptr;
};
