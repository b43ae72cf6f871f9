/*
 * A one-page wizard collects a planner file name, a template and an optional separate events file;
 * RunWizard then turns the result into a new planner on the prototype. The page reads and writes
 * the selected entry of a CPlannerTemplate that it shares with RunWizard. Choosing a template,
 * typing a name and finishing each update that entry's config or data path, and
 * m_nSelectedTemplate records the choice. Once the wizard is accepted, RunWizard reads the
 * template file again and carries over the entry's two paths. It then settles an existing separate
 * events file with the user, and only after that clears the planner data and builds the planner
 * from the template.
 */
#include "dialogs/NewPlannerWizard.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogFlags.h"
#include "dialogs/DialogParts.h"
#include "dialogs/HelpHook.h"
#include "dialogs/PictureFrame.h"
#include "dialogs/PromptService.h"
#include "foundation/XFile.h"
#include "foundation/XSysVar.h"
#include "foundation/XSystem.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"
#include "planner/PlannerTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

prompt::CPromptService& Prompts()
{
    return prompt::CPromptService::Instance();
}

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// "/data/work.dat" gives "/data/". A path with no slash gives an empty text, which Browse then
// passes as the start folder.
QString FolderOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? path.left(slash + 1) : QString();
}

std::string Expand(const CPlannerTemplate& t, const std::string& path)
{
    return t.ExpandPath(path);
}

} // namespace

// --- the page ---

CDlgNewPlanner1::CDlgNewPlanner1(CPlannerTemplate& templates, QWidget* parent)
    : QWizardPage(parent), m_Templates(templates)
{
    setObjectName(QStringLiteral("DlgNewPlanner1"));

    auto* title = new QLabel(QStringLiteral("New Planner"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(24);
    titleFont.setWeight(QFont::ExtraBold);
    title->setFont(titleFont);
    auto* text = new QLabel(
        QStringLiteral("Enter a name for the new Planner and select a template from which to create it:"), this);
    text->setObjectName(QStringLiteral("introLabel"));
    text->setWordWrap(true);
    auto* banner = new CPictureFrame("Images/Banner2.jpg", QSize(110, 220), this);
    banner->setObjectName(QStringLiteral("bannerPicture"));
    banner->setAccessibleName(QStringLiteral("New Planner"));

    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("nameEdit"));
    auto* nameLabel = new QLabel(QStringLiteral("Name:"), this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    nameLabel->setBuddy(m_pName);
    m_pEvents = new QLineEdit(this);
    m_pEvents->setObjectName(QStringLiteral("eventsDataEdit"));
    // The events path changes only through Browse, so its box is read-only.
    m_pEvents->setReadOnly(true);
    m_pEventsLabel = new QLabel(QStringLiteral("Events Data:"), this);
    m_pEventsLabel->setObjectName(QStringLiteral("eventsDataLabel"));
    m_pEventsLabel->setBuddy(m_pEvents);
    m_pBrowse = new QPushButton(QStringLiteral("..."), this);
    m_pBrowse->setObjectName(QStringLiteral("browseButton"));
    m_pBrowse->setAccessibleName(QStringLiteral("Select or create a different Events Data file"));
    m_pBrowse->setMaximumWidth(32);
    dialogtips::SetToolTip(m_pBrowse, QStringLiteral("Select/Create a different <b>Events Data</b> file<br><center><font "
                                                     "color=red><small><b>(Normally the same file is "
                                                     "used)</b></small></font>"));
    m_pCombined = new QCheckBox(this);
    m_pCombined->setObjectName(QStringLiteral("combinedFileCheck"));
    m_pCombined->setAccessibleName(QStringLiteral("Combined File"));
    // Combined starts checked, so the events box, its label and the browse button are disabled
    // once initializePage runs UpdateEnabling.
    m_pCombined->setChecked(true);
    auto* combinedLabel = new QLabel(QStringLiteral("Combined File:"), this);
    combinedLabel->setObjectName(QStringLiteral("combinedFileLabel"));
    combinedLabel->setBuddy(m_pCombined);
    m_pTemplate = new QComboBox(this);
    m_pTemplate->setObjectName(QStringLiteral("templateCombo"));
    dialogtips::SetToolTip(m_pTemplate, QStringLiteral("The available planner templates"));
    auto* templateLabel = new QLabel(QStringLiteral("Template:"), this);
    templateLabel->setObjectName(QStringLiteral("templateLabel"));
    templateLabel->setBuddy(m_pTemplate);
    m_pDescription = new QLabel(this);
    m_pDescription->setObjectName(QStringLiteral("descriptionLabel"));
    m_pDescription->setAccessibleName(QStringLiteral("Description"));
    m_pDescription->setTextFormat(Qt::RichText);
    m_pDescription->setWordWrap(true);
    m_pDescription->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_pDescription->setMinimumHeight(90);
    m_pDescription->setFrameShape(QFrame::StyledPanel);
    auto* note = new QLabel(
        QStringLiteral("All the settings defined by the template can be changed after the Planner has been created."),
        this);
    note->setObjectName(QStringLiteral("noteLabel"));
    note->setWordWrap(true);

    // The name in row 0 and the template in row 3 span the two right columns. Row 1 puts the
    // browse button in the third column beside the events box, and column 1 takes the spare width.
    auto* grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_pName, 0, 1, 1, 2);
    grid->addWidget(m_pEventsLabel, 1, 0);
    grid->addWidget(m_pEvents, 1, 1);
    grid->addWidget(m_pBrowse, 1, 2);
    grid->addWidget(combinedLabel, 2, 0);
    grid->addWidget(m_pCombined, 2, 1);
    grid->addWidget(templateLabel, 3, 0);
    grid->addWidget(m_pTemplate, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(title);
    right->addWidget(text);
    right->addLayout(grid);
    right->addWidget(m_pDescription, 1);
    right->addWidget(note);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(banner, 0, Qt::AlignTop);
    layout->addLayout(right, 1);

    // activated fires only on a user's choice, not on setCurrentIndex. editingFinished commits a
    // typed name.
    connect(m_pTemplate, qOverload<int>(&QComboBox::activated), this, &CDlgNewPlanner1::ChooseTemplate);
    connect(m_pName, &QLineEdit::editingFinished, this, &CDlgNewPlanner1::TakeName);
    connect(m_pCombined, &QCheckBox::toggled, this, &CDlgNewPlanner1::UpdateEnabling);
    connect(m_pBrowse, &QPushButton::clicked, this, &CDlgNewPlanner1::Browse);
    help::InstallHelpKey(this, kHelpTopic);
}

bool CDlgNewPlanner1::Combined() const
{
    return m_pCombined->isChecked();
}

void CDlgNewPlanner1::initializePage()
{
    {
        // The list is rebuilt each time the page is shown, with signals blocked so that clearing
        // and adding items runs no handler.
        const QSignalBlocker block(m_pTemplate);
        m_pTemplate->clear();
        // Null entries still get an empty item, so combo indices match m_TemplateList positions;
        // ChooseTemplate relies on this.
        for (const CPlannerTemplateObject* entry : m_Templates.m_TemplateList)
            m_pTemplate->addItem(Q(entry != nullptr ? entry->m_sName : std::string()));
        m_pTemplate->setCurrentIndex(m_Templates.m_nSelectedTemplate);
    }
    ReadTemplate();
}

void CDlgNewPlanner1::ReadTemplate()
{
    CPlannerTemplateObject* entry = m_Templates.GetTemplateEntry(m_Templates.m_nSelectedTemplate);
    if (entry == nullptr) {
        m_sConfig.clear();
        m_sEvents.clear();
        m_pDescription->clear();
    } else {
        // A new planner never takes the name of a file that exists.
        entry->SetConfigFile(Expand(m_Templates, entry->m_sConfigFile));
        // m_sConfig is read back from the entry after SetConfigFile, so the page shows the path
        // the entry ended up with rather than the template's own.
        m_sConfig = Q(Expand(m_Templates, entry->m_sConfigFile));
        m_sEvents = Q(Expand(m_Templates, entry->m_sDataFile));
        // The name and the description are both HTML-escaped because the label shows rich text.
        // Line breaks become "<br>" so they survive.
        QString description = Q(entry->m_sDescription).toHtmlEscaped();
        description.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        m_pDescription->setText(QStringLiteral("<b><u>Description</u></b> (%1):<br>%2")
                                    .arg(Q(entry->m_sName).toHtmlEscaped(), description));
    }
    ShowPaths();
    UpdateEnabling();
}

void CDlgNewPlanner1::ShowPaths()
{
    // The boxes show only the file names; the full expanded paths go into their tool tips.
    m_pName->setText(QFileInfo(m_sConfig).fileName());
    dialogtips::SetToolTip(m_pName, m_sConfig);
    m_pEvents->setText(QFileInfo(m_sEvents).fileName());
    dialogtips::SetToolTip(m_pEvents, m_sEvents);
}

void CDlgNewPlanner1::UpdateEnabling()
{
    const bool separate = !m_pCombined->isChecked();
    m_pEvents->setEnabled(separate);
    m_pEventsLabel->setEnabled(separate);
    m_pBrowse->setEnabled(separate);
}

void CDlgNewPlanner1::ChooseTemplate(int index)
{
    // Indices outside the list, such as -1, are ignored, so no out-of-range selection is stored.
    if (index < 0 || index >= m_Templates.m_TemplateList.GetSize())
        return;
    m_Templates.m_nSelectedTemplate = index;
    ReadTemplate();
}

void CDlgNewPlanner1::TakeName()
{
    CPlannerTemplateObject* entry = m_Templates.GetTemplateEntry(m_Templates.m_nSelectedTemplate);
    const QString typed = m_pName->text().trimmed();
    // With no selected entry, an empty name, or the current file name typed again, the shown text
    // is just restored; blanks typed into the box are discarded.
    if (entry == nullptr || typed.isEmpty() || typed == QFileInfo(m_sConfig).fileName()) {
        ShowPaths();
        return;
    }
    // The typed text goes to the entry as it is. The display is then refreshed from the entry's
    // expanded path, not from the typed text.
    entry->SetConfigFile(typed.toStdString());
    m_sConfig = Q(Expand(m_Templates, entry->m_sConfigFile));
    ShowPaths();
}

void CDlgNewPlanner1::Browse()
{
    // The save dialog starts in the folder of the current events file.
    const std::optional<QString> chosen = Prompts().SaveFile(
        this, QStringLiteral("Events Data"), FolderOf(m_sEvents),
        prompt::QtFilter(QStringLiteral("Events Files (*.dat)|*.dat|All Files (*.*)|*.*||")), QStringLiteral("dat"),
        false);
    if (!chosen || chosen->isEmpty())
        return;
    QString path = *chosen;
    // A name with no suffix gets ".dat", so "work" becomes "work.dat". Only m_sEvents changes
    // here; the entry receives it in validatePage.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".dat");
    m_sEvents = path;
    ShowPaths();
}

bool CDlgNewPlanner1::validatePage()
{
    // TakeName runs first, so a name still being edited is taken even if editingFinished has not
    // fired before Finish.
    TakeName();
    CPlannerTemplateObject* entry = m_Templates.GetTemplateEntry(m_Templates.m_nSelectedTemplate);
    // With no selected template entry, Finish is refused and the wizard stays open.
    if (entry == nullptr)
        return false;
    entry->SetConfigFile(m_sConfig.toStdString());
    m_sConfig = Q(Expand(m_Templates, entry->m_sConfigFile));
    // The events path is passed through CXSysVar::EscapeLiteral, as RunWizard does with the paths
    // it hands to Read and Load.
    entry->SetDataFile(CXSysVar::EscapeLiteral(m_sEvents.toStdString()));
    return true;
}

// --- the sheet ---

CNewPlannerPropertySheet::CNewPlannerPropertySheet(CPlannerTemplate& templates, QWidget* parent) : QWizard(parent)
{
    setObjectName(QStringLiteral("NewPlannerPropertySheet"));
    setWindowTitle(QStringLiteral("Create New Planner"));
    setWizardStyle(QWizard::ClassicStyle);
    // The start page has no back button. The help button sends the page's topic to the help
    // handler.
    setOptions(QWizard::NoBackButtonOnStartPage | QWizard::HaveHelpButton);
    m_pPage = new CDlgNewPlanner1(templates, this);
    addPage(m_pPage);
    button(QWizard::FinishButton)->setObjectName(QStringLiteral("finishButton"));
    button(QWizard::CancelButton)->setObjectName(QStringLiteral("cancelButton"));
    button(QWizard::HelpButton)->setObjectName(QStringLiteral("helpButton"));
    connect(this, &QWizard::helpRequested, this, [] { (void)help::ShowHelp(CDlgNewPlanner1::kHelpTopic); });
    a11y::NameControls(this);
    // Grows the window to at least 600 by 420 pixels, keeping any larger size hint.
    resize(sizeHint().expandedTo(QSize(600, 420)));
}

// --- running it ---

namespace newplanner {

// Every return before the planner data is cleared leaves the prototype untouched.
bool RunWizard(QWidget* parent, CPlannerProperties& prototype)
{
    CXSysVar* vars = prototype.GetSysVar();
    const std::string file = CXSystem::FindDataFile(CPlannerTemplate::kTemplateFileName);
    CPlannerTemplate source;
    source.SetSysVar(vars);
    // The last error is cleared before reading, so a stale error from an earlier call is not shown
    // after a failed Read.
    CXFile::ClearLastError();
    if (file.empty() || !source.Read(CXSysVar::EscapeLiteral(file))) {
        // A missing template file is reported by its name; a failed read reports the file layer's
        // last error.
        const QString why = file.empty() ? QStringLiteral("%1 not found").arg(QLatin1String(CPlannerTemplate::kTemplateFileName))
                                         : Q(CXFile::LastError());
        (void)Prompts().Message(parent, QStringLiteral("Cannot read the planner templates: %1").arg(why),
                                prompt::Buttons::Ok, prompt::Icon::Error);
        return false;
    }
    CNewPlannerPropertySheet wizard(source, parent);
    // Anything but Accepted, such as Cancel, returns here with the prototype untouched.
    if (dialogparts::RunModal(wizard) != QDialog::Accepted)
        return false;
    const CDlgNewPlanner1& page = *wizard.Page();
    const bool combined = page.Combined();
    const int chosen = source.m_nSelectedTemplate;
    const CPlannerTemplateObject* picked = source.GetTemplateEntry(chosen);
    if (picked == nullptr)
        return false;
    // The entry is copied before source is read a second time. Only its config and data paths,
    // which the page set, are copied back into the re-read entry.
    const CPlannerTemplateObject entry(*picked);

    // The chosen template's own themes, layouts, categories and views.
    if (!source.Read(CXSysVar::EscapeLiteral(file)) || source.GetTemplateEntry(chosen) == nullptr) {
        (void)Prompts().Message(parent, QStringLiteral("Cannot read the planner templates: %1").arg(Q(CXFile::LastError())),
                                prompt::Buttons::Ok, prompt::Icon::Error);
        return false;
    }
    CPlannerTemplateObject* target = source.GetTemplateEntry(chosen);
    target->m_sConfigFile = entry.m_sConfigFile;
    target->m_sDataFile = entry.m_sDataFile;
    // The planner file is made unique again: it may have appeared since.
    target->SetConfigFile(source.ExpandPath(target->m_sConfigFile));

    // Separate events never overwrite a file: one that exists is read, or
    // the new planner gets an events file of its own.
    bool readEvents = false;
    if (!combined) {
        // Only the expanded data path is tested for existence, and an empty path is never asked
        // about.
        const std::string events = source.ExpandPath(target->m_sDataFile);
        if (!events.empty() && CXFile::FileExists(events)) {
            const prompt::Answer answer = Prompts().Message(
                parent,
                QStringLiteral("'%1' already exists\nDo you want to use the events it holds?\n(No: the new planner gets "
                               "an events file of its own)")
                    .arg(QFileInfo(Q(events)).fileName()),
                prompt::Buttons::YesNoCancel, prompt::Icon::Question);
            // Cancel returns false before the planner data is touched.
            if (answer == prompt::Answer::Cancel)
                return false;
            if (answer == prompt::Answer::Yes && prototype.GetPlannerData() != nullptr) {
                // Read aside first: a file that cannot be read makes no planner.
                CPlannerData trial;
                if (!trial.Load(CXSysVar::EscapeLiteral(events))) {
                    (void)Prompts().Message(parent,
                                            QStringLiteral("Cannot read '%1':\n%2").arg(Q(events), Q(CXFile::LastError())),
                                            prompt::Buttons::Ok, prompt::Icon::Error);
                    return false;
                }
                readEvents = true;
            } else {
                target->SetDataFile(
                    CXSysVar::EscapeLiteral(CPlannerTemplateObject::MakeUniqueFileName(events)));
            }
        }
    }

    CPlannerData* data = prototype.GetPlannerData();
    // The data is cleared before NewFromTemplate, so the new planner starts with no events.
    if (data != nullptr)
        data->Clear();
    prototype.NewFromTemplate(source, combined);
    if (!readEvents && data != nullptr && !combined && !source.GetActions().empty())
        data->Clear(); // a template's actions may have tried a file that is not this planner's
    // When the user chose to use the existing events and the template ran no actions, the
    // planner's data is loaded from the events path the new planner reports.
    if (readEvents && data != nullptr && source.GetActions().empty() &&
        !data->Load(CXSysVar::EscapeLiteral(prototype.GetEventsFile()))) {
        (void)Prompts().Message(parent,
                                QStringLiteral("Cannot read '%1':\n%2").arg(Q(prototype.GetEventsFile()), Q(CXFile::LastError())),
                                prompt::Buttons::Ok, prompt::Icon::Error);
        return false;
    }
    return true;
}

} // namespace newplanner
