/*
 * Hosts tabbed pages that load on first entry and store when left and on OK. m_iShown holds the
 * entered page and stays -1 until the dialog is first shown; after that, showEvent or a tab change
 * calls Enter, which loads and activates the page. m_bSwitching marks tab changes the sheet makes
 * itself, so OnTabChanged ignores them both while pages are added and when a refused store puts
 * the old tab back. accept stores only the shown page, then runs the apply callback.
 */
#include "dialogs/PlannerPropertySheet.h"

#include "dialogs/HelpHook.h"

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

CPlannerPropertyPage::CPlannerPropertyPage(const QString& caption, int helpTopic, QWidget* parent)
    : QWidget(parent), m_sCaption(caption), m_iHelpTopic(helpTopic)
{
}

void CPlannerPropertyPage::Load()
{
    // The flag is set before OnLoad runs, so a Load reached again from inside OnLoad does not fill
    // the controls twice.
    if (m_bLoaded)
        return;
    m_bLoaded = true;
    OnLoad();
}

CPlannerPropertySheet::CPlannerPropertySheet(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("pageTabs"));
    m_pTabs->setAccessibleName(QStringLiteral("Pages"));

    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_pButtons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    m_pButtons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    m_pButtons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("helpButton"));
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pButtons, &QDialogButtonBox::helpRequested, this, &CPlannerPropertySheet::ShowHelp);

    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    help->setObjectName(QStringLiteral("helpShortcut"));
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &CPlannerPropertySheet::ShowHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(m_pButtons);

    connect(m_pTabs, &QTabWidget::currentChanged, this, &CPlannerPropertySheet::OnTabChanged);
}

void CPlannerPropertySheet::AddPage(CPlannerPropertyPage* page)
{
    m_Pages.append(page);
    m_bSwitching = true; // the first tab added becomes current; nothing is shown yet
    m_pTabs->addTab(page, page->Caption());
    m_bSwitching = false;
}

int CPlannerPropertySheet::ActiveIndex() const
{
    // Before the first show no page has been entered, so the tab widget's current tab stands in
    // for the active one.
    return m_iShown >= 0 ? m_iShown : m_pTabs->currentIndex();
}

CPlannerPropertyPage* CPlannerPropertySheet::ActivePage() const
{
    return Page(ActiveIndex());
}

bool CPlannerPropertySheet::SetActivePage(int i)
{
    if (i < 0 || i >= m_Pages.size())
        return false;
    if (m_iShown < 0) {
        // Not shown yet: the page becomes the first one entered.
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(i);
        m_bSwitching = false;
        // Entered at once only if already visible; otherwise showEvent enters the current tab.
        if (isVisible())
            Enter(i);
        return true;
    }
    m_pTabs->setCurrentIndex(i);
    // Once shown, the change goes through OnTabChanged, which may refuse; true only when the
    // requested page ended up entered.
    return m_iShown == i;
}

void CPlannerPropertySheet::Enter(int index)
{
    m_iShown = index;
    CPlannerPropertyPage* page = Page(index);
    if (page == nullptr)
        return;
    page->Load();
    page->Activate();
}

void CPlannerPropertySheet::OnTabChanged(int index)
{
    // Skips changes made by the sheet itself and re-selection of the page already entered.
    if (m_bSwitching || index == m_iShown)
        return;
    if (m_iShown < 0) {
        // With nothing entered there is no page to store; an invisible sheet leaves the entry to
        // showEvent.
        if (isVisible())
            Enter(index);
        return;
    }
    CPlannerPropertyPage* left = Page(m_iShown);
    // A loaded page that refuses to store is put back in view with switching set, so this handler
    // does not run again and the target page is never entered.
    if (left != nullptr && left->IsLoaded() && !left->Store()) {
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(m_iShown);
        m_bSwitching = false;
        return;
    }
    Enter(index);
}

void CPlannerPropertySheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show enters a page; a later show after a hide keeps m_iShown and enters
    // nothing.
    if (m_iShown < 0)
        Enter(m_pTabs->currentIndex());
}

void CPlannerPropertySheet::ShowHelp()
{
    if (CPlannerPropertyPage* page = ActivePage())
        (void)help::ShowHelp(page->HelpTopic());
}

void CPlannerPropertySheet::accept()
{
    // The shown page is read first, so a value it refuses keeps it in view;
    // the others were read when they were left.
    if (CPlannerPropertyPage* shown = Page(m_iShown); shown != nullptr && shown->IsLoaded() && !shown->Store())
        return;
    // Runs only after the shown page stored; a false result keeps the dialog open with that page
    // in view.
    if (m_Apply && !m_Apply())
        return;
    QDialog::accept();
}
