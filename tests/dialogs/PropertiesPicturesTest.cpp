// Pictures of the properties sheet's pages and of the wizard, written as
// PNG into $TAVORA_SHOT_DIR when it is set (run under xvfb-run with
// QT_QPA_PLATFORM=xcb to see them as a desktop draws them), and a change
// made in the sheet as the planner page then draws it.

#include "PropertiesSheetSupport.h"

#include "dialogs/ColourPicker.h"
#include "dialogs/DlgThemeGeneral.h"
#include "dialogs/NewPlannerWizard.h"
#include "foundation/XSystem.h"
#include "page/PlannerPage.h"
#include "page/qt/PageExport.h"
#include "page/qt/PageImage.h"
#include "page/qt/QtPlannerDC.h"

#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QRadioButton>
#include <QTreeWidget>

#include <cstdlib>

using namespace proptest;

namespace {

// Adds to PropertiesFixture the writing of pictures, the drawing of a view through the page engine
// and the counting of pixels of one colour.
class PropertiesPictures : public PropertiesFixture
{
protected:
    // Writes the picture when pictures are wanted; it must never be blank.
    static void Keep(const QImage& image, const std::string& name)
    {
        ASSERT_FALSE(image.isNull()) << name;
        // Wider than 200 pixels, so an empty or collapsed grab fails.
        EXPECT_GT(image.width(), 200) << name;
        // Without the variable the picture is only checked, not written.
        if (const char* folder = std::getenv("TAVORA_SHOT_DIR")) {
            EXPECT_TRUE(image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"))) << name;
        }
    }

    // The view as the page engine draws it, at a small resolution.
    QImage DrawView(CPlannerProperties& p, CPlannerData& d, int view)
    {
        CPageImageLoader loader;
        // RenderPicture calls this with its own device and areas. Each call builds a fresh page on
        // the given planner, data and view number.
        auto draw = [&](CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea, int divisor) {
            CPlannerPage page;
            page.SetContext(&p, &d, &view);
            // A fixed date makes each drawing come out the same from run to run.
            page.SetToday(CPlannerTime(2026, 3, 16));
            page.SetImageLoader(&loader);
            // A Qt device gets the inverse of its scale as the page's device scale.
            if (auto* q = dynamic_cast<CQtPlannerDC*>(&dc))
                page.SetDeviceScale(static_cast<float>(1.0 / q->ScaleX()), static_cast<float>(1.0 / q->ScaleY()));
            page.Build(dc, paper, printArea, divisor);
            page.Draw(dc);
        };
        CPrinterDetails printer;
        printer.ReadPrinterMetrics(true, true);
        return pageexport::RenderPicture(printer, 60, draw);
    }

    static int Count(const QImage& image, QRgb colour)
    {
        int n = 0;
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        // Both sides are masked to the low 24 bits, so alpha is ignored: qRgb(255, 0, 0) is
        // 0xffff0000 and is compared as 0xff0000.
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                n += (rgb.pixel(x, y) & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(PropertiesPictures, EachPageOfTheSheet)
{
    auto sheet = Open(CPropertiesSheet::kPlannerPage);
    // At least 640 by 560, however small the sheet's own hint is.
    sheet->resize(sheet->sizeHint().expandedTo(QSize(640, 560)));
    // Picture names in page order, one for each of the five pages.
    const char* names[] = {"planner", "views", "themes", "layout", "layers"};
    for (int i = 0; i < sheet->PageCount(); ++i) {
        ASSERT_TRUE(sheet->SetActivePage(i));
        // On Themes the categories list is shown and its third style is selected, so the picture
        // has a chosen style.
        if (i == CPropertiesSheet::kThemesPage) {
            Get<QRadioButton>(sheet->Page(i), "categoriesRadio")->click();
            auto* styles = Get<QTreeWidget>(sheet->Page(i), "styleList");
            styles->setCurrentItem(styles->topLevelItem(2));
        }
        if (i == CPropertiesSheet::kLayersPage) {
            auto* list = Get<QTreeWidget>(sheet->Page(i), "categoryList");
            list->setCurrentItem(list->topLevelItem(4));
        }
        // Events are pumped so the page is laid out before it is grabbed.
        dialogtest::Pump();
        Keep(sheet->grab().toImage(), std::string("sheet-") + std::to_string(i) + "-" + names[i]);
    }
    // The colour drop-down of the Themes page.
    ASSERT_TRUE(sheet->SetActivePage(CPropertiesSheet::kThemesPage));
    auto* styles = Get<QTreeWidget>(sheet->Page(2), "styleList");
    styles->setCurrentItem(styles->topLevelItem(0));
    auto* fore = Get<CColourPicker>(sheet->Page(2), "foreButton");
    EXPECT_TRUE(fore->isEnabled());
    // The colour panel lives in the picker's menu. adjustSize gives it a size without opening the
    // menu.
    QWidget* panel = fore->menu()->findChild<QWidget*>(QStringLiteral("colourPanel"));
    ASSERT_NE(panel, nullptr);
    panel->adjustSize();
    Keep(panel->grab().toImage(), "sheet-colours");
    // Rejected, so the copy is never taken back.
    sheet->reject();
}

TEST_F(PropertiesPictures, TheWizard)
{
    dialogtest::ScopedEnv shipped("TAVORA_DATA_DIR", dialogtest::SourceDataDir());
    CPlannerTemplate source;
    source.SetSysVar(&vars);
    // The wizard is built from the shipped template file found in the data folder set just above.
    ASSERT_TRUE(source.Read(CXSysVar::EscapeLiteral(CXSystem::FindDataFile(CPlannerTemplate::kTemplateFileName))));
    CNewPlannerPropertySheet wizard(source);
    wizard.show();
    dialogtest::Pump();
    Keep(wizard.grab().toImage(), "wizard");
    wizard.reject();
}

TEST_F(PropertiesPictures, AChangeInTheSheetShowsOnThePage)
{
    const QRgb red = qRgb(255, 0, 0);
    // Drawn before the sheet opens, from the planner itself and not the copy.
    const QImage before = DrawView(planner, data, 0);
    Keep(before, "page-before");
    // The month headings of the current view's theme turn red.
    auto sheet = Open(CPropertiesSheet::kThemesPage);
    auto* list = Get<QTreeWidget>(sheet->Page(2), "styleList");
    // The fourth style holds the month headings, per the comment above.
    list->setCurrentItem(list->topLevelItem(3));
    Get<CColourPicker>(sheet->Page(2), "backButton")->Choose(QColor(red));
    sheet->accept();
    // Without taking the copy back the planner would still draw the old colours.
    TakeCopy();
    const QImage after = DrawView(planner, data, 0);
    Keep(after, "page-after");
    EXPECT_EQ(Count(before, red), 0);
    // No pure red pixel before and more than 500 after shows the change came from the sheet.
    EXPECT_GT(Count(after, red), 500) << "the month headings are drawn in the new colour";
}
