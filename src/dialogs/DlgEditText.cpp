/*
 * Edits one multi-line text: a plain-text box filled with the given text, OK and Cancel from
 * dialogparts, and the result read through Text.
 */
#include "dialogs/DlgEditText.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogParts.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CDlgEditText::CDlgEditText(const QString& name, const QString& text, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgEditText"));
    setWindowTitle(QStringLiteral("Edit: %1").arg(name));

    m_pText = new QPlainTextEdit(this);
    m_pText->setObjectName(QStringLiteral("textEdit"));
    m_pText->setAccessibleName(QStringLiteral("Text"));
    m_pText->setPlainText(text);
    // Tab moves the focus instead of inserting a tab, so the keyboard can still reach the buttons.
    m_pText->setTabChangesFocus(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pText, 1);
    layout->addWidget(dialogparts::OkCancel(this));

    a11y::NameControls(this);
    resize(380, 200);
}

QString CDlgEditText::Text() const
{
    // Plain text only, with its line breaks kept.
    return m_pText->toPlainText();
}
