// Lines of a sectioned planner file through the reader's line handling:
// directives, sections with qualifiers, comments and records.
#include "FuzzSupport.h"

#include "foundation/TextCodec.h"
#include "planner/PlannerFile.h"

namespace {

// Takes each record ProcessLine passes on and checks it arrives non-empty with any // comment
// already stripped; returning true keeps the read going.
class CountingFile : public CPlannerFile
{
public:
    bool ProcessRecord(const std::string& line) override
    {
        if (line.empty())
            FuzzFail("an empty record line was handed on", line, "");
        if (line.find("//") != std::string::npos)
            FuzzFail("a comment was handed on with its record", line, "");
        ++m_records;
        (void)SectionName(m_nSection);
        return true;
    }
    long m_records = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    const std::string text = FuzzText(data, size);
    CountingFile file;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        // Dropping a carriage return before the newline splits CRLF input into the same lines as
        // LF input.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A false return means the reader stopped, which no input line may cause.
        if (!file.ProcessLine(ToUtf8(line)))
            FuzzFail("a line ended the read", line, "");
        pos = eol + 1;
    }
    std::string out;
    CExtendedObArray none;
    // The section the last line left open is written with no records.
    CPlannerFile::WriteSection(CPlannerFile::SectionName(file.m_nSection), out, 0, none);
    return 0;
}
