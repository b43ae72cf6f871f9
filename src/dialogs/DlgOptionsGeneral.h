#pragma once
// The Options dialog: default events file, the three user folders, how the
// program shows itself, start-up switches, the skin and the database check
// interval. The caller fills the fields, calls UpdateControls() and runs the
// dialog; after OK the fields hold what the user chose. The skin is applied
// as soon as it is picked, whatever the outcome.

#include <QDialog>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QString>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// A spin box that speeds up while an arrow is held: steps of 1 at first,
// of 10 after one second, of 60 after two.
class CAcceleratedSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit CAcceleratedSpinBox(QWidget* parent = nullptr);
    void stepBy(int steps) override;
    // The step size after an arrow has been held for heldMs milliseconds.
    [[nodiscard]] static int StepFor(qint64 heldMs);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QElapsedTimer m_held;
};

class CDlgOptionsGeneral : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 72;
    static constexpr int kMdbMonitorMin = 5;
    static constexpr int kMdbMonitorMax = 3600;
    // Skin names in the order of the combo.
    static const QStringList& SkinNames();

    explicit CDlgOptionsGeneral(QWidget* parent = nullptr);

    // The exchanged values (paths shown expanded).
    QString m_sDefaultDataFile;
    QString m_sIconDir;
    QString m_sDataDir;
    QString m_sLogoDir;
    int m_iShowProgram = 2; // 0 task bar, 1 tray, 2 both
    bool m_bCloseToTray = false;
    bool m_bLoadAtStartup = true;
    bool m_bDialogTips = true;
    bool m_bSplash = true;
    bool m_bStartMinimised = false;
    bool m_bAutoSave = false;
    bool m_bLog = true;
    int m_iMdbMonitor = 30;
    // The frame's current skin; the combo starts on the first entry it begins with.
    QString m_sSkin;

    // Applies a skin at once (the main frame's set-skin operation).
    std::function<void(const QString&)> m_fnSetSkin;
    // Context help with a topic number.
    std::function<void(int)> m_fnHelp;

    // Fields into controls.
    void UpdateControls();
    // Controls into fields, then closes with OK.
    void accept() override;

    // The controls, for callers that drive the dialog (tests, automation).
    QLineEdit* DefaultDataFileEdit() const { return m_pDefaultDataFile; }
    QLineEdit* IconDirEdit() const { return m_pIconDir; }
    QLineEdit* DataDirEdit() const { return m_pDataDir; }
    QLineEdit* LogoDirEdit() const { return m_pLogoDir; }
    QComboBox* SkinCombo() const { return m_pSkin; }
    QSpinBox* MdbMonitorSpin() const { return m_pMdbMonitor; }

    // The "..." buttons.
    void BrowseDefaultDataFile();
    void BrowseIconDir();
    void BrowseDataDir();
    void BrowseLogoDir();

private:
    void BrowseFolder(QLineEdit* edit, const QString& title);
    void UpdateToolTip(QLineEdit* edit);

    QLineEdit* m_pDefaultDataFile = nullptr;
    QLineEdit* m_pIconDir = nullptr;
    QLineEdit* m_pDataDir = nullptr;
    QLineEdit* m_pLogoDir = nullptr;
    QButtonGroup* m_pShowProgram = nullptr;
    QCheckBox* m_pCloseToTray = nullptr;
    QCheckBox* m_pLoadAtStartup = nullptr;
    QCheckBox* m_pDialogTips = nullptr;
    QCheckBox* m_pSplash = nullptr;
    QCheckBox* m_pStartMinimised = nullptr;
    QCheckBox* m_pAutoSave = nullptr;
    QCheckBox* m_pLog = nullptr;
    QComboBox* m_pSkin = nullptr;
    CAcceleratedSpinBox* m_pMdbMonitor = nullptr;
};
