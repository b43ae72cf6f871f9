#pragma once
// The info text store: one HTML file shipped with the program,
// "TavoraInfo.htm", holding named fragments. Each fragment starts right after
// a marker comment "<!--$name-->" and runs to the next "<!--$" or to the end
// of the file. The tips window pages through tips0, tips1, ...; the PDF
// notice shows "easypdf".
//
// Fragments are looked up by plain name only. The name is never used as a
// format, so no text can make the lookup read arguments it was not given.

#include <string>

class HtmlInfo
{
public:
    static constexpr int kMaxTips = 10;
    // Longest name looked up; a longer one is cut to this.
    static constexpr size_t kMaxName = 511;
    static constexpr const char* kFileName = "TavoraInfo.htm";

    // Reads the whole file (up to its first NUL byte) and counts the tips.
    // On failure the store is empty and LastError() names the file and the
    // reason.
    [[nodiscard]] bool Load(const std::string& path);
    // Loads "TavoraInfo.htm" from the program's data folder, else its parent
    // (see FindFile). False when no such file exists or it cannot be read;
    // the store is then empty and LastError() says why.
    [[nodiscard]] bool LoadShipped();
    // Where the shipped info file is; empty when there is none.
    static std::string FindFile();

    // The fragment of that name with every byte below 32 or above 127
    // removed (nothing put in their place); empty when there is none.
    [[nodiscard]] std::string Get(const std::string& name) const;
    // The tip fragment "tips<index>".
    [[nodiscard]] std::string GetTip(int index) const;
    // The number of consecutive non-empty tips tips0, tips1, ... (0 to 10).
    [[nodiscard]] int GetTipCount() const { return m_iTipCount; }

    [[nodiscard]] bool IsLoaded() const { return !m_sText.empty(); }
    [[nodiscard]] const std::string& LastError() const { return m_sLastError; }

private:
    void Clear();
    void CountTips();

    std::string m_sText;
    int m_iTipCount = 0;
    std::string m_sLastError;
};
