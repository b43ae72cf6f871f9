/*
 * Shows the caller's rich-text explanation above a combo of theme names, with OK and Cancel. After
 * the dialog has run, the caller reads the chosen row with Selected(). Rows are in the order of
 * the names given, so the index maps straight back to the caller's list.
 */
#include "dialogs/DlgSelectTheme.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogParts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>

CDlgSelectTheme::CDlgSelectTheme(const QString& html, const QStringList& names, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgSelectTheme"));
    setWindowTitle(QStringLiteral("Select Theme"));

    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("textLabel"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setText(html);
    text->setMinimumWidth(280);
    QTextDocument plain;
    plain.setHtml(html);
    // Accessibility gets the explanation as plain text: the HTML is parsed by a QTextDocument, its
    // markup is dropped, and the text is trimmed. An explanation with no text falls back to the
    // window title.
    text->setAccessibleName(plain.toPlainText().trimmed());
    if (text->accessibleName().isEmpty())
        text->setAccessibleName(QStringLiteral("Select Theme"));

    m_pTheme = new QComboBox(this);
    m_pTheme->setObjectName(QStringLiteral("themeCombo"));
    m_pTheme->addItems(names);
    // The first name is preselected so that OK returns a row whenever there are names; with no
    // names the index stays -1.
    m_pTheme->setCurrentIndex(names.isEmpty() ? -1 : 0);
    auto* label = new QLabel(QStringLiteral("Theme:"), this);
    label->setObjectName(QStringLiteral("themeLabel"));
    label->setBuddy(m_pTheme);

    auto* form = new QFormLayout;
    form->addRow(label, m_pTheme);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addWidget(dialogparts::OkCancel(this));

    a11y::NameControls(this);
}

int CDlgSelectTheme::Selected() const
{
    return m_pTheme->currentIndex();
}
