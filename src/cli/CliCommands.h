#pragma once

// The subcommands of tavora-cli. Each takes its own arguments (after the
// subcommand word), writes data to out and status lines ("Wrote ...") to err,
// and returns the exit code; errors are thrown as
// cli::UsageError or cli::UserError and turned into one line by main.

#include <ostream>
#include <string>
#include <vector>

namespace cli {

int CmdInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdEvents(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdHolidays(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// In CliPage.cpp.
int CmdPage(const std::vector<std::string>& args, std::ostream& out);

// Help text of a subcommand, or of the program for an empty name; empty
// text for an unknown name.
std::string HelpText(const std::string& command);

// The whole program: argv without the program name.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace cli
