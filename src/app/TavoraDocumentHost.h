#pragma once
// The open planner of the program: a CTavoraDoc wired to the program's
// windows. Loads and saves go through the document's storage worker behind
// the progress window; its commands come from the main frame's menus.

#include "app/DocumentHost.h"
#include "app/ProgramDocDialogs.h"
#include "app/TavoraDoc.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDlgProgress;

class CTavoraDocumentHost : public IDocumentHost
{
public:
    // vars: the application's variable table; it must outlive the host.
    explicit CTavoraDocumentHost(CXSysVar& vars);
    ~CTavoraDocumentHost() override;

    // Parent of the sheets and dialogs the document opens.
    void SetDialogParent(QWidget* parent) { m_Dialogs.SetParent(parent); }
    // Called when the document's title may have changed (saved, renamed,
    // modified) and when it adds a file to the recent list.
    void SetTitlesChanged(std::function<void()> fn) { m_Host.m_fnTitlesChanged = std::move(fn); }
    void SetAddToRecent(std::function<void(const std::string&)> fn) { m_Host.m_fnAddToRecent = std::move(fn); }

    bool IsOpen() const override { return m_bOpen; }
    bool IsModified() const override { return m_bOpen && m_Doc.IsModified(); }
    SaveAnswer OfferSave() override;
    void CloseAll() override;
    bool Open(const std::string& path, std::string& error) override;
    void NewFromPrototype(const CPlannerProperties& prototype, const std::string& pathName,
                          const std::string& eventsPath) override;
    std::string PathName() const override { return m_bOpen ? m_Doc.GetPathName() : std::string(); }
    std::vector<std::string> ViewNames() const override;
    void Refresh() override;
    // The document told the user why a planner did not open.
    bool ReportsOpenErrors() const override { return true; }
    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    bool OnUpdateCommand(int id, frame::CCommandState& state) const override;
    void OnMainTimer() override;
    CTavoraDoc* Document() override { return &m_Doc; }
    std::vector<std::string> MenuNames(frame::DynamicMenu menu) const override;
    bool TakeDayChanged() override;
    void UpdateViews(int hint) override;
    bool NeedsAutoSave() const override { return m_bOpen && m_Doc.NeedsAutoSave(); }
    uint64_t ChangeCount() const override;
    bool IsAutoSavePending() const override { return m_Doc.IsAutoSavePending(); }
    void SetAutoSavePending(bool pending) override { m_Doc.SetAutoSavePending(pending); }
    // File > Save As: a new name from the file chooser, then the save there.
    bool SaveAs();

    CTavoraDoc& Doc() { return m_Doc; }
    CProgramDocHost& WindowHooks() { return m_Host; }
    CProgramDocDialogs& Dialogs() { return m_Dialogs; }

private:
    CProgramDocHost m_Host;
    CProgramDocDialogs m_Dialogs;
    std::unique_ptr<CDlgProgress> m_pProgress;
    CTavoraDoc m_Doc;
    bool m_bOpen = false;
};
