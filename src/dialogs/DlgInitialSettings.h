#pragma once
// The Initial Settings dialog shown on the first run: one action (install
// the icons) and five start-up choices. The caller fills the fields, calls
// UpdateControls() and runs it; after OK the fields hold the choices.

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;

class CDlgInitialSettings : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 81;
    static constexpr const char* kPicture = "Images/KS13142.jpg";

    explicit CDlgInitialSettings(QWidget* parent = nullptr);

    bool m_bInstallIcons = true;
    bool m_bRegisterFileTypes = true;
    bool m_bLoadAtStartup = true;
    bool m_bMinimiseToTray = false;
    bool m_bCloseToTray = false;
    bool m_bSplash = true;

    std::function<void(int)> m_fnHelp;

    void UpdateControls();
    void accept() override;

    // True when the picture was found and shown.
    bool HasPicture() const { return m_bPicture; }

private:
    QCheckBox* m_pBoxes[6] = {};
    QLabel* m_pPicture = nullptr;
    bool m_bPicture = false;
};
