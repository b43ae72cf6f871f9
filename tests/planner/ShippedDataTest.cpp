// The planner files shipped in data/ (the template file and the example
// planners): still what their generator makes, every line read and written
// back unchanged by its record class, and every name they refer to present.
//
// Opening, saving and reopening them through the planner configuration
// class is checked where that class is tested.

#include "foundation/StringParser.h"
#include "planner/AppointmentIterator.h"
#include "planner/Category.h"
#include "planner/PlannerAppointment.h"
#include "planner/PlannerFile.h"
#include "planner/PlannerLayout.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerSet.h"
#include "planner/PlannerTheme.h"

#include "../../tools/make_examples.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kDataDir = TAVORA_SOURCE_DIR "/data/";

// Reads the whole file as raw bytes, so line ends and a final newline count in comparisons; a file
// that cannot be opened gives an empty string, which then shows as a difference rather than as an
// error of its own.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One line of the template section, in field order: the entry's name, which is also the qualifier
// of its own sections, its description, and the data and configuration file names it proposes.
struct TemplateEntry {
    std::string name, description, dataFile, configFile;
};

// Reads a shipped file as the configuration and events readers do: records
// of a qualified section only for the selected template entry. Each record
// line goes through its record class; a line the class rejects, or does not
// write back exactly as it stands, is listed in m_faults.
class CShippedFile : public CPlannerFile
{
public:
    // An empty selection is the default for example planners and for reading the template entries
    // alone; a qualifier is never empty, so with it only sections without a qualifier reach the
    // lists.
    explicit CShippedFile(std::string selected = {}) : m_sSelected(std::move(selected)) {}

    // Uses the inherited section, qualifier and format as they stand for this line; returns false
    // for a line it skips or rejects and true for one it keeps, including one whose write-back
    // differs.
    bool ProcessRecord(const std::string& line) override
    {
        // Every qualifier is remembered, even for sections of other entries, so the template test
        // can check that each names an entry; a qualified section met while no template entry has
        // been read means the template section did not come before it.
        if (!m_sSectionQualifier.empty()) {
            m_qualifiers.insert(m_sSectionQualifier);
            if (m_templates.empty())
                Fault("qualified section before the template entries", line);
            // Sections of other entries are dropped here, before any record class sees them; they
            // are checked in the read that selects their own entry.
            if (!EqualsNoCase(m_sSectionQualifier, m_sSelected))
                return false;
        }
        switch (m_nSection) {
        case SECTION_TEMPLATE: return ReadTemplate(line);
        case SECTION_THEME: return ReadRecord(new CPlannerTheme, m_themes, line);
        case SECTION_LAYOUT: return ReadRecord(new CPlannerLayout, m_layouts, line);
        case SECTION_PLANNER: return ReadRecord(new CPlannerSet(nullptr), m_views, line);
        case SECTION_CATEGORIES: return ReadRecord(new CCategory, m_categories, line);
        case SECTION_PROFILE: {
            // The layer set is given the category list itself; the only sign checked is a change
            // in that list's size while the line is read, which is reported as a category not
            // among those read so far.
            const int before = m_categories.GetSize();
            const bool ok = ReadRecord(new CPlannerProfile(&m_categories), m_layerSets, line);
            if (m_categories.GetSize() != before)
                Fault("layer set shows a category that is not a master category", line);
            return ok;
        }
        // Action and main lines have no record class here, so they are kept verbatim without a
        // write-back check; ExpectCompleteConfiguration checks the actions and the example test
        // compares the main line.
        case SECTION_ACTIONS: m_actions.push_back(line); return true;
        case SECTION_MAIN: m_mainLines.push_back(line); return true;
        case SECTION_DATA: return ReadRecord(new CPlannerAppointment, m_events, line);
        default: Fault("record outside a known section", line); return false;
        }
    }

    // Public so the tests can inspect what was read; m_sSelected is compared with each qualifier
    // without regard to case.
    std::string m_sSelected;
    std::vector<TemplateEntry> m_templates;
    // All qualifiers met, selected or not, spelt as in the file.
    std::set<std::string> m_qualifiers;
    CTypedPtrArray<CPlannerTheme> m_themes;
    CTypedPtrArray<CPlannerLayout> m_layouts;
    CTypedPtrArray<CPlannerSet> m_views;
    CTypedPtrArray<CCategory> m_categories;
    CTypedPtrArray<CPlannerProfile> m_layerSets;
    CTypedPtrArray<CPlannerAppointment> m_events;
    std::vector<std::string> m_actions;
    std::vector<std::string> m_mainLines;
    // One message per problem found; a single line can add two, for example a qualified section
    // met before the entries whose record is also rejected.
    std::vector<std::string> m_faults;

private:
    void Fault(const std::string& what, const std::string& line)
    {
        // Each message starts with the section's name and keeps at most 160 characters of the
        // line, so one long record does not flood the test output.
        m_faults.push_back(SectionName(m_nSection) + ": " + what + ": " + line.substr(0, 160));
    }

    // Takes ownership of record: a rejected one is deleted and not listed, an accepted one is
    // added to list even when its write-back differs, so the completeness checks still see it.
    template <class T>
    bool ReadRecord(T* record, CTypedPtrArray<T>& list, const std::string& line)
    {
        if (!record->ReadFromLine(line, m_nFormat)) {
            Fault("rejected", line);
            delete record;
            return false;
        }
        std::string written;
        // The written form carries the planner line end, which the line as handed over lacks, so
        // it is appended before comparing; any other difference in the text is a fault.
        record->WriteLine(written, 0);
        if (written != line + kPlannerLineEnd)
            Fault("written back as " + written.substr(0, 160), line);
        list.Add(record);
        return true;
    }

    bool ReadTemplate(const std::string& line)
    {
        CStringParser p(line);
        // A template entry must split into exactly four comma-separated fields; any other count is
        // a fault and the entry is dropped.
        if (p.Split(",") != 4) {
            Fault("a template entry has four fields", line);
            return false;
        }
        // Name and file fields only lose their quotes, while the description goes through
        // DecodeField with the flags shown; the brace list below follows TemplateEntry's field
        // order and is evaluated left to right.
        auto unquoted = [&p](int i) {
            std::string s = p.GetField(i);
            StripQuotes(s);
            return s;
        };
        m_templates.push_back({unquoted(0), DecodeField(p.GetField(1), true, false), unquoted(2), unquoted(3)});
        return true;
    }
};

// EXPECT rather than ASSERT because GoogleTest's fatal assertions only work in functions returning
// void; a failed read returns whatever entries were gathered, possibly none, which the caller's
// count check then catches.
std::vector<TemplateEntry> TemplateEntries()
{
    CShippedFile f;
    EXPECT_TRUE(f.Read(kDataDir + "PlannerTemplates._ini"));
    return f.m_templates;
}

// Linear, case-insensitive lookup by m_sName, the same matching the selection of qualified
// sections uses.
template <class T>
bool HasName(const CTypedPtrArray<T>& list, const std::string& name)
{
    for (const T* r : list)
        if (EqualsNoCase(r->m_sName, name))
            return true;
    return false;
}

template <class T>
void ExpectUniqueNames(const CTypedPtrArray<T>& list, const std::string& where)
{
    // Lowercases each name byte by byte before inserting, so names differing only in case count as
    // duplicates, since HasName would find just the first of them; the cast to unsigned char keeps
    // tolower defined for bytes above 127.
    std::set<std::string> seen;
    for (const T* r : list) {
        std::string key = r->m_sName;
        for (char& c : key)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(seen.insert(key).second) << where << ": " << r->m_sName << " appears twice";
    }
}

// What a planner or template entry must hold for a new planner to show a
// page: something in every list, views that name a theme, layout and layer
// set of the same configuration, categories with a style the themes have
// and an icon that ships, and actions the configuration understands.
void ExpectCompleteConfiguration(const CShippedFile& f, const std::string& where)
{
    // Every failure below carries the configuration's name.
    SCOPED_TRACE(where);
    EXPECT_FALSE(f.m_themes.IsEmpty());
    EXPECT_FALSE(f.m_layouts.IsEmpty());
    EXPECT_FALSE(f.m_categories.IsEmpty());
    EXPECT_FALSE(f.m_layerSets.IsEmpty());
    EXPECT_FALSE(f.m_views.IsEmpty());
    ExpectUniqueNames(f.m_themes, "themes");
    ExpectUniqueNames(f.m_layouts, "layouts");
    ExpectUniqueNames(f.m_categories, "categories");
    ExpectUniqueNames(f.m_layerSets, "layer sets");
    ExpectUniqueNames(f.m_views, "views");
    // Each view's theme, layout and layer set must be found by name, ignoring case, in the same
    // file's lists.
    for (const CPlannerSet* v : f.m_views) {
        EXPECT_TRUE(HasName(f.m_themes, v->GetTheme())) << v->m_sName << " names theme " << v->GetTheme();
        EXPECT_TRUE(HasName(f.m_layouts, v->GetLayout())) << v->m_sName << " names layout " << v->GetLayout();
        EXPECT_TRUE(HasName(f.m_layerSets, v->GetLayerSet())) << v->m_sName << " names layer set " << v->GetLayerSet();
    }
    for (const CCategory* c : f.m_categories) {
        // A style must lie from -1 to NUM_THEME_STYLES - 1, so -1 is accepted besides every style
        // index.
        EXPECT_GE(c->m_nStyle, -1) << c->m_sName;
        EXPECT_LT(c->m_nStyle, NUM_THEME_STYLES) << c->m_sName;
        if (c->m_sIconFile.empty())
            continue;
        // rfind with start position 0 can only match at the front, so it tests for the prefix; the
        // ASSERT ends this whole function at the first icon without it, before substr could run on
        // a shorter path. For example "$(IconDir)a.ico" must exist as data/Icons/a.ico.
        const std::string prefix = "$(IconDir)";
        ASSERT_EQ(c->m_sIconFile.rfind(prefix, 0), 0u) << c->m_sName << ": " << c->m_sIconFile;
        EXPECT_TRUE(std::filesystem::is_regular_file(kDataDir + "Icons/" + c->m_sIconFile.substr(prefix.size())))
            << c->m_sName << ": " << c->m_sIconFile;
    }
    // A layer set must show at least one category, and its default category must be an index below
    // that count; only the upper bound is checked.
    for (const CPlannerProfile* s : f.m_layerSets) {
        EXPECT_FALSE(s->Visible().empty()) << s->m_sName;
        EXPECT_LT(s->m_nDefaultCategory, static_cast<int>(s->Visible().size())) << s->m_sName;
    }
    // Command names in lower case; the first word of each action is lowercased before lookup, so
    // actions may be written in any case.
    const std::set<std::string> commands = {"merge", "purge", "buildcategories", "renamecategory",
                                            "profileselectall", "buildstandardprofile", "autoformatthemes"};
    for (const std::string& action : f.m_actions) {
        CStringParser p(action);
        const int n = p.SplitWords();
        // A blank action line stops the checks here instead of reading a field 0 that does not
        // exist.
        ASSERT_GT(n, 0);
        std::string command = p.GetField(0);
        for (char& c : command)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(commands.count(command)) << action;
        // This command takes exactly one argument, the name of a layer set of the same
        // configuration.
        if (command == "profileselectall") {
            ASSERT_EQ(n, 2) << action;
            EXPECT_TRUE(HasName(f.m_layerSets, p.GetField(1))) << action;
        }
    }
}

// Words a failed byte comparison by the first unequal line, both sides cut to 200 characters;
// getline drops only '\n', so a '\r' difference still shows. A difference in the final line end
// alone can come out as "no difference", since the byte comparison, not this text, decides the
// test.
std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream e(expected), a(actual);
    std::string le, la;
    for (int line = 1;; ++line) {
        const bool me = static_cast<bool>(std::getline(e, le));
        const bool ma = static_cast<bool>(std::getline(a, la));
        if (!me && !ma)
            return "no difference";
        // A text that ends earlier differs at the line where it stops.
        if (me != ma || le != la)
            return "line " + std::to_string(line) + ":\n  made:    " + le.substr(0, 200) + "\n  shipped: " +
                   la.substr(0, 200);
    }
}


bool MatchesMask(const CPlannerTime& day, int mask)
{
    // A zero mask matches any day; otherwise day of week d selects bit d - 1, so GetDayOfWeek
    // counts from 1: mask 62, bits 1 to 5, matches days 2 to 6.
    return mask == 0 || (mask & (1 << (day.GetDayOfWeek() - 1))) != 0;
}

// Whether an event's start is a day of its pattern, by the plain calendar
// rules: the weekday for daily and weekly patterns, the day (and month) for
// monthly and yearly ones, the n-th or last matching weekday of the month
// for the patterns by instance.
bool StartsOnItsPattern(const CPlannerAppointment& e)
{
    const CPlannerTime& d = e.m_dateStart;
    const int y = d.GetYear(), m = d.GetMonth(), day = d.GetDay();
    // Types 0 and 1 need only the weekday, 2 the day of the month, 5 also the month; 3 and 6 count
    // weekday instances, 6 only within its month; any other type, 4 among them, fails.
    switch (e.m_RecurrenceType) {
    case 0:
    case 1: return MatchesMask(d, e.m_DayOfWeekMask);
    case 2: return day == e.m_DayOfMonth;
    case 5: return day == e.m_DayOfMonth && m == e.m_MonthOfYear;
    case 3:
    case 6: {
        if (e.m_RecurrenceType == 6 && m != e.m_MonthOfYear)
            return false;
        if (!MatchesMask(d, e.m_DayOfWeekMask))
            return false;
        // Instance 5 stands for the last match: the start fails if any later day of the same month
        // also matches; days past the month's end are passed over, whether the time class marks
        // them invalid or rolls them into the next month.
        if (e.m_Instance == 5) {
            for (int later = day + 1; later <= 31; ++later) {
                const CPlannerTime t(y, m, later);
                if (t.IsValid() && t.GetMonth() == m && MatchesMask(t, e.m_DayOfWeekMask))
                    return false;
            }
            return true;
        }
        // Otherwise matching days are counted from the 1st up to the start inclusive. With a
        // one-weekday mask whose day falls on the 1st and a start on the 15th, days 1, 8 and 15
        // count, so n is 3 and only instance 3 passes; with several days in the mask every
        // matching day counts.
        int n = 0;
        for (int earlier = 1; earlier <= day; ++earlier)
            n += MatchesMask(CPlannerTime(y, m, earlier), e.m_DayOfWeekMask) ? 1 : 0;
        return n == e.m_Instance;
    }
    default: return false;
    }
}

} // namespace

// A change to a record class's line, or to the generator, shows here until
// the files are made again.
TEST(ShippedData, FilesAreWhatTheGeneratorMakes)
{
    // Files() lists each shipped path with the function that makes its content; the whole texts
    // are compared byte for byte, and FirstDifference only words the failure.
    for (const ShippedData::ShippedFile& f : ShippedData::Files()) {
        const std::string made = f.make();
        const std::string shipped = ReadBytes(kDataDir + f.path);
        EXPECT_TRUE(made == shipped) << "data/" << f.path << " differs from what make_examples makes; "
                                     << "run the make_examples tool to write it again. First difference, "
                                     << FirstDifference(made, shipped);
    }
}

// Every record line is accepted by its class and written back character for
// character, so the program reads the files exactly as they stand. The
// template file is read once per entry, as the wizard reads it.
TEST(ShippedData, EveryRecordLineIsReadAndWrittenBackUnchanged)
{
    // Each template entry is one read selecting it; example files are read with no selection.
    std::vector<std::pair<std::string, std::string>> reads; // file, selected entry
    for (const TemplateEntry& t : TemplateEntries())
        reads.emplace_back("PlannerTemplates._ini", t.name);
    for (const char* example : {"Examples/Family.tv", "Examples/Family.dat", "Examples/Business.tv"})
        reads.emplace_back(example, "");
    // More than the three example reads means at least one template entry was found.
    ASSERT_GT(reads.size(), 3u);

    for (const auto& [file, selected] : reads) {
        SCOPED_TRACE(file + " " + selected);
        CShippedFile f(selected);
        ASSERT_TRUE(f.Read(kDataDir + file));
        // Format 1 is the one every record of these files is read and written with in ReadRecord.
        EXPECT_EQ(f.m_nFormat, 1);
        // Faults are reported one by one so a single run lists every bad line, not just the first.
        for (const std::string& fault : f.m_faults)
            ADD_FAILURE() << fault;
    }
}

TEST(ShippedData, TemplateEntriesAreCompleteAndOwnTheirSections)
{
    CShippedFile all;
    ASSERT_TRUE(all.Read(kDataDir + "PlannerTemplates._ini"));
    // Nothing outside a qualified section: it would be read into every entry.
    EXPECT_TRUE(all.m_themes.IsEmpty());
    EXPECT_TRUE(all.m_categories.IsEmpty());
    EXPECT_TRUE(all.m_views.IsEmpty());
    EXPECT_TRUE(all.m_layouts.IsEmpty());
    EXPECT_TRUE(all.m_actions.empty());

    // These entries must exist; further entries may be added without changing the test.
    const std::vector<std::string> wanted = {"Personal Year Planner", "Business Planner", "School Year",
                                             "Holidays Calendar"};
    std::set<std::string> names;
    for (const TemplateEntry& t : all.m_templates) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.name.find('.'), std::string::npos) << "the name is a section qualifier";
        EXPECT_FALSE(t.description.empty());
        EXPECT_TRUE(EndsWithNoCase(t.dataFile, ".dat")) << t.dataFile;
        EXPECT_TRUE(EndsWithNoCase(t.configFile, ".tv")) << t.configFile;
        EXPECT_TRUE(names.insert(t.name).second) << "entry appears twice";

        // Each entry is read again selecting its own name, and that read alone must hold a full
        // configuration.
        CShippedFile f(t.name);
        ASSERT_TRUE(f.Read(kDataDir + "PlannerTemplates._ini"));
        ExpectCompleteConfiguration(f, t.name);
    }
    for (const std::string& w : wanted)
        EXPECT_TRUE(names.count(w)) << "missing template " << w;
    // A qualifier must equal an entry name exactly, case included, although selection ignores
    // case; every qualifier met in the unselected read is checked.
    for (const std::string& q : all.m_qualifiers)
        EXPECT_TRUE(names.count(q)) << "sections qualified by " << q << ", which is no template entry";
    // The business planner keeps project and leave categories.
    CShippedFile business("Business Planner");
    ASSERT_TRUE(business.Read(kDataDir + "PlannerTemplates._ini"));
    for (const char* c : {"Projects", "Annual Leave", "Sick Leave", "Public Holidays"})
        EXPECT_TRUE(HasName(business.m_categories, c)) << c;
}

// mainLine is the exact text the single main-section line must have.
struct ExamplePlanner {
    const char* config;
    const char* events; // separate events file, or null when combined
    const char* mainLine;
};

class ShippedExample : public ::testing::TestWithParam<ExamplePlanner>
{
};

TEST_P(ShippedExample, IsCompleteAndItsEventsUseMasterCategories)
{
    const ExamplePlanner& ex = GetParam();
    // Read with no selection, so a qualified section in an example would be ignored.
    CShippedFile config;
    ASSERT_TRUE(config.Read(kDataDir + ex.config));
    ExpectCompleteConfiguration(config, ex.config);
    EXPECT_TRUE(config.m_actions.empty()) << "a planner keeps no actions";
    ASSERT_EQ(config.m_mainLines.size(), 1u);
    EXPECT_EQ(config.m_mainLines[0], ex.mainLine);

    // Declared outside the branch so withEvents can still point at it afterwards; for a combined
    // file withEvents stays on the configuration.
    CShippedFile eventsFile;
    const CShippedFile* withEvents = &config;
    if (ex.events) {
        EXPECT_TRUE(config.m_events.IsEmpty()) << "events belong in " << ex.events;
        ASSERT_TRUE(eventsFile.Read(kDataDir + ex.events));
        withEvents = &eventsFile;
    }
    // Event categories are looked up in the configuration's master list even when the events come
    // from their own file.
    const CTypedPtrArray<CPlannerAppointment>& events = withEvents->m_events;
    ASSERT_FALSE(events.IsEmpty());
    for (const CPlannerAppointment* e : events)
        for (const std::string& c : e->m_CategoryList)
            EXPECT_TRUE(HasName(config.m_categories, c)) << e->m_Subject << ": " << c << " is no master category";
}

// Each example shows something on this year's and next year's page, and a
// recurring event starts on a day its own pattern produces (or the event
// dialog would show a date the page never draws).
TEST_P(ShippedExample, EventsFallInThisYearOrNextAndStartOnTheirPattern)
{
    const ExamplePlanner& ex = GetParam();
    CShippedFile f;
    // Reads only the file that holds the events: the separate events file if there is one, else
    // the configuration.
    ASSERT_TRUE(f.Read(kDataDir + (ex.events ? ex.events : ex.config)));
    ASSERT_FALSE(f.m_events.IsEmpty());
    // A fixed two-year window; a one-off event must have an occurrence in it, and a pattern must
    // start before its end.
    const CPlannerTime shownFrom(2026, 1, 1), shownTo(2028, 1, 1);
    for (const CPlannerAppointment* e : f.m_events) {
        SCOPED_TRACE(e->m_Subject);
        if (!e->m_IsRecurring) {
            CAppointmentIterator shown(shownFrom, shownTo);
            CPlannerTime start, end;
            EXPECT_TRUE(e->FirstOccurrence(shown, start, end)) << "nothing in 2026 or 2027";
            continue;
        }
        // A recurring pattern must overlap the window: starting before its end and, unless it
        // never ends, ending on or after its start; it must also start on the event's own date.
        EXPECT_TRUE(e->m_PatternStartDate < shownTo);
        EXPECT_TRUE(e->m_NoEndDate || e->m_PatternEndDate >= shownFrom);
        EXPECT_EQ(e->m_PatternStartDate.Format(), e->m_dateStart.DateOnly().Format());
        EXPECT_TRUE(StartsOnItsPattern(*e)) << e->m_dateStart.Format() << " type " << e->m_RecurrenceType;
    }
}

// Family keeps its events in a file named in its main line; Business is combined, with an empty
// name there.
INSTANTIATE_TEST_SUITE_P(ShippedData, ShippedExample,
                         ::testing::Values(ExamplePlanner {"Examples/Family.tv", "Examples/Family.dat",
                                                           "\"Family.dat\",1,0"},
                                           ExamplePlanner {"Examples/Business.tv", nullptr, "\"\",1,1"}));

TEST(ShippedData, ExamplesHoldEveryKindOfEvent)
{
    // Labels for each feature seen across both event sources; one event can add several.
    std::set<std::string> kinds;
    for (const char* file : {"Examples/Family.dat", "Examples/Business.tv"}) {
        CShippedFile f;
        ASSERT_TRUE(f.Read(kDataDir + file));
        for (const CPlannerAppointment* e : f.m_events) {
            if (!e->m_IsRecurring) {
                kinds.insert(e->IsSingleDay() ? (e->m_IsAllDayEvent ? "all-day" : "timed") : "multi-day");
            } else {
                kinds.insert("recurrence " + std::to_string(e->m_RecurrenceType));
                // mask & (mask - 1) clears the lowest set bit, so it is nonzero only with two or
                // more days: 6 & 5 is 4, while 2 & 1 is 0.
                if (e->m_RecurrenceType == 1 && (e->m_DayOfWeekMask & (e->m_DayOfWeekMask - 1)))
                    kinds.insert("weekly on several days");
                // Instance 5 with mask 62, bits 1 to 5, is the case StartsOnItsPattern checks by
                // scanning the rest of the month.
                if (e->m_RecurrenceType == 3 && e->m_Instance == 5 && e->m_DayOfWeekMask == 62)
                    kinds.insert("last weekday of the month");
                if (!e->m_NoEndDate)
                    kinds.insert("pattern with an end");
            }
            if (e->m_ReminderSet)
                kinds.insert("reminder");
            // Notes need both a CRLF and a comma, the line and field separators a record line has
            // to carry inside one field.
            if (e->m_Body.find("\r\n") != std::string::npos && e->m_Body.find(',') != std::string::npos)
                kinds.insert("notes with a line break and a comma");
            if (e->m_CategoryList.size() > 1)
                kinds.insert("several categories");
            if (e->m_CategoryList.empty())
                kinds.insert("no category");
        }
    }
    // Recurrence type 4 is not required, and StartsOnItsPattern fails it.
    for (const char* kind : {"all-day", "timed", "multi-day", "recurrence 0", "recurrence 1", "recurrence 2",
                             "recurrence 3", "recurrence 5", "recurrence 6", "weekly on several days",
                             "last weekday of the month", "pattern with an end", "reminder",
                             "notes with a line break and a comma", "several categories", "no category"})
        EXPECT_TRUE(kinds.count(kind)) << "no example event is " << kind;
}
