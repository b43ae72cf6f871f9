/*
 * Implements the tavora-cli commands info, events, convert, holidays and check, the help text of
 * every command, and RunCli, which sends the first argument to its command. Each command parses
 * its arguments, answers --help from HelpText, opens the planner through Open and writes results
 * to out and progress to err. Open checks the file, then reads it into an OpenPlanner whose
 * properties, data and path variables the constructor links. Failures are thrown as UsageError or
 * UserError, which RunCli turns into one error line and an exit code. The events listing merges
 * one occurrence cursor per event in a heap, so occurrences come out in start order.
 */
#include "cli/CliCommands.h"
#include "foundation/XRegKey.h"

#include "cli/CliSupport.h"
#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "foundation/XFile.h"
#include "foundation/XRegKey.h"
#include "foundation/XSysVar.h"
#include "foundation/XSystem.h"
#include "planner/AppointmentIterator.h"
#include "planner/Category.h"
#include "planner/HolidayFile.h"
#include "planner/PlannerAppointment.h"
#include "planner/PlannerData.h"
#include "planner/PlannerFile.h"
#include "planner/PlannerLayout.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerProperties.h"
#include "planner/PlannerSet.h"
#include "planner/PlannerTemplateObject.h"
#include "planner/PlannerTheme.h"
#include "planner/PublicHoliday.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace cli {

// Builds everything a planner read needs: first the path variables, then the links between props,
// vars and data. Open reads into this object only after the constructor has finished.
OpenPlanner::OpenPlanner()
{
    // Paths stored as "$(DataDir)..." resolve as in the desktop program: its
    // folder settings when it has stored them, else the same defaults (the
    // user folder ~/Documents/Tavora/). The icons default to the shipped
    // ones, which the program installs into its icon folder.
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to ".", giving "./Documents/Tavora/". The result is
    // escaped so that characters in the home path are not taken for variable references.
    const std::string user =
        CXSysVar::EscapeLiteral(std::string(home && *home ? home : ".") + "/Documents/Tavora/");
    const std::string shippedIcons = CXSysVar::EscapeLiteral(CXSystem::GetLaunchFolder() + "Icons/");
    CXRegKey& key = vars.GetKey();
    // A key that fails to open is closed again, so the lookups below run without any stored
    // settings.
    if (!key.OpenPath(kProgramSettingsKey, XRegRoot::CurrentUser, XRegAccess::Read))
        key.Close();
    // Each default is a format filled with the argument; for DataDir that is the user folder
    // followed by "Data/".
    vars.LoadFromRegistry("DataDir", "%sData/", user.c_str());
    vars.LoadFromRegistry("IconDir", "%s", shippedIcons.c_str());
    vars.LoadFromRegistry("LogoDir", "%sLogos/", user.c_str());
    // These two defaults are not escaped: the "$(DataDir)" in them must expand to the DataDir
    // loaded above.
    vars.LoadFromRegistry("DefaultDataFile", "%s", "$(DataDir)PlannerEvents.dat");
    vars.LoadFromRegistry("DefaultConfigFile", "%s", "$(DataDir)Tavora.tv");
    vars.CloseKey();
    props.SetSysVar(&vars);
    props.SetPlannerData(&data);
    data.SetOwner(&props);
}

namespace {

// On failure it returns the path unchanged. Otherwise the path is made absolute and lexically
// normal, so "a/../b.tv" run from /home/u becomes /home/u/b.tv.
std::string Absolute(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// A path typed on the command line names a file literally: the planner's
// own "$(Name)" expansion must not touch it.
std::string Literal(const std::string& path)
{
    return CXSysVar::EscapeLiteral(Absolute(path));
}

// The checks run in this order, so the message names the first reason that applies: the file is
// missing, then it is a folder, then it is not a regular file, then it is not readable. stat
// follows links, so a link to a regular file passes.
void RequireReadableFile(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        throw UserError("cannot open '" + path + "': no such file");
    if (S_ISDIR(st.st_mode))
        throw UserError("cannot open '" + path + "': it is a folder");
    if (!S_ISREG(st.st_mode))
        throw UserError("cannot open '" + path + "': it is not a regular file");
    if (access(path.c_str(), R_OK) != 0)
        throw UserError("cannot open '" + path + "': permission denied");
}

// What the last failed file operation said, for a message.
std::string Why()
{
    // An empty reason adds nothing, so a message ends either at the file name or at ": reason".
    const std::string& reason = CXFile::LastError();
    return reason.empty() ? std::string() : ": " + reason;
}

// Throws before any planner object is built when the file cannot be used. The last error is
// cleared first, so Why reports only the reason from this read.
std::unique_ptr<OpenPlanner> Open(const std::string& path)
{
    RequireReadableFile(path);
    auto planner = std::make_unique<OpenPlanner>();
    CXFile::ClearLastError();
    if (!planner->props.Read(Literal(path)))
        throw UserError("cannot read planner '" + path + "'" + Why());
    return planner;
}

// Exactly one positional argument is allowed. The returned reference points into a, so it is valid
// only while a lives.
const std::string& OnePath(const Arguments& a, const std::string& command)
{
    if (a.Positional().size() != 1)
        throw UsageError(command + " takes one planner file (see 'tavora-cli " + command + " --help')");
    return a.Positional()[0];
}

// A database path is reported as such whatever the combined flag says.
std::string PlannerForm(const CPlannerProperties& props, const std::string& path)
{
    if (CPlannerProperties::IsDatabasePath(path))
        return "database";
    return props.m_bCombinedFile ? "text, combined" : "text, separate events file";
}

// Counts the events that exist and are not deleted; info and holidays report this number.
int LiveEventCount(const CPlannerData& data)
{
    int n = 0;
    for (int i = 0; i < data.EventCount(); ++i) {
        const CPlannerAppointment* e = data.GetEvent(i);
        if (e && !e->IsDeleted())
            ++n;
    }
    return n;
}

// The events file of a text planner that keeps its events apart, when that
// file is not there; empty otherwise. Such a planner reads as if it had no
// events, which must not pass for an empty planner.
std::string MissingEventsFile(const OpenPlanner& p, const std::string& path)
{
    // Only a text planner with a separate events file can miss that file; database and combined
    // planners always return empty here.
    if (CPlannerProperties::IsDatabasePath(path) || p.props.m_bCombinedFile || !p.props.HasEventsFile())
        return std::string();
    const std::string events = p.props.GetEventsFile();
    return CXFile::FileExists(events) ? std::string() : events;
}

void RequireEvents(const OpenPlanner& p, const std::string& path)
{
    const std::string missing = MissingEventsFile(p, path);
    if (!missing.empty())
        throw UserError("the events file '" + missing + "' of '" + path + "' does not exist");
}

// Puts separator only between entries: {a, b, c} with ", " gives "a, b, c", and an empty list
// gives an empty string.
std::string JoinList(const std::vector<std::string>& list, const char* separator)
{
    std::string out;
    for (size_t i = 0; i < list.size(); ++i)
        out += (i ? separator : "") + list[i];
    return out;
}

// The folders searched for shipped data, for messages about a missing file.
std::string DataFoldersText()
{
    // Each folder is shown absolute, so a relative data folder reads clearly in the message.
    std::vector<std::string> folders = CXSystem::DataFolders();
    for (std::string& f : folders)
        f = Absolute(f);
    return JoinList(folders, ", ");
}

// An empty result from FindDataFile means the file was not found; the message names every folder
// that was searched and the variable that adds another.
std::string FindDataFileOrThrow(const std::string& name, const std::string& what)
{
    const std::string found = CXSystem::FindDataFile(name);
    if (found.empty())
        throw UserError(what + " " + name + " is not installed (looked in " + DataFoldersText() +
                        "; TAVORA_DATA_DIR names another folder)");
    return found;
}

// ------------------------------------------------------------------ events

std::string FormatWhen(const CPlannerTime& t, bool allDay)
{
    // All-day times print as 10 characters (date only), others as 16 (date, space, hours and
    // minutes); the text table's widths rely on these lengths.
    return t.Format(allDay ? "%Y-%m-%d" : "%Y-%m-%d %H:%M");
}

// The end shown for an occurrence. The page draws a recurring occurrence as
// ending an hour before start plus duration (its own rule for where a label
// stops); a listing shows the real end: start plus the event's length. An
// all-day occurrence shows its last day, so an end at midnight belongs to
// the day before.
CPlannerTime ShownEnd(const CPlannerAppointment& e, const CPlannerTime& start, const CPlannerTime& end)
{
    CPlannerTime last = end;
    if (e.m_IsRecurring)
        last = start + CPlannerTimeSpan(static_cast<double>(std::max<int32_t>(e.m_RecurrenceDuration, 0)) / 1440.0);
    if (e.m_IsAllDayEvent) {
        // An all-day occurrence whose end is not after its start shows its start as the end.
        if (!(start < last))
            return start;
        // An end at exactly midnight steps back one second, so an all-day event from day 1 00:00
        // to day 3 00:00 shows day 2 as its last day.
        if (last.GetHour() == 0 && last.GetMinute() == 0 && last.GetSecond() == 0)
            last = last - CPlannerTimeSpan(1.0 / 86400.0);
    }
    // An end before the start is clamped to the start.
    return last < start ? start : last;
}

// Joins the set flags with commas in a fixed order, for example "all-day,reminder". With no flag
// set it returns "-", so the column is never empty.
std::string FlagWords(const CPlannerAppointment& e)
{
    std::string out;
    auto add = [&out](const char* w) {
        if (!out.empty())
            out += ',';
        out += w;
    };
    if (e.m_IsAllDayEvent)
        add("all-day");
    if (e.m_IsRecurring)
        add("recurring");
    if (e.m_ReminderSet)
        add("reminder");
    return out.empty() ? "-" : out;
}

// The occurrences of one event, produced one at a time; the listing merges
// these cursors, so it holds one pending occurrence per event instead of
// every occurrence of the range.
struct EventCursor {
    // Points into the planner's data; the data lock in CmdEvents keeps it valid while cursors are
    // in use.
    const CPlannerAppointment* event = nullptr;
    // The event's position in the data, used as the last tie-break so that equal rows keep file
    // order.
    int index = 0;
    CAppointmentIterator it;
    CPlannerTime start, end;
    // produced counts the successful steps since First; together with cap it limits one event to
    // at most cap occurrences.
    long produced = 0;
    long cap = 0;

    bool First()
    {
        // Resets the count, so First followed by up to cap - 1 calls to Next can yield
        // occurrences.
        produced = 0;
        return event->FirstOccurrence(it, start, end);
    }
    bool Next()
    {
        // A pattern yields at most one occurrence a day inside a finite
        // range; the cap only guards against a pattern that never ends.
        if (++produced >= cap)
            return false;
        return event->NextOccurrence(it, start, end);
    }
};

// Earliest start first; equal starts by subject, then in file order.
bool LaterThan(const EventCursor* x, const EventCursor* y)
{
    // std's heap keeps its largest element first under the comparator. With "later than" as the
    // comparator, the front is the earliest start, so pop_heap yields the occurrences in ascending
    // order.
    if (x->start.m_dt != y->start.m_dt)
        return x->start.m_dt > y->start.m_dt;
    if (x->event->m_Subject != y->event->m_Subject)
        return x->event->m_Subject > y->event->m_Subject;
    return x->index > y->index;
}

// Categories a --category value may name: the category list's and those
// the events use, each once (ignoring letter case), in that order.
std::vector<std::string> KnownCategories(const OpenPlanner& p)
{
    std::vector<std::string> known;
    auto add = [&known](const std::string& name) {
        // Empty names are skipped, and a name differing from an earlier one only in letter case is
        // dropped, so the first spelling met is the one shown.
        if (!name.empty() &&
            std::none_of(known.begin(), known.end(), [&](const std::string& k) { return EqualsNoCase(k, name); }))
            known.push_back(name);
    };
    for (const CCategory* c : p.props.m_MasterCategories)
        if (c)
            add(c->GetName());
    for (int i = 0; i < p.data.EventCount(); ++i)
        if (const CPlannerAppointment* e = p.data.GetEvent(i); e && !e->IsDeleted())
            for (const std::string& c : e->m_CategoryList)
                add(c);
    return known;
}

// The last day of the year that starts at `from` (the day before the same
// date a year later), kept inside the years a date can have.
CPlannerTime OneYearFrom(const CPlannerTime& from)
{
    // A start in year 9999 or later ends at that year's last day. Otherwise a start on the 15th
    // gives the 14th of the same month a year later.
    if (from.GetYear() >= 9999)
        return CPlannerTime(9999, 12, 31);
    CPlannerTime next(from.GetYear() + 1, from.GetMonth(), from.GetDay());
    if (!next.IsValid()) // 29 February
        next = CPlannerTime(from.GetYear() + 1, 3, 1);
    // After the 29 February case the next date is 1 March, so the year ends on 28 February.
    return next - CPlannerTimeSpan(1.0);
}

CPlannerTime OneYearTo(const CPlannerTime& to)
{
    // An end in year 100 or earlier starts at the first day of year 100, the earliest day this
    // code uses.
    if (to.GetYear() <= 100)
        return CPlannerTime(100, 1, 1);
    CPlannerTime prev(to.GetYear() - 1, to.GetMonth(), to.GetDay());
    if (!prev.IsValid())
        prev = CPlannerTime(to.GetYear() - 1, 2, 28);
    // Otherwise an end on the 10th gives a start on the 11th of the same month a year earlier.
    return prev + CPlannerTimeSpan(1.0);
}

} // namespace

// needEvents adds the check that a text planner's separate events file exists; commands that only
// read settings pass false.
std::unique_ptr<OpenPlanner> OpenPlannerFile(const std::string& path, bool needEvents)
{
    auto planner = Open(path);
    if (needEvents)
        RequireEvents(*planner, path);
    return planner;
}

// Picks the view for page and export commands. --view wins, else the planner's current view; a
// stored current index out of range falls back to 0. The chosen view's first day is then set: to
// --first-day when it is given, otherwise to today when the view follows today. The view is
// changed inside planner, and its index is returned.
int ChoosePageView(const Arguments& a, OpenPlanner& planner, const std::string& path, const CPlannerTime& today)
{
    const int views = planner.props.GetViewCount();
    if (views == 0)
        throw UserError("planner '" + path + "' has no views");
    int viewIndex = planner.props.GetCurrentView();
    if (a.Has("view")) {
        const std::string v = a.Get("view");
        char* end = nullptr;
        // end must reach the string's end, so "2x" is refused; strtol skips leading white space,
        // so " 2" is accepted.
        const long n = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end != '\0' || n < 0 || n >= views)
            throw UsageError("--view must lie between 0 and " + std::to_string(views - 1));
        viewIndex = static_cast<int>(n);
    }
    if (viewIndex < 0 || viewIndex >= views)
        viewIndex = 0;
    CPlannerSet* view = planner.props.GetView(viewIndex);
    if (a.Has("first-day"))
        view->SetFirstDay(ParseDateArgument(a.Get("first-day"), "--first-day"));
    else if (view->IsAutoFirstDay())
        view->SetFirstDay(today);
    return viewIndex;
}

// Opens the planner without the events check, so a planner whose events file is missing can still
// be described, with that file marked as missing.
int CmdInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream&)
{
    Arguments a(args, {}, {});
    if (a.Help()) {
        out << HelpText("info");
        return kOk;
    }
    const std::string& path = OnePath(a, "info");
    auto p = Open(path);
    const CPlannerProperties& props = p->props;
    out << "File: " << Absolute(path) << "\n";
    out << "Form: " << PlannerForm(props, path) << "\n";
    // Database and combined planners hold their events inside, so no events file is named; only a
    // separate file can be reported as missing.
    if (CPlannerProperties::IsDatabasePath(path) || props.m_bCombinedFile)
        out << "Events file: (inside the planner file)\n";
    else if (const std::string missing = MissingEventsFile(*p, path); !missing.empty())
        out << "Events file: " << missing << " (missing: no events could be read)\n";
    else
        out << "Events file: " << props.GetEventsFile() << "\n";
    out << "Themes: " << props.m_ThemeList.GetSize() << "\n";
    out << "Layouts: " << props.m_LayoutList.GetSize() << "\n";
    std::vector<std::string> categories;
    for (const CCategory* c : props.m_MasterCategories)
        if (c)
            categories.push_back(TextCell(c->GetName()));
    out << "Categories: " << props.m_MasterCategories.GetSize();
    if (!categories.empty())
        out << " (" << JoinList(categories, ", ") << ")";
    out << "\n";
    out << "Layer sets: " << props.m_ProfileList.GetSize() << "\n";
    out << "Views: " << props.m_PlannerList.GetSize() << "\n";
    out << "Events: " << LiveEventCount(p->data) << "\n";
    out << "Public holidays: " << p->data.m_PublicHolidays.GetSize() << "\n";
    return kOk;
}

// Lists every occurrence in a day range, filtered by category, in one of four formats. The range
// and the arguments are checked before the planner is opened. The method then builds one cursor
// per event that has an occurrence and merges the cursors through a heap, printing each occurrence
// as it is popped.
int CmdEvents(const std::vector<std::string>& args, std::ostream& out, std::ostream&)
{
    Arguments a(args, {"from", "to", "category", "format"}, {});
    if (a.Help()) {
        out << HelpText("events");
        return kOk;
    }
    const std::string& path = OnePath(a, "events");
    const int year = CPlannerTime::GetCurrentTime().GetYear();
    CPlannerTime from, to;
    // With both options the range is used as given. With --from alone it runs one year forward,
    // with --to alone one year back, and with neither it is the current calendar year.
    if (a.Has("from") && a.Has("to")) {
        from = ParseDateArgument(a.Get("from"), "--from");
        to = ParseDateArgument(a.Get("to"), "--to");
    } else if (a.Has("from")) {
        from = ParseDateArgument(a.Get("from"), "--from");
        to = OneYearFrom(from);
    } else if (a.Has("to")) {
        to = ParseDateArgument(a.Get("to"), "--to");
        from = OneYearTo(to);
    } else {
        from = CPlannerTime(year, 1, 1);
        to = CPlannerTime(year, 12, 31);
    }
    if (to < from)
        throw UsageError("--to is before --from");
    // Without --format the text table is used; any value other than the four formats is a usage
    // error.
    const std::string format = a.Get("format", "text");
    if (format != "text" && format != "tsv" && format != "csv" && format != "json")
        throw UsageError("unknown format '" + format + "' (text, tsv, csv or json)");

    auto p = Open(path);
    RequireEvents(*p, path);
    CPlannerData& data = p->data;
    std::vector<std::string> categories = a.GetAll("category");
    // Each --category must name a known category, ignoring letter case; the first unknown name
    // throws with the list of known names, or "none". The filter below then matches events through
    // FindCategory.
    if (!categories.empty()) {
        const std::vector<std::string> known = KnownCategories(*p);
        for (std::string& c : categories) {
            auto k = std::find_if(known.begin(), known.end(), [&](const std::string& n) { return EqualsNoCase(n, c); });
            if (k == known.end())
                throw UserError("unknown category '" + c + "' (known: " +
                                (known.empty() ? std::string("none") : JoinList(known, ", ")) + ")");
        }
    }

    // The range ends at midnight after the last day asked for; after the
    // last day a date can have, at that day's last second.
    CPlannerTime rangeEnd = to + CPlannerTimeSpan(1.0);
    // rangeEnd is not valid only when to is the last day a date can have; then the range stops at
    // that day's last second.
    if (!rangeEnd.IsValid())
        rangeEnd = CPlannerTime(to.GetYear(), to.GetMonth(), to.GetDay(), 23, 59, 59);
    // About two occurrences per day of the range, plus 16: a 365-day range gives 365 × 2 + 16 =
    // 746.
    const long cap = static_cast<long>(rangeEnd.DayNumber() - from.DayNumber()) * 2 + 16;

    // Held for the whole walk and all the output, since the cursors point into the data.
    std::lock_guard<std::recursive_mutex> lock(data.GetLock());
    std::vector<std::unique_ptr<EventCursor>> cursors;
    std::vector<EventCursor*> heap;
    // Column widths of the text table, from the events that occur.
    size_t widths[6] = {5, 3, 7, 8, 10, 5};
    for (int i = 0; i < data.EventCount(); ++i) {
        const CPlannerAppointment* e = data.GetEvent(i);
        if (!e || e->IsDeleted())
            continue;
        // With categories named, an event is kept when it has at least one of them.
        if (!categories.empty() &&
            std::none_of(categories.begin(), categories.end(), [&](const std::string& c) { return e->FindCategory(c) >= 0; }))
            continue;
        auto cursor = std::make_unique<EventCursor>();
        cursor->event = e;
        cursor->index = i;
        cursor->it = CAppointmentIterator(from, rangeEnd);
        cursor->cap = cap;
        // An event with no occurrence in the range gets no cursor and no say in the column widths.
        if (!cursor->First())
            continue;
        if (format == "text") {
            // 10 characters fit a date and 16 a date with time, as FormatWhen writes them.
            const size_t when = e->m_IsAllDayEvent ? 10 : 16;
            const size_t cells[6] = {when, when, DisplayWidth(TextCell(e->m_Subject)),
                                     DisplayWidth(TextCell(e->m_Location)),
                                     DisplayWidth(TextCell(JoinList(e->m_CategoryList, "|"))), 0};
            // Only the first five columns are widened; FLAGS is last and is never padded.
            for (int c = 0; c < 5; ++c)
                widths[c] = std::max(widths[c], cells[c]);
        }
        // heap holds raw pointers; cursors owns the objects and keeps them alive until the
        // function returns.
        heap.push_back(cursor.get());
        cursors.push_back(std::move(cursor));
    }
    std::make_heap(heap.begin(), heap.end(), LaterThan);

    // Pads by display width, not by bytes, so wide or multi-byte characters line up, then adds a
    // two-space gap after every padded column.
    auto pad = [&out](const std::string& cell, size_t width) {
        out << cell;
        for (size_t w = DisplayWidth(cell); w < width; ++w)
            out << ' ';
        out << "  ";
    };
    if (format == "text") {
        pad("START", widths[0]);
        pad("END", widths[1]);
        pad("SUBJECT", widths[2]);
        pad("LOCATION", widths[3]);
        pad("CATEGORIES", widths[4]);
        out << "FLAGS\n";
    } else if (format == "csv") {
        out << "start,end,subject,location,categories,flags\n";
    } else if (format == "json") {
        out << "[";
    }
    bool first = true;
    // The loop also stops once out has failed, so a closed output ends the listing early; RunCli
    // then reports the failure.
    while (!heap.empty() && out) {
        // pop_heap moves the earliest pending occurrence to the back. After it is printed, the
        // cursor advances and is pushed back, or it is dropped when it has no more occurrences.
        std::pop_heap(heap.begin(), heap.end(), LaterThan);
        EventCursor* o = heap.back();
        const CPlannerAppointment& e = *o->event;
        const bool allDay = e.m_IsAllDayEvent != 0;
        const std::string s = FormatWhen(o->start, allDay);
        // The end column shows ShownEnd, not the iterator's end, for every format.
        const std::string t = FormatWhen(ShownEnd(e, o->start, o->end), allDay);
        const std::string categoryText = JoinList(e.m_CategoryList, "|");
        if (format == "text") {
            pad(s, widths[0]);
            pad(t, widths[1]);
            pad(TextCell(e.m_Subject), widths[2]);
            pad(TextCell(e.m_Location), widths[3]);
            pad(TextCell(categoryText), widths[4]);
            out << FlagWords(e) << "\n";
        } else if (format == "tsv") {
            // TSV writes the fields as they are, without the TextCell treatment the text table
            // uses.
            out << s << "\t" << t << "\t" << e.m_Subject << "\t" << e.m_Location << "\t" << categoryText << "\t"
                << FlagWords(e) << "\n";
        } else if (format == "csv") {
            out << CsvField(s) << "," << CsvField(t) << "," << CsvField(e.m_Subject) << "," << CsvField(e.m_Location)
                << "," << CsvField(categoryText) << "," << CsvField(FlagWords(e)) << "\n";
        } else {
            // The first object is preceded by a newline and each later one by a comma and newline,
            // so the array has no trailing comma.
            out << (first ? "\n" : ",\n") << "{\"start\":" << JsonString(s) << ",\"end\":" << JsonString(t)
                << ",\"subject\":" << JsonString(e.m_Subject) << ",\"location\":" << JsonString(e.m_Location)
                << ",\"categories\":[";
            for (size_t c = 0; c < e.m_CategoryList.size(); ++c)
                out << (c ? "," : "") << JsonString(e.m_CategoryList[c]);
            out << "],\"allDay\":" << (allDay ? "true" : "false")
                << ",\"recurring\":" << (e.m_IsRecurring ? "true" : "false")
                << ",\"reminder\":" << (e.m_ReminderSet ? "true" : "false") << "}";
        }
        first = false;
        if (o->Next())
            std::push_heap(heap.begin(), heap.end(), LaterThan);
        else
            heap.pop_back();
    }
    // With no occurrences the output is "[]"; otherwise the closing bracket goes on its own line.
    if (format == "json")
        out << (first ? "]\n" : "\n]\n");
    return kOk;
}

// Writes the input planner in the form that the output's extension names. Every usage check and
// existence check runs before the input is read, and the blank database must be installed for a
// database target. A failed write throws, naming both target files.
int CmdConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Arguments a(args, {"events"}, {"combined", "force"});
    if (a.Help()) {
        out << HelpText("convert");
        return kOk;
    }
    if (a.Positional().size() != 2)
        throw UsageError("convert takes an input and an output file (see 'tavora-cli convert --help')");
    const std::string in = a.Positional()[0];
    const std::string shownOut = a.Positional()[1];
    const std::string outPath = Absolute(shownOut);
    // The extension is compared in lower case, so "OUT.TV" is accepted as a text planner.
    const std::string ext = ToLowerAscii(CStringParser(outPath).GetExtension());
    if (ext != ".tv" && ext != ".ini" && ext != ".mdb" && ext != ".dat")
        throw UsageError("cannot write '" + shownOut + "': convert writes .tv, .ini, .mdb and .dat files");
    const bool toDatabase = ext == ".mdb";
    const bool eventsOnly = ext == ".dat";
    const bool force = a.Has("force");
    // .mdb and .dat outputs have no separate events file, so --combined and --events are refused
    // for them.
    if (a.Has("combined") && (toDatabase || eventsOnly))
        throw UsageError("--combined is for text planners (.tv or .ini)");
    if (a.Has("events") && (a.Has("combined") || toDatabase || eventsOnly))
        throw UsageError("--events is for text planners with a separate events file");
    const std::string inPath = Absolute(in);
    // Both paths are absolute and normalised, so "./a.tv" and "a.tv" are caught as the same file.
    if (inPath == outPath)
        throw UsageError("input and output are the same file");
    // A text planner that keeps its events apart writes a second file.
    std::string eventsPath;
    if (!toDatabase && !eventsOnly && !a.Has("combined")) {
        // By default the events file is the output with .dat in place of its extension: out.tv
        // gives out.dat.
        eventsPath = a.Has("events") ? Absolute(a.Get("events")) : CStringParser(outPath).ReplaceExtension(".dat");
        if (eventsPath == outPath)
            throw UsageError("the events file and the output are the same file");
        if (eventsPath == inPath)
            throw UsageError("the events file would replace the input");
    }
    // eventsPath is empty for combined, database and events-only outputs, and is skipped then.
    for (const std::string& target : {outPath, eventsPath})
        if (!target.empty() && CXFile::FileExists(target) && !force)
            throw UserError("'" + (target == outPath ? shownOut : target) + "' exists (use --force to replace it)");
    // The blank database is looked for before the input is read, so a missing install fails before
    // any work is done.
    if (toDatabase)
        FindDataFileOrThrow("TavoraBlank.mdb", "the blank database");

    // RequireEvents stops a text input whose events file is missing, which would otherwise convert
    // as a planner without events.
    auto p = Open(in);
    RequireEvents(*p, in);
    CPlannerProperties& props = p->props;
    // With --force the user asked for the output to be replaced, whatever it
    // holds now.
    if (force)
        for (const std::string& target : {outPath, eventsPath})
            if (!target.empty())
                CPlannerFile::AllowReplacing(target);
    CXFile::ClearLastError();
    bool ok;
    // Only the events are written, to the output path escaped as a literal.
    if (eventsOnly) {
        ok = p->data.Save(CXSysVar::EscapeLiteral(outPath));
    } else if (toDatabase) {
        // A database planner holds its events inside, so the combined flag is set before saving.
        props.m_bCombinedFile = 1;
        props.SetConfigPath(CXSysVar::EscapeLiteral(outPath));
        // A converted planner starts from a fresh database, so nothing of an
        // older file survives; it replaces that file only when whole.
        ok = props.SaveDatabase(std::string(), true);
    } else {
        if (a.Has("combined")) {
            props.m_bCombinedFile = 1;
        } else {
            props.m_bCombinedFile = 0;
            props.SetEventsFile(CXSysVar::EscapeLiteral(eventsPath));
        }
        props.SetConfigPath(CXSysVar::EscapeLiteral(outPath));
        // The config path and the events-file setting are changed in props before SaveConfig, so
        // the save writes to the new files and not to the input's.
        ok = props.SaveConfig(std::string(), false);
    }
    if (!ok)
        throw UserError("cannot write '" + shownOut + "'" + (eventsPath.empty() ? "" : " or '" + eventsPath + "'") +
                        Why());
    err << "Wrote " << outPath;
    if (!eventsPath.empty())
        err << " and " << eventsPath;
    err << "\n";
    return kOk;
}

// Adds one country's public holidays to a planner and saves it, or with --list prints the
// countries of the table. The table is --table when given, else the shipped one; it must be
// readable before anything else happens.
int CmdHolidays(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Arguments a(args, {"country", "table"}, {"list"});
    if (a.Help()) {
        out << HelpText("holidays");
        return kOk;
    }
    const std::string table =
        a.Has("table") ? a.Get("table") : FindDataFileOrThrow("AllHolidays.txt", "the holidays table");
    RequireReadableFile(table);
    CHolidayFile holidays;
    CXFile::ClearLastError();
    if (!holidays.Read(table))
        throw UserError("cannot read the holidays table '" + table + "'" + Why());
    // --list needs no planner: a positional file is allowed but never opened.
    if (a.Has("list")) {
        if (a.Positional().size() > 1)
            throw UsageError("holidays --list takes at most one planner file");
        for (const std::string& c : holidays.GetCountries())
            out << c << "\n";
        return kOk;
    }
    const std::string& path = OnePath(a, "holidays");
    if (!a.Has("country"))
        throw UsageError("holidays needs --country NAME (or --list)");
    // Names match in any letter case; the table's spelling is the one kept.
    const auto& countries = holidays.GetCountries();
    // The country is matched ignoring letter case, and country keeps the table's spelling for the
    // add and the report.
    auto named = std::find_if(countries.begin(), countries.end(),
                              [&](const std::string& c) { return EqualsNoCase(c, a.Get("country")); });
    if (named == countries.end())
        throw UserError("no holidays for '" + a.Get("country") + "' in the table (see 'tavora-cli holidays --list')");
    const std::string country = *named;

    auto p = Open(path);
    RequireEvents(*p, path);
    const int before = LiveEventCount(p->data);
    bool categoriesAdded = false;
    // The command fails only when neither holidays nor categories were added. A run that adds only
    // categories still saves, and reports 0 holidays.
    if (!p->data.AddHolidayEvents(holidays.GetHolidays(), country, &categoriesAdded) && !categoriesAdded)
        throw UserError("no holidays added: the holidays of '" + country + "' are already in the planner");
    // The count of holidays added is the rise in live events.
    const int added = LiveEventCount(p->data) - before;
    CXFile::ClearLastError();
    if (!p->props.SaveConfig())
        throw UserError("cannot save '" + path + "'" + Why());
    err << "Added " << added << " holidays of " << country << " to " << Absolute(path) << "\n";
    return kOk;
}

namespace {

// Reads a planner text file line by line and reports every record line its
// record class refuses and every section name it does not know.
class CLineChecker : public CPlannerFile
{
public:
    // master is the category list handed to layer-set records while they are read; shownPath
    // prefixes every report.
    CLineChecker(const std::string& shownPath, std::ostream& out, CTypedPtrArray<CCategory>* master)
        : m_shown(shownPath), m_out(out), m_master(master)
    {
    }

    bool ProcessLine(const std::string& line) override
    {
        ++m_lineNumber;
        // Section names the program does not know make it skip the lines
        // that follow: worth a report of their own.
        std::string trimmed = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
        if (StartsWithNoCase(trimmed, "$Section=")) {
            // 9 is the length of "$Section=". A "//" after the name starts a comment and is cut
            // off before the name is looked up.
            std::string name = trimmed.substr(9);
            if (size_t c = name.find("//"); c != std::string::npos)
                name = name.substr(0, c);
            if (!name.empty() && SectionIndex(name) < 0)
                Report("unknown section '" + name + "'");
        }
        // Every line still goes to the base class, so the file is read as a normal read does; the
        // checker only adds reports.
        return CPlannerFile::ProcessLine(line);
    }

    // Builds a throwaway record of the current section's type only to test that the line reads.
    // The record is never kept, and the method returns true, so reading goes on through every
    // line.
    bool ProcessRecord(const std::string& line) override
    {
        std::unique_ptr<CFileObject> record;
        switch (m_nSection) {
        case SECTION_MAIN:
        case SECTION_ACTIONS:
        case SECTION_PUBLIC_HOLIDAYS: return true; // every line is accepted
        case SECTION_TEMPLATE: record = std::make_unique<CPlannerTemplateObject>(); break;
        case SECTION_THEME: record = std::make_unique<CPlannerTheme>(); break;
        case SECTION_LAYOUT: record = std::make_unique<CPlannerLayout>(); break;
        case SECTION_PLANNER: record = std::make_unique<CPlannerSet>(); break;
        case SECTION_CATEGORIES:
            // In the category section, lines starting with '@' are accepted without being parsed.
            if (!line.empty() && line[0] == '@')
                return true;
            record = std::make_unique<CCategory>();
            break;
        case SECTION_PROFILE: record = std::make_unique<CPlannerProfile>(m_master); break;
        case SECTION_DATA: record = std::make_unique<CPlannerAppointment>(); break;
        default:
            // A negative section means a record line came before any section line.
            Report(m_nSection < 0 ? "record line outside any known section" : "record line in an unknown section");
            return true;
        }
        if (!record->ReadFromLine(line, m_nFormat)) {
            Report(SectionName(m_nSection) + " line not readable");
            return true;
        }
        // An event date that does not read is taken as the current time:
        // the line reads, but not as written.
        if (m_nSection == SECTION_DATA)
            for (const auto& [field, text] : CPlannerAppointment::UnreadableDates(line, m_nFormat))
                Report("event " + field + " '" + text + "' is not a date");
        return true;
    }

    int Problems() const { return m_problems; }

private:
    // Writes "path:line: text", the current line number coming from ProcessLine, and counts the
    // problem.
    void Report(const std::string& what)
    {
        m_out << m_shown << ":" << m_lineNumber << ": " << what << "\n";
        ++m_problems;
    }

    std::string m_shown;
    std::ostream& m_out;
    CTypedPtrArray<CCategory>* m_master;
    int m_lineNumber = 0;
    int m_problems = 0;
};

} // namespace

// Reports unreadable lines, unresolved references and unlisted categories. The line checks run
// only for text planners; the reference and category checks run for every form. Exits with
// kUserError when anything was found.
int CmdCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream&)
{
    Arguments a(args, {}, {});
    if (a.Help()) {
        out << HelpText("check");
        return kOk;
    }
    const std::string& path = OnePath(a, "check");
    auto p = Open(path);
    CPlannerProperties& props = p->props;
    int problems = 0;

    if (!CPlannerProperties::IsDatabasePath(path)) {
        // A separate category list for layer-set records, so that checking leaves the opened
        // planner's lists untouched.
        CTypedPtrArray<CCategory> scratch;
        CLineChecker config(path, out, &scratch);
        // The planner was just opened; a file that cannot be read again (it
        // went away meanwhile) is a problem of its own.
        if (!config.Read(Absolute(path))) {
            out << path << ": cannot be read: " << CXFile::LastError() << "\n";
            ++problems;
        }
        problems += config.Problems();
        // A combined planner has its events inside the planner file, which was checked above.
        if (!props.m_bCombinedFile) {
            const std::string events = props.GetEventsFile();
            // An events file that exists is checked line by line; a named one that is missing
            // counts as one problem.
            if (!events.empty() && CXFile::FileExists(events)) {
                CLineChecker data(events, out, &scratch);
                if (!data.Read(events)) {
                    out << events << ": cannot be read: " << CXFile::LastError() << "\n";
                    ++problems;
                }
                problems += data.Problems();
            } else if (!events.empty()) {
                out << path << ": events file '" << events << "' does not exist\n";
                ++problems;
            }
        }
    }

    auto exists = [](const CExtendedObArray& list, const std::string& name) {
        return CPlannerTemplate::FindIndex(list, name) >= 0;
    };
    for (CPlannerSet* view : props.m_PlannerList) {
        if (!view)
            continue;
        const std::string& v = view->m_sName;
        // The theme name "_Shade" is not looked up in the theme list.
        if (view->GetTheme() != "_Shade" && !exists(props.m_ThemeList, view->GetTheme())) {
            out << path << ": view '" << v << "' names a missing theme '" << view->GetTheme() << "'\n";
            ++problems;
        }
        if (!exists(props.m_LayoutList, view->GetLayout())) {
            out << path << ": view '" << v << "' names a missing layout '" << view->GetLayout() << "'\n";
            ++problems;
        }
        if (!exists(props.m_ProfileList, view->GetLayerSet())) {
            out << path << ": view '" << v << "' names a missing layer set '" << view->GetLayerSet() << "'\n";
            ++problems;
        }
    }
    // Names compare without regard to letter case; sets keep the walk
    // linear however many categories there are.
    std::unordered_set<std::string> known;
    for (const CCategory* c : props.m_MasterCategories)
        if (c)
            known.insert(ToLowerAscii(c->m_sName));
    std::vector<std::string> missing;
    std::unordered_set<std::string> missingKeys;
    CPlannerData& data = p->data;
    for (int i = 0; i < data.EventCount(); ++i) {
        const CPlannerAppointment* e = data.GetEvent(i);
        if (!e || e->IsDeleted())
            continue;
        for (const std::string& c : e->m_CategoryList) {
            if (c.empty())
                continue;
            const std::string key = ToLowerAscii(c);
            // insert reports true only for a new key, so each missing category is listed once, in
            // the spelling of its first use.
            if (known.count(key) == 0 && missingKeys.insert(key).second)
                missing.push_back(c);
        }
    }
    for (const std::string& c : missing) {
        out << path << ": events use the category '" << c << "', which is not in the category list\n";
        ++problems;
    }
    if (problems == 0) {
        out << path << ": no problems found\n";
        return kOk;
    }
    // The problem count is followed by "problem" or "problems" as it is 1 or more.
    out << path << ": " << problems << (problems == 1 ? " problem" : " problems") << " found\n";
    return kUserError;
}

// An empty command gives the general help; a name with no help gives an empty string, which RunCli
// uses to tell known topics from unknown ones.
std::string HelpText(const std::string& command)
{
    if (command.empty())
        return "usage: tavora-cli <command> [options]\n"
               "       tavora-cli --version | --help\n"
               "\n"
               "The Tavora wall planner without a window.\n"
               "\n"
               "Commands:\n"
               "  info FILE        what a planner holds\n"
               "  events FILE      the occurrences in a date range\n"
               "  convert IN OUT   write a planner in another form\n"
               "  holidays FILE    add a country's public holidays\n"
               "  check FILE       report unreadable lines and broken references\n"
               "  page FILE        lay out a view and write its objects as JSON Lines\n"
               "  export FILE OUT  draw a view into a PDF, SVG or picture file\n"
               "  import FILE CAL  add the events of an iCalendar file\n"
               "  export-ics FILE OUT  write the events as an iCalendar file\n"
               "\n"
               "'tavora-cli <command> --help' tells more. Dates are YYYY-MM-DD or YYYY/MM/DD.\n"
               "Shipped data (holidays table, blank database) is looked for beside the program,\n"
               "then in ../share/tavora/; TAVORA_DATA_DIR names another folder.\n";
    if (command == "info")
        return "usage: tavora-cli info FILE\n\n"
               "Shows the planner's form, its events file and how many themes, layouts,\n"
               "categories, layer sets, views, events and public holidays it holds.\n";
    if (command == "events")
        return "usage: tavora-cli events FILE [--from DATE] [--to DATE] [--category NAME]...\n"
               "                          [--format text|tsv|csv|json]\n\n"
               "Lists every occurrence from --from to --to, both days included, in date\n"
               "order: start, end, subject, location, categories, flags. Without dates:\n"
               "the current year; with one of them: the year that starts or ends there.\n"
               "Recurring events are expanded. --category (repeatable) keeps the events\n"
               "of any category named. text is a table for reading (control characters\n"
               "shown as \\xNN, empty fields as -); tsv, csv and json are for programs.\n";
    if (command == "convert")
        return "usage: tavora-cli convert IN OUT [--combined | --events FILE] [--force]\n\n"
               "Writes the planner IN in the form OUT's extension names: .tv or .ini with a\n"
               "separate events file (OUT with .dat, or --events FILE), .tv or .ini with\n"
               "the events inside (--combined), .mdb (a database planner), or .dat (the\n"
               "events alone). An existing OUT or events file is replaced only with --force.\n";
    if (command == "holidays")
        return "usage: tavora-cli holidays FILE --country NAME [--table PATH]\n"
               "       tavora-cli holidays --list [--table PATH]\n\n"
               "Adds the public holidays of a country to the planner and saves it;\n"
               "holidays already in the planner are not added again. --list shows the\n"
               "countries of the holidays table.\n";
    if (command == "check")
        return "usage: tavora-cli check FILE\n\n"
               "Reads the planner and reports every line that could not be read and\n"
               "every reference that does not resolve. Exits with 1 when anything was found.\n";
    if (command == "page")
        return "usage: tavora-cli page FILE [--view N] [--first-day DATE] [--today DATE]\n"
               "                        [--divisor 1|10] [--paper l,t,r,b] [--print-area l,t,r,b]\n"
               "                        [--pixel W,H]\n\n"
               "Lays out one view (default: the current one) with fixed text metrics and\n"
               "writes JSON Lines: a header with the regions and sizes, one line per\n"
               "object in drawing order, then the objects that are never drawn.\n";
    if (command == "export")
        return "usage: tavora-cli export FILE OUT [--view N] [--first-day DATE] [--today DATE]\n"
               "                          [--dpi N] [--force]\n\n"
               "Draws one view (default: the current one) and writes it in the form OUT's\n"
               "extension names: .pdf (one A4 page in the layout's orientation), .svg, or a\n"
               "picture (.png, .jpg, .bmp, .tif, .ppm, .pgm, .pbm, .pnm, .wbmp, .jp2, .j2k,\n"
               ".j2c) of the printable area at --dpi dots per inch (default 150). A name\n"
               "without an extension gets .jpg. An existing OUT is replaced only with\n"
               "--force; a failed export leaves it as it was.\n";
    if (command == "import")
        return "usage: tavora-cli import FILE CALENDAR.ics [--replace]\n\n"
               "Reads the events of an iCalendar file and adds those the planner does not\n"
               "have yet (same subject and start), then saves the planner. --replace\n"
               "replaces all the planner's events by the calendar's instead. Events get the\n"
               "category Outlook unless the calendar names it. A repeat rule the planner\n"
               "cannot hold comes in as a single event; a note on standard error says so.\n"
               "A calendar that cannot be read changes nothing.\n";
    if (command == "export-ics")
        return "usage: tavora-cli export-ics FILE OUT.ics [--from DATE] [--to DATE] [--force]\n\n"
               "Writes the planner's events that occur from --from to --to (both days\n"
               "included; without them, all events) as an iCalendar file, repeating events\n"
               "with their rules. An existing OUT is replaced only with --force.\n";
    return std::string();
}

// Sends args[0] to its command with the remaining arguments and returns the exit code. Help and
// version are answered here, an unknown option or command is a usage error, thrown errors become
// one message line, and a failed standard output turns any result into kUserError.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // With no arguments the general help goes to err, not out, and the exit code is kUsageError.
    if (args.empty()) {
        err << HelpText("");
        return kUsageError;
    }
    const std::string& command = args[0];
    if (command == "-h" || command == "--help" || command == "help") {
        // "help TOPIC" prints that command's help; an unknown topic prints the general help, and
        // the exit code is still kOk.
        if (args.size() > 1 && !HelpText(args[1]).empty()) {
            out << HelpText(args[1]);
            return kOk;
        }
        out << HelpText("");
        return kOk;
    }
    if (command == "--version" || command == "-V") {
        out << "tavora-cli " << TAVORA_VERSION << "\n";
        return kOk;
    }
    // A lone "-" is not treated as an option; it reaches the dispatch below and is reported as an
    // unknown command.
    if (command.size() > 1 && command[0] == '-') {
        err << "tavora-cli: unknown option '" << command << "' (see 'tavora-cli --help')\n";
        return kUsageError;
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    int rc = kUsageError;
    try {
        if (command == "info")
            rc = CmdInfo(rest, out, err);
        else if (command == "events")
            rc = CmdEvents(rest, out, err);
        else if (command == "convert")
            rc = CmdConvert(rest, out, err);
        else if (command == "holidays")
            rc = CmdHolidays(rest, out, err);
        else if (command == "check")
            rc = CmdCheck(rest, out, err);
        else if (command == "page")
            rc = CmdPage(rest, out);
        else if (command == "export")
            rc = CmdExport(rest, out, err);
        else if (command == "import")
            rc = CmdImport(rest, out, err);
        else if (command == "export-ics")
            rc = CmdExportIcs(rest, out, err);
        else {
            err << "tavora-cli: unknown command '" << command << "' (see 'tavora-cli --help')\n";
            return kUsageError;
        }
    } catch (const UsageError& e) {
        err << "tavora-cli: " << e.what() << "\n";
        return kUsageError;
    } catch (const UserError& e) {
        err << "tavora-cli: " << e.what() << "\n";
        return kUserError;
    } catch (const std::exception& e) {
        err << "tavora-cli: " << e.what() << "\n";
        return kUserError;
    }
    // Output that did not arrive is a failure, whatever the command thought.
    out.flush();
    if (!out) {
        // A zero code prints the message without a reason.
        const int code = OutputError();
        err << "tavora-cli: cannot write to standard output" << (code ? std::string(": ") + std::strerror(code) : "")
            << "\n";
        return kUserError;
    }
    return rc;
}

} // namespace cli
