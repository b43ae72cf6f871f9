// Names typed for views, themes, layouts, layer sets and categories: what
// is refused and why, as one table.

#include "dialogs/NameCheck.h"
#include "planner/Category.h"
#include "planner/PlannerLayout.h"
#include "planner/PlannerProfile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A typed name and the exact refusal expected for it; empty means accepted.
struct NameCase
{
    const char* name;
    const char* refusal; // empty: accepted
};

// Existing names to clash with. The match ignores case, as "work" and "HOME OFFICE" show, and the
// message quotes the stored spelling.
const QStringList kOthers {QStringLiteral("Work"), QStringLiteral("Home Office")};

class NameCheckTable : public ::testing::TestWithParam<NameCase>
{
};

} // namespace

// Every row is checked as a Layout, so all messages name that kind.
TEST_P(NameCheckTable, RefusesWhatBreaksTheFileOrTheLookup)
{
    const NameCase& c = GetParam();
    const QString why = namecheck::Refusal(namecheck::Kind::Layout, QString::fromUtf8(c.name), kOthers);
    EXPECT_EQ(why.toStdString(), c.refusal) << "name: " << c.name;
}

// Brackets are checked per character, not as nested pairs: each '(' needs some later ')' and each
// ')' some earlier '('. So "a ((b) c" passes, while "(a) (b" fails on its last '('. A trailing
// blank is accepted; a leading one is not.
INSTANTIATE_TEST_SUITE_P(
    NameCheck, NameCheckTable,
    ::testing::Values(NameCase {"Year at a Glance", ""}, NameCase {"Zürich Büro", ""}, NameCase {"Q1 (draft)", ""},
                      NameCase {"A@B $5", ""}, NameCase {"a/b", ""}, NameCase {"Trailing ", ""},
                      NameCase {"", "A Layout needs a name"},
                      NameCase {"Year, Month", "A Layout name cannot hold ','"},
                      NameCase {"A|B", "A Layout name cannot hold '|'"},
                      NameCase {"The \"Big\" one", "A Layout name cannot hold '\"'"},
                      NameCase {"Plan // old", "A Layout name cannot hold '//'"},
                      NameCase {"Plan (draft", "A Layout name cannot hold '(' without a ')' after it"},
                      NameCase {"Out :(", "A Layout name cannot hold '(' without a ')' after it"},
                      NameCase {"(a) (b", "A Layout name cannot hold '(' without a ')' after it"},
                      NameCase {"Done :)", "A Layout name cannot hold ')' without a '(' before it"},
                      NameCase {"a) (b", "A Layout name cannot hold ')' without a '(' before it"},
                      NameCase {"a ((b) c", ""}, NameCase {"(x)(y)", ""},
                      NameCase {"Two\nLines", "A Layout name cannot hold a line break or a control character"},
                      NameCase {"Tab\there", "A Layout name cannot hold a line break or a control character"},
                      NameCase {"@ClearAll", "A Layout name cannot begin with '@'"},
                      NameCase {"$Section=Data", "A Layout name cannot begin with '$'"},
                      NameCase {" Padded", "A Layout name cannot begin with a blank"},
                      NameCase {"work", "There is already a Layout named 'Work'"},
                      NameCase {"HOME OFFICE", "There is already a Layout named 'Home Office'"}));

TEST(NameCheck, ARenameThatOnlyChangesCaseIsAllowed)
{
    // The record being renamed is left out of the names it must differ from.
    EXPECT_TRUE(namecheck::Refusal(namecheck::Kind::Theme, QStringLiteral("WORK"), {QStringLiteral("Home Office")})
                    .isEmpty());
}

TEST(NameCheck, RefusalsNameTheKind)
{
    // Each message names the kind with its own article, as in "A Layer Set" and "A View".
    EXPECT_EQ(namecheck::Refusal(namecheck::Kind::LayerSet, QString(), {}).toStdString(), "A Layer Set needs a name");
    EXPECT_EQ(namecheck::Refusal(namecheck::Kind::View, QStringLiteral("a,b"), {}).toStdString(),
              "A View name cannot hold ','");
}

namespace {

// A record written to its line and read back from it.
template <class R>
R ReadBack(const R& record)
{
    // Writes the record at index 0 and reads a new record from that line. On a parse failure the
    // line is reported, and the default-built record still returns, so the caller's comparison
    // fails too.
    std::string line;
    record.WriteLine(line, 0);
    R read;
    EXPECT_TRUE(read.ReadFromLine(line, 0)) << line;
    return read;
}

} // namespace

// The checks are there for the record lines: whatever they let through must
// read back as it was written, and what broke a record must be refused.
TEST(LineTexts, WhatIsAcceptedReadsBackFromTheRecordLine)
{
    // Whether each text is accepted as a category name, an icon path and a day-number suffix.
    // "th|st" shows that '|' is refused only in names, and a comma in a path is refused for icons
    // but not for suffixes.
    const struct
    {
        const char* text;
        bool nameOk, iconOk, suffixOk;
    } cases[] = {
        {"Travel", true, true, true},
        {"Q1 (draft)", true, true, true},
        {"a ((b) c", true, true, true},
        {"Out :(", false, false, true},
        {"Plan (draft", false, false, true},
        {"Done :)", false, false, true},
        {"/home/u/My,Icons/Travel.png", false, false, true},
        {"/tmp/a,b/i.png", false, false, true},
        {"/pics (old)/i.ico", true, true, true},
        {"x\"", false, false, false},
        {"th|st", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const bool nameOk = namecheck::Refusal(namecheck::Kind::Category, text, {}).isEmpty();
        const bool iconOk = namecheck::IconPathRefusal(text).isEmpty();
        const bool suffixOk = namecheck::SuffixRefusal(text).isEmpty();
        EXPECT_EQ(nameOk, c.nameOk);
        EXPECT_EQ(iconOk, c.iconOk);
        EXPECT_EQ(suffixOk, c.suffixOk);

        // An accepted name must read back unchanged, both as a category and inside a layer set's
        // visible list between two other names.
        if (nameOk) {
            CCategory category;
            category.m_sName = c.text;
            category.m_nStyle = 8;
            EXPECT_EQ(ReadBack(category).CompareValues(&category), 0);
            CPlannerProfile set;
            set.m_sName = c.text;
            set.SetVisible({"Holidays", c.text, "Company Events"});
            set.m_nDefaultCategory = 2;
            EXPECT_EQ(ReadBack(set).CompareValues(&set), 0);
        }
        // An accepted icon path must come back unchanged in the category's icon field.
        if (iconOk) {
            CCategory category;
            category.m_sName = "Travel";
            category.m_sIconFile = c.text;
            category.m_nStyle = 8;
            EXPECT_EQ(ReadBack(category).CompareValues(&category), 0);
        }
        // An accepted suffix must come back unchanged in a layout line that also sets the time
        // display flags.
        if (suffixOk) {
            CPlannerLayout layout;
            layout.m_sName = "Year";
            layout.m_sDayNoSuffix = c.text;
            layout.m_bDisplayTime = 1;
            layout.m_b24HourFormat = 1;
            EXPECT_EQ(ReadBack(layout).CompareValues(&layout), 0);
        }
    }
}

TEST(LineTexts, SuffixAndIconRefusalsNameTheCharacter)
{
    EXPECT_EQ(namecheck::SuffixRefusal(QStringLiteral("x\"")).toStdString(), "The Day No Suffix cannot hold '\"'");
    EXPECT_EQ(namecheck::SuffixRefusal(QStringLiteral("a//b")).toStdString(), "The Day No Suffix cannot hold '//'");
    // "(th" has no ')' after its bracket, yet passes as a suffix, unlike an icon path in the next
    // two checks.
    EXPECT_TRUE(namecheck::SuffixRefusal(QStringLiteral(" (th")).isEmpty()) << "brackets are plain inside quotes";
    EXPECT_EQ(namecheck::IconPathRefusal(QStringLiteral("/a,b/i.ico")).toStdString(),
              "An icon path cannot hold ','");
    EXPECT_EQ(namecheck::IconPathRefusal(QStringLiteral("/a (b/i.ico")).toStdString(),
              "An icon path cannot hold '(' without a ')' after it");
}
