/*
 * A single-field dialog for a category name. An empty name only changes the caption to the
 * new-category form. The field starts with the given name fully selected, and the caller reads the
 * result through Name.
 */
#include "dialogs/DlgEditCategory.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogParts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QString CDlgEditCategory::Caption(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("New Category");
    // For example, "Work" gives Rename Category: 'Work'.
    return QStringLiteral("Rename Category: '") + name + QLatin1Char('\'');
}

CDlgEditCategory::CDlgEditCategory(const QString& name, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgEditCategory"));
    setWindowTitle(Caption(name));

    m_pName = new QLineEdit(name, this);
    m_pName->setObjectName(QStringLiteral("nameEdit"));
    m_pName->setMinimumWidth(240);
    // Because the old name is selected, the first keystroke replaces it.
    m_pName->selectAll();
    auto* label = new QLabel(QStringLiteral("Name:"), this);
    label->setObjectName(QStringLiteral("nameLabel"));
    label->setBuddy(m_pName);

    auto* form = new QFormLayout;
    form->addRow(label, m_pName);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dialogparts::OkCancel(this));

    a11y::NameControls(this);
}

QString CDlgEditCategory::Name() const
{
    // Returned as typed, neither trimmed nor checked, and it may be empty.
    return m_pName->text();
}
