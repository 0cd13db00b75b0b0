/*
 * Moves values between dialog controls and variables, into the controls when m_bSaveAndValidate is
 * false and out of them, with validation, when it is true. The first failed check shows a box,
 * focuses and selects the field, and sets m_bFailed. Every later call then does nothing, so one
 * pass reports one error.
 */
#include "gui/controls/DataExchange.h"

#include "gui/controls/MessageBox.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <algorithm>
#include <limits>

void CDataExchange::Text(QLineEdit* edit, QString& value)
{
    if (m_bFailed) {
        return;
    }
    if (m_bSaveAndValidate) {
        value = edit->text();
    } else if (edit->text() != value) {
        edit->setText(value);
    }
}

void CDataExchange::Text(QLineEdit* edit, std::string& value)
{
    QString text = QString::fromStdString(value);
    Text(edit, text);
    // The string is changed only by a save that passed.
    if (m_bSaveAndValidate && !m_bFailed) {
        value = text.toStdString();
    }
}

void CDataExchange::Latin1Text(QLineEdit* edit, std::string& value)
{
    if (m_bFailed) {
        return;
    }
    if (!m_bSaveAndValidate) {
        const QString shown = QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size()));
        if (edit->text() != shown) {
            edit->setText(shown);
        }
        return;
    }
    const QString text = edit->text();
    // Characters above 0xFF have no Latin-1 byte; toLatin1 would turn them into '?'.
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    if (!latin1) {
        CMessageBox::Show(edit->window(), QString::fromLatin1(kNotLatin1));
        edit->setFocus();
        edit->selectAll();
        m_bFailed = true;
        return;
    }
    value = text.toLatin1().toStdString();
}

void CDataExchange::Int(QLineEdit* edit, int& value)
{
    if (m_bFailed) {
        return;
    }
    if (!m_bSaveAndValidate) {
        // Unlike Text, it always sets the text.
        edit->setText(QString::number(value));
        return;
    }
    if (!ParseIntegerField(edit->text(), value)) {
        CMessageBox::Show(edit->window(), QStringLiteral("Please enter an integer."));
        edit->setFocus();
        edit->selectAll();
        m_bFailed = true;
    }
}

void CDataExchange::Check(QAbstractButton* box, bool& value)
{
    if (m_bFailed) {
        return;
    }
    if (m_bSaveAndValidate) {
        value = box->isChecked();
    } else {
        box->setChecked(value);
    }
}

// " 42 " gives 42. An empty field, a non-decimal value such as "0x10" and 3000000000, which
// exceeds int, all give false and leave `value` unchanged.
bool ParseIntegerField(const QString& text, int& value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    bool ok = false;
    const qlonglong parsed = trimmed.toLongLong(&ok, 10);
    if (!ok || parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max()) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}
