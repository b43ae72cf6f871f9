#pragma once
// The logo editor: the logo's height in centimetres and its picture. "..."
// opens the logo chooser on the current picture.

#include <QDialog>
#include <QString>

class CXSysVar;
class QDoubleSpinBox;
class QLineEdit;

class CDlgLogo : public QDialog
{
    Q_OBJECT
public:
    // name: "Left" or "Right", shown in the caption "Logo: <name>".
    // vars: the settings table, for the chooser's folders.
    CDlgLogo(const QString& name, double heightCm, const QString& imagePath, CXSysVar& vars,
             QWidget* parent = nullptr);

    double Height() const;
    const QString& ImagePath() const { return m_sImagePath; }

    // "...": the logo chooser; a chosen file becomes the picture.
    void ChooseImage();

private:
    void ShowImage();

    CXSysVar& m_vars;
    double m_dHeight = 0;
    double m_dShownHeight = 0;
    QString m_sImagePath;
    QDoubleSpinBox* m_pHeight = nullptr;
    QLineEdit* m_pImage = nullptr;
};
