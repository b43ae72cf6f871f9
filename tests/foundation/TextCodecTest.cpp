#include "foundation/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case
{
    const char* name;
    std::string bytes;
    bool valid;
};

// Each sequence is also tried at every offset around the 8-byte ASCII fast
// path, so one cut at that boundary is judged like any other.
const Utf8Case kUtf8Cases[] = {
    {"empty", "", true},
    {"ascii", "plain text, 0123456789", true},
    {"two bytes", "\xC3\xA9", true},
    {"three bytes", "\xE2\x82\xAC", true},
    {"four bytes", "\xF0\x9F\x98\x80", true},
    {"largest two", "\xDF\xBF", true},
    {"smallest three", "\xE0\xA0\x80", true},
    {"last before surrogates", "\xED\x9F\xBF", true},
    {"first after surrogates", "\xEE\x80\x80", true},
    {"smallest four", "\xF0\x90\x80\x80", true},
    {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
    {"overlong two (C0)", "\xC0\xAF", false},
    {"overlong two (C1)", "\xC1\xBF", false},
    {"overlong three", "\xE0\x9F\xBF", false},
    {"overlong NUL in three", "\xE0\x80\x80", false},
    {"overlong four", "\xF0\x8F\xBF\xBF", false},
    {"first surrogate", "\xED\xA0\x80", false},
    {"last surrogate", "\xED\xBF\xBF", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    {"F5 lead", "\xF5\x80\x80\x80", false},
    {"FF byte", "\xFF", false},
    {"lone continuation", "\x80", false},
    {"two cut", "\xC3", false},
    {"three cut after one", "\xE2\x82", false},
    {"four cut after two", "\xF0\x9F\x98", false},
    {"continuation missing", "\xC3" "a", false},
    {"five-byte form", "\xF8\x88\x80\x80\x80", false},
};

} // namespace

TEST(TextCodec, Utf8ValidatorJudgesEverySequenceAtEveryOffset)
{
    for (const Utf8Case& c : kUtf8Cases) {
        for (size_t pad = 0; pad <= 16; ++pad) {
            // Alone after the padding, and followed by more ASCII.
            const std::string at = std::string(pad, 'a') + c.bytes;
            EXPECT_EQ(IsValidUtf8(at), c.valid) << c.name << ", after " << pad << " ASCII bytes";
            EXPECT_EQ(IsValidUtf8(at + "tail text"), c.valid) << c.name << ", after " << pad << ", then ASCII";
        }
    }
}

TEST(TextCodec, SequenceCutAtTheFastPathBoundaryIsInvalid)
{
    // Seven ASCII bytes and the lead byte fill one 8-byte word; the rest of
    // the sequence (or its absence) lies in the next word.
    EXPECT_TRUE(IsValidUtf8("abcdefg\xE2\x82\xAC" "abcdefgh"));
    EXPECT_FALSE(IsValidUtf8("abcdefg\xE2"));
    EXPECT_FALSE(IsValidUtf8("abcdefg\xE2\x82"));
    EXPECT_FALSE(IsValidUtf8("abcdefg\xE2" "bcdefghi"));
    // A high byte hidden in the last place of a word.
    EXPECT_FALSE(IsValidUtf8(std::string("abcdefg\x80", 8) + "abcdefgh"));
    EXPECT_FALSE(IsValidUtf8(std::string("abcdefghabcdefg\xFF", 16)));
}

TEST(TextCodec, Cp1252BytesBecomeTheirCharacters)
{
    EXPECT_EQ(Cp1252ToUtf8("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
    // A hole of the code page stays the C1 control of the same value.
    EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xC2\x81");
    EXPECT_TRUE(IsValidUtf8(Cp1252ToUtf8(std::string("\x80\x81\x8D\x8F\x90\x9D\xFF", 7))));
}

TEST(TextCodec, Utf8LeftCountsLettersNotBytes)
{
    struct Case
    {
        const char* text;
        size_t count;
        const char* left;
    };
    const Case cases[] = {
        {"März", 3, "Mär"}, {"Январь", 3, "Янв"}, {"月曜日", 1, "月"}, {"a😀b", 2, "a😀"},
        {"Jan", 20, "Jan"}, {"", 3, ""},        {"abc", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8Left(c.text, c.count), c.left) << c.text << " " << c.count;
}
