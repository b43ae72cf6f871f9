#include "planner/PlannerSet.h"

#include "foundation/Assert.h"
#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "planner/ADORecordset.h"
#include "planner/PlannerLayout.h"

#include <cmath>

const char* const CPlannerSet::kDefaultTitleLeft = "Title\r\n<font=SubTitle>Sub Title";
const char* const CPlannerSet::kPlaceholderTitleLeft = "Tavora\r\n<font=SubTitle>Sub Title";
const char* const CPlannerSet::kDefaultFooterRight = "Tavora by Brevant";
const char* const CPlannerSet::kCreditLine = "Made with the Tavora wall planner by Brevant";
const char* const CPlannerSet::kLegacyUnused = "depricated";

namespace {

constexpr const char* kDateFormat = "%Y/%m/%d %H:%M:%S";
constexpr const char* kNoCategory = "<None>";

constexpr const char* kColumns[] = {"PlannerName", "Title", "Footer", "Theme", "Layout", "ShadeElapsed",
    "FontScale", "ManualFirstDay", "AutoFirstDay", "Profile", "EnableImages", "EnableLabelStyles", "GreyShade",
    "ZoomPercent", "ZoomState", "LogoLeft", "LogoLeftHeight", "LogoRight", "LogoRightHeight", "IndicateToday"};

struct YesNoColumn
{
    const char* column;
    int32_t CPlannerSet::*field;
};

constexpr YesNoColumn kYesNoColumns[] = {
    {"ShadeElapsed", &CPlannerSet::m_bShadeElapsed},
    {"AutoFirstDay", &CPlannerSet::m_bAutoFirstDay},
    {"EnableImages", &CPlannerSet::m_bEnableImages},
    {"EnableLabelStyles", &CPlannerSet::m_bEnableLabelStyles},
    {"GreyShade", &CPlannerSet::m_bGreyShade},
    {"IndicateToday", &CPlannerSet::m_bIndicateToday},
};

// One title or footer part as stored. On top of the usual escaping, the
// characters the field splitter would act on are written as hex escapes, which
// read back the same: a double quote (an escaped quote still ends a quoted
// field), "(" (it opens a bracketed part that swallows the "|" separators),
// a blank at the start of a part (the splitter drops it) and control
// characters (dropped by unescaping).
std::string EncodePart(const std::string& text)
{
    const std::string e = EscapeText(text);
    std::string out;
    out.reserve(e.size() + 8);
    for (size_t i = 0; i < e.size(); ++i) {
        const char c = e[i];
        if (c == '\\' && i + 1 < e.size()) {
            if (e[i + 1] == '"')
                out += "\\x22";
            else {
                out += c;
                out += e[i + 1];
            }
            ++i;
        } else if (c == '(') {
            out += "\\x28";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += StrFormat("\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        } else if (c == ' ' && out.empty()) {
            out += "\\x20";
        } else {
            out += c;
        }
    }
    return out;
}

std::string JoinEncoded(std::initializer_list<const std::string*> parts)
{
    std::string s;
    bool first = true;
    for (const std::string* p : parts) {
        if (!first)
            s += '|';
        first = false;
        s += EncodePart(*p);
    }
    return s;
}

std::string Unquoted(std::string s)
{
    StripQuotes(s);
    return s;
}

std::string DecodePart(const CStringParser& p, int i)
{
    return i < p.GetCount() ? CFileObject::DecodeField(p.GetField(i), false, true) : std::string();
}

} // namespace

CPlannerSet::CPlannerSet(IPlannerSetOwner* owner)
    : CFileObject("Planner")
    , m_pOwner(owner)
{
    m_sName = "Undefined";
    const CPlannerTime now = CPlannerTime::GetCurrentTime();
    m_dtManualFirstDay = now;
    m_dtAutoFirstDay = now;
}

CPlannerSet::CPlannerSet(const std::string& name, IPlannerSetOwner* owner)
    : CPlannerSet(owner)
{
    m_sName = name;
}

// --- text items

std::string CPlannerSet::TextItemName(int type)
{
    switch (type) {
    case TEXT_TITLE_LEFT: return "Title Left";
    case TEXT_TITLE_CENTRE: return "Title Centre";
    case TEXT_TITLE_RIGHT: return "Title Right";
    case TEXT_FOOTER_LEFT: return "Footer Left";
    case TEXT_FOOTER_CENTRE: return "Footer Centre";
    case TEXT_FOOTER_RIGHT: return "Footer Right";
    case TEXT_KEY: return "Key";
    case TEXT_YEAR_LABEL: return "Year Label";
    default: break;
    }
    TvAssertFailed("FALSE", __FILE__, __LINE__);
    return std::string();
}

std::string CPlannerSet::GetText(int type) const
{
    switch (type) {
    case TEXT_TITLE_LEFT: return m_sTitleLeft;
    case TEXT_TITLE_CENTRE: return m_sTitleCentre;
    case TEXT_TITLE_RIGHT: return m_sTitleRight;
    case TEXT_FOOTER_LEFT: return m_sFooterLeft;
    case TEXT_FOOTER_CENTRE: return m_sFooterCentre;
    case TEXT_FOOTER_RIGHT: return m_sFooterRight;
    case TEXT_YEAR_LABEL: return m_sYearLabel;
    case TEXT_KEY: return std::string(); // the key has a name but no text
    default: break;
    }
    TvAssertFailed("FALSE", __FILE__, __LINE__);
    return std::string();
}

void CPlannerSet::SetText(int type, const std::string& text)
{
    switch (type) {
    case TEXT_TITLE_LEFT: m_sTitleLeft = text; return;
    case TEXT_TITLE_CENTRE: m_sTitleCentre = text; return;
    case TEXT_TITLE_RIGHT: m_sTitleRight = text; return;
    case TEXT_FOOTER_LEFT: m_sFooterLeft = text; return;
    case TEXT_FOOTER_CENTRE: m_sFooterCentre = text; return;
    case TEXT_FOOTER_RIGHT: m_sFooterRight = text; return;
    case TEXT_YEAR_LABEL: m_sYearLabel = text; return;
    case TEXT_KEY: return;
    default: break;
    }
    TvAssertFailed("FALSE", __FILE__, __LINE__);
}

// --- names of the records in use

bool CPlannerSet::ChangeName(std::string& field, const std::string& name)
{
    if (field == name)
        return false;
    field = name;
    m_bViewModified = true;
    return true;
}

bool CPlannerSet::SetTheme(const std::string& name)
{
    return ChangeName(m_sTheme, name);
}

bool CPlannerSet::SetLayout(const std::string& name)
{
    return ChangeName(m_sLayout, name);
}

bool CPlannerSet::SetLayerSet(const std::string& name)
{
    return ChangeName(m_sLayerSet, name);
}

const CPlannerLayout* CPlannerSet::FindLayoutRecord() const
{
    return m_pOwner ? m_pOwner->FindLayoutByName(m_sLayout) : nullptr;
}

int CPlannerSet::FindThemeIndex() const
{
    return m_pOwner ? m_pOwner->FindThemeIndex(m_sTheme) : -1;
}

// --- font scale and first day

void CPlannerSet::ChangeFontScale(bool larger)
{
    m_bViewModified = true;
    if (larger) {
        if (m_fFontScale < 1.5f)
            m_fFontScale += 0.1f;
    } else if (m_fFontScale > 0.5f) {
        m_fFontScale -= 0.1f;
    }
}

void CPlannerSet::LimitFontScale()
{
    if (m_fFontScale < 0.5f)
        m_fFontScale = 0.5f;
    else if (m_fFontScale > 2.0f)
        m_fFontScale = 2.0f;
}

CPlannerTime CPlannerSet::GetFirstDay() const
{
    return m_bAutoFirstDay ? m_dtAutoFirstDay : m_dtManualFirstDay;
}

void CPlannerSet::SetFirstDay(const CPlannerTime& t)
{
    if (m_bAutoFirstDay)
        m_dtAutoFirstDay = t;
    else
        m_dtManualFirstDay = t;
}

void CPlannerSet::SetAutoFirstDay(bool on)
{
    if (on && !m_bAutoFirstDay)
        m_dtAutoFirstDay = CPlannerTime::GetCurrentTime();
    m_bAutoFirstDay = on ? 1 : 0;
}

// --- logos

bool CPlannerSet::ValidLogo(int i)
{
    if (i == 0 || i == 1)
        return true;
    TvAssertFailed("(i==0)||(i==1)", __FILE__, __LINE__);
    return false;
}

void CPlannerSet::SetLogo(int i, const std::string& path)
{
    if (ValidLogo(i))
        m_sLogo[i] = m_pOwner ? m_pOwner->ContractLogoPath(path) : path;
}

std::string CPlannerSet::GetLogoPath(int i) const
{
    if (!ValidLogo(i))
        return std::string();
    return m_pOwner ? m_pOwner->ExpandPath(m_sLogo[i]) : m_sLogo[i];
}

const std::string& CPlannerSet::GetStoredLogo(int i) const
{
    static const std::string empty;
    return ValidLogo(i) ? m_sLogo[i] : empty;
}

float CPlannerSet::GetLogoHeight(int i) const
{
    return ValidLogo(i) ? m_fLogoHeight[i] : 0.0f;
}

void CPlannerSet::SetLogoHeight(int i, float cm)
{
    if (ValidLogo(i))
        m_fLogoHeight[i] = cm;
}

int CPlannerSet::GetLogoHeightTwips(int i) const
{
    return ValidLogo(i) ? CPlannerLayout::CmToTwips(m_fLogoHeight[i]) : 0;
}

// --- quick view

bool CPlannerSet::IsQuickViewActive() const
{
    return m_bNoCategoriesFilter || !m_sQuickViewCategory.empty() || m_bHiddenFilter || m_bRecurringFilter
        || m_bRemindersFilter;
}

void CPlannerSet::ClearQuickView()
{
    m_bNoCategoriesFilter = false;
    m_sQuickViewCategory.clear();
    m_bHiddenFilter = false;
    m_bRecurringFilter = false;
    m_bRemindersFilter = false;
}

bool CPlannerSet::IsEventVisible(const std::vector<std::string>& categories, bool isRecurring, bool reminderSet,
    const std::string& layerSet) const
{
    bool shown;
    if (m_bNoCategoriesFilter) {
        shown = categories.empty();
    } else if (!m_sQuickViewCategory.empty()) {
        shown = false;
        for (const std::string& c : categories) {
            if (EqualsNoCase(c, m_sQuickViewCategory)) {
                shown = true;
                break;
            }
        }
    } else {
        // Without a configuration there is no layer set to hide anything.
        shown = m_pOwner == nullptr || m_pOwner->LayerSetShowsAny(layerSet, categories);
    }
    if (m_bHiddenFilter) {
        // Only the events hidden so far whose categories are all unknown.
        shown = !shown && !categories.empty()
            && (m_pOwner == nullptr || !m_pOwner->IsAnyMasterCategory(categories));
    }
    if (m_bRecurringFilter)
        shown = shown && isRecurring;
    if (m_bRemindersFilter)
        shown = shown && reminderSet;
    return shown;
}

// --- titles and footers

std::string CPlannerSet::EncodedTitles() const
{
    return JoinEncoded({&m_sTitleLeft, &m_sTitleCentre, &m_sTitleRight, &m_sYearLabel});
}

std::string CPlannerSet::EncodedFooters() const
{
    return JoinEncoded({&m_sFooterLeft, &m_sFooterCentre, &m_sFooterRight});
}

void CPlannerSet::DecodeTitles(const std::string& field, bool placeholders)
{
    CStringParser p(Unquoted(field));
    p.Split("|");
    m_sTitleLeft = DecodePart(p, 0);
    m_sTitleCentre = DecodePart(p, 1);
    m_sTitleRight = DecodePart(p, 2);
    m_sYearLabel = DecodePart(p, 3);
    if (placeholders && m_sTitleLeft == "@")
        m_sTitleLeft = kPlaceholderTitleLeft;
}

void CPlannerSet::DecodeFooters(const std::string& field, bool placeholders)
{
    CStringParser p(Unquoted(field));
    if (p.Split("|") == 1) {
        m_sFooterRight = DecodePart(p, 0);
    } else {
        m_sFooterLeft = DecodePart(p, 0);
        m_sFooterCentre = DecodePart(p, 1);
        m_sFooterRight = DecodePart(p, 2);
    }
    if (placeholders && m_sFooterRight == "@")
        m_sFooterRight = kCreditLine;
}

// --- record line

void CPlannerSet::WriteLine(std::string& out, int flag) const
{
    (void)flag;
    m_bViewModified = false;
    const std::string logoLeft = m_pOwner ? m_pOwner->ContractLogoPath(m_sLogo[0]) : m_sLogo[0];
    const std::string logoRight = m_pOwner ? m_pOwner->ContractLogoPath(m_sLogo[1]) : m_sLogo[1];
    out += StrFormat("%s,\"%s\",\"%s\",\"%s\",%s,%s,%s,%s,%d,%.3f,%s,%d,%s,%d,%d,%d,%d,%d,%d,\"%s\"|%.2f,\"%s\"|%.2f,%d",
        m_sName.c_str(), EncodedTitles().c_str(), "", EncodedFooters().c_str(), m_sTheme.c_str(), m_sLayout.c_str(),
        kLegacyUnused, kLegacyUnused, m_bShadeElapsed, static_cast<double>(m_fFontScale),
        m_dtManualFirstDay.Format(kDateFormat).c_str(), m_bAutoFirstDay, m_sLayerSet.c_str(), m_bEnableImages,
        m_bEnableLabelStyles, 0, m_bGreyShade, m_nZoomPercent, m_nZoomState, logoLeft.c_str(),
        static_cast<double>(m_fLogoHeight[0]), logoRight.c_str(), static_cast<double>(m_fLogoHeight[1]),
        m_bIndicateToday);
    out += kPlannerLineEnd;
}

bool CPlannerSet::ReadFromLine(const std::string& line, int formatVersion)
{
    (void)formatVersion;
    CStringParser p(line);
    const int n = p.Split(",");
    auto num = [&p](int i) { return AtoI(p.GetField(i)); };

    for (int i = 0; i < n; ++i) {
        const std::string f = p.GetField(i);
        switch (i) {
        case 0: m_sName = f; break;
        case 1: DecodeTitles(f, true); break;
        case 2: {
            // An older line kept the subtitle apart; it continues the left title.
            const std::string sub = Unquoted(f);
            if (!sub.empty() && sub != "@")
                m_sTitleLeft += "\r\n" + sub;
            break;
        }
        case 3: DecodeFooters(f, true); break;
        case 4: m_sTheme = f; break;
        case 5:
            m_sLayout = f;
            // "@n" names the layout at position n of the configuration.
            if (!f.empty() && f[0] == '@' && m_pOwner != nullptr) {
                const int index = AtoI(f.substr(1));
                if (index >= 0 && index < m_pOwner->GetLayoutCount()) {
                    if (const CPlannerLayout* l = m_pOwner->GetLayoutAt(index))
                        m_sLayout = l->m_sName;
                }
            }
            break;
        case 6:
            // Older lines carried the visible categories here.
            if (m_pOwner != nullptr && m_pOwner->GetLayerSetCount() == 0) {
                const int index = m_pOwner->AddLayerSet("Default");
                if (f != kLegacyUnused) {
                    CStringParser list(f);
                    list.Split("|");
                    std::vector<std::string> names {kNoCategory};
                    names.insert(names.end(), list.Fields().begin(), list.Fields().end());
                    m_pOwner->SetLayerSetVisible(index, names);
                }
            }
            break;
        case 7:
            // Older lines named the events file here.
            if (f != kLegacyUnused && !f.empty() && m_pOwner != nullptr && !m_pOwner->HasEventsFile())
                m_pOwner->SetEventsFile(f);
            break;
        case 8: m_bShadeElapsed = num(8); break;
        case 9: {
            const double v = AtoF(f);
            if (!std::isnan(v))
                m_fFontScale = static_cast<float>(std::fmax(std::fmin(v, 1e6), -1e6));
            break;
        }
        case 10: {
            CPlannerTime t;
            if (f.empty() || f[0] == '@' || !t.ParseDateTime(f) || !t.IsValid())
                t = CPlannerTime::GetCurrentTime();
            m_dtManualFirstDay = t;
            break;
        }
        case 11: m_bAutoFirstDay = num(11); break;
        case 12: m_sLayerSet = f; break;
        case 13: m_bEnableImages = num(13); break;
        case 14: m_bEnableLabelStyles = num(14); break;
        case 15: break; // unused
        case 16: m_bGreyShade = num(16); break;
        case 17: m_nZoomPercent = num(17); break;
        case 18: m_nZoomState = num(18); break;
        case 19:
        case 20: {
            const int k = i - 19;
            CStringParser logo(f);
            const int parts = logo.Split("|");
            m_sLogo[k] = Unquoted(logo.GetField(0));
            if (parts > 1) {
                const double h = AtoF(logo.GetField(1));
                if (std::isfinite(h))
                    m_fLogoHeight[k] = static_cast<float>(std::fmax(std::fmin(h, 1e6), -1e6));
            }
            break;
        }
        case 21: m_bIndicateToday = num(21); break;
        default: break;
        }
    }
    LimitFontScale();
    if (m_sLayerSet.empty() && m_pOwner != nullptr && m_pOwner->GetLayerSetCount() > 0)
        m_sLayerSet = m_pOwner->GetLayerSetName(0);
    return true;
}

// --- database row

bool CPlannerSet::LoadFromRecordset(CADORecordset& rs)
{
    for (const char* c : kColumns) {
        if (!rs.HasField(c)) {
            CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
            return false;
        }
    }
    long long id = -1;
    rs.GetFieldValue("ID", id, -1LL);
    m_lID = id;
    rs.GetFieldValue("PlannerName", m_sName, m_sName);
    std::string text;
    if (rs.GetFieldValue("Title", text))
        DecodeTitles(text, false);
    if (rs.GetFieldValue("Footer", text))
        DecodeFooters(text, false);
    rs.GetFieldValue("Theme", m_sTheme, m_sTheme);
    rs.GetFieldValue("Layout", m_sLayout, m_sLayout);
    rs.GetFieldValue("Profile", m_sLayerSet, m_sLayerSet);
    for (const auto& b : kYesNoColumns) {
        int v = 0;
        if (rs.GetYesNo(b.column, v, this->*b.field))
            this->*b.field = v;
    }
    double d = 0;
    if (rs.GetFieldValue("FontScale", d) && !std::isnan(d))
        m_fFontScale = static_cast<float>(std::fmax(std::fmin(d, 1e6), -1e6));
    LimitFontScale();
    CPlannerTime t;
    rs.GetFieldValue("ManualFirstDay", t);
    m_dtManualFirstDay = t.IsValid() ? t : CPlannerTime::GetCurrentTime();
    int v = 0;
    if (rs.GetFieldValue("ZoomPercent", v, m_nZoomPercent))
        m_nZoomPercent = v;
    if (rs.GetFieldValue("ZoomState", v, m_nZoomState))
        m_nZoomState = v;
    rs.GetFieldValue("LogoLeft", m_sLogo[0], m_sLogo[0]);
    rs.GetFieldValue("LogoRight", m_sLogo[1], m_sLogo[1]);
    if (rs.GetFieldValue("LogoLeftHeight", d) && std::isfinite(d))
        m_fLogoHeight[0] = static_cast<float>(std::fmax(std::fmin(d, 1e6), -1e6));
    if (rs.GetFieldValue("LogoRightHeight", d) && std::isfinite(d))
        m_fLogoHeight[1] = static_cast<float>(std::fmax(std::fmin(d, 1e6), -1e6));
    return true;
}

bool CPlannerSet::SaveToRecordset(CADORecordset& rs) const
{
    rs.SetFieldValue("PlannerName", m_sName);
    rs.SetFieldValue("Title", EncodedTitles());
    rs.SetFieldValue("Footer", EncodedFooters());
    rs.SetFieldValue("Theme", m_sTheme);
    rs.SetFieldValue("Layout", m_sLayout);
    rs.SetFieldValue("Profile", m_sLayerSet);
    for (const auto& b : kYesNoColumns)
        rs.SetYesNo(b.column, this->*b.field != 0);
    rs.SetFieldValue("FontScale", static_cast<double>(m_fFontScale));
    rs.SetFieldValue("ManualFirstDay", m_dtManualFirstDay);
    rs.SetFieldValue("ZoomPercent", static_cast<int>(m_nZoomPercent));
    rs.SetFieldValue("ZoomState", static_cast<int>(m_nZoomState));
    rs.SetFieldValue("LogoLeft", m_pOwner ? m_pOwner->ContractLogoPath(m_sLogo[0]) : m_sLogo[0]);
    rs.SetFieldValue("LogoRight", m_pOwner ? m_pOwner->ContractLogoPath(m_sLogo[1]) : m_sLogo[1]);
    rs.SetFieldValue("LogoLeftHeight", static_cast<double>(m_fLogoHeight[0]));
    rs.SetFieldValue("LogoRightHeight", static_cast<double>(m_fLogoHeight[1]));
    return true;
}

// --- copies and comparison

CFileObject* CPlannerSet::Copy(const CFileObject* other)
{
    if (const auto* o = dynamic_cast<const CPlannerSet*>(other); o != nullptr && o != this)
        *this = *o;
    else
        CopyBase(other);
    return this;
}

CFileObject* CPlannerSet::Clone() const
{
    return new CPlannerSet(*this);
}

int CPlannerSet::CompareValues(const CFileObject* other) const
{
    if (CFileObject::CompareValues(other) != 0)
        return -1;
    const auto* o = dynamic_cast<const CPlannerSet*>(other);
    if (o == nullptr)
        return -1;
    const bool same = m_sTitleLeft == o->m_sTitleLeft && m_sTitleCentre == o->m_sTitleCentre
        && m_sTitleRight == o->m_sTitleRight && m_sYearLabel == o->m_sYearLabel && m_sFooterLeft == o->m_sFooterLeft
        && m_sFooterCentre == o->m_sFooterCentre && m_sFooterRight == o->m_sFooterRight && m_sTheme == o->m_sTheme
        && m_sLayout == o->m_sLayout && m_sLayerSet == o->m_sLayerSet && m_bShadeElapsed == o->m_bShadeElapsed
        && m_fFontScale == o->m_fFontScale && m_dtManualFirstDay == o->m_dtManualFirstDay
        && m_bAutoFirstDay == o->m_bAutoFirstDay && m_bEnableImages == o->m_bEnableImages
        && m_bEnableLabelStyles == o->m_bEnableLabelStyles && m_bGreyShade == o->m_bGreyShade
        && m_nZoomPercent == o->m_nZoomPercent && m_nZoomState == o->m_nZoomState && m_sLogo[0] == o->m_sLogo[0]
        && m_sLogo[1] == o->m_sLogo[1] && m_fLogoHeight[0] == o->m_fLogoHeight[0]
        && m_fLogoHeight[1] == o->m_fLogoHeight[1] && m_bIndicateToday == o->m_bIndicateToday;
    return same ? 0 : -1;
}
