#pragma once

// The sectioned planner file: a "$Format" header, then named sections of
// record lines. Reading tracks the current section and hands each record
// line to the subclass; writing goes through a temporary file in the
// target's folder that is flushed to disk and renamed over the target.

#include "foundation/SafeReplace.h"
#include "foundation/XFile.h"
#include "planner/FileObject.h"

#include <functional>
#include <string>

class CPlannerFileWriter;

class CPlannerFile : public CXFile, public CFileObject
{
public:
    // Section indexes, as m_nSection holds them.
    enum {
        SECTION_MAIN = 0,
        SECTION_TEMPLATE = 1,
        SECTION_THEME = 2,
        SECTION_LAYOUT = 3,
        SECTION_PLANNER = 4,
        SECTION_CATEGORIES = 5,
        SECTION_PROFILE = 6,
        SECTION_ACTIONS = 7,
        SECTION_DATA = 8,
        SECTION_PUBLIC_HOLIDAYS = 9,
        NUM_SECTIONS = 10
    };
    // The format every writer writes.
    static constexpr int kFileFormat = 1;

    // The stored name of a section index; empty text outside 0..9.
    static std::string SectionName(int index);

    CPlannerFile() = default;
    ~CPlannerFile() override = default;

    // Directives, comments and record lines; always true, so a bad record
    // line never ends a read.
    bool ProcessLine(const std::string& line) override;
    // A name starting with a digit is its number; otherwise the text after
    // the first "." becomes the qualifier and the rest is looked up among
    // the section names, ignoring case. -1 when none matches.
    virtual int SectionIndex(const std::string& name);
    // Creates the record for m_nSection from the line; supplied by each
    // subclass. The result is not used by the reader. Default: false.
    virtual bool ProcessRecord(const std::string& line);

    // Appends "\r\n$Section=<name>\r\n" and then, with a negative index,
    // the lines of every non-null record in array order, otherwise only
    // the record at that index.
    static void WriteSection(const std::string& sectionName, std::string& out, int flag,
                             const CExtendedObArray& records, int index = -1);


    // True when a line of the file's first 64 KiB is a "$Format" or
    // "$Section" directive: empty, binary and foreign files are not planners.
    // Only regular files are looked at.
    static bool LooksLikePlannerFile(const std::string& path);
    // A planner file is only written over a missing or empty file or over
    // another planner file: a path read from a planner may name anything.
    // False, with CXFile::LastError() saying why, for any other file, unless
    // the user named that very file and agreed to its replacement
    // (AllowReplacing, e.g. a command's --force).
    static bool MayReplaceWithPlanner(const std::string& path);
    static void AllowReplacing(const std::string& path);
    static bool IsReplacingAllowed(const std::string& path);

    // Writes a whole planner file: "$Format=1", then whatever writeSections
    // puts through the writer, all into a temporary file that replaces the
    // target only when everything succeeded. False when the target may not
    // be replaced (MayReplaceWithPlanner, read-only, or no longer the version
    // *expected describes), when the temporary file cannot be made or
    // written, when writeSections returns false, or when the replacement
    // fails; the target is untouched then, no temporary file is left, and
    // CXFile::LastError() says why.
    [[nodiscard]] static bool SaveSections(const std::string& targetPath,
                             const std::function<bool(CPlannerFileWriter&)>& writeSections,
                             CXFile::Stamp* expected = nullptr);

    int32_t m_nFormat = -1;
    int32_t m_nSection = -1;
    std::string m_sSectionQualifier;
};

// Streams a planner file into its temporary file: lines are appended to a
// buffer that goes to disk in large chunks, so lines of any length and files
// of any size are written quickly. Commit() replaces the target; a writer
// destroyed without a successful Commit() removes its temporary file.
class CPlannerFileWriter
{
public:
    explicit CPlannerFileWriter(const std::string& targetPath);
    ~CPlannerFileWriter();
    CPlannerFileWriter(const CPlannerFileWriter&) = delete;
    CPlannerFileWriter& operator=(const CPlannerFileWriter&) = delete;

    // Makes the temporary file and writes the "$Format=1" header.
    [[nodiscard]] bool Open();
    // The pending text; append whole lines ending with "\r\n", then call
    // FlushIfFull() now and then.
    std::string& Buffer() { return m_buffer; }
    // "\r\n$Section=<name>\r\n".
    void BeginSection(const std::string& name);
    // One line of text; "\r\n" is added.
    void WriteText(const std::string& line);
    // As CPlannerFile::WriteSection, flushing as the buffer fills.
    void WriteSection(const std::string& sectionName, int flag, const CExtendedObArray& records, int index = -1);
    // Writes the buffer out once it holds a chunk's worth.
    bool FlushIfFull();
    // Writes the rest, flushes to disk and renames over the target (see
    // CSafeReplace::Commit for expected).
    [[nodiscard]] bool Commit(CXFile::Stamp* expected = nullptr);
    // Removes the temporary file; the target stays as it was.
    void Abandon();

    bool Failed() const { return m_bFailed; }
    const std::string& GetTempPath() const { return m_replace.TempPath(); }
    const std::string& GetTargetPath() const { return m_replace.TargetPath(); }

    static constexpr size_t kChunk = 1 << 20;

private:
    bool Flush();

    CSafeReplace m_replace;
    std::string m_buffer;
    bool m_bFailed = false;
    bool m_bDone = false;
};
