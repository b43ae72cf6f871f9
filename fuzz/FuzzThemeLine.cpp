// The theme line: name, text items and styles, "GrayIcons=n". Read, write,
// read again. Names and faces are written as they are, so the round trip
// holds for texts that the "," and "|=" splits can carry, for lines short
// enough for the field limit, and for items that cannot pass for the
// "GrayIcons=" field. Reading renames the first "Block" of a style name to
// "Style", so a style name that still holds one changes on every read.
#include "FuzzSupport.h"

#include "planner/PlannerTheme.h"

namespace {

bool ItemsCarried(const CTypedPtrArray<CThemeFont>& items, bool styles)
{
    for (const CThemeFont* f : items) {
        if (f == nullptr)
            continue;
        const std::string text = f->ToText();
        if (!FuzzCarried(f->m_sName, "|=") || !FuzzCarried(f->m_sFace, "|=") || !FuzzCarried(text, ",") ||
            text.rfind("GrayIcons=", 0) == 0 || (styles && ToLowerAscii(f->m_sName).find("block") != std::string::npos))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    const std::string line = FuzzText(data, size);
    CPlannerTheme first;
    // A theme line always reads (missing items take their defaults).
    (void)first.ReadFromLine(line, 1);
    if (first.GetTextItemCount() < NUM_THEME_OBJECTS || first.GetStyleCount() < NUM_THEME_STYLES)
        FuzzFail("a theme read from a line lacks items", line, first.ToLine());
    for (int i = -1; i <= NUM_THEME_OBJECTS + first.GetStyleCount(); ++i)
        if (first.GetItem(i) == nullptr)
            FuzzFail("a theme item is null", line, std::to_string(i));

    std::string written;
    first.WriteLine(written, 0);
    const std::string body = FuzzBody(written);
    CPlannerTheme second;
    (void)second.ReadFromLine(body, 1);

    if (!FuzzCarried(first.m_sName, ",") || !ItemsCarried(first.m_TextItems, false) || !ItemsCarried(first.m_Styles, true) ||
        FuzzFieldCount(body) >= CStringParser::kMaxFields)
        return 0;
    if (first.CompareValues(&second) != 0 || first.m_sName != second.m_sName)
        FuzzFail("theme changed by a write and a read", body, second.ToLine());
    return 0;
}
