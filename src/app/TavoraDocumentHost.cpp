/*
 * Connects a CTavoraDoc to the program's IDocumentHost interface. The constructor gives the
 * document the window hooks, the dialogs and, in a widget application only, a progress dialog; the
 * destructor takes them back. m_bOpen gates most of the interface: while it is false, the name
 * lists are empty, commands are refused and the main timer merges no import. Open and
 * NewFromPrototype set the flag and CloseAll clears it after resetting the document. Closing
 * questions go through the document's SaveModified; Save As picks a path through the prompt
 * service, saves there, and only then renames the document.
 */
#include "app/TavoraDocumentHost.h"

#include "app/CommandIds.h"
#include "app/DlgProgress.h"
#include "app/TavoraView.h"
#include "dialogs/PromptService.h"
#include "foundation/Log.h"
#include "foundation/XSysVar.h"

#include <QApplication>

#include <mutex>

// The document keeps a pointer to vars. The dialogs receive the document's events data so the
// sheets they open work on the same events the document saves.
CTavoraDocumentHost::CTavoraDocumentHost(CXSysVar& vars) : m_Doc(&vars)
{
    m_Doc.SetHost(&m_Host);
    m_Doc.SetDialogs(&m_Dialogs);
    m_Dialogs.SetEvents(&m_Doc.GetData());
    // Without widgets (a console run) the document waits for its worker
    // without a window.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        m_pProgress = std::make_unique<CDlgProgress>();
        m_Doc.SetProgressWindow(m_pProgress.get());
    }
}

// The destructor body runs before any member is destroyed. m_Doc is declared last, so it is
// destroyed first, and by then it already holds no hooks, dialogs or progress window.
CTavoraDocumentHost::~CTavoraDocumentHost()
{
    m_Doc.SetHost(nullptr);
    m_Doc.SetDialogs(nullptr);
    m_Doc.SetProgressWindow(nullptr);
}

// Unmodified means nothing to save, so No. When SaveModified returns true, the document's modified
// state tells the two remaining answers apart: still modified means the user chose No, clean means
// the save ran.
IDocumentHost::SaveAnswer CTavoraDocumentHost::OfferSave()
{
    if (!IsModified())
        return SaveAnswer::No;
    // False: Cancel, or Yes with a save that failed (it said why).
    if (!m_Doc.SaveModified())
        return SaveAnswer::Cancel;
    return m_Doc.IsModified() ? SaveAnswer::No : SaveAnswer::Yes;
}

// The document is reset to a new empty one and the result is ignored. m_bOpen then turns the
// host's queries and commands off until the next Open or NewFromPrototype.
void CTavoraDocumentHost::CloseAll()
{
    (void)m_Doc.OnNewDocument();
    m_bOpen = false;
    if (m_Host.m_fnTitlesChanged)
        m_Host.m_fnTitlesChanged();
}

// On failure the worker's error text, or a fallback, is placed after the quoted path. For example,
// an empty error text gives "'a.tv': the planner could not be read".
bool CTavoraDocumentHost::Open(const std::string& path, std::string& error)
{
    if (!m_Doc.OnOpenDocument(path)) {
        const std::string why = m_Doc.GetWorker().ErrorText();
        error = "'" + path + "': " + (why.empty() ? std::string("the planner could not be read") : why);
        return false;
    }
    m_bOpen = true;
    return true;
}

void CTavoraDocumentHost::NewFromPrototype(const CPlannerProperties& prototype, const std::string& pathName,
                                           const std::string& eventsPath)
{
    (void)m_Doc.OnNewDocument();
    {
        // The events data's lock is held across the assignment and the event transfer, so nothing
        // that locks the events sees a half-built planner.
        std::lock_guard<std::recursive_mutex> lock(m_Doc.GetData().GetLock());
        CPlannerProperties& planner = m_Doc.GetPlanner();
        planner.Assign(prototype);
        // The wizard may have read an existing events file, or a template's
        // actions loaded events: the new planner keeps them, so its first
        // save does not write an empty list over that file.
        if (CPlannerData* events = prototype.GetPlannerData())
            m_Doc.GetData().TakeEventsFrom(*events);
        planner.SetConfigPath(CXSysVar::EscapeLiteral(pathName));
        if (!eventsPath.empty())
            planner.SetEventsFile(CXSysVar::EscapeLiteral(eventsPath));
    }
    // The new planner counts as modified so that closing it offers a save. SetPathName then adds
    // the path to the recent list.
    m_Doc.GetHistory().SetModifiedMark();
    m_bOpen = true;
    m_Doc.SetPathName(pathName, true);
}

std::vector<std::string> CTavoraDocumentHost::ViewNames() const
{
    std::vector<std::string> names;
    if (!m_bOpen)
        return names;
    const CPlannerProperties& planner = m_Doc.GetPlanner();
    for (int i = 0; i < planner.GetViewCount(); ++i)
        if (const CPlannerSet* view = planner.GetView(i))
            names.push_back(view->GetName());
    return names;
}

void CTavoraDocumentHost::Refresh()
{
    m_Doc.UpdateAllViews(doc::HINT_REDRAW);
}

// Save As is handled here because the document's command table does not take it. Any other command
// that is off is swallowed with true, so no other handler runs it.
bool CTavoraDocumentHost::OnCommand(int id)
{
    if (!m_bOpen)
        return false;
    if (id == cmd::FileSaveAs) {
        (void)SaveAs();
        return true;
    }
    // A command that is off does nothing, as its greyed menu entry says.
    if (!m_Doc.IsCommandEnabled(id))
        return true;
    return m_Doc.OnCommand(id);
}

bool CTavoraDocumentHost::IsCommandEnabled(int id) const
{
    return m_bOpen && m_Doc.IsCommandEnabled(id);
}

// False for an id the document does not handle, so another handler can set that command's state.
bool CTavoraDocumentHost::OnUpdateCommand(int id, frame::CCommandState& state) const
{
    if (id == cmd::FileSaveAs) {
        state.m_bEnabled = m_bOpen;
        return true;
    }
    if (!CTavoraDoc::HandlesCommand(id))
        return false;
    state.m_bEnabled = m_bOpen && m_Doc.IsCommandEnabled(id);
    return true;
}

// The document is renamed only after the save succeeds. A cancelled chooser, an empty name or a
// failed save leaves the old path in place.
bool CTavoraDocumentHost::SaveAs()
{
    const QString start = QString::fromStdString(m_Doc.GetPathName());
    const auto chosen = prompt::CPromptService::Instance().SaveFile(
        nullptr, QStringLiteral("Save As"), start,
        prompt::QtFilter(QStringLiteral("Planners (*.tv;*.ini;*.mdb)|*.tv;*.ini;*.mdb||")), QStringLiteral("tv"));
    if (!chosen || chosen->isEmpty())
        return false;
    const std::string path = chosen->toStdString();
    if (!m_Doc.OnSaveDocument(path))
        return false;
    m_Doc.SetPathName(path, true);
    return true;
}

// Null entries in a list are skipped, so positions in the returned names can differ from positions
// in the planner's lists. QuickView uses the view's own category list.
std::vector<std::string> CTavoraDocumentHost::MenuNames(frame::DynamicMenu menu) const
{
    std::vector<std::string> names;
    if (!m_bOpen)
        return names;
    const CPlannerProperties& planner = m_Doc.GetPlanner();
    auto take = [&names](const auto& list) {
        for (int i = 0; i < list.GetSize(); ++i)
            if (list[i] != nullptr)
                names.push_back(list[i]->GetName());
    };
    switch (menu) {
    case frame::DynamicMenu::Theme: take(planner.m_ThemeList); break;
    case frame::DynamicMenu::Layout: take(planner.m_LayoutList); break;
    case frame::DynamicMenu::LayerSet: take(planner.m_ProfileList); break;
    case frame::DynamicMenu::QuickView: names = CTavoraView::QuickViewCategories(planner); break;
    }
    return names;
}

bool CTavoraDocumentHost::TakeDayChanged()
{
    return m_bOpen && m_Doc.GetData().TakeDayChanged();
}

void CTavoraDocumentHost::UpdateViews(int hint)
{
    m_Doc.UpdateAllViews(hint);
}

// GetHistory has no const overload, so the const method casts to reach the change count.
uint64_t CTavoraDocumentHost::ChangeCount() const
{
    return const_cast<CTavoraDoc&>(m_Doc).GetHistory().ChangeCount();
}

void CTavoraDocumentHost::OnMainTimer()
{
    // An import may finish after its planner was closed: nothing to merge into.
    if (m_bOpen)
        (void)m_Doc.MergeFinishedImport();
}
