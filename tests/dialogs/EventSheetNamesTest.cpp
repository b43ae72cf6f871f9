// Every control of the event sheet's pages (and of each recurrence child
// page) has an object name and an accessible name, and names are unique
// within a page. With TAVORA_DIALOG_GRABS naming a folder, each page is
// saved there as a PNG to look at.

#include "dialogs/DlgAppointment.h"
#include "dialogs/DlgCategories.h"
#include "dialogs/DlgEventFormat.h"
#include "dialogs/StyleSample.h"
#include "dialogs/DlgRecurrence.h"
#include "dialogs/EventSheet.h"
#include "dialogs/StyleSample.h"

#include "DialogTestSupport.h"
#include "EventSheetSupport.h"
#include "common/HeadlessWidgets.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>

#include <cstdlib>

namespace {

// Decides which widgets must carry names. Unlike the filter in the list tests, labels and the
// style sample count as controls too.
bool IsControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QListWidget*>(w) || dynamic_cast<const CStyleSample*>(w) != nullptr;
}

// Walks up the parents to root, not including root. It returns true if any ancestor is itself a
// control, so the inner parts of combos and spin boxes are not checked.
bool InsideAControl(const QWidget* w, const QWidget* root)
{
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != root; p = p->parentWidget())
        if (IsControl(p))
            return true;
    return false;
}

// Checks each control on the page that is not inside another control. Names must be non-empty and
// unique within the page. A recurrence child page between a widget and the page marks the widget
// as nested unless that child page is stopAt.
void CheckNames(QWidget* page, QWidget* stopAt = nullptr)
{
    SCOPED_TRACE(page->objectName().toStdString());
    // Empty names are inserted as well, so two unnamed controls also trigger the "twice" message.
    QSet<QString> seen;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!IsControl(w) || InsideAControl(w, page))
            continue;
        // Controls of a child page are checked with that page.
        bool nested = false;
        for (QWidget* p = w->parentWidget(); p != nullptr && p != page; p = p->parentWidget())
            nested |= p != stopAt && qobject_cast<CDlgRecChild*>(p) != nullptr;
        if (nested)
            continue;
        EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className() << " '"
                                                << w->accessibleName().toStdString() << "'";
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        EXPECT_FALSE(seen.contains(w->objectName())) << "twice: " << w->objectName().toStdString();
        seen.insert(w->objectName());
    }
}

// Does nothing unless the variable names a folder. Otherwise it pumps events so the page is
// painted, then saves it as name.png.
void Grab(QWidget* w, const QString& name)
{
    const char* grabs = std::getenv("TAVORA_DIALOG_GRABS");
    if (grabs == nullptr || *grabs == '\0')
        return;
    dialogtest::Pump();
    w->grab().save(QString::fromLocal8Bit(grabs) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class EventSheetNames : public sheettest::PlannerFixture
{
};

} // namespace

// Icons are set on the event and on the Work category, so the appearance page's example has an
// icon to show, which HasIcon confirms.
TEST_F(EventSheetNames, EveryControlIsNamed)
{
    event->m_IconName = dialogtest::SourceDataDir() + "Icons/Star.png";
    event->m_ImageStyleSource = 1;
    Category("Work")->m_sIconFile = dialogtest::SourceDataDir() + "Icons/Meeting.png";
    CEventSheet sheet(planner, data, *event, CEventSheet::kEventPage);
    EXPECT_EQ(sheet.EventPage()->objectName(), QStringLiteral("DlgAppointment"));
    EXPECT_EQ(sheet.RecurrencePage()->objectName(), QStringLiteral("DlgRecurrence"));
    EXPECT_EQ(sheet.FormatPage()->objectName(), QStringLiteral("DlgEventFormat"));
    EXPECT_EQ(sheet.CategoriesPage()->objectName(), QStringLiteral("DlgCategories"));
    sheet.show();
    const char* pageNames[4] = {"DlgAppointment", "DlgRecurrence", "DlgEventFormat", "DlgCategories"};
    for (int i = 0; i < 4; ++i) {
        sheet.Tabs()->setCurrentIndex(i);
        dialogtest::Pump();
        CheckNames(sheet.Page(i));
        if (i == CEventSheet::kAppearancePage) {
            EXPECT_TRUE(sheet.FormatPage()->Example()->HasIcon());
        }
        Grab(&sheet, QString::fromLatin1(pageNames[i]));
    }
    sheet.Tabs()->setCurrentIndex(CEventSheet::kEventPage);
    // Ticking the recurrence box before grabbing captures the event page in its recurring state.
    sheet.EventPage()->findChild<QCheckBox*>(QStringLiteral("recurrenceCheck"))->setChecked(true);
    Grab(&sheet, QStringLiteral("DlgAppointmentRecurring"));

    sheet.Tabs()->setCurrentIndex(CEventSheet::kRecurrencePage);
    CDlgRecurrence* rec = sheet.RecurrencePage();
    const char* kinds[4] = {"DlgRecDaily", "DlgRecWeekly", "DlgRecMonthly", "DlgRecYearly"};
    for (int k = 0; k < 4; ++k) {
        // SetKind 0 to 3 switches the child page, and kinds gives the object name expected for
        // each. Each child is checked with itself as stopAt.
        rec->SetKind(k);
        dialogtest::Pump();
        ASSERT_NE(rec->Child(), nullptr);
        EXPECT_EQ(rec->Child()->objectName(), QString::fromLatin1(kinds[k]));
        CheckNames(rec->Child(), rec->Child());
        Grab(&sheet, QString::fromLatin1(kinds[k]));
    }
}
