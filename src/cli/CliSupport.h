#pragma once

// Pieces of tavora-cli that do not depend on a planner: option parsing, the
// date forms it accepts, and the quoting of its output formats.

#include "foundation/PlannerTime.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// Exit codes of the program.
enum ExitCode { kOk = 0, kUserError = 1, kUsageError = 2 };

// A mistake in how the program was called (exit 2).
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A failure the user can act on: missing file, bad planner (exit 1).
struct UserError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Arguments of one subcommand: positional words and "--name value" /
// "--name=value" options. Options not in `valued` or `flags` are refused.
class Arguments
{
public:
    Arguments(const std::vector<std::string>& args, const std::vector<std::string>& valued,
              const std::vector<std::string>& flags);

    const std::vector<std::string>& Positional() const { return m_positional; }
    bool Has(const std::string& name) const { return m_values.count(name) != 0; }
    // The last value given for the option, or def.
    std::string Get(const std::string& name, const std::string& def = std::string()) const;
    // Every value given for an option that may be repeated, in order.
    std::vector<std::string> GetAll(const std::string& name) const;
    bool Help() const { return m_help; }

private:
    std::vector<std::string> m_positional;
    std::map<std::string, std::vector<std::string>> m_values;
    bool m_help = false;
};

// The reason (an errno value) the last write to standard output failed, set
// by the program's output buffer; 0 when none failed or it is not known.
int& OutputError();

// "YYYY-MM-DD" or the planner's own "YYYY/MM/DD"; throws UsageError otherwise.
CPlannerTime ParseDateArgument(const std::string& text, const std::string& option);

// A CSV field, quoted when it holds a comma, quote or line break.
std::string CsvField(const std::string& text);
// A JSON string literal with its quotes. Bytes that are not UTF-8 become
// U+FFFD, so the output is always valid JSON.
std::string JsonString(const std::string& text);
// A cell of the text table: "-" for an empty field; control characters
// (C0, DEL, C1) and bytes that are not UTF-8 shown as "\xNN", so a field can
// neither start a new line nor send the terminal a control sequence.
std::string TextCell(const std::string& text);
// Columns the text takes on a terminal: one per UTF-8 character.
size_t DisplayWidth(const std::string& text);

} // namespace cli
