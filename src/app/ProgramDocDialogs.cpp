/*
 * Connects the document to the program's windows. CProgramDocHost passes title and recent-file
 * notices to callbacks that may be unset and reports whether a modal dialog is up.
 * CProgramDocDialogs opens the event, properties, search, holiday, import and transfer dialogs,
 * each parented to m_pParent. The import and transfer dialogs go through Run, so a set
 * m_fnRunDialog takes the place of exec for them.
 */
#include "app/ProgramDocDialogs.h"

#include "app/DlgImportWizard.h"
#include "app/DlgOutlookTransfer.h"
#include "dialogs/DlgSearch.h"
#include "dialogs/EventSheet.h"
#include "dialogs/PropertiesSheet.h"
#include "foundation/Log.h"
#include "holidays/DlgAddHolidays.h"

#include <QApplication>
#include <QCoreApplication>

void CProgramDocHost::RenumberTitles()
{
    if (m_fnTitlesChanged)
        m_fnTitlesChanged();
}

void CProgramDocHost::AddToRecentFiles(const std::string& path)
{
    if (m_fnAddToRecent)
        m_fnAddToRecent(path);
}

bool CProgramDocHost::IsModalDialogOpen() const
{
    // Any modal widget of the application counts, not only the dialogs opened here.
    return QApplication::activeModalWidget() != nullptr;
}

void CProgramDocHost::DispatchMessages()
{
    // Clicks and keys wait until the load or save is done: an edit made
    // during a reload would be dropped with the planner it went into.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool CProgramDocDialogs::EditEvent(CPlannerAppointment& event, CPlannerProperties& planner, int page,
                                   const std::string& caption)
{
    return eventsheet::EditEventCopy(m_pParent, planner, event, page, QString::fromStdString(caption));
}

bool CProgramDocDialogs::EditProperties(CPlannerProperties& planner, int page, int themeValue1, int themeValue2)
{
    return propsheet::EditProperties(m_pParent, planner, page, themeValue1, themeValue2, m_pEvents);
}

bool CProgramDocDialogs::Search(CPlannerData& events, CPlannerProperties& planner)
{
    return search::RunSearch(m_pParent, planner, events);
}

bool CProgramDocDialogs::ChooseHolidays(CHolidayFile& table, std::string& country)
{
    return CDlgAddHolidays::Choose(m_pParent, table, country);
}

int CProgramDocDialogs::Run(QDialog& dialog)
{
    return m_fnRunDialog ? m_fnRunDialog(dialog) : dialog.exec();
}

bool CProgramDocDialogs::ImportWizard(std::string& file, int& mode)
{
    CDlgImportWizard wizard(file, m_pParent);
    // Cancelling, or accepting the wizard with an empty file, leaves file and mode untouched and
    // returns false.
    if (Run(wizard) != QDialog::Accepted || wizard.GetFile().empty())
        return false;
    file = wizard.GetFile();
    mode = wizard.GetMode();
    return true;
}

bool CProgramDocDialogs::WaitForTransfer(const std::function<bool()>& busy)
{
    CDlgOutlookTransfer transfer(busy, m_pParent);
    // Only an accepted dialog gives true; the busy callback is handed to the dialog as it is.
    return Run(transfer) == QDialog::Accepted;
}
