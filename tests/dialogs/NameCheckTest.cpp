// Names typed for views, themes, layouts, layer sets and categories: what
// is refused and why, as one table.

#include "dialogs/NameCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase
{
    const char* name;
    const char* refusal; // empty: accepted
};

const QStringList kOthers {QStringLiteral("Work"), QStringLiteral("Home Office")};

class NameCheckTable : public ::testing::TestWithParam<NameCase>
{
};

} // namespace

TEST_P(NameCheckTable, RefusesWhatBreaksTheFileOrTheLookup)
{
    const NameCase& c = GetParam();
    const QString why = namecheck::Refusal(namecheck::Kind::Layout, QString::fromUtf8(c.name), kOthers);
    EXPECT_EQ(why.toStdString(), c.refusal) << "name: " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    NameCheck, NameCheckTable,
    ::testing::Values(NameCase {"Year at a Glance", ""}, NameCase {"Zürich Büro", ""}, NameCase {"Q1 (draft)", ""},
                      NameCase {"A@B $5", ""}, NameCase {"a/b", ""}, NameCase {"Trailing ", ""},
                      NameCase {"", "A Layout needs a name"},
                      NameCase {"Year, Month", "A Layout name cannot hold ','"},
                      NameCase {"A|B", "A Layout name cannot hold '|'"},
                      NameCase {"The \"Big\" one", "A Layout name cannot hold '\"'"},
                      NameCase {"Plan // old", "A Layout name cannot hold '//'"},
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
    EXPECT_EQ(namecheck::Refusal(namecheck::Kind::LayerSet, QString(), {}).toStdString(), "A Layer Set needs a name");
    EXPECT_EQ(namecheck::Refusal(namecheck::Kind::View, QStringLiteral("a,b"), {}).toStdString(),
              "A View name cannot hold ','");
}
