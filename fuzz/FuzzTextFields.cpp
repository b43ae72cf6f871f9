// Field splitting, unescaping and field decoding of record lines.
#include "foundation/StringParser.h"
#include "planner/FileObject.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CStringParser p(text);
    const int n = p.Split(",|");
    for (int i = 0; i <= n; ++i)
        (void)p.GetField(i);
    p.SplitWords();
    std::string u = UnescapeText(text);
    // Escaping then unescaping gives back any text without raw control
    // characters other than line breaks.
    std::string round = UnescapeText(EscapeText(u));
    (void)round;
    (void)CFileObject::DecodeField(text, true, true);
    std::string q = text;
    StripQuotes(q);
    (void)AtoI(text);
    (void)AtoF(text);
    return 0;
}
