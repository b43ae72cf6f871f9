#pragma once
// The host of the tabbed sheets (the event sheet, the planner properties).
// A page loads its controls the first time it is shown and stores them when
// it is left and when OK is pressed; a page never shown stores nothing. A
// page may refuse to be left (a value that does not read): it stays shown.
// Help (button and F1) opens the help topic of the page that is shown.

#include <QDialog>
#include <QList>

#include <functional>

class QDialogButtonBox;
class QPushButton;
class QTabWidget;

class CPlannerPropertyPage : public QWidget
{
    Q_OBJECT
public:
    CPlannerPropertyPage(const QString& caption, int helpTopic, QWidget* parent = nullptr);

    const QString& Caption() const { return m_sCaption; }
    int HelpTopic() const { return m_iHelpTopic; }
    bool IsLoaded() const { return m_bLoaded; }

    // Called by the sheet.
    void Load();
    [[nodiscard]] bool Store() { return OnStore(); }
    void Activate() { OnActivate(); }

protected:
    // Fills the controls; called once, before the page is first shown.
    virtual void OnLoad() = 0;
    // Reads the controls back; false keeps the page shown (the page has told
    // the user why).
    [[nodiscard]] virtual bool OnStore() = 0;
    // Every time the page is shown, after OnLoad.
    virtual void OnActivate() {}

private:
    QString m_sCaption;
    int m_iHelpTopic = 0;
    bool m_bLoaded = false;
};

class CPlannerPropertySheet : public QDialog
{
    Q_OBJECT
public:
    explicit CPlannerPropertySheet(const QString& caption, QWidget* parent = nullptr);

    // Pages in tab order; the sheet owns them.
    void AddPage(CPlannerPropertyPage* page);
    int PageCount() const { return m_Pages.size(); }
    CPlannerPropertyPage* Page(int i) const { return m_Pages.value(i); }
    int ActiveIndex() const;
    CPlannerPropertyPage* ActivePage() const;
    // Shows a page (storing the one left); false when the page left refused.
    bool SetActivePage(int i);

    // Runs after every loaded page stored its values on OK; false keeps the
    // sheet open.
    void SetApply(std::function<bool()> apply) { m_Apply = std::move(apply); }

    // Opens the help topic of the shown page.
    void ShowHelp();

    QTabWidget* Tabs() const { return m_pTabs; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnTabChanged(int index);
    void Enter(int index);

    QTabWidget* m_pTabs = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
    QList<CPlannerPropertyPage*> m_Pages;
    int m_iShown = -1;
    bool m_bSwitching = false;
    std::function<bool()> m_Apply;
};
