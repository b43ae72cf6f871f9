/*
 * Asks for the name of a combined category. An editable combo lists the given names with the first
 * one selected. The caller reads the result through CombinedName.
 */
#include "dialogs/DlgCombine.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogParts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

CDlgCombine::CDlgCombine(const QStringList& names, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgCombine"));
    setWindowTitle(QStringLiteral("Combine Categories"));

    m_pName = new QComboBox(this);
    m_pName->setObjectName(QStringLiteral("combinedNameCombo"));
    m_pName->setEditable(true);
    // A typed name is the result; it is not added to the list.
    m_pName->setInsertPolicy(QComboBox::NoInsert);
    m_pName->addItems(names);
    // With no names the combo starts without a current item, so CombinedName stays empty until
    // something is typed.
    m_pName->setCurrentIndex(names.isEmpty() ? -1 : 0);
    m_pName->setMinimumWidth(220);
    auto* label = new QLabel(QStringLiteral("Combined Name:"), this);
    label->setObjectName(QStringLiteral("combinedNameLabel"));
    label->setBuddy(m_pName);

    auto* form = new QFormLayout;
    form->addRow(label, m_pName);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dialogparts::OkCancel(this));

    a11y::NameControls(this);
}

QString CDlgCombine::CombinedName() const
{
    // currentText covers both a picked item and typed text. It can be empty, or a name that is not
    // among those listed.
    return m_pName->currentText();
}
