#pragma once

// Line-oriented text files: a subclass says what to do with one line, CXFile
// opens the file, feeds it the lines, counts them and frames the read with
// BeginRead/EndRead. Beside it stand the file-system routines used across
// the program (existence, folder creation, attributes, copying). Files are
// replaced through CSafeReplace (SafeReplace.h).
//
// Paths use "/"; a "\" in a path is taken as a separator as well.

#include <cstdint>
#include <string>

class CXFile
{
public:
    CXFile() = default;
    CXFile(const CXFile&) = default;
    CXFile& operator=(const CXFile&) = default;
    virtual ~CXFile() = default;

    // Opens the file and hands every line, without its line break (LF or
    // CR LF; a file with CRs and no LF in its first 256 KiB is read by CR) and
    // converted to UTF-8, to ProcessLine; a UTF-8 byte order mark at the
    // start is dropped. Only regular files are read: a pipe or device could
    // block or never end. True when the file was opened, BeginRead agreed
    // and every line was accepted. EndRead is called whenever BeginRead was.
    // A failure to open or read sets LastError().
    [[nodiscard]] virtual bool Read(const std::string& path);
    // Copies the file through FilterLine in pieces of at most 255 characters
    // (only the last piece of a line ends with "\n") and replaces it with the
    // result. True when every piece passed and the file was replaced; after a
    // failure the file is unchanged and no temporary file is left.
    [[nodiscard]] virtual bool Rewrite(const std::string& path);
    // One line read by Read; false stops reading. Default: true.
    virtual bool ProcessLine(const std::string& line);
    // One piece during Rewrite, which may be changed; false stops. Default: true.
    virtual bool FilterLine(std::string& piece);
    // After opening, before the first line; false abandons the read. Default: true.
    virtual bool BeginRead(const std::string& path);
    // After the last line, the file closed. Default: true; the result is not used.
    virtual bool EndRead();

    // The path given to the last Read or Rewrite.
    const std::string& GetPath() const { return m_sPath; }
    // Lines accepted by the last Read (pieces written by the last Rewrite).
    int GetLineCount() const { return m_nLineCount; }

    // --- why the last file operation failed ---
    // The reason the last failed open, read or replacement of this thread
    // gave, as "'<path>': <reason>"; empty after ClearLastError(). Like errno
    // it is only meaningful right after a call that reported failure.
    static const std::string& LastError();
    static void SetLastError(const std::string& path, const std::string& reason);
    static void SetLastErrorFromErrno(const std::string& path, int error);
    static void ClearLastError();

    // Opens a regular file for reading without blocking on a pipe; -1 (and
    // LastError) for anything else or on failure.
    [[nodiscard]] static int OpenRegularFile(const std::string& path);

    // What identifies one version of a file: a save compares the file it is
    // about to replace with the one it read, so that a change made by
    // another program in between is not overwritten unseen.
    struct Stamp {
        bool exists = false;
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp GetStamp(const std::string& path);

    // True when the file exists and we may not write it (no write permission;
    // for the superuser, no write bit at all): such a file is never replaced.
    static bool IsReadOnlyFile(const std::string& path);

    // --- file-system routines ---
    // True when the path exists (file or folder).
    static bool FileExists(const std::string& path);
    // Makes sure the folder part of path exists, creating each missing level.
    // A path not ending with a separator has its last component taken for a
    // file name. False when a level cannot be made or is not a folder.
    [[nodiscard]] static bool CreateFolderPath(const std::string& path);
    // The path's mode bits as stat reports them (S_ISDIR etc.); 0 when the
    // path cannot be examined.
    static uint32_t GetAttributes(const std::string& path);
    // Copies one file. An existing folder as destination receives the file
    // under the source's name. Without overwrite an existing target is left
    // alone and the result is false. The target is written through a
    // temporary file, so a failed copy never damages an existing target.
    [[nodiscard]] static bool CopyFileTo(const std::string& destination, const std::string& source, bool overwrite);
    // Copies every file matching a wildcard pattern ("*", "?", "[...]" in the
    // last component; "*.*" matches every name) into a folder; returns how
    // many were copied.
    static int CopyFiles(const std::string& destinationFolder, const std::string& sourcePattern, bool overwrite);

    // --- safe replacement ---
    // The path with every "\" turned into "/".
    static std::string NativePath(const std::string& path);
    // Writes all bytes, retrying short writes; false on error.
    [[nodiscard]] static bool WriteAll(int fd, const char* data, size_t size);

    // --- temporary files left by interrupted saves ---
    // A save killed part-way leaves its temporary file behind; the next
    // successful replacement in the same folder (CSafeReplace) removes such
    // leftovers, so they never pile up. A file
    // is removed only when everything shows it is one: its name is "t1" and
    // six letters or digits, it is a regular file owned by us, nothing has
    // written to it for kStaleTempSeconds (a live save writes all the time),
    // and it is empty or begins like a file our savers write ("$Format=" of
    // a planner file, "# Tavora settings" of the settings store, the SQLite
    // header of a database being built). The journal such a database leaves
    // ("t1XXXXXX-journal") goes with it once its database is gone. Anything
    // else, such as a user's own file of that name, is left alone. Returns
    // how many files were removed.
    static constexpr int kStaleTempSeconds = 10 * 60;
    static int RemoveStaleTempFiles(const std::string& folder);

protected:
    std::string m_sPath;
    int32_t m_nLineCount = 0;
};
