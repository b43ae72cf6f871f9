#pragma once
// Names the category that several categories are combined into: an editable
// list of their names, the first one proposed.

#include <QDialog>
#include <QStringList>

class QComboBox;

class CDlgCombine : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgCombine(const QStringList& names, QWidget* parent = nullptr);

    // The combo's text: a listed name or one typed in.
    QString CombinedName() const;

private:
    QComboBox* m_pName = nullptr;
};
