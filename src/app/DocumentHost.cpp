/*
 * Holds one open planner, made of its properties and its events, wired to each other and to the
 * shared system variables by MakePlanner. Open and NewFromPrototype build a fresh planner and put
 * it in place only once it is ready, so a failed read leaves the current planner as it was;
 * CloseAll drops it. OfferSave asks Yes, No or Cancel through the prompt service and, on Yes,
 * saves to a database or to a configuration file depending on the path. m_bModified records
 * unsaved changes and is cleared by a good save, a close or an open.
 */
#include "app/DocumentHost.h"

#include "dialogs/PromptService.h"
#include "foundation/Log.h"
#include "foundation/XFile.h"

#include <QFileInfo>

CPlannerDocumentHost::CPlannerDocumentHost(CXSysVar& vars, QWidget* promptParent)
    : m_vars(vars), m_pPromptParent(promptParent)
{
}

CPlannerDocumentHost::~CPlannerDocumentHost() = default;

std::unique_ptr<CPlannerDocumentHost::OpenPlanner> CPlannerDocumentHost::MakePlanner()
{
    // The properties and the events point at each other and at m_vars; the planner lives on the
    // heap, so those pointers stay valid when the unique_ptr is moved.
    auto planner = std::make_unique<OpenPlanner>();
    planner->props.SetSysVar(&m_vars);
    planner->props.SetPlannerData(&planner->data);
    planner->data.SetOwner(&planner->props);
    return planner;
}

IDocumentHost::SaveAnswer CPlannerDocumentHost::OfferSave()
{
    // Nothing unsaved: the answer is No and no prompt is shown.
    if (!IsModified())
        return SaveAnswer::No;
    const QString name = QFileInfo(QString::fromStdString(m_sPathName)).fileName();
    const prompt::Answer answer = prompt::CPromptService::Instance().Message(
        m_pPromptParent, QStringLiteral("Save changes to %1?").arg(name), prompt::Buttons::YesNoCancel,
        prompt::Icon::Question);
    if (answer == prompt::Answer::No)
        return SaveAnswer::No;
    // Any answer other than Yes or No, such as Cancel or a dismissed prompt, counts as Cancel.
    if (answer != prompt::Answer::Yes)
        return SaveAnswer::Cancel;

    CPlannerProperties& props = m_planner->props;
    // The path goes through CXSysVar::EscapeLiteral before it reaches the save functions, as it
    // does in Open and NewFromPrototype.
    const std::string target = CXSysVar::EscapeLiteral(m_sPathName);
    // Cleared first, so an empty LastError after a failure means the save gave no reason and the
    // path itself is reported.
    CXFile::ClearLastError();
    bool saved = false;
    if (CPlannerProperties::IsDatabasePath(m_sPathName))
        saved = props.SaveDatabase(target, CPlannerProperties::NeedsNewDatabase(m_sPathName));
    else
        saved = props.SaveConfig(target);
    if (!saved) {
        const std::string why = CXFile::LastError().empty() ? m_sPathName : CXFile::LastError();
        CLog::Instance().Write("Error: cannot save %s\n", why.c_str());
        (void)prompt::CPromptService::Instance().Message(
            m_pPromptParent, QStringLiteral("Cannot save the planner %1").arg(QString::fromStdString(why)),
            prompt::Buttons::Ok, prompt::Icon::Error);
        // The modified flag stays set, so the changes are still offered the next time.
        return SaveAnswer::Cancel;
    }
    // Cleared only after the save succeeded.
    m_bModified = false;
    return SaveAnswer::Yes;
}

void CPlannerDocumentHost::CloseAll()
{
    m_planner.reset();
    m_sPathName.clear();
    m_bModified = false;
}

bool CPlannerDocumentHost::Open(const std::string& path, std::string& error)
{
    // Built apart and read first; on failure m_planner, the path and the flag keep the planner
    // that was open.
    auto planner = MakePlanner();
    CXFile::ClearLastError();
    if (!planner->props.Read(CXSysVar::EscapeLiteral(path))) {
        // Example: reading "work.tpl" that sets no error gives "'work.tpl': not a planner file".
        error = CXFile::LastError().empty() ? "'" + path + "': not a planner file" : CXFile::LastError();
        return false;
    }
    m_planner = std::move(planner);
    m_sPathName = path;
    m_bModified = false;
    return true;
}

void CPlannerDocumentHost::NewFromPrototype(const CPlannerProperties& prototype, const std::string& pathName,
                                            const std::string& eventsPath)
{
    auto planner = MakePlanner();
    planner->props.Assign(prototype);
    planner->props.SetConfigPath(CXSysVar::EscapeLiteral(pathName));
    // With an empty eventsPath the prototype's own events file is kept.
    if (!eventsPath.empty())
        planner->props.SetEventsFile(CXSysVar::EscapeLiteral(eventsPath));
    m_planner = std::move(planner);
    m_sPathName = pathName;
    // Marked modified because the new planner is not on disk yet.
    m_bModified = true;
}

std::vector<std::string> CPlannerDocumentHost::ViewNames() const
{
    std::vector<std::string> names;
    // With no planner open the list is empty.
    if (!m_planner)
        return names;
    const CPlannerProperties& props = m_planner->props;
    // A view number for which GetView returns null adds no name, so the list can be shorter than
    // GetViewCount.
    for (int i = 0; i < props.GetViewCount(); ++i)
        if (const CPlannerSet* view = props.GetView(i))
            names.push_back(view->GetName());
    return names;
}
