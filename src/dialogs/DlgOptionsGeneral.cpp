/*
 * Builds the Options dialog and a spin box that steps faster the longer an arrow is held. The
 * caller sets the public fields and calls UpdateControls, which copies them into the controls.
 * accept copies the controls back and then closes. The skin combo calls m_fnSetSkin on each user
 * change. The Help button calls m_fnHelp. The "..." buttons open choosers through CPromptService
 * and write the result into the matching edit. Each edit's tooltip follows its text.
 */
#include "dialogs/DlgOptionsGeneral.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogFlags.h"
#include "dialogs/PromptService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// --- the accelerating spin box

CAcceleratedSpinBox::CAcceleratedSpinBox(QWidget* parent) : QSpinBox(parent)
{
    setDisplayIntegerBase(10);
}

int CAcceleratedSpinBox::StepFor(qint64 heldMs)
{
    // Example: held 1500 ms gives 10; held 2500 ms gives 60.
    if (heldMs >= 2000)
        return 60;
    if (heldMs >= 1000)
        return 10;
    return 1;
}

void CAcceleratedSpinBox::mousePressEvent(QMouseEvent* event)
{
    // Any press on the spin box starts timing. Arrow clicks and the mouse's own auto-repeat then
    // reach stepBy while the timer runs.
    m_held.start();
    QSpinBox::mousePressEvent(event);
}

void CAcceleratedSpinBox::mouseReleaseEvent(QMouseEvent* event)
{
    // An invalid timer makes stepBy fall back to single steps.
    m_held.invalidate();
    QSpinBox::mouseReleaseEvent(event);
}

void CAcceleratedSpinBox::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeated presses must not restart the timer. Otherwise the elapsed time would never
    // pass one second and the step would stay at 1.
    if (!event->isAutoRepeat())
        m_held.start();
    QSpinBox::keyPressEvent(event);
}

void CAcceleratedSpinBox::keyReleaseEvent(QKeyEvent* event)
{
    // Only the real key-up ends the hold. Auto-repeat release events arrive between repeats.
    if (!event->isAutoRepeat())
        m_held.invalidate();
    QSpinBox::keyReleaseEvent(event);
}

void CAcceleratedSpinBox::stepBy(int steps)
{
    // While an arrow is held the steps grow; a wheel turn or a typed value
    // steps by one.
    const int factor = m_held.isValid() ? StepFor(m_held.elapsed()) : 1;
    // Example: after 2 seconds of holding, one up step adds 60 seconds to the interval.
    QSpinBox::stepBy(steps * factor);
}

// --- the dialog

namespace {

// Adds one row with a caption, a path edit and a "..." button. It returns the edit and hands the
// button back through browse, so the caller can connect it.
QLineEdit* PathRow(QGridLayout* grid, int row, const QString& caption, const QString& name, QPushButton** browse,
                   QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name + QStringLiteral("Edit"));
    edit->setMinimumWidth(340);
    label->setBuddy(edit);
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(name + QStringLiteral("BrowseButton"));
    // Colons are stripped from the caption so the button reads as "Browse" followed by the caption
    // words.
    button->setAccessibleName(QStringLiteral("Browse ") + a11y::WithoutMnemonic(caption).remove(QLatin1Char(':')));
    button->setMaximumWidth(32);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(button, row, 2);
    *browse = button;
    return edit;
}

QCheckBox* Check(const QString& caption, const QString& name, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

// Built once on first call. Positions in this list are the combo's indexes, which UpdateControls
// relies on.
const QStringList& CDlgOptionsGeneral::SkinNames()
{
    static const QStringList names = {QStringLiteral("None"), QStringLiteral("Classic"), QStringLiteral("Office 2003"),
                                      QStringLiteral("Office XP")};
    return names;
}

CDlgOptionsGeneral::CDlgOptionsGeneral(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgOptionsGeneral"));
    setWindowTitle(QStringLiteral("Options"));

    auto* grid = new QGridLayout;
    // PathRow fills these four slots; they are connected below.
    QPushButton* browse[4] = {};
    m_pDefaultDataFile = PathRow(grid, 0, QStringLiteral("Default Events File:"), QStringLiteral("defaultEventsFile"),
                                 &browse[0], this);
    m_pIconDir = PathRow(grid, 1, QStringLiteral("Icon Folder:"), QStringLiteral("iconFolder"), &browse[1], this);
    m_pDataDir = PathRow(grid, 2, QStringLiteral("Events Folder:"), QStringLiteral("eventsFolder"), &browse[2], this);
    m_pLogoDir = PathRow(grid, 3, QStringLiteral("Logo Folder:"), QStringLiteral("logoFolder"), &browse[3], this);
    connect(browse[0], &QPushButton::clicked, this, &CDlgOptionsGeneral::BrowseDefaultDataFile);
    connect(browse[1], &QPushButton::clicked, this, &CDlgOptionsGeneral::BrowseIconDir);
    connect(browse[2], &QPushButton::clicked, this, &CDlgOptionsGeneral::BrowseDataDir);
    connect(browse[3], &QPushButton::clicked, this, &CDlgOptionsGeneral::BrowseLogoDir);
    // Keeps each tooltip equal to the edit's full text, so a long path that does not fit can still
    // be read.
    for (QLineEdit* edit : {m_pDefaultDataFile, m_pIconDir, m_pDataDir, m_pLogoDir})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { UpdateToolTip(edit); });

    auto* showGroup = new QGroupBox(QStringLiteral("Show Program"), this);
    showGroup->setObjectName(QStringLiteral("showProgramGroup"));
    auto* showLayout = new QHBoxLayout(showGroup);
    m_pShowProgram = new QButtonGroup(this);
    const char* showNames[] = {"Task Bar", "Tray", "Both"};
    const char* showObjects[] = {"taskBarRadio", "trayRadio", "bothRadio"};
    // Button ids 0 to 2 are the values m_iShowProgram holds, so checkedId and button(id) map
    // directly to the field.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(showNames[i]), showGroup);
        radio->setObjectName(QString::fromLatin1(showObjects[i]));
        m_pShowProgram->addButton(radio, i);
        showLayout->addWidget(radio);
    }

    m_pCloseToTray = Check(QStringLiteral("Close to Tray:"), QStringLiteral("closeToTrayCheck"), this);
    m_pLoadAtStartup = Check(QStringLiteral("Load at Startup:"), QStringLiteral("loadAtStartupCheck"), this);
    m_pDialogTips = Check(QStringLiteral("Dialog Tips:"), QStringLiteral("dialogTipsCheck"), this);
    m_pSplash = Check(QStringLiteral("Splash Window:"), QStringLiteral("splashWindowCheck"), this);
    m_pStartMinimised = Check(QStringLiteral("Start Minimised:"), QStringLiteral("startMinimisedCheck"), this);
    // Still laid out, filled and read back like the other boxes, so its stored value survives an
    // OK.
    m_pStartMinimised->setVisible(false); // kept and stored, not offered
    m_pAutoSave = Check(QStringLiteral("Auto Save:"), QStringLiteral("autoSaveCheck"), this);
    m_pLog = Check(QStringLiteral("Log:"), QStringLiteral("logCheck"), this);
    auto* checks = new QGridLayout;
    QCheckBox* boxes[] = {m_pCloseToTray, m_pLoadAtStartup, m_pDialogTips, m_pSplash, m_pAutoSave, m_pLog};
    // Six boxes in a 3-row, 2-column grid: row is i / 2 and column is i % 2. For example, i = 5
    // (Log) lands at row 2, column 1.
    for (int i = 0; i < 6; ++i)
        checks->addWidget(boxes[i], i / 2, i % 2);
    checks->addWidget(m_pStartMinimised, 3, 0);

    auto* skinLabel = new QLabel(QStringLiteral("Skin:"), this);
    m_pSkin = new QComboBox(this);
    m_pSkin->setObjectName(QStringLiteral("skinCombo"));
    m_pSkin->addItems(SkinNames());
    skinLabel->setBuddy(m_pSkin);
    // Fires on every index change that is not signal-blocked, so a skin is applied before OK or
    // Cancel. Index -1 (no selection) and a missing callback do nothing.
    connect(m_pSkin, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && m_fnSetSkin)
            m_fnSetSkin(m_pSkin->itemText(index));
    });

    auto* monitorLabel = new QLabel(QStringLiteral(".mdb Monitor (s):"), this);
    m_pMdbMonitor = new CAcceleratedSpinBox(this);
    m_pMdbMonitor->setObjectName(QStringLiteral("mdbMonitorSpin"));
    // The spin box keeps the value within 5 to 3600 seconds, even after a 60-second step.
    m_pMdbMonitor->setRange(kMdbMonitorMin, kMdbMonitorMax);
    monitorLabel->setBuddy(m_pMdbMonitor);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(skinLabel);
    bottom->addWidget(m_pSkin, 1);
    bottom->addWidget(monitorLabel);
    bottom->addWidget(m_pMdbMonitor);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("helpButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgOptionsGeneral::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgOptionsGeneral::reject);
    // Without m_fnHelp the Help button does nothing.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        if (m_fnHelp)
            m_fnHelp(kHelpTopic);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(showGroup);
    layout->addLayout(checks);
    layout->addLayout(bottom);
    layout->addWidget(buttons);
    // Runs after every control exists so that all of them are covered.
    a11y::NameControls(this);
}

void CDlgOptionsGeneral::UpdateToolTip(QLineEdit* edit)
{
    dialogtips::SetToolTip(edit, edit->text());
}

void CDlgOptionsGeneral::UpdateControls()
{
    m_pDefaultDataFile->setText(m_sDefaultDataFile);
    m_pIconDir->setText(m_sIconDir);
    m_pDataDir->setText(m_sDataDir);
    m_pLogoDir->setText(m_sLogoDir);
    // button() returns null for an id outside 0 to 2. The radios then keep their current state
    // instead of failing.
    if (QAbstractButton* b = m_pShowProgram->button(m_iShowProgram))
        b->setChecked(true);
    m_pCloseToTray->setChecked(m_bCloseToTray);
    m_pLoadAtStartup->setChecked(m_bLoadAtStartup);
    m_pDialogTips->setChecked(m_bDialogTips);
    m_pSplash->setChecked(m_bSplash);
    m_pStartMinimised->setChecked(m_bStartMinimised);
    m_pAutoSave->setChecked(m_bAutoSave);
    m_pLog->setChecked(m_bLog);
    m_pMdbMonitor->setValue(m_iMdbMonitor);
    // Starting on the current skin applies nothing.
    int skin = -1;
    // Picks the first skin name that begins with m_sSkin. For example, "Class" selects index 1. An
    // empty m_sSkin matches nothing and leaves the combo blank at -1.
    for (int i = 0; i < SkinNames().size() && skin < 0; ++i)
        if (!m_sSkin.isEmpty() && SkinNames()[i].startsWith(m_sSkin))
            skin = i;
    // Blocks currentIndexChanged until the end of the method, so the lambda above does not call
    // m_fnSetSkin.
    const QSignalBlocker quiet(m_pSkin);
    m_pSkin->setCurrentIndex(skin);
}

void CDlgOptionsGeneral::accept()
{
    m_sDefaultDataFile = m_pDefaultDataFile->text();
    m_sIconDir = m_pIconDir->text();
    m_sDataDir = m_pDataDir->text();
    m_sLogoDir = m_pLogoDir->text();
    // checkedId is -1 when no radio is checked. The previous value is then kept.
    if (m_pShowProgram->checkedId() >= 0)
        m_iShowProgram = m_pShowProgram->checkedId();
    m_bCloseToTray = m_pCloseToTray->isChecked();
    m_bLoadAtStartup = m_pLoadAtStartup->isChecked();
    m_bDialogTips = m_pDialogTips->isChecked();
    m_bSplash = m_pSplash->isChecked();
    m_bStartMinimised = m_pStartMinimised->isChecked();
    m_bAutoSave = m_pAutoSave->isChecked();
    m_bLog = m_pLog->isChecked();
    m_iMdbMonitor = m_pMdbMonitor->value();
    // A blank combo keeps the skin the caller supplied.
    if (m_pSkin->currentIndex() >= 0)
        m_sSkin = m_pSkin->currentText();
    // Called last, so the fields are already updated when the dialog reports Accepted.
    QDialog::accept();
}

void CDlgOptionsGeneral::BrowseDefaultDataFile()
{
    const QString current = m_pDefaultDataFile->text();
    // The chooser starts in the folder of the current file, or at the chooser's default when the
    // edit is empty.
    const QString start = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    // %1 becomes ".dat" in both places, giving an "Events Files (*.dat)" entry and an all-files
    // entry. prompt::QtFilter turns this pipe-separated form into the filter the chooser receives.
    const QString filter = prompt::QtFilter(QStringLiteral("Events Files (*%1)|*%1|All Files (*.*)|*.*||").arg(".dat"));
    // The setting names the events file a new planner is given, which need
    // not exist yet.
    std::optional<QString> chosen = prompt::CPromptService::Instance().OpenFile(
        this, QStringLiteral("Default Events File"), start, filter, QStringLiteral("dat"), {}, true);
    // A cancelled or empty choice leaves the edit as it was.
    if (chosen && !chosen->isEmpty())
        m_pDefaultDataFile->setText(*chosen);
}

// Shared by the three folder buttons. Cancel changes nothing. An empty result or a path that is
// not an existing directory shows an error and leaves the edit unchanged. Otherwise the edit
// receives the path with QDir::cleanPath applied, which removes redundant separators and "." or
// ".." parts.
void CDlgOptionsGeneral::BrowseFolder(QLineEdit* edit, const QString& title)
{
    std::optional<QString> chosen = prompt::CPromptService::Instance().Folder(this, title, edit->text());
    if (!chosen)
        return; // cancelled
    if (chosen->isEmpty() || !QFileInfo(*chosen).isDir()) {
        (void)prompt::CPromptService::Instance().Message(this, QStringLiteral("Failed to get directory"),
                                                         prompt::Buttons::Ok, prompt::Icon::Error);
        return;
    }
    edit->setText(QDir::cleanPath(*chosen));
}

void CDlgOptionsGeneral::BrowseIconDir()
{
    BrowseFolder(m_pIconDir, QStringLiteral("Pick Icon Folder:"));
}

void CDlgOptionsGeneral::BrowseDataDir()
{
    BrowseFolder(m_pDataDir, QStringLiteral("Pick Data Folder:"));
}

void CDlgOptionsGeneral::BrowseLogoDir()
{
    BrowseFolder(m_pLogoDir, QStringLiteral("Pick Logo Folder:"));
}
