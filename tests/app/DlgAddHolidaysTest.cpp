// "Add Holidays to Calendar": the countries of the table, the one selected
// first, a table that cannot be read, and the chosen holidays reaching the
// planner through the document's command.
#include "holidays/DlgAddHolidays.h"

#include "DocTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace doctest;

namespace {

std::string Table(const testfiles::TempDir& tmp)
{
    const std::string path = tmp.Str() + "AllHolidays.txt";
    // Rows are country, date and name, separated by tabs. The lower-case "united states" row is
    // expected neither as a third country nor among the added holidays.
    EXPECT_TRUE(testfiles::WriteAll(path, "Canada\t2026/07/01\tCanada Day\n"
                                          "United States\t2026/07/04\tIndependence Day\n"
                                          "united states\t2026/12/25\tChristmas Day\n"
                                          "United States\t2026/11/26\tThanksgiving\n"));
    return path;
}

QStringList Countries(const CDlgAddHolidays& dialog)
{
    QStringList out;
    // Reads the country list in display order.
    for (int i = 0; i < dialog.CountryList()->count(); ++i)
        out << dialog.CountryList()->item(i)->text();
    return out;
}

TEST(DlgAddHolidays, ListsEachCountryOnceAndSelectsTheUnitedStates)
{
    testfiles::TempDir tmp {"tv_hol"};
    CDlgAddHolidays dialog(nullptr, Table(tmp));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("DlgAddHolidays"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Holidays to Calendar"));
    EXPECT_EQ(Countries(dialog), (QStringList {"Canada", "United States"}));
    EXPECT_EQ(dialog.SelectedCountry(), "United States");
    EXPECT_TRUE(dialog.ReadError().empty());
    EXPECT_FALSE(dialog.CountryList()->accessibleName().isEmpty());
}

TEST(DlgAddHolidays, WithoutTheUnitedStatesTheFirstCountryAndWithoutATableAReason)
{
    testfiles::TempDir tmp {"tv_hol"};
    // A row holding only "France" still adds a country. With no United States, the first country
    // is selected.
    ASSERT_TRUE(testfiles::WriteAll(tmp.Str() + "t.txt", "Canada\t2026/07/01\tCanada Day\nFrance\n"));
    CDlgAddHolidays some(nullptr, tmp.Str() + "t.txt");
    EXPECT_EQ(Countries(some), (QStringList {"Canada", "France"}));
    EXPECT_EQ(some.SelectedCountry(), "Canada");

    // A missing table gives an empty list and no selection, and it shows an error that names the
    // file.
    CDlgAddHolidays none(nullptr, tmp.Str() + "missing.txt");
    EXPECT_TRUE(Countries(none).isEmpty());
    EXPECT_EQ(none.SelectedCountry(), "");
    EXPECT_NE(none.ReadError().find("missing.txt"), std::string::npos) << none.ReadError();
    EXPECT_FALSE(none.ErrorLabel()->isHidden());
}

class TavoraDocHolidays : public DocFixture
{
};

TEST_F(TavoraDocHolidays, TheChosenCountrysHolidaysBecomeAllDayEvents)
{
    const std::string table = Table(tmp);
    {
        prompt::CScriptedPrompts prompts;
        // The planner is opened under its own scripted prompts, whose scope ends before the
        // command runs.
        ASSERT_TRUE(doc->OnOpenDocument(MakePlanner(Form::Separate)));
    }
    // The chooser runs the real dialog. The zero-delay timer fires once its modal loop runs and
    // accepts it, keeping the default, United States.
    dialogs.chooseHolidays = [&table](CHolidayFile& holidays, std::string& country) {
        // OK as soon as the dialog runs.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->accept();
        });
        return CDlgAddHolidays::Choose(nullptr, holidays, country, table);
    };
    prompt::CScriptedPrompts prompts;
    doc->OnToolsAddHolidays();
    // The two holidays follow the planner's three events in date order, so index 3 is Independence
    // Day, filed as an all-day public holiday located in the country.
    EXPECT_EQ(Subjects(doc->GetData()),
              (std::vector<std::string> {"Board", "Round", "Match", "Independence Day", "Thanksgiving"}));
    const CPlannerAppointment* day = doc->GetData().GetEvent(3);
    EXPECT_EQ(day->m_Location, "United States");
    EXPECT_EQ(day->m_CategoryList, (std::vector<std::string> {"Public Holidays"}));
    EXPECT_EQ(day->m_IsAllDayEvent, 1);
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
