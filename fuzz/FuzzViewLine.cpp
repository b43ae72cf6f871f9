// The view line against a small configuration. Read, write, read again,
// write again: the font scale and logo heights are written with fixed
// decimals, so a value read from outside may be rounded once; after that a
// view must read back equal and be written the same, for names that a
// comma-separated field can carry.
#include "FuzzSupport.h"

#include "planner/PlannerLayout.h"
#include "planner/PlannerSet.h"

namespace {

class FakeOwner : public IPlannerSetOwner
{
public:
    std::vector<CPlannerLayout> layouts {CPlannerLayout("First"), CPlannerLayout("Second")};
    std::vector<std::string> layerSets {"Default"};

    int GetLayoutCount() const override { return static_cast<int>(layouts.size()); }
    const CPlannerLayout* GetLayoutAt(int i) const override
    {
        return i >= 0 && i < GetLayoutCount() ? &layouts[static_cast<size_t>(i)] : nullptr;
    }
    const CPlannerLayout* FindLayoutByName(const std::string& name) const override
    {
        for (const auto& l : layouts)
            if (EqualsNoCase(l.m_sName, name))
                return &l;
        return nullptr;
    }
    int FindThemeIndex(const std::string& name) const override { return EqualsNoCase(name, "Lavender") ? 0 : -1; }
    int GetLayerSetCount() const override { return static_cast<int>(layerSets.size()); }
    std::string GetLayerSetName(int i) const override { return layerSets.at(static_cast<size_t>(i)); }
    int AddLayerSet(const std::string& name) override
    {
        layerSets.push_back(name);
        return GetLayerSetCount() - 1;
    }
    void SetLayerSetVisible(int, const std::vector<std::string>&) override {}
    bool LayerSetShowsAny(const std::string&, const std::vector<std::string>& categories) const override
    {
        return !categories.empty();
    }
    bool IsAnyMasterCategory(const std::vector<std::string>&) const override { return false; }
    bool HasEventsFile() const override { return true; }
    void SetEventsFile(const std::string&) override {}
};

bool Carried(const CPlannerSet& v)
{
    // Reading turns a line feed followed by a carriage return round.
    for (const std::string* t : {&v.m_sTitleLeft, &v.m_sTitleCentre, &v.m_sTitleRight, &v.m_sYearLabel,
             &v.m_sFooterLeft, &v.m_sFooterCentre, &v.m_sFooterRight})
        if (t->find("\n\r") != std::string::npos)
            return false;
    return FuzzCarried(v.m_sName, ",") && FuzzCarried(v.m_sTheme, ",") && FuzzCarried(v.m_sLayout, ",") &&
        FuzzCarried(v.m_sLayerSet, ",") && !v.m_sLayerSet.empty() && v.m_sLayout.rfind('@', 0) != 0 &&
        FuzzCarried("\"" + v.m_sLogo[0] + "\"", "|") && FuzzCarried("\"" + v.m_sLogo[1] + "\"", "|") &&
        v.m_sLogo[0].find('"') == std::string::npos && v.m_sLogo[1].find('"') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    const std::string line = FuzzText(data, size);
    FakeOwner owner;
    CPlannerSet first(&owner);
    // A view line always reads.
    (void)first.ReadFromLine(line, 1);
    (void)first.FindLayoutRecord();
    (void)first.FindThemeIndex();
    (void)first.GetLogoHeightTwips(0);
    (void)first.GetLogoHeightTwips(1);
    (void)first.IsEventVisible({"Work"}, false, false);

    std::string written;
    first.WriteLine(written, 0);
    const std::string body = FuzzBody(written);
    CPlannerSet second(&owner);
    (void)second.ReadFromLine(body, 1);
    std::string again;
    second.WriteLine(again, 0);
    const std::string body2 = FuzzBody(again);
    CPlannerSet third(&owner);
    (void)third.ReadFromLine(body2, 1);

    // Titles and footers are escaped, so they must come back as they were;
    // only "|" is not, as it separates them (an older subtitle holding one
    // splits into the next title), and reading turns a line feed followed by
    // a carriage return round, as older writers swapped them.
    const std::string* texts[][2] = {
        {&first.m_sTitleLeft, &second.m_sTitleLeft},     {&first.m_sTitleCentre, &second.m_sTitleCentre},
        {&first.m_sTitleRight, &second.m_sTitleRight},   {&first.m_sYearLabel, &second.m_sYearLabel},
        {&first.m_sFooterLeft, &second.m_sFooterLeft},   {&first.m_sFooterCentre, &second.m_sFooterCentre},
        {&first.m_sFooterRight, &second.m_sFooterRight},
    };
    bool separated = false;
    for (const auto& t : texts)
        separated = separated || t[0]->find('|') != std::string::npos || t[0]->find("\n\r") != std::string::npos;
    for (const auto& t : texts)
        if (!separated && LowerHttp(*t[0]) != *t[1])
            FuzzFail("a view title or footer changed by a write and a read", *t[0], *t[1]);

    // A text the first line could not carry may pass unrounded numbers on.
    if (!Carried(first) || !Carried(second))
        return 0;
    if (second.CompareValues(&third) != 0 || second.m_sName != third.m_sName) {
        std::string last;
        third.WriteLine(last, 0);
        FuzzFail("view changed by a write and a read", body2, last);
    }
    std::string last;
    third.WriteLine(last, 0);
    if (last != again)
        FuzzFail("a view read back is written differently", again, last);
    return 0;
}
