/*
 * Builds the "Planner" page and moves its values between the widgets and m_State.planner.
 * OnActivate fills the fields from the planner's properties, and OnStore checks them and writes
 * them back. Browse writes a chosen events file into the planner straight away, before OnStore
 * runs. m_sEventsPath holds the expanded events path and is shared by all three: the fields show
 * only file names, and each typed name is compared against it. UpdateEnabling greys out the events
 * row whenever Combined File is ticked.
 */
#include "dialogs/DlgPlannerMain.h"

#include "dialogs/DialogFlags.h"
#include "dialogs/PromptService.h"
#include "dialogs/PropertiesSheet.h"
#include "foundation/XSysVar.h"
#include "planner/PlannerProperties.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only the last path component is shown in the edit fields; the tooltips carry the full stored
// path.
QString FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The folder of path (with its separator), or of fallback when path has none.
QString FolderOf(const QString& path, const QString& fallback)
{
    // Example: "/d/plan.cfg" gives "/d/", and an empty path with fallback "/e/x.cfg" gives "/e/".
    // Only '/' counts as a separator, so a path without one yields an empty folder and the typed
    // name is used on its own.
    const QString from = path.isEmpty() ? fallback : path;
    const int slash = from.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? from.left(slash + 1) : QString();
}

} // namespace

CDlgPlannerMain::CDlgPlannerMain(CPropertiesState& state, QWidget* parent)
    : CPlannerPropertyPage(QStringLiteral("Planner"), kHelpTopic, parent), m_State(state)
{
    setObjectName(QStringLiteral("DlgPlannerMain"));
    auto* grid = new QGridLayout;

    m_pFile = new QLineEdit(this);
    m_pFile->setObjectName(QStringLiteral("fileNameEdit"));
    auto* fileLabel = new QLabel(QStringLiteral("File Name:"), this);
    fileLabel->setObjectName(QStringLiteral("fileNameLabel"));
    fileLabel->setBuddy(m_pFile);
    grid->addWidget(fileLabel, 0, 0);
    grid->addWidget(m_pFile, 0, 1);

    m_pEvents = new QLineEdit(this);
    m_pEvents->setObjectName(QStringLiteral("eventsDataEdit"));
    m_pEventsLabel = new QLabel(QStringLiteral("Events Data:"), this);
    m_pEventsLabel->setObjectName(QStringLiteral("eventsDataLabel"));
    m_pEventsLabel->setBuddy(m_pEvents);
    m_pBrowse = new QPushButton(QStringLiteral("..."), this);
    m_pBrowse->setObjectName(QStringLiteral("browseButton"));
    m_pBrowse->setAccessibleName(QStringLiteral("Browse for Events Data file"));
    m_pBrowse->setMaximumWidth(32);
    dialogtips::SetToolTip(m_pBrowse, QStringLiteral("Browse for <b>Events Data</b> file"));
    grid->addWidget(m_pEventsLabel, 1, 0);
    grid->addWidget(m_pEvents, 1, 1);
    grid->addWidget(m_pBrowse, 1, 2);

    m_pCombined = new QCheckBox(this);
    m_pCombined->setObjectName(QStringLiteral("combinedFileCheck"));
    m_pCombined->setAccessibleName(QStringLiteral("Combined File"));
    dialogtips::SetToolTip(m_pCombined,
                           QStringLiteral("Indicates if Events and Appearance data\nis stored in the same file"));
    auto* combinedLabel = new QLabel(QStringLiteral("Combined File:"), this);
    combinedLabel->setObjectName(QStringLiteral("combinedFileLabel"));
    combinedLabel->setBuddy(m_pCombined);
    grid->addWidget(combinedLabel, 2, 0);
    grid->addWidget(m_pCombined, 2, 1);

    m_pReminders = new QCheckBox(QStringLiteral("Enabled"), this);
    m_pReminders->setObjectName(QStringLiteral("remindersEnabledCheck"));
    m_pReminders->setAccessibleName(QStringLiteral("Reminders Enabled"));
    dialogtips::SetToolTip(m_pReminders, QStringLiteral("Enable/disable all reminders"));
    auto* remindersLabel = new QLabel(QStringLiteral("Reminders:"), this);
    remindersLabel->setObjectName(QStringLiteral("remindersLabel"));
    remindersLabel->setBuddy(m_pReminders);
    grid->addWidget(remindersLabel, 3, 0);
    grid->addWidget(m_pReminders, 3, 1);
    grid->setColumnStretch(1, 1);

    auto* note = new QLabel(QStringLiteral("Note:\nThese property pages apply to the appearance and layout of the whole "
                                           "planner. Select the tab for the setiings that you want to change."),
                            this);
    note->setObjectName(QStringLiteral("noteLabel"));
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(16);
    layout->addWidget(note);
    layout->addStretch(1);

    // Ticking Combined File greys out the events name, its label and browse, because one file then
    // holds both kinds of data.
    connect(m_pCombined, &QCheckBox::toggled, this, &CDlgPlannerMain::UpdateEnabling);
    connect(m_pBrowse, &QPushButton::clicked, this, &CDlgPlannerMain::Browse);
}

void CDlgPlannerMain::OnActivate()
{
    const CPlannerProperties& p = m_State.planner;
    const QString config = QString::fromStdString(p.GetConfigPath());
    m_sEventsPath = QString::fromStdString(p.GetEventsFile());
    m_pFile->setText(FileNameOf(config));
    // The field shows the bare name, and the tooltip shows the path as stored, before expansion.
    dialogtips::SetToolTip(m_pFile, QString::fromStdString(p.GetStoredConfigPath()));
    m_pEvents->setText(FileNameOf(m_sEventsPath));
    dialogtips::SetToolTip(m_pEvents, QString::fromStdString(p.GetStoredEventsFile()));
    {
        // Blocks toggled so setting the box does not call UpdateEnabling early; it is called once
        // below, after every field is filled.
        const QSignalBlocker block(m_pCombined);
        m_pCombined->setChecked(p.m_bCombinedFile != 0);
    }
    m_pReminders->setChecked(p.m_bRemindersEnabled.load() != 0);
    UpdateEnabling();
}

void CDlgPlannerMain::UpdateEnabling()
{
    const bool separate = !m_pCombined->isChecked();
    m_pEvents->setEnabled(separate);
    m_pEventsLabel->setEnabled(separate);
    m_pBrowse->setEnabled(separate);
}

void CDlgPlannerMain::Browse()
{
    // Opens in the events file's folder, or in the configuration file's folder when no events path
    // is set yet.
    const QString start = FolderOf(m_sEventsPath, QString::fromStdString(m_State.planner.GetConfigPath()));
    const std::optional<QString> chosen = prompt::CPromptService::Instance().SaveFile(
        this, QStringLiteral("Events Data"), start,
        prompt::QtFilter(QStringLiteral("Events Files (*.dat)|*.dat|All Files (*.*)|*.*||")), QStringLiteral("dat"),
        false);
    // A cancelled or empty choice leaves the planner and the page unchanged.
    if (!chosen || chosen->isEmpty())
        return;
    QString path = *chosen;
    // Adds the default extension only when there is none: "/d/plan" becomes "/d/plan.dat", while
    // "/d/plan.txt" stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".dat");
    // Stores the escaped literal path, then reads it back expanded, so m_sEventsPath matches what
    // OnStore later compares against.
    m_State.planner.SetEventsFile(CXSysVar::EscapeLiteral(path.toStdString()));
    m_sEventsPath = QString::fromStdString(m_State.planner.GetEventsFile());
    m_pEvents->setText(FileNameOf(m_sEventsPath));
    dialogtips::SetToolTip(m_pEvents, QString::fromStdString(m_State.planner.GetStoredEventsFile()));
}

bool CDlgPlannerMain::OnStore()
{
    CPlannerProperties& p = m_State.planner;
    const QString config = QString::fromStdString(p.GetConfigPath());
    // A typed name replaces only the file name; the folder stays.
    const QString file = m_pFile->text().trimmed();
    // Writes only a name that differs from the current one, so an untouched field leaves the
    // stored path as it was. Example: config "/d/old.cfg" with "new.cfg" typed gives "/d/new.cfg".
    if (!file.isEmpty() && file != FileNameOf(config))
        p.SetConfigPath(CXSysVar::EscapeLiteral((FolderOf(config, QString()) + file).toStdString()));
    const QString events = m_pEvents->text().trimmed();
    // Separate events need a file: without one a save would write them
    // nowhere and they would be lost.
    if (!m_pCombined->isChecked() && events.isEmpty()) {
        (void)prompt::CPromptService::Instance().Message(
            this, QStringLiteral("Enter the name of the Events Data file, or tick Combined File"), prompt::Buttons::Ok,
            prompt::Icon::Warning);
        m_pEvents->setFocus();
        // False tells the sheet that storing failed, with focus on the empty events field.
        return false;
    }
    // The folder comes from the current events path, or from the configuration path (possibly just
    // updated above) when there is none.
    if (!events.isEmpty() && events != FileNameOf(m_sEventsPath))
        p.SetEventsFile(CXSysVar::EscapeLiteral(
            (FolderOf(m_sEventsPath, QString::fromStdString(p.GetConfigPath())) + events).toStdString()));
    p.m_bRemindersEnabled = m_pReminders->isChecked() ? 1 : 0;
    p.m_bCombinedFile = m_pCombined->isChecked() ? 1 : 0;
    // Refreshes the shown path, so the next store compares typed names against what the planner
    // now holds.
    m_sEventsPath = QString::fromStdString(p.GetEventsFile());
    return true;
}
