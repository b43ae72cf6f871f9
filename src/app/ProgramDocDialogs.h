#pragma once
// The program's side of the document: the frame services it calls (titles,
// recent files, pending messages) and the sheets and dialogs it opens.

#include "app/DocInterfaces.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

class CProgramDocHost : public doc::IDocHost
{
public:
    void RenumberTitles() override;
    void AddToRecentFiles(const std::string& path) override;
    void DispatchMessages() override;
    doc::IDocView* ActiveView() const override { return m_fnActiveView ? m_fnActiveView() : nullptr; }
    void OpenViewWindow() override
    {
        if (m_fnOpenViewWindow)
            m_fnOpenViewWindow();
    }
    void CloseViewWindow(doc::IDocView* view) override
    {
        if (m_fnCloseViewWindow)
            m_fnCloseViewWindow(view);
    }
    void ActivateWindow(doc::IDocView* view) override
    {
        if (m_fnActivateWindow)
            m_fnActivateWindow(view);
    }
    bool IsRemindersWindowOpen() const override { return m_fnRemindersOpen && m_fnRemindersOpen(); }
    bool IsModalDialogOpen() const override;

    // Set by the application: the frame shows the title anew, the recent
    // list takes a file; the main frame's child windows.
    std::function<void()> m_fnTitlesChanged;
    std::function<void(const std::string&)> m_fnAddToRecent;
    std::function<doc::IDocView*()> m_fnActiveView;
    std::function<void()> m_fnOpenViewWindow;
    std::function<void(doc::IDocView*)> m_fnCloseViewWindow;
    std::function<void(doc::IDocView*)> m_fnActivateWindow;
    std::function<bool()> m_fnRemindersOpen;
};

class CProgramDocDialogs : public doc::IDocDialogs
{
public:
    void SetParent(QWidget* parent) { m_pParent = parent; }

    // The event sheet on the document's copies; the document writes back
    // under the events lock only what the sheet changed.
    bool EditEvent(CPlannerAppointment& event, CPlannerProperties& planner, int page,
                   const std::string& caption) override;
    // The planner properties sheet on the document's copy of the planner;
    // the document takes the copy back on OK.
    bool EditProperties(CPlannerProperties& planner, int page, int themeValue1, int themeValue2) override;
    // The document's events, which the sheet's Rebuild reads; without them
    // the rebuild is queued and runs when the document takes the copy.
    void SetEvents(const CPlannerData* events) { m_pEvents = events; }
    bool Search(CPlannerData& events, CPlannerProperties& planner) override;
    bool ChooseHolidays(CHolidayFile& table, std::string& country) override;
    bool ImportWizard(std::string& file, int& mode) override;
    bool WaitForTransfer(const std::function<bool()>& busy) override;

    // Runs the import wizard and the transfer window modally (default:
    // exec()); tests answer in their place.
    std::function<int(QDialog&)> m_fnRunDialog;

private:
    int Run(QDialog& dialog);

    QPointer<QWidget> m_pParent;
    const CPlannerData* m_pEvents = nullptr;
};
