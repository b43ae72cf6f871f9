// A settings key whose values file holds the input: every way of reading a
// value must cope, and the ways must agree with each other.
#include "FuzzSupport.h"

#include "foundation/StringParser.h"
#include "foundation/XRegKey.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Each input becomes the whole values file of one settings key. The names found in it are then
// read back through four read calls on a key opened anew by path, and any disagreement between
// those calls aborts through FuzzFail. The store lives in a temporary folder made once per
// process. g_valuesFile is set by SetUpStore and names the file that every run overwrites.
std::string g_valuesFile;

// One store in a private folder for the whole run, removed at exit.
bool SetUpStore()
{
    // mkdtemp replaces the trailing XXXXXX in place, so folder then holds the real path.
    char folder[] = "/tmp/tavora-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return false;
    // Set before any key is opened, so anything that finds its files through XDG_CONFIG_HOME lands
    // in the private folder.
    setenv("XDG_CONFIG_HOME", folder, 1);
    // Static because the atexit callback must be a capture-less lambda, which can still reach a
    // static local.
    static std::string root = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    });
    CXRegKey key;
    if (!key.Open(XRegRoot::CurrentUser, "Software\\Fuzz", XRegAccess::All))
        return false;
    // The values file sits beside the key's folder, under the folder's name plus ".values".
    g_valuesFile = key.GetFolder() + ".values";
    return true;
}

// The names the input appears to hold (second tab-separated column), so the
// look-ups hit values and not only misses.
std::vector<std::string> NamesIn(const std::string& text)
{
    // These fixed names are tried on every input, the empty name among them; the list stops
    // growing at 16 names.
    std::vector<std::string> names {"", "Version", "Left", "Missing"};
    size_t pos = 0;
    while (pos < text.size() && names.size() < 16) {
        size_t eol = text.find('\n', pos);
        const std::string line = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        const size_t t1 = line.find('\t');
        if (t1 != std::string::npos) {
            // With no second tab, npos minus the offset stays huge, so substr takes the rest of
            // the line.
            const std::string raw = line.substr(t1 + 1, line.find('\t', t1 + 1) - t1 - 1);
            std::string name;
            for (size_t i = 0; i < raw.size(); ++i) {
                // A backslash at the end of the field stays literal; any other escaped character
                // stands for itself.
                if (raw[i] != '\\' || i + 1 >= raw.size()) {
                    name += raw[i];
                    continue;
                }
                const char e = raw[++i];
                if (e == 't')
                    name += '\t';
                else if (e == 'n')
                    name += '\n';
                else if (e == 'r')
                    name += '\r';
                else if (e == 'x' && i + 2 < raw.size() && HexDigitValue(raw[i + 1]) >= 0 &&
                         HexDigitValue(raw[i + 2]) >= 0) {
                    // "\x" with two hex digits becomes the single byte 16 times the first digit
                    // plus the second.
                    name += static_cast<char>(HexDigitValue(raw[i + 1]) * 16 + HexDigitValue(raw[i + 2]));
                    i += 2;
                } else
                    name += e;
            }
            names.push_back(name);
        }
        if (eol == std::string::npos)
            break;
        pos = eol + 1;
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    // Setup runs once per process; if it fails, every later input fails too.
    static const bool ready = SetUpStore();
    if (!ready)
        FuzzFail("cannot set up the settings store", "", "");
    const std::string text = FuzzText(data, size);
    {
        // "wb" truncates, so no bytes of an earlier input survive.
        FILE* f = std::fopen(g_valuesFile.c_str(), "wb");
        if (f == nullptr)
            FuzzFail("cannot write the values file", g_valuesFile, "");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    CXRegKey key;
    // A second key object, opened read-only, so the reads see only what is in the file just
    // written.
    if (!key.OpenPath("\\CurrentUser\\Software\\Fuzz", XRegRoot::LocalMachine, XRegAccess::Read))
        FuzzFail("cannot open the fuzzed key", "", "");
    for (const std::string& name : NamesIn(text)) {
        uint32_t type = 0;
        std::string raw;
        const bool found = key.ReadValue(name, type, raw);

        std::string asText;
        if (key.ReadAsText(name, asText) != found)
            FuzzFail("ReadAsText and ReadValue disagree on a value", name, asText);

        std::string s;
        const bool isString = key.ReadString(name, s);
        // A value stored as a string must come back unchanged through ReadString.
        if (found && type == kRegString && (!isString || s != raw))
            FuzzFail("a string value reads differently as a string", raw, s);

        uint32_t number = 0;
        // ReadDword may succeed only for a value that exists and holds exactly four bytes.
        if (key.ReadDword(name, number) && (!found || raw.size() != 4))
            FuzzFail("a number was read from a value that is not four bytes", name, raw);
    }
    return 0;
}
