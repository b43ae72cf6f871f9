// Holiday records, the holidays table and holiday events.
#include "planner/HolidayFile.h"
#include "planner/PlannerData.h"
#include "planner/PublicHoliday.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct TempFile
{
    std::string path;
    explicit TempFile(const std::string& content)
    {
        // mkstemp needs a writable template ending in XXXXXX and replaces those six characters to
        // make a unique name.
        char buf[] = "/tmp/tv_holXXXXXX";
        // The descriptor is closed at once, and the content is then written through ofstream in
        // binary mode so line ends stay as given.
        int fd = ::mkstemp(buf);
        path = buf;
        ::close(fd);
        std::ofstream(path, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(path.c_str()); }
};

} // namespace

TEST(PublicHoliday, LineRoundTripAndMissingFields)
{
    CPublicHoliday h;
    // Fields are a yyyy/mm/dd date, the holiday name and the country; writing joins them with
    // commas and ends with "\r\n".
    ASSERT_TRUE(h.ReadFromLine("2025/12/25,Christmas Day,United Kingdom", 1));
    EXPECT_EQ(h.m_Date, CPlannerTime(2025, 12, 25));
    EXPECT_EQ(h.m_sHolidayName, "Christmas Day");
    EXPECT_EQ(h.m_sCountry, "United Kingdom");
    std::string out;
    h.WriteLine(out, 0);
    EXPECT_EQ(out, "2025/12/25,Christmas Day,United Kingdom\r\n");

    // Tabs separate as well; a short line keeps the other fields.
    CPublicHoliday t("Spain", CPlannerTime(2020, 1, 6), "Epiphany");
    ASSERT_TRUE(t.ReadFromLine("2021/01/06", 1));
    EXPECT_EQ(t.m_Date, CPlannerTime(2021, 1, 6));
    EXPECT_EQ(t.m_sHolidayName, "Epiphany");
    EXPECT_EQ(t.m_sCountry, "Spain");
    ASSERT_TRUE(t.ReadFromLine("2022/01/06\tReyes\tEspaña", 1));
    EXPECT_EQ(t.m_sCountry, "España");

    // A date that does not parse becomes the current time; the line is kept.
    CPublicHoliday bad;
    const CPlannerTime before = CPlannerTime::GetCurrentTime();
    EXPECT_TRUE(bad.ReadFromLine("not a date,Name,Land", 1));
    EXPECT_TRUE(bad.m_Date.IsValid());
    // One second is allowed below the time taken before the read.
    EXPECT_GE(static_cast<double>(bad.m_Date), static_cast<double>(before) - 1.0 / 86400);
}

TEST(PublicHoliday, EventMadeFromHoliday)
{
    // The event covers the whole day, from midnight to 23:59:59. It takes the name as its subject,
    // the country as its location and the single category "Public Holidays".
    const CPublicHoliday h("United States", CPlannerTime(2026, 7, 4), "Independence Day");
    const CPlannerAppointment ev(h);
    EXPECT_EQ(ev.m_dateStart, CPlannerTime(2026, 7, 4));
    EXPECT_EQ(ev.m_dateEnd, CPlannerTime(2026, 7, 4, 23, 59, 59));
    EXPECT_EQ(ev.m_Subject, "Independence Day");
    EXPECT_EQ(ev.m_Location, "United States");
    EXPECT_EQ(ev.m_CategoryList, std::vector<std::string>{"Public Holidays"});
    EXPECT_EQ(ev.m_IsAllDayEvent, 1);
    EXPECT_EQ(ev.m_IsRecurring, 0);
    EXPECT_EQ(ev.m_ReminderSet, 0);
}

TEST(HolidayFile, CountriesOnceShortLinesAndBadDates)
{
    // Lines are tab-separated country, date and name, with "\r\n" ends and a blank last line.
    TempFile f("United States\t2026/01/01\tNew Year's Day\r\n"
               "Canada\t2026/07/01\tCanada Day\r\n"
               "canada\t2026/12/25\tChristmas Day\r\n"
               "Ireland\r\n"
               "Ireland\t2026/03/17\r\n"
               "France\t31/31/2026\tBad Day\r\n"
               "\r\n");
    CHolidayFile file;
    ASSERT_TRUE(file.Read(f.path));
    // Countries are listed once each in first-seen spelling, compared ignoring letter case. A line
    // with fewer than three fields adds only its country, so Ireland appears without any holiday.
    EXPECT_EQ(file.GetCountries(), (std::vector<std::string>{"United States", "Canada", "Ireland", "France"}));
    // The four holidays are the United States, Canada, canada and France. France's date cannot be
    // parsed and stays invalid.
    ASSERT_EQ(file.GetHolidays().GetSize(), 4);
    EXPECT_EQ(file.GetHolidays()[2]->m_sCountry, "canada");
    EXPECT_FALSE(file.GetHolidays()[3]->m_Date.IsValid());

    // Holidays written in another letter case are not added for the country.
    CPlannerData data;
    EXPECT_TRUE(data.AddHolidayEvents(file.GetHolidays(), "Canada"));
    EXPECT_EQ(data.EventCount(), 1);
    // An undated holiday makes an event that is never written.
    EXPECT_TRUE(data.AddHolidayEvents(file.GetHolidays(), "France"));
    std::string out;
    // The undated France event is the second event added.
    data.GetEvent(1)->WriteLine(out, 0);
    EXPECT_TRUE(out.empty());
}

TEST(HolidayFile, MissingOrBinaryTable)
{
    CHolidayFile missing;
    EXPECT_FALSE(missing.Read("/nonexistent/AllHolidays.txt"));
    EXPECT_TRUE(missing.GetCountries().empty());

    // The content holds a NUL byte, so the string is built with an explicit length of nine.
    TempFile bin(std::string("\0\x01\xff\xfe\t\t\n\x80\x81", 9));
    CHolidayFile binary;
    // Noise may read as odd lines or fail; either way it gives no holidays.
    (void)binary.Read(bin.path);
    EXPECT_TRUE(binary.GetHolidays().IsEmpty());
}

TEST(HolidayFile, ShippedTableAddsUnitedStatesOnce)
{
    CHolidayFile file;
    ASSERT_TRUE(file.Read(std::string(TAVORA_SOURCE_DIR) + "/data/AllHolidays.txt"));
    for (const char* country : {"United States", "United Kingdom", "Canada", "Australia", "Ireland", "New Zealand",
                                "Germany", "France", "Spain"})
        EXPECT_NE(std::find(file.GetCountries().begin(), file.GetCountries().end(), country),
                  file.GetCountries().end())
            << country;

    CPlannerData data;
    EXPECT_TRUE(data.AddHolidayEvents(file.GetHolidays(), "United States"));
    const int count = data.EventCount();
    EXPECT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(data.GetEvent(i)->m_Location, "United States");
        EXPECT_EQ(data.GetEvent(i)->m_CategoryList, std::vector<std::string>{"Public Holidays"});
    }
    // A second call for the same country adds nothing and returns false, so true means new events
    // were made.
    EXPECT_FALSE(data.AddHolidayEvents(file.GetHolidays(), "United States"));
    EXPECT_EQ(data.EventCount(), count);
}

TEST(HolidayFile, ExistingEventGainsCategoryInsteadOfDuplicate)
{
    // An event with the holiday's subject on the same day, even with another end time, counts as
    // the same event.
    CTypedPtrArray<CPublicHoliday> holidays;
    holidays.Add(new CPublicHoliday("Ireland", CPlannerTime(2026, 3, 17), "Saint Patrick's Day"));
    CPlannerData data;
    auto* mine = new CPlannerAppointment();
    mine->m_Subject = "Saint Patrick's Day";
    mine->m_dateStart = CPlannerTime(2026, 3, 17);
    mine->m_dateEnd = CPlannerTime(2026, 3, 17, 23, 0, 0);
    data.AddEvent(mine);
    // No event is added, so the call returns false. The existing event gains the "Public Holidays"
    // category instead.
    EXPECT_FALSE(data.AddHolidayEvents(holidays, "Ireland"));
    ASSERT_EQ(data.EventCount(), 1);
    EXPECT_EQ(mine->m_CategoryList, std::vector<std::string>{"Public Holidays"});
    // The country must match exactly.
    EXPECT_FALSE(data.AddHolidayEvents(holidays, "ireland"));
}
