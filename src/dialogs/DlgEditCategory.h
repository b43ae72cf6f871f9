#pragma once
// Asks for a category's name: a new one (empty name given) or a rename.

#include <QDialog>

class QLineEdit;

class CDlgEditCategory : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgEditCategory(const QString& name, QWidget* parent = nullptr);

    // "New Category", or "Rename Category: '<name>'".
    static QString Caption(const QString& name);
    QString Name() const;

private:
    QLineEdit* m_pName = nullptr;
};
