#include "lumo/ExecTemplate.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Words as std strings, so failures print as text.
using Words = std::vector<std::string>;

std::optional<Words> ToWords(const std::optional<QStringList>& list)
{
    if (!list)
        return std::nullopt;
    Words words;
    for (const QString& word : *list)
        words.push_back(word.toStdString());
    return words;
}

// Everything a shell would act on, and a field code; it must come out as one
// untouched word whatever the template does.
const QString kUrl = QStringLiteral(R"(http://h/a b"c'd;rm x;$(id)`id`|&<>*?\ %u %% "%f")");

struct SBuildCase
{
    const char* exec;
    Words expected; // without the URL, which always comes last
};

void PrintTo(const SBuildCase& c, std::ostream* os)
{
    *os << c.exec;
}

class ExecTemplateBuild : public ::testing::TestWithParam<SBuildCase>
{
};

TEST_P(ExecTemplateBuild, CutsSplitsExpandsAndAppendsTheUrl)
{
    const SBuildCase& c = GetParam();
    SExecContext context;
    context.sIcon = QStringLiteral("web-browser");
    context.sName = QStringLiteral("Web Browser");
    context.sEntryPath = QStringLiteral("/apps/browser.desktop");
    Words expected = c.expected;
    expected.push_back(kUrl.toStdString());
    EXPECT_EQ(ToWords(CExecTemplate::BuildCommand(QString::fromUtf8(c.exec), kUrl, context)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, ExecTemplateBuild,
    ::testing::Values(
        // The cut point: a quoted placeholder cuts at its opening quote and
        // loses what follows; a bare one cuts at itself; none keeps it all.
        SBuildCase{R"(browser --new-window "%u" --private)", {"browser", "--new-window"}},
        SBuildCase{R"(browser --new-window %u --private)", {"browser", "--new-window"}},
        SBuildCase{R"(browser --private)", {"browser", "--private"}},
        SBuildCase{R"(browser "%U" -x)", {"browser"}},
        SBuildCase{R"(browser %f -x)", {"browser"}},
        SBuildCase{R"(browser "%F")", {"browser"}},
        SBuildCase{R"(browser --url=%u -x)", {"browser", "--url="}},
        // A quoted placeholder is preferred even when a bare one comes first;
        // the bare one is then in the kept part and stands for nothing.
        SBuildCase{R"(browser %f -a "%u" -b)", {"browser", "-a"}},
        // A placeholder inside a longer quoted word cuts that word there.
        SBuildCase{R"(browser "--url=%u" -x)", {"browser", "--url="}},
        // "%%" is a literal percent, never the start of a placeholder.
        SBuildCase{R"(browser --zoom=100%% %%u "%%u" %u)", {"browser", "--zoom=100%", "%u", "%u"}},
        // Other field codes in the kept part.
        SBuildCase{R"(browser %d %D %n %N %v %m -k %u)", {"browser", "-k"}},
        SBuildCase{R"(browser %i --title=%c %k %x %u)",
                   {"browser", "--icon", "web-browser", "--title=Web Browser", "/apps/browser.desktop"}},
        SBuildCase{R"(browser -a%d%vb %u)", {"browser", "-ab"}},
        // Quoting: blanks inside quotes, escapes inside quotes, empty words,
        // runs of blanks and tabs.
        SBuildCase{R"("/opt/My Browser/run"   --x	"%u")", {"/opt/My Browser/run", "--x"}},
        SBuildCase{R"(browser "say \"hi\" \$HOME \`id\` \\\\" %u)", {"browser", R"(say "hi" $HOME `id` \)"}},
        SBuildCase{R"(browser "" %u)", {"browser", ""}},
        SBuildCase{R"(browser -a"b c"d %u)", {"browser", "-ab cd"}},
        // The escapes of string values are undone before the quoting rules.
        SBuildCase{R"(browser\s-a\t-b "c\sd" %u)", {"browser", "-a", "-b", "c d"}}));

TEST(ExecTemplate, IconCodeWithoutIconStandsForNothing)
{
    EXPECT_EQ(ToWords(CExecTemplate::BuildCommand(QStringLiteral("browser %i %u"), QStringLiteral("u"), SExecContext{})),
              Words({"browser", "u"}));
}

TEST(ExecTemplate, RefusesMalformedTemplatesAndTemplatesWithoutProgram)
{
    for (const char* exec : {R"(browser "unterminated %u)", R"(browser "a\")", R"("" %u)", "%u", "   ", "",
                             R"(%d "%u")"}) {
        SCOPED_TRACE(exec);
        EXPECT_FALSE(CExecTemplate::BuildCommand(QString::fromUtf8(exec), kUrl, SExecContext{}).has_value());
    }
}

TEST(ExecTemplate, AssemblesTemplatesAndUrlsOfAnyLength)
{
    const QString option = QStringLiteral("--option=") + QString(5000, u'o');
    const QString url = QStringLiteral("http://h/") + QString(70000, u'p');
    const std::optional<QStringList> command =
        CExecTemplate::BuildCommand(QStringLiteral("browser ") + option + QStringLiteral(" %u"), url, SExecContext{});
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(*command, QStringList({"browser", option, url}));
}

} // namespace
