#pragma once
// "Please Wait..." with a running animation while icons install. Modeless and
// centred; Cancel closes it, Enter does nothing. It deletes itself when
// closed; the application keeps a QPointer to it.

#include <QDialog>

class CDlgWait : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgWait(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
