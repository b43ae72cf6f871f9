#pragma once
// What the application needs of its open planner: whether it is modified,
// the save offer, closing, opening a file, a new planner from the
// prototype, and the views it shows. CPlannerDocumentHost is a small
// implementation on the planner classes that loads synchronously.

#include "foundation/XSysVar.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include <memory>
#include <string>
#include <vector>

class QWidget;

class IDocumentHost
{
public:
    enum class SaveAnswer
    {
        Yes, // saved
        No,  // changes dropped
        Cancel,
    };

    virtual ~IDocumentHost() = default;

    [[nodiscard]] virtual bool IsOpen() const = 0;
    [[nodiscard]] virtual bool IsModified() const = 0;
    // Asks whether to save the modified planner and saves it on Yes; a save
    // that fails counts as Cancel, so nothing unsaved is lost.
    [[nodiscard]] virtual SaveAnswer OfferSave() = 0;
    virtual void CloseAll() = 0;
    // Opens a planner file; on failure error names the file and the reason.
    [[nodiscard]] virtual bool Open(const std::string& path, std::string& error) = 0;
    // A new planner copied from the prototype, marked modified, named
    // pathName, its events in eventsPath (empty: the prototype keeps its own).
    virtual void NewFromPrototype(const CPlannerProperties& prototype, const std::string& pathName,
                                  const std::string& eventsPath) = 0;
    // The planner's file (empty when none is open).
    [[nodiscard]] virtual std::string PathName() const = 0;
    // One child window per view, in this order.
    [[nodiscard]] virtual std::vector<std::string> ViewNames() const = 0;
    // Tells every view to draw anew.
    virtual void Refresh() = 0;
};

class CPlannerDocumentHost : public IDocumentHost
{
public:
    // vars: the application's variable table; parent of the save prompt.
    CPlannerDocumentHost(CXSysVar& vars, QWidget* promptParent = nullptr);
    ~CPlannerDocumentHost() override;

    void SetPromptParent(QWidget* parent) { m_pPromptParent = parent; }

    bool IsOpen() const override { return m_planner != nullptr; }
    bool IsModified() const override { return m_planner && m_bModified; }
    SaveAnswer OfferSave() override;
    void CloseAll() override;
    bool Open(const std::string& path, std::string& error) override;
    void NewFromPrototype(const CPlannerProperties& prototype, const std::string& pathName,
                          const std::string& eventsPath) override;
    std::string PathName() const override { return m_sPathName; }
    std::vector<std::string> ViewNames() const override;
    void Refresh() override {}

    CPlannerProperties* Planner() const { return m_planner ? &m_planner->props : nullptr; }

private:
    struct OpenPlanner
    {
        CPlannerData data;
        CPlannerProperties props;
    };
    std::unique_ptr<OpenPlanner> MakePlanner();

    CXSysVar& m_vars;
    QWidget* m_pPromptParent = nullptr;
    std::unique_ptr<OpenPlanner> m_planner;
    std::string m_sPathName;
    bool m_bModified = false;
};
