/*
 * Load reads a file into memory with one read sized by stat, cuts the text at the first NUL and
 * counts the leading tips. Get then finds a fragment by its marker and filters its bytes. Each
 * load starts with Clear, which resets the text and the count, so a failed load leaves an empty
 * store.
 */
#include "dialogs/HtmlInfo.h"

#include "foundation/XSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr const char* kMarkerStart = "<!--$";

std::string Reason(const std::string& path, const char* what, int error)
{
    return "'" + path + "': " + what + ": " + std::strerror(error);
}

} // namespace

void HtmlInfo::Clear()
{
    m_sText.clear();
    m_iTipCount = 0;
}

bool HtmlInfo::Load(const std::string& path)
{
    Clear();
    m_sLastError.clear();

    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        m_sLastError = Reason(path, "cannot read its size", errno);
        return false;
    }
    // A directory passes stat but cannot be read as a file, so it is reported as EISDIR before any
    // open is tried.
    if (S_ISDIR(st.st_mode)) {
        m_sLastError = Reason(path, "cannot read", EISDIR);
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        m_sLastError = Reason(path, "cannot open", errno);
        return false;
    }
    std::string text(static_cast<size_t>(st.st_size), '\0');
    // An empty file skips fread. The store then stays empty, so IsLoaded is false even though Load
    // returns true.
    const size_t got = text.empty() ? 0 : std::fread(text.data(), 1, text.size(), file);
    const bool failed = std::ferror(file) != 0;
    // errno is saved before fclose, which may change it. When the read failed but errno is 0, EIO
    // is reported instead.
    const int error = errno;
    std::fclose(file);
    if (failed) {
        m_sLastError = Reason(path, "cannot read", error != 0 ? error : EIO);
        return false;
    }
    // The text ends where reading ended, or at its first NUL byte.
    text.resize(got);
    if (size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    m_sText = std::move(text);
    CountTips();
    return true;
}

std::string HtmlInfo::FindFile()
{
    return CXSystem::FindDataFile(kFileName);
}

bool HtmlInfo::LoadShipped()
{
    const std::string path = FindFile();
    if (path.empty()) {
        Clear();
        std::string folders;
        for (const std::string& folder : CXSystem::DataFolders())
            folders += (folders.empty() ? "" : ", ") + folder;
        m_sLastError = std::string(kFileName) + " not found (looked in " + folders + ")";
        return false;
    }
    return Load(path);
}

std::string HtmlInfo::Get(const std::string& name) const
{
    const std::string marker = kMarkerStart + name.substr(0, kMaxName) + "-->";
    // The marker holds its closing "-->", so "tips1" is never found inside
    // the marker of "tips10". Only the first marker of a name counts.
    const size_t at = m_sText.find(marker);
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + marker.size();
    size_t end = m_sText.find(kMarkerStart, start);
    if (end == std::string::npos)
        end = m_sText.size();

    std::string content;
    content.reserve(end - start);
    for (size_t i = start; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(m_sText[i]);
        // Only bytes 32 to 127 are kept, so tabs, line breaks and non-ASCII bytes all vanish:
        // "Hi\r\nthere" yields "Hithere".
        if (byte >= 32 && byte < 128)
            content += static_cast<char>(byte);
    }
    return content;
}

std::string HtmlInfo::GetTip(int index) const
{
    return Get("tips" + std::to_string(index));
}

void HtmlInfo::CountTips()
{
    // Counting stops at the first missing or empty tip. With tips0, tips1 and tips3 present the
    // count is 2; with all ten present it is 10.
    m_iTipCount = kMaxTips;
    for (int i = 0; i < kMaxTips; ++i) {
        if (GetTip(i).empty()) {
            m_iTipCount = i;
            break;
        }
    }
}
