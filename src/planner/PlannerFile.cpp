/*
 * Reads and writes the sectioned planner text format. On reading, ProcessLine drops leading blanks
 * and "//" comments, applies "$Format" and "$Section" directives to m_nFormat, m_nSection and
 * m_sSectionQualifier, and passes every other line to ProcessRecord for the current section. On
 * writing, SaveSections first checks MayReplaceWithPlanner, then opens a CPlannerFileWriter over a
 * CSafeReplace. The callback appends sections to the writer's buffer, which goes to the temporary
 * file in kChunk pieces, and the writer then commits or abandons. A mutex-guarded, process-wide
 * set holds the paths the user allowed to be replaced.
 */
#include "planner/PlannerFile.h"

#include "foundation/Assert.h"
#include "foundation/StringParser.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Indexed by the SECTION_* values, so this order must match the enum: SectionIndex returns a
// position here and SectionName reads one.
const char* const kSectionNames[CPlannerFile::NUM_SECTIONS] = {
    "Main", "Template", "Theme", "Layout", "Planner", "Categories", "Profile", "Actions", "Data", "Public Holidays",
};

bool IsBlank(char c)
{
    // The six ASCII whitespace characters, tested without depending on the locale as std::isspace
    // would.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void AppendSection(const std::string& sectionName, std::string& out)
{
    // Earlier output already ends with a line end, so this leaves a blank line before each
    // "$Section=" header.
    out += kPlannerLineEnd;
    out += "$Section=";
    out += sectionName;
    out += kPlannerLineEnd;
}

// The record at index i, when it is one; anything else in the array is a
// caller's mistake and is skipped.
const CFileObject* RecordAt(const CExtendedObArray& records, int i)
{
    const CExtendedObject* p = records.GetAt(i);
    if (p == nullptr)
        return nullptr;
    const auto* record = dynamic_cast<const CFileObject*>(p);
    TV_ASSERT(record != nullptr);
    return record;
}

} // namespace

std::string CPlannerFile::SectionName(int index)
{
    if (index < 0 || index >= NUM_SECTIONS)
        return std::string();
    return kSectionNames[index];
}

bool CPlannerFile::ProcessLine(const std::string& line)
{
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    // A comment starts at the first "//" after the leading blanks, so "a//b" keeps only "a";
    // blanks before the "//" stay in the text.
    size_t end = line.find("//", start);
    if (end == std::string::npos)
        end = line.size();
    // Blank lines and whole-line comments.
    if (end == start)
        return true;
    std::string text = line.substr(start, end - start);

    if (text[0] == '$') {
        CStringParser parser(text);
        // A "$" line without an "=" value is ignored.
        if (parser.Split("=") < 2)
            return true;
        // Fields keep their trailing blanks: "$Format =1" is not a directive
        // we know.
        const std::string key = parser.GetField(0);
        // Unknown directives are ignored; an unknown section name sets m_nSection to -1, and later
        // records are passed on with that section.
        if (EqualsNoCase(key, "$Format"))
            m_nFormat = AtoI(parser.GetField(1));
        else if (EqualsNoCase(key, "$Section"))
            m_nSection = SectionIndex(parser.GetField(1));
        return true;
    }
    ProcessRecord(text);
    return true;
}

int CPlannerFile::SectionIndex(const std::string& name)
{
    // A numeric name is not range-checked and leaves the previous qualifier in place.
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])))
        return AtoI(name);
    std::string key = name;
    size_t dot = key.find('.');
    if (dot != std::string::npos) {
        // Only the first dot splits: "Data.Extra.X" gives qualifier "Extra.X" and key "Data",
        // index 8.
        m_sSectionQualifier = key.substr(dot + 1);
        key.erase(dot);
    } else {
        // Cleared so that the qualifier of an earlier section does not carry over.
        m_sSectionQualifier.clear();
    }
    for (int i = 0; i < NUM_SECTIONS; ++i)
        if (EqualsNoCase(key, kSectionNames[i]))
            return i;
    return -1;
}

bool CPlannerFile::ProcessRecord(const std::string& line)
{
    (void)line;
    return false;
}

void CPlannerFile::WriteSection(const std::string& sectionName, std::string& out, int flag,
                                const CExtendedObArray& records, int index)
{
    AppendSection(sectionName, out);
    if (index >= 0) {
        // Without the assert, an out-of-range index writes only the section header.
        TV_ASSERT(index < records.GetSize());
        if (index < records.GetSize())
            if (const CFileObject* record = RecordAt(records, index))
                record->WriteLine(out, flag);
        return;
    }
    for (int i = 0; i < records.GetSize(); ++i)
        if (const CFileObject* record = RecordAt(records, i))
            record->WriteLine(out, flag);
}

bool CPlannerFile::LooksLikePlannerFile(const std::string& path)
{
    constexpr size_t kSniffBytes = 64 * 1024;
    const int fd = CXFile::OpenRegularFile(path);
    if (fd < 0)
        return false;
    std::string head(kSniffBytes, '\0');
    size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        // A read interrupted by a signal is retried; an error or end of file stops the sniffing.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // Shrinks to the bytes actually read, so a short file is not scanned over trailing zeros.
    head.resize(got);
    // Lines may end with LF, CR LF or a lone CR.
    size_t pos = 0;
    while (pos < head.size()) {
        size_t end = head.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = head.size();
        size_t i = pos;
        while (i < end && (head[i] == ' ' || head[i] == '\t'))
            ++i;
        // A UTF-8 byte order mark before the first directive.
        if (pos == 0 && head.compare(i, 3, "\xEF\xBB\xBF") == 0)
            i += 3;
        // Nine characters cover both "$Format" (7) and "$Section" (8), whatever follows them.
        const std::string text = head.substr(i, std::min<size_t>(end - i, 9));
        if (StartsWithNoCase(text, "$Format") || StartsWithNoCase(text, "$Section"))
            return true;
        // With CR LF the LF produces an empty line, which matches nothing and is passed over.
        pos = end + 1;
    }
    return false;
}

namespace {
std::mutex g_allowedLock;
std::set<std::string> g_allowed;
} // namespace

void CPlannerFile::AllowReplacing(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_allowedLock);
    // Normalised so that different spellings of one path match in IsReplacingAllowed.
    g_allowed.insert(CXFile::NativePath(path));
}

bool CPlannerFile::IsReplacingAllowed(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_allowedLock);
    return g_allowed.count(CXFile::NativePath(path)) != 0;
}

bool CPlannerFile::MayReplaceWithPlanner(const std::string& path)
{
    const std::string native = CXFile::NativePath(path);
    if (IsReplacingAllowed(native))
        return true;
    struct stat st;
    // Any stat failure other than a missing file refuses without setting a message here.
    if (::stat(native.c_str(), &st) != 0)
        return errno == ENOENT; // a new file
    // An empty regular file holds nothing to lose, so it may be replaced.
    if (S_ISREG(st.st_mode) && st.st_size == 0)
        return true;
    if (S_ISREG(st.st_mode) && LooksLikePlannerFile(native))
        return true;
    CXFile::SetLastError(native, S_ISDIR(st.st_mode) ? "it is a folder" :
                                 S_ISREG(st.st_mode) ? "it is not a planner file and is left as it is" :
                                                       "it is not a regular file");
    return false;
}

bool CPlannerFile::SaveSections(const std::string& targetPath,
                                const std::function<bool(CPlannerFileWriter&)>& writeSections,
                                CXFile::Stamp* expected)
{
    if (!MayReplaceWithPlanner(targetPath))
        return false;
    CPlannerFileWriter writer(targetPath);
    if (!writer.Open())
        return false;
    // Without a callback, the file gets only the "$Format" header.
    if (writeSections && !writeSections(writer)) {
        writer.Abandon();
        return false;
    }
    return writer.Commit(expected);
}

// --- CPlannerFileWriter ---

CPlannerFileWriter::CPlannerFileWriter(const std::string& targetPath) : m_replace(targetPath) {}

CPlannerFileWriter::~CPlannerFileWriter()
{
    // Any temporary file left by a writer that never finished is discarded.
    if (!m_bDone)
        Abandon();
}

bool CPlannerFileWriter::Open()
{
    // A writer opens once; after Commit or Abandon it cannot be reused.
    if (m_replace.IsOpen() || m_bDone)
        return false;
    if (!m_replace.Open()) {
        m_bFailed = true;
        m_bDone = true;
        return false;
    }
    // The extra quarter leaves room for the line that pushes the buffer past kChunk.
    m_buffer.reserve(kChunk + kChunk / 4);
    m_buffer += "$Format=";
    m_buffer += std::to_string(CPlannerFile::kFileFormat);
    m_buffer += kPlannerLineEnd;
    return true;
}

void CPlannerFileWriter::BeginSection(const std::string& name)
{
    AppendSection(name, m_buffer);
}

void CPlannerFileWriter::WriteText(const std::string& line)
{
    m_buffer += line;
    m_buffer += kPlannerLineEnd;
    FlushIfFull();
}

void CPlannerFileWriter::WriteSection(const std::string& sectionName, int flag, const CExtendedObArray& records,
                                      int index)
{
    if (index >= 0) {
        CPlannerFile::WriteSection(sectionName, m_buffer, flag, records, index);
        FlushIfFull();
        return;
    }
    AppendSection(sectionName, m_buffer);
    for (int i = 0; i < records.GetSize(); ++i) {
        if (const CFileObject* record = RecordAt(records, i))
            record->WriteLine(m_buffer, flag);
        // Checking after each record keeps memory near one chunk even for very large sections.
        if (m_buffer.size() >= kChunk)
            FlushIfFull();
    }
}

bool CPlannerFileWriter::FlushIfFull()
{
    // Below a chunk nothing is written; the result only reports the earlier failure state.
    if (m_buffer.size() < kChunk)
        return !m_bFailed;
    return Flush();
}

bool CPlannerFileWriter::Flush()
{
    // Failure is sticky: once a write fails, later text is dropped rather than written after a
    // gap.
    if (!m_replace.IsOpen() || m_bFailed) {
        m_bFailed = true;
        m_buffer.clear();
        return false;
    }
    if (!m_buffer.empty() && !m_replace.Write(m_buffer))
        m_bFailed = true;
    m_buffer.clear();
    return !m_bFailed;
}

bool CPlannerFileWriter::Commit(CXFile::Stamp* expected)
{
    if (m_bDone || !m_replace.IsOpen())
        return false;
    // m_bDone is set before the replace commit, so the destructor no longer calls Abandon after a
    // commit attempt.
    if (!Flush()) {
        Abandon();
        return false;
    }
    m_bDone = true;
    if (!m_replace.Commit(expected)) {
        m_bFailed = true;
        return false;
    }
    return true;
}

void CPlannerFileWriter::Abandon()
{
    m_replace.Discard();
    m_bDone = true;
    m_buffer.clear();
}
