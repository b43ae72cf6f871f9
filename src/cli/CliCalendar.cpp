// tavora-cli import and export-ics: the planner's events to and from
// iCalendar files, through the same reader and writer as the program.

#include "cli/CliCommands.h"
#include "cli/CliSupport.h"
#include "outlook/CalendarExport.h"
#include "outlook/OutlookInterface.h"
#include "page/qt/PageImage.h"

#include "foundation/XFile.h"

#include <QByteArray>

#include <atomic>
#include <filesystem>
#include <sys/stat.h>

namespace cli {

namespace {

// Counts the events that exist and are not marked deleted; the import report takes this count
// before and after the merge.
int Live(const CPlannerData& data)
{
    int n = 0;
    for (int i = 0; i < data.EventCount(); ++i)
        if (const CPlannerAppointment* e = data.GetEvent(i); e && !e->IsDeleted())
            ++n;
    return n;
}

// The reader's message on one line: the planner's own text, then the file
// and the reason.
std::string OneLine(std::string message)
{
    // Each newline becomes a space, and the next search starts at the replaced character, which is
    // now a space, so the loop ends after the last newline.
    for (size_t at = message.find('\n'); at != std::string::npos; at = message.find('\n', at))
        message.replace(at, 1, " ");
    return message;
}

} // namespace

// Needs exactly a planner file and a calendar file. The whole calendar is read before the planner
// changes; then the events are merged, the planner is saved and a summary goes to err.
int CmdImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Arguments a(args, {}, {"replace"});
    if (a.Help()) {
        out << HelpText("import");
        return kOk;
    }
    if (a.Positional().size() != 2)
        throw UsageError("import takes a planner file and a calendar file (see 'tavora-cli import --help')");
    const std::string& path = a.Positional()[0];
    const std::string& calendar = a.Positional()[1];
    // --replace passes mode 0 to FinishImport; without it mode 1 is passed, which the report below
    // treats as adding.
    const int mode = a.Has("replace") ? 0 : 1;

    // needEvents is true, so a text planner whose separate events file is missing is refused
    // instead of being imported into an empty event list.
    auto p = OpenPlannerFile(path, true);
    COutlookInterface reader(calendar);
    CTypedPtrArray<CPlannerAppointment> imported;
    // Handed to the reader as its cancel counter; nothing here changes it from zero.
    std::atomic<int> cancel {0};
    // A calendar that cannot be read wholly changes nothing: above all, it
    // never replaces the planner's events by the part that was read.
    if (!reader.ImportCalendar(imported, cancel))
        throw UserError(OneLine(reader.GetMessage()));
    for (const std::string& note : reader.GetNotes())
        err << "note: " << note << "\n";

    const int read = imported.GetSize();
    const int before = Live(p->data);
    p->data.FinishImport(imported, mode);
    const int after = Live(p->data);
    // Cleared before saving so that the reason appended to a failure belongs to this save.
    CXFile::ClearLastError();
    if (!p->props.SaveConfig())
        throw UserError("cannot save '" + path + "'" +
                        (CXFile::LastError().empty() ? std::string() : ": " + CXFile::LastError()));
    if (mode == 0)
        err << "Replaced " << before << " events of " << path << " by the " << read << " events of " << calendar << "\n";
    else
        err << "Added " << after - before << " of the " << read << " events of " << calendar << " to " << path
            << " (" << read - (after - before) << " already there)\n";
    return kOk;
}

// Writes the events that occur between --from and --to as an iCalendar file; without the options
// the range spans every year from 100 to 9999.
int CmdExportIcs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Arguments a(args, {"from", "to"}, {"force"});
    if (a.Help()) {
        out << HelpText("export-ics");
        return kOk;
    }
    if (a.Positional().size() != 2)
        throw UsageError("export-ics takes a planner file and an output file (see 'tavora-cli export-ics --help')");
    const std::string& path = a.Positional()[0];
    const std::string& outPath = a.Positional()[1];
    CPlannerTime from(100, 1, 1), to(9999, 12, 31, 23, 59, 59);
    if (a.Has("from"))
        from = ParseDateArgument(a.Get("from"), "--from");
    if (a.Has("to")) {
        to = ParseDateArgument(a.Get("to"), "--to");
        // --to names a day; setting its time to 23:59:59 takes that whole day in.
        to.SetTimeOfDay(23, 59, 59);
    }
    if (to < from)
        throw UsageError("--to is before --from");
    const bool force = a.Has("force");
    std::error_code ec;
    // symlink_status does not follow links, so even a link whose target is missing counts as
    // existing and needs --force.
    if (!force && std::filesystem::symlink_status(outPath, ec).type() != std::filesystem::file_type::not_found)
        throw UserError("'" + outPath + "' exists (use --force to replace it)");

    auto p = OpenPlannerFile(path, true);
    std::vector<const CPlannerAppointment*> events;
    {
        // The lock is held while pointers into the planner's events are collected, passed to
        // WriteCalendar and the result is written.
        std::lock_guard<std::recursive_mutex> lock(p->data.GetLock());
        for (int i = 0; i < p->data.EventCount(); ++i)
            events.push_back(p->data.GetEvent(i));
        const icsexport::Result result = icsexport::WriteCalendar(events, from, to, CPlannerTime::GetCurrentTime());
        for (const std::string& note : result.notes)
            err << "note: " << note << "\n";
        std::string error;
        if (!pageimage::WriteFileSafely(outPath, QByteArray::fromStdString(result.text), force, error))
            throw UserError("cannot write " + error);
        err << "Wrote " << result.written << " events to " << outPath << "\n";
    }
    return kOk;
}

} // namespace cli
