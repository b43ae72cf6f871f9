#pragma once

// Line-oriented text files: a subclass says what to do with one line, CXFile
// opens the file, feeds it the lines, counts them and frames the read with
// BeginRead/EndRead. Beside it stand the file-system routines used across
// the program (existence, folder creation, attributes, copying) and the safe
// replacement of a file through a temporary file in the same folder.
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
    // CR LF) and converted to UTF-8, to ProcessLine. True when the file was
    // opened, BeginRead agreed and every line was accepted. EndRead is called
    // whenever BeginRead was.
    virtual bool Read(const std::string& path);
    // Copies the file through FilterLine in pieces of at most 255 characters
    // (only the last piece of a line ends with "\n") and replaces it with the
    // result. True when every piece passed and the file was replaced; after a
    // failure the file is unchanged and no temporary file is left.
    virtual bool Rewrite(const std::string& path);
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

    // --- file-system routines ---
    // True when the path exists (file or folder).
    static bool FileExists(const std::string& path);
    // Makes sure the folder part of path exists, creating each missing level.
    // A path not ending with a separator has its last component taken for a
    // file name. False when a level cannot be made or is not a folder.
    static bool CreateFolderPath(const std::string& path);
    // The path's mode bits as stat reports them (S_ISDIR etc.); 0 when the
    // path cannot be examined.
    static uint32_t GetAttributes(const std::string& path);
    // Copies one file. An existing folder as destination receives the file
    // under the source's name. Without overwrite an existing target is left
    // alone and the result is false. The target is written through a
    // temporary file, so a failed copy never damages an existing target.
    static bool CopyFileTo(const std::string& destination, const std::string& source, bool overwrite);
    // Copies every file matching a wildcard pattern ("*", "?", "[...]" in the
    // last component; "*.*" matches every name) into a folder; returns how
    // many were copied.
    static int CopyFiles(const std::string& destinationFolder, const std::string& sourcePattern, bool overwrite);

    // --- safe replacement ---
    // The path with every "\" turned into "/".
    static std::string NativePath(const std::string& path);
    // Creates a new empty file from the pattern "t1XXXXXX" in the folder of
    // targetPath (the current folder when it has none) and returns its open
    // descriptor, or -1. tempPath receives its path.
    static int CreateTempFile(const std::string& targetPath, std::string& tempPath);
    // Flushes the descriptor to disk and closes it; false on any error (the
    // descriptor is closed in every case).
    static bool SyncAndClose(int fd);
    // Gives the temporary file the target's permissions (a new target gets
    // the usual ones for a new file) and renames it over the target; the
    // target is never deleted first. On failure the temporary file is removed
    // and the target is untouched.
    static bool ReplaceWithTemp(const std::string& targetPath, const std::string& tempPath);
    // Writes all bytes, retrying short writes; false on error.
    static bool WriteAll(int fd, const char* data, size_t size);

    // --- temporary files left by interrupted saves ---
    // A save killed part-way leaves its temporary file behind; the next
    // successful replacement in the same folder (ReplaceWithTemp, the
    // settings store) removes such leftovers, so they never pile up. A file
    // is removed only when everything shows it is one: its name is "t1" and
    // six letters or digits, it is a regular file owned by us, nothing has
    // written to it for kStaleTempSeconds (a live save writes all the time),
    // and it is empty or begins like a file our savers write ("$Format=" of
    // a planner file, "# Tavora settings" of the settings store). Anything
    // else, such as a user's own file of that name, is left alone. Returns
    // how many files were removed.
    static constexpr int kStaleTempSeconds = 10 * 60;
    static int RemoveStaleTempFiles(const std::string& folder);

protected:
    std::string m_sPath;
    int32_t m_nLineCount = 0;
};
