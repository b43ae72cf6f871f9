#pragma once
// The main window for now: the menu bar with the application's commands,
// the recent-file list, the skin, and a central panel that names the open
// planner and lists its views (one entry per child window to come).

#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QMenu;

class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr const char* kCommandProperty = "commandId";
    static constexpr const char* kDefaultSkin = "Office 2003";

    explicit CMainFrame(QWidget* parent = nullptr);

    // The action of a command id, or null.
    QAction* Action(int id) const;

    // Title "Tavora", or "Tavora - <file name>" while a planner is open, and
    // one list entry per view.
    void ShowPlanner(const QString& path, const std::vector<std::string>& views);
    QStringList ViewTitles() const;

    // Recent files, newest first; shown numbered, up to 30 characters wide.
    void SetRecentFiles(const QStringList& files);
    static QString ShortName(const QString& path, int width = 30);

    // Skins become styles and palettes: "Classic" the Windows style, the two
    // Office skins Fusion with palettes of their own; "None" is only stored.
    void SetSkin(const QString& name);
    const QString& GetSkin() const { return m_sSkin; }
    // The style and palette last applied ("" until a skin was applied).
    const QString& AppliedStyle() const { return m_sAppliedStyle; }

    // Asked before the window closes; false keeps it open.
    std::function<bool()> m_fnCanClose;
    // Whether a command of the open planner is on; asked for each of them
    // when their menu opens (unset: all off).
    std::function<bool(int)> m_fnIsDocCommandEnabled;
    // Sets the planner's commands on or off now.
    void UpdateDocCommands();

signals:
    void commandTriggered(int id);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* AddCommand(QMenu* menu, const QString& text, int id, const QString& objectName);
    // A command of the open planner: enabled by its rule when the menu opens.
    QAction* AddDocCommand(QMenu* menu, const QString& text, int id, const QString& objectName,
                           const QKeySequence& shortcut = QKeySequence());

    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentSeparator = nullptr;
    QAction* m_pExit = nullptr;
    std::vector<QAction*> m_recent;
    std::vector<QAction*> m_docCommands;
    QLabel* m_pPlannerLabel = nullptr;
    QListWidget* m_pViewList = nullptr;
    QString m_sSkin = QString::fromLatin1(kDefaultSkin);
    QString m_sAppliedStyle;
};
