// The Fields tables of the record classes, checked through the shared code
// that drives them: every field set to a value of its own survives a line
// and a database row, and a change to any one field is seen by the
// comparison. A field left out of one operation, or two fields sharing a
// value's place, fails here for every class at once.

#include "planner/Category.h"
#include "planner/PlannerAppointment.h"
#include "planner/PlannerLayout.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerSet.h"
#include "planner/PlannerTemplateObject.h"
#include "planner/PublicHoliday.h"
#include "planner/RecordCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Sets the ordinary fields of a record, each to a value derived from its
// place in the table; with `only` set, changes that one field alone.
template <class R>
class Filler
{
public:
    explicit Filler(int only = -1) : m_only(only) {}
    int Count() const { return m_index; }

    void Text(const record::Field&, std::string& s)
    {
        if (Take())
            s = Other(s, "t" + std::to_string(m_index));
    }
    void Int(const record::Field&, int32_t& v)
    {
        // Small, so that day and month numbers stay in their ranges.
        if (Take())
            v = v == 2 + m_index % 10 ? 3 + m_index % 10 : 2 + m_index % 10;
    }
    void Flag(const record::Field&, int32_t& v)
    {
        if (Take())
            v = v != 0 ? 0 : 1;
    }
    void Bool(const record::Field& f, int32_t& v) { Flag(f, v); }
    void Real(const record::Field&, float& v)
    {
        // Exact in two decimals and inside the font scale's range.
        if (Take())
            v = v == 1.25f ? 0.75f : 1.25f;
    }
    void Date(const record::Field&, CPlannerTime& t)
    {
        // Midnight, which a date-only line keeps.
        if (Take()) {
            const CPlannerTime day = CPlannerTime(2031, 1, 1, 0, 0, 0) + CPlannerTimeSpan(m_index, 0, 0, 0);
            t = t == day ? day + CPlannerTimeSpan(1, 0, 0, 0) : day;
        }
    }
    void List(const record::Field&, std::vector<std::string>& list)
    {
        if (Take())
            list = {Other(list.empty() ? std::string() : list[0], "x" + std::to_string(m_index)), "y"};
    }
    void Days(const record::Field&, std::array<int32_t, 7>& days)
    {
        if (Take())
            for (int32_t& d : days)
                d = d != 0 ? 0 : 1;
    }
    void Part(const record::Field& f, int, int32_t& v) { Int(f, v); }
    void Constant(int, const char*) {}
    // Fields with rules of their own have their own tests.
    void Custom(const record::Field&, const record::Hooks<R>&)
    {
        if (Take() && m_only >= 0)
            m_custom = true;
    }
    bool ChoseCustom() const { return m_custom; }

private:
    // Whether this field is one to set (all with only = -1, none with -2).
    bool Take()
    {
        const int i = m_index++;
        return m_only == -1 || i == m_only;
    }
    static std::string Other(const std::string& now, const std::string& wanted)
    {
        return now == wanted ? wanted + "b" : wanted;
    }

    int m_only;
    int m_index = 0;
    bool m_custom = false;
};

template <class R>
R Filled()
{
    R r;
    Filler<R> fill;
    R::Fields(fill, r);
    return r;
}

template <class R>
int FieldCount()
{
    R r;
    Filler<R> count(-2);
    R::Fields(count, r);
    return count.Count();
}

std::string LineOf(const CFileObject& r)
{
    std::string out;
    r.WriteLine(out, 0);
    EXPECT_GE(out.size(), 2u);
    EXPECT_EQ(out.substr(out.size() - 2), kPlannerLineEnd);
    return out.substr(0, out.size() - 2);
}

template <class R>
class RecordTable : public ::testing::Test
{
};

using Records = ::testing::Types<CCategory, CPlannerProfile, CPlannerLayout, CPlannerSet, CPublicHoliday,
                                 CPlannerTemplateObject, CPlannerAppointment>;
TYPED_TEST_SUITE(RecordTable, Records);

TYPED_TEST(RecordTable, EveryFieldSurvivesTheLine)
{
    const TypeParam original = Filled<TypeParam>();
    const TypeParam fresh;
    ASSERT_NE(original.CompareValues(&fresh), 0);
    const std::string line = LineOf(original);
    TypeParam read;
    ASSERT_TRUE(read.ReadFromLine(line, 1)) << line;
    EXPECT_EQ(read.CompareValues(&original), 0) << line;
    EXPECT_EQ(LineOf(read), line);
}

TYPED_TEST(RecordTable, EveryFieldSurvivesTheRow)
{
    const TypeParam original = Filled<TypeParam>();
    CADORecordset rs;
    TypeParam loaded;
    constexpr bool inDatabase = [] {
        if constexpr (requires { TypeParam::kInDatabase; })
            return TypeParam::kInDatabase;
        return true;
    }();
    if (!inDatabase) {
        // Kept only in text files: no row is made or read.
        EXPECT_FALSE(original.SaveToRecordset(rs));
        EXPECT_TRUE(rs.Row().empty());
        EXPECT_FALSE(loaded.LoadFromRecordset(rs));
        return;
    }
    ASSERT_TRUE(original.SaveToRecordset(rs));
    ASSERT_TRUE(loaded.LoadFromRecordset(rs));
    EXPECT_EQ(loaded.CompareValues(&original), 0) << LineOf(loaded) << "\n" << LineOf(original);
}

TYPED_TEST(RecordTable, AChangeToAnyFieldIsSeenAndCopied)
{
    const TypeParam original = Filled<TypeParam>();
    const int n = FieldCount<TypeParam>();
    ASSERT_GT(n, 2);
    for (int i = 0; i < n; ++i) {
        TypeParam changed = original;
        Filler<TypeParam> change(i);
        TypeParam::Fields(change, changed);
        if (change.ChoseCustom())
            continue;
        // Every field reaches the line, some through the hooks of others.
        EXPECT_NE(LineOf(changed), LineOf(original)) << "field " << i;
        EXPECT_NE(changed.CompareValues(&original), 0) << "field " << i;
        TypeParam copy;
        copy.Copy(&changed);
        EXPECT_EQ(copy.CompareValues(&changed), 0) << "field " << i;
    }
}

// The one splitter serves the text parser and the events line alike.
TEST(RecordSplitter, ParserAndEventsLineSplitAlike)
{
    const std::string lines[] = {"a,b,c", "  a , \"b,c\" ,(d,e),f", "a,,b,\n,c", "\"open, never closed",
                                 "(open, never closed", "a,b\tc,d", std::string("a,b\0c,d", 7), ",,", ""};
    for (const std::string& line : lines) {
        CStringParser p(line);
        const int n = p.Split(",");
        FieldSpan spans[CStringParser::kMaxFields];
        ASSERT_EQ(SplitSpans(line, ',', spans, CStringParser::kMaxFields), n) << line;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(std::string(spans[i]), p.GetField(i)) << line;
    }
    // At most kMaxFields fields.
    const std::string many(600, ',');
    CStringParser p(many);
    EXPECT_EQ(p.Split(","), CStringParser::kMaxFields);
}

} // namespace
