/*
 * Checks whether text is well-formed UTF-8 and, when it is not, re-encodes it byte by byte as
 * Windows-1252. ToUtf8 picks between the two, and Utf8Left cuts UTF-8 text by characters rather
 * than by bytes.
 */
#include "foundation/TextCodec.h"

#include <cstdint>
#include <cstring>

bool IsValidUtf8(const std::string& text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Plain ASCII, eight bytes at a time: most lines are nothing else.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, s + i, 8);
            // The mask tests the top bit of each of the eight bytes, and memcpy reads them without
            // an aligned load. Any set bit drops to the byte-by-byte path from that position.
            if ((word & 0x8080808080808080ull) != 0)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // Leads C0 and C1 are refused, so a two-byte form can never be overlong and needs no check
        // below; leads from F5 up are refused too.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // overlong forms, surrogates and values past U+10FFFF
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string Cp1252ToUtf8(const std::string& text)
{
    // 0x80..0x9F of Windows-1252; 0 where the code page leaves a hole (kept as C1).
    static const uint16_t high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                      0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (unsigned char c : text) {
        uint32_t cp = c;
        // Only bytes 80..9F are looked up; A0..FF keep their own value as code point, e.g. byte E9
        // becomes C3 A9.
        if (c >= 0x80 && c <= 0x9F && high[c - 0x80] != 0)
            cp = high[c - 0x80];
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Every value reaching here is below 0x10000, so three bytes are the most one needs.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string ToUtf8(const std::string& line)
{
    return IsValidUtf8(line) ? line : Cp1252ToUtf8(line);
}

std::string Utf8Left(const std::string& text, size_t count)
{
    size_t seen = 0;
    // Counts lead bytes only, and cuts before the lead of character number count (from 0). For
    // "März" and count 2: M is 0, the ä lead is 1, its second byte is skipped, and r is 2, so the
    // first three bytes, "Mä", are returned.
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count)
            return text.substr(0, i);
    return text;
}
