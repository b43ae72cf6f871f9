// The sheet host: pages load the first time they are shown, store when left
// and on OK, a page never shown does neither, and a page that refuses to be
// left stays shown (OK then keeps the sheet open).

#include "dialogs/PlannerPropertySheet.h"

#include "DialogTestSupport.h"
#include "common/HeadlessWidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CCountingPage : public CPlannerPropertyPage
{
public:
    CCountingPage(const char* name, std::vector<std::string>& log)
        : CPlannerPropertyPage(QString::fromLatin1(name), 1), m_Name(name), m_Log(log)
    {
    }
    bool m_bRefuse = false;

protected:
    void OnLoad() override { m_Log.push_back("load " + m_Name); }
    bool OnStore() override
    {
        m_Log.push_back("store " + m_Name);
        return !m_bRefuse;
    }
    void OnActivate() override { m_Log.push_back("show " + m_Name); }

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

} // namespace

TEST(PlannerPropertySheet, PagesLoadWhenShownAndStoreWhenLeft)
{
    std::vector<std::string> log;
    CPlannerPropertySheet sheet(QStringLiteral("Test"));
    auto* a = new CCountingPage("a", log);
    auto* b = new CCountingPage("b", log);
    auto* c = new CCountingPage("c", log);
    sheet.AddPage(a);
    sheet.AddPage(b);
    sheet.AddPage(c);
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_TRUE(log.empty()) << "nothing loads before the sheet shows";
    bool applied = false;
    sheet.SetApply([&] {
        applied = true;
        return true;
    });
    sheet.show();
    dialogtest::Pump();
    EXPECT_EQ(log, (std::vector<std::string> {"load b", "show b"}));
    log.clear();
    sheet.SetActivePage(0);
    sheet.SetActivePage(1);
    EXPECT_EQ(log, (std::vector<std::string> {"store b", "load a", "show a", "store a", "show b"}));
    log.clear();

    // A page that refuses to be left stays shown, and OK does not close.
    b->m_bRefuse = true;
    EXPECT_FALSE(sheet.SetActivePage(2));
    EXPECT_EQ(sheet.ActiveIndex(), 1);
    sheet.accept();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(applied);
    b->m_bRefuse = false;
    log.clear();
    sheet.accept();
    EXPECT_EQ(log, (std::vector<std::string> {"store b"})) << "c was never shown: it neither loads nor stores";
    EXPECT_TRUE(applied);
    EXPECT_FALSE(c->IsLoaded());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}
