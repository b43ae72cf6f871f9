#pragma once
// Temporary folders and whole-file reads and writes for the tests. A file
// that cannot be read or written is a test failure, never an empty string,
// so a check cannot pass because the file was not there.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

namespace testfiles {

namespace fs = std::filesystem;

// The folder temporary files go to: $TMPDIR when set, else /tmp.
inline fs::path TempRoot()
{
    const char* t = std::getenv("TMPDIR");
    return t != nullptr && *t != '\0' ? fs::path(t) : fs::path("/tmp");
}

// A new, empty folder below TempRoot(), removed with its contents when the
// object goes. Str() ends with '/', so file names can be appended to it.
class TempDir
{
public:
    explicit TempDir(const std::string& prefix = "tavora-test")
    {
        std::string pattern = (TempRoot() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a folder like '" << pattern << "': " << std::strerror(errno);
            return;
        }
        m_path = pattern;
    }
    ~TempDir() { Remove(); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& Path() const { return m_path; }
    std::string Str() const { return m_path.empty() ? std::string() : m_path.string() + "/"; }
    fs::path operator/(const std::string& name) const { return m_path / name; }
    bool Ok() const { return !m_path.empty(); }

    // Removes the folder now; tests that made parts of it read-only give
    // them back their rights first.
    void Remove()
    {
        if (m_path.empty())
            return;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_directory(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_path, ec);
        m_path.clear();
    }

private:
    fs::path m_path;
};

// The bytes of a file, or nothing when it cannot be opened or read.
inline std::optional<std::string> TryReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// The bytes of a file that must exist; a failure of the test otherwise.
inline std::string ReadAll(const fs::path& path)
{
    std::optional<std::string> bytes = TryReadAll(path);
    if (!bytes) {
        ADD_FAILURE() << "cannot read '" << path.string() << "'";
        return std::string();
    }
    return *bytes;
}

// Replaces a file's bytes; a failure of the test when it cannot.
inline bool WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
        ADD_FAILURE() << "cannot write '" << path.string() << "'";
        return false;
    }
    return true;
}

} // namespace testfiles
