// "Event Order" against a real page: after Up, Down and Sort the page's
// labels in the day cell come in the order the dialog lists.

#include "dialogs/DlgPriorities.h"

#include "DialogTestSupport.h"
#include "EventSheetSupport.h"
#include "common/HeadlessWidgets.h"
#include "page/EventWorld.h"

#include <QPushButton>
#include <QTableWidget>

namespace {

const CPlannerTime kDay(2024, 3, 6);

std::vector<std::string> PageOrder(EventWorld& w)
{
    w.Build();
    std::vector<std::string> subjects;
    for (CDayAppointmentBase* label : w.LabelsOn(kDay))
        subjects.push_back(label->GetText());
    return subjects;
}

std::vector<std::string> ListOrder(const CDlgPriorities& dialog)
{
    std::vector<std::string> subjects;
    const QTableWidget* list = dialog.List();
    for (int r = 0; r < list->rowCount(); ++r)
        subjects.push_back(list->item(r, 2)->text().toStdString());
    return subjects;
}

} // namespace

TEST(EventOrderOnThePage, TheDayCellDrawsTheListedOrder)
{
    EventWorld w;
    // Unset priorities, as events have before anyone ordered them.
    w.AddDay("one", 2024, 3, 6);
    w.AddDay("two", 2024, 3, 6);
    w.AddDay("three", 2024, 3, 6);
    w.Build();
    std::vector<CPlannerAppointment*> cell;
    for (CDayAppointmentBase* label : w.LabelsOn(kDay))
        cell.push_back(label->GetAppointment(true));
    ASSERT_EQ(cell.size(), 3u);

    CDlgPriorities dialog(w.props, w.data, kDay, cell);
    dialog.show();
    const struct
    {
        const char* button;
        int row;
    } steps[] = {{"upButton", 2}, {"upButton", 1}, {"downButton", 0}, {"downButton", 1}, {"upButton", 1},
                 {"sortButton", 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.button << " on row " << step.row);
        dialog.SelectRow(step.row);
        sheettest::Click(dialog.findChild<QPushButton*>(QString::fromLatin1(step.button)));
        EXPECT_EQ(PageOrder(w), ListOrder(dialog));
    }
}
