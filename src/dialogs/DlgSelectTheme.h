#pragma once
// Picks one of the planner's themes; the caller explains why in an HTML text.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;

class CDlgSelectTheme : public QDialog
{
    Q_OBJECT
public:
    CDlgSelectTheme(const QString& html, const QStringList& names, QWidget* parent = nullptr);

    // The chosen theme's position in the list given (-1 for an empty list).
    int Selected() const;

private:
    QComboBox* m_pTheme = nullptr;
};
