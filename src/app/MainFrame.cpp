#include "app/MainFrame.h"

#include "app/CommandIds.h"
#include "dialogs/Accessibility.h"
#include "foundation/Log.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace {

QPalette OfficePalette(bool office2003)
{
    // 2003: the blue of its bars; XP: a quieter grey-blue.
    const QColor window = office2003 ? QColor(0xdd, 0xe7, 0xf6) : QColor(0xec, 0xe9, 0xe3);
    const QColor button = office2003 ? QColor(0xc4, 0xd7, 0xf2) : QColor(0xd8, 0xd5, 0xce);
    const QColor highlight = office2003 ? QColor(0xff, 0xc8, 0x6b) : QColor(0x31, 0x6a, 0xc5);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, window.lighter(104));
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, office2003 ? Qt::black : Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe1));
    p.setColor(QPalette::ToolTipText, Qt::black);
    return p;
}

QString Mnemonic(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("Tavora"));
    setAccessibleName(QStringLiteral("Tavora"));

    m_pFileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    m_pFileMenu->setObjectName(QStringLiteral("fileMenu"));
    AddCommand(m_pFileMenu, QStringLiteral("&New..."), cmd::FileNew, QStringLiteral("newAction"));
    AddCommand(m_pFileMenu, QStringLiteral("&Open..."), cmd::FileOpen, QStringLiteral("openAction"));
    AddDocCommand(m_pFileMenu, QStringLiteral("&Save"), cmd::FileSave, QStringLiteral("saveAction"));
    m_pFileMenu->addSeparator();
    AddCommand(m_pFileMenu, QStringLiteral("Print Set&up..."), cmd::FilePrintSetup, QStringLiteral("printSetupAction"));
    m_pRecentSeparator = m_pFileMenu->addSeparator();
    m_pRecentSeparator->setVisible(false);
    m_pFileMenu->addSeparator();
    m_pExit = AddCommand(m_pFileMenu, QStringLiteral("E&xit"), cmd::AppExit, QStringLiteral("exitAction"));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    AddDocCommand(edit, QStringLiteral("&Undo"), cmd::EditUndo, QStringLiteral("undoAction"),
                  QKeySequence(Qt::CTRL | Qt::Key_Z));
    AddDocCommand(edit, QStringLiteral("&Redo"), cmd::EditRedo, QStringLiteral("redoAction"),
                  QKeySequence(Qt::CTRL | Qt::Key_Y));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("viewMenu"));
    AddCommand(view, QStringLiteral("&Options"), cmd::ViewOptions, QStringLiteral("optionsAction"));
    QAction* tips =
        AddCommand(view, QStringLiteral("Dialog &Tool Tips"), cmd::ViewDialogToolTips, QStringLiteral("dialogToolTipsAction"));
    tips->setCheckable(true);
    QAction* reminders = AddCommand(view, QStringLiteral("&Reminders Window"), cmd::ViewReminders,
                                    QStringLiteral("remindersWindowAction"));
    reminders->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    reminders->setCheckable(true);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("toolsMenu"));
    AddCommand(tools, QStringLiteral("&Initial Settings"), cmd::ToolsInitialSettings,
               QStringLiteral("initialSettingsAction"));
    AddCommand(tools, QStringLiteral("Install &Icons"), cmd::ToolsInstallIcons, QStringLiteral("installIconsAction"));
    tools->addSeparator();
    AddDocCommand(tools, QStringLiteral("Import from &Outlook..."), cmd::ToolsImportOutlook,
                  QStringLiteral("importFromOutlookAction"));
    AddDocCommand(tools, QStringLiteral("Add &Holidays..."), cmd::ToolsAddHolidays, QStringLiteral("addHolidaysAction"),
                  QKeySequence(Qt::CTRL | Qt::Key_H));
    AddDocCommand(tools, QStringLiteral("Reset &Reminders"), cmd::ToolsResetReminders,
                  QStringLiteral("resetRemindersAction"));
    AddDocCommand(tools, QStringLiteral("&Clear ALL Events"), cmd::ToolsClearAllEvents,
                  QStringLiteral("clearAllEventsAction"));
    tools->addSeparator();
    AddDocCommand(tools, QStringLiteral("&Backup"), cmd::ToolsBackup, QStringLiteral("backupAction"));
    AddDocCommand(tools, QStringLiteral("R&estore..."), cmd::ToolsRestore, QStringLiteral("restoreAction"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    AddCommand(help, QStringLiteral("&Contents"), cmd::HelpContents, QStringLiteral("contentsAction"));
    AddCommand(help, QStringLiteral("&Readme"), cmd::HelpReadme, QStringLiteral("readmeAction"));
    help->addSeparator();
    AddCommand(help, QStringLiteral("&About..."), cmd::AppAbout, QStringLiteral("aboutAction"));

    // Stands in for the planner windows until the page view exists.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("plannerPanel"));
    central->setAccessibleName(QStringLiteral("Planner"));
    auto* layout = new QVBoxLayout(central);
    m_pPlannerLabel = new QLabel(QStringLiteral("No planner is open."), central);
    m_pPlannerLabel->setObjectName(QStringLiteral("plannerLabel"));
    m_pPlannerLabel->setAccessibleName(QStringLiteral("Open planner"));
    m_pViewList = new QListWidget(central);
    m_pViewList->setObjectName(QStringLiteral("viewList"));
    m_pViewList->setAccessibleName(QStringLiteral("Views"));
    layout->addWidget(m_pPlannerLabel);
    layout->addWidget(m_pViewList, 1);
    setCentralWidget(central);
    resize(900, 600);
    a11y::NameControls(this);
}

QAction* CMainFrame::AddCommand(QMenu* menu, const QString& text, int id, const QString& objectName)
{
    auto* action = new QAction(text, this);
    action->setObjectName(objectName);
    action->setProperty(kCommandProperty, id);
    action->setProperty("accessibleName", a11y::WithoutMnemonic(text));
    connect(action, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
    menu->addAction(action);
    return action;
}

QAction* CMainFrame::AddDocCommand(QMenu* menu, const QString& text, int id, const QString& objectName,
                                   const QKeySequence& shortcut)
{
    QAction* action = AddCommand(menu, text, id, objectName);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // Off until a planner says otherwise.
    action->setEnabled(false);
    m_docCommands.push_back(action);
    // Each menu asks afresh as it opens: undo, redo and save change all the time.
    if (!menu->property("docCommands").toBool()) {
        menu->setProperty("docCommands", true);
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateDocCommands);
    }
    return action;
}

void CMainFrame::UpdateDocCommands()
{
    for (QAction* action : m_docCommands) {
        const int id = action->property(kCommandProperty).toInt();
        action->setEnabled(m_fnIsDocCommandEnabled && m_fnIsDocCommandEnabled(id));
    }
}

QAction* CMainFrame::Action(int id) const
{
    for (QAction* action : findChildren<QAction*>())
        if (action->property(kCommandProperty).isValid() && action->property(kCommandProperty).toInt() == id)
            return action;
    return nullptr;
}

void CMainFrame::ShowPlanner(const QString& path, const std::vector<std::string>& views)
{
    // Shortcuts of the planner's commands work only while their actions are on.
    UpdateDocCommands();
    m_pViewList->clear();
    if (path.isEmpty()) {
        setWindowTitle(QStringLiteral("Tavora"));
        m_pPlannerLabel->setText(QStringLiteral("No planner is open."));
        return;
    }
    const QString name = QFileInfo(path).fileName();
    setWindowTitle(QStringLiteral("Tavora - ") + name);
    m_pPlannerLabel->setText(QStringLiteral("Planner: %1 (%2 view%3)")
                                 .arg(path)
                                 .arg(views.size())
                                 .arg(views.size() == 1 ? QString() : QStringLiteral("s")));
    for (const std::string& view : views) {
        auto* item = new QListWidgetItem(QString::fromStdString(view), m_pViewList);
        // Every view window is maximised in the planner area.
        item->setData(Qt::UserRole, true);
    }
}

QStringList CMainFrame::ViewTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_pViewList->count(); ++i)
        titles << m_pViewList->item(i)->text();
    return titles;
}

QString CMainFrame::ShortName(const QString& path, int width)
{
    if (path.size() <= width)
        return path;
    // Keep the file name and as much of the folder's end as fits.
    const QString name = QFileInfo(path).fileName();
    if (name.size() + 4 >= width)
        return QStringLiteral("...") + name.right(width - 3);
    return QStringLiteral("...") + path.right(width - 3);
}

void CMainFrame::SetRecentFiles(const QStringList& files)
{
    for (QAction* action : m_recent) {
        m_pFileMenu->removeAction(action);
        action->deleteLater();
    }
    m_recent.clear();
    QAction* before = m_pRecentSeparator;
    for (int i = 0; i < files.size(); ++i) {
        const int id = cmd::FileMruFirst + i;
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(Mnemonic(ShortName(files[i]))), this);
        action->setObjectName(QStringLiteral("recentFile%1Action").arg(i + 1));
        action->setProperty(kCommandProperty, id);
        action->setProperty("accessibleName", QStringLiteral("Recent file %1 %2").arg(i + 1).arg(files[i]));
        action->setToolTip(files[i]);
        connect(action, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
        m_pFileMenu->insertAction(before, action);
        m_recent.push_back(action);
    }
    m_pRecentSeparator->setVisible(!files.isEmpty());
}

void CMainFrame::SetSkin(const QString& name)
{
    m_sSkin = name;
    if (name == QLatin1String("None"))
        return;
    QString style;
    QPalette palette;
    if (name == QLatin1String("Classic")) {
        style = QStringLiteral("Windows");
    } else if (name == QLatin1String("Office 2003") || name == QLatin1String("Office XP")) {
        style = QStringLiteral("Fusion");
        palette = OfficePalette(name == QLatin1String("Office 2003"));
    } else {
        CLog::Instance().Write("LOG: Unknown skin '%s' kept as chosen\n", name.toUtf8().constData());
        return;
    }
    if (QStyle* s = QStyleFactory::create(style)) {
        QApplication::setStyle(s);
        QApplication::setPalette(name == QLatin1String("Classic") ? s->standardPalette() : palette);
        m_sAppliedStyle = name;
    } else {
        CLog::Instance().Write("Error: the style %s is not available\n", style.toUtf8().constData());
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_fnCanClose && !m_fnCanClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
