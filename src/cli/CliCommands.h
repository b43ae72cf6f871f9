#pragma once

// The subcommands of tavora-cli. Each takes its own arguments (after the
// subcommand word), writes data to out and status lines ("Wrote ...") to err,
// and returns the exit code; errors are thrown as
// cli::UsageError or cli::UserError and turned into one line by main.

#include "foundation/XSysVar.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// Where the desktop program keeps its settings; the folder settings are
// read from there.
inline constexpr const char* kProgramSettingsKey = "\\CurrentUser\\Software\\Brevant\\Tavora 2.x\\";

// A planner opened from a file, with its events and the variable table its
// paths expand through.
struct OpenPlanner {
    CXSysVar vars;
    CPlannerData data;
    CPlannerProperties props;

    OpenPlanner();
};

// Opens the planner at a path typed by the user (taken literally); throws
// UserError naming the file and the reason when it cannot be read, or, with
// needEvents, when its separate events file is missing (such a planner
// would read as one without events).
std::unique_ptr<OpenPlanner> OpenPlannerFile(const std::string& path, bool needEvents = false);

class Arguments;
// The view the page commands draw: --view N (from 0) or the planner's
// current one, its first day from --first-day, or today for a view whose
// first day follows the date. Throws for a planner without views or a view
// number out of range.
int ChoosePageView(const Arguments& a, OpenPlanner& planner, const std::string& path, const CPlannerTime& today);

int CmdInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdEvents(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdHolidays(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// In CliPage.cpp.
int CmdPage(const std::vector<std::string>& args, std::ostream& out);
// In CliExport.cpp.
int CmdExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// In CliCalendar.cpp.
int CmdImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdExportIcs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Help text of a subcommand, or of the program for an empty name; empty
// text for an unknown name.
std::string HelpText(const std::string& command);

// The whole program: argv without the program name.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace cli
