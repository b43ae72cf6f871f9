#pragma once
// Edits one text (a title or footer of the page); Enter starts a new line.

#include <QDialog>

class QPlainTextEdit;

class CDlgEditText : public QDialog
{
    Q_OBJECT
public:
    // name: shown in the caption "Edit: <name>".
    CDlgEditText(const QString& name, const QString& text, QWidget* parent = nullptr);

    QString Text() const;

private:
    QPlainTextEdit* m_pText = nullptr;
};
