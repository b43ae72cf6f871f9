// Every control of the properties sheet's pages and of the new-planner
// wizard has an object name and an accessible name, unique within its page.

#include "PropertiesSheetSupport.h"

#include "dialogs/CategoryGridList.h"
#include "dialogs/NewPlannerWizard.h"
#include "dialogs/PictureFrame.h"
#include "dialogs/StyleSample.h"
#include "foundation/XSystem.h"

#include <QAbstractSpinBox>
#include <QLabel>
#include <QSet>
#include <QTreeWidget>

using namespace proptest;

namespace {

// Labels count as controls, so each label also needs its own names.
bool IsControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QLabel*>(w) || qobject_cast<const QTreeWidget*>(w) ||
           dynamic_cast<const CStyleSample*>(w) != nullptr || dynamic_cast<const CPictureFrame*>(w) != nullptr;
}

// Walks the parents up to root. A widget that is part of another control, such as the line edit
// inside a spin box, is skipped, and only the outer control is checked.
bool InsideAControl(const QWidget* w, const QWidget* root)
{
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != root; p = p->parentWidget())
        if (IsControl(p))
            return true;
    return false;
}

void CheckNames(QWidget* page)
{
    SCOPED_TRACE(page->objectName().toStdString());
    // seen is new for each page, so names need to be unique only within one page.
    QSet<QString> seen;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Widgets in another window, such as a popup that is its own window, are not part of the
        // page and are skipped.
        if (!IsControl(w) || InsideAControl(w, page) || w->window() != page->window())
            continue;
        EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className() << " '"
                                                << w->accessibleName().toStdString() << "'";
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        EXPECT_FALSE(seen.contains(w->objectName())) << "twice: " << w->objectName().toStdString();
        seen.insert(w->objectName());
    }
}

using PropertiesSheetNames = PropertiesFixture;

} // namespace

TEST_F(PropertiesSheetNames, EveryControlOfEveryPage)
{
    auto sheet = Open(CPropertiesSheet::kPlannerPage);
    EXPECT_EQ(sheet->objectName(), QStringLiteral("PlannerPropertySheet"));
    const char* pages[] = {"DlgPlannerMain", "DlgPlannerGeneral", "DlgThemeGeneral", "DlgLayoutGeneral", "DlgLayers"};
    const char* captions[] = {"Planner", "Views", "Themes", "Layout", "Layers"};
    // The help topic each page must report, in page order.
    const int topics[] = {89, 90, 91, 92, 84};
    // Each page is made active before it is checked.
    for (int i = 0; i < sheet->PageCount(); ++i) {
        ASSERT_TRUE(sheet->SetActivePage(i));
        EXPECT_EQ(sheet->Page(i)->objectName(), QLatin1String(pages[i]));
        EXPECT_EQ(sheet->Tabs()->tabText(i), QLatin1String(captions[i]));
        EXPECT_EQ(sheet->Page(i)->HelpTopic(), topics[i]);
        CheckNames(sheet->Page(i));
    }
    sheet->reject();
}

TEST_F(PropertiesSheetNames, TheWizard)
{
    dialogtest::ScopedEnv shipped("TAVORA_DATA_DIR", dialogtest::SourceDataDir());
    CPlannerTemplate source;
    source.SetSysVar(&vars);
    ASSERT_TRUE(source.Read(CXSysVar::EscapeLiteral(CXSystem::FindDataFile(CPlannerTemplate::kTemplateFileName))));
    CNewPlannerPropertySheet wizard(source);
    wizard.show();
    dialogtest::Pump();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Create New Planner"));
    const auto* banner =
        dynamic_cast<const CPictureFrame*>(wizard.Page()->findChild<QWidget*>(QStringLiteral("bannerPicture")));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->HasPicture()) << "the banner is shipped";
    // The wizard's page goes through the same checks as the sheet's pages.
    CheckNames(wizard.Page());
    wizard.reject();
}
