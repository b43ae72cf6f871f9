#pragma once
// The About box: picture, product name, version, build stamp, copyright and
// company. F1 asks the application for help topic 13.

#include <QDialog>

class QLabel;

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 13;
    static constexpr const char* kPicture = "Images/KS13128a.jpg";

    explicit CAboutDlg(QWidget* parent = nullptr);
};
