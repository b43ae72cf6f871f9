/*
 * Implements the view record: its text items, the names of the theme, layout and layer set it
 * uses, the first day, logos, font scale, and the quick view filter that decides which events are
 * listed. Layouts, themes, layer sets and paths are reached through the IPlannerSetOwner pointer,
 * and each lookup falls back to a plain value when that pointer is null. Stored fields are read
 * and written through the record::Hooks tables, which CRecord drives from the Fields list for both
 * record lines and database rows. Titles and footers are each kept as one "|"-joined, escaped
 * field, built by EncodePart and read by DecodeTitles and DecodeFooters. After a line is read,
 * AfterLine clamps the font scale and gives a view that names no layer set the owner's first one.
 */
#include "planner/PlannerSet.h"

#include "foundation/Assert.h"
#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "planner/RecordCodec.h"
#include "planner/PlannerLayout.h"

#include <cmath>

const char* const CPlannerSet::kDefaultTitleLeft = "Title\r\n<font=SubTitle>Sub Title";
const char* const CPlannerSet::kPlaceholderTitleLeft = "Tavora\r\n<font=SubTitle>Sub Title";
const char* const CPlannerSet::kDefaultFooterRight = "Tavora by Brevant";
const char* const CPlannerSet::kCreditLine = "Made with the Tavora wall planner by Brevant";
const char* const CPlannerSet::kLegacyUnused = "depricated";

namespace {

// Category name placed first in the visibility list of a layer set built from an older line's
// categories.
constexpr const char* kNoCategory = "<None>";

// One title or footer part as stored. On top of the usual escaping, the
// characters the field splitter would act on are written as hex escapes, which
// read back the same: a double quote (an escaped quote still ends a quoted
// field), "(" (it opens a bracketed part that swallows the "|" separators),
// a blank at the start of a part (the splitter drops it) and control
// characters (dropped by unescaping).
std::string EncodePart(const std::string& text)
{
    // Escaping comes first, so the loop sees escape pairs: each backslash pair is copied whole, or
    // rewritten when its second character is a quote, and the index skips past the pair so that
    // character is never examined again.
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

// Parts are joined with "|" and no separator before the first, so three empty parts give "||".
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

// A part past the end of the split decodes as empty, so a field with fewer parts clears the
// remaining texts instead of keeping their earlier values.
std::string DecodePart(const CStringParser& p, int i)
{
    return i < p.GetCount() ? CFileObject::DecodeField(p.GetField(i), false, true) : std::string();
}

} // namespace

// Both first days start at the current time, so GetFirstDay has a value in either mode before
// anything is read.
CPlannerSet::CPlannerSet(IPlannerSetOwner* owner)
    : CRecord("Planner")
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
    // Reached only for a number outside the enumeration; it reports and returns an empty name.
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
    // The key has no text, so setting it is ignored without a report.
    case TEXT_KEY: return;
    default: break;
    }
    TvAssertFailed("FALSE", __FILE__, __LINE__);
}

// --- names of the records in use

bool CPlannerSet::ChangeName(std::string& field, const std::string& name)
{
    // Setting the same name returns false and leaves the modified mark alone, so the mark is set
    // only by a real change.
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
    // Modified is set even when the scale is already at a bound and does not change. The step is
    // 0.1, so from 1.0 growing goes 1.1, 1.2 and so on until the value reaches 1.5.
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
    // A wider range than ChangeFontScale allows: a stored 1.8 stays 1.8, 3.0 becomes 2.0 and 0.2
    // becomes 0.5.
    if (m_fFontScale < 0.5f)
        m_fFontScale = 0.5f;
    else if (m_fFontScale > 2.0f)
        m_fFontScale = 2.0f;
}

CPlannerTime CPlannerSet::GetFirstDay() const
{
    // Automatic and manual days are kept apart, so switching automatic mode off brings the manual
    // day back untouched.
    return m_bAutoFirstDay ? m_dtAutoFirstDay : m_dtManualFirstDay;
}

void CPlannerSet::SetFirstDay(const CPlannerTime& t)
{
    // Only the day of the current mode is written.
    if (m_bAutoFirstDay)
        m_dtAutoFirstDay = t;
    else
        m_dtManualFirstDay = t;
}

void CPlannerSet::SetAutoFirstDay(bool on)
{
    // The automatic day resets to now only when the mode is switched on from off; calling this
    // again while already on keeps the day that was set.
    if (on && !m_bAutoFirstDay)
        m_dtAutoFirstDay = CPlannerTime::GetCurrentTime();
    m_bAutoFirstDay = on ? 1 : 0;
}

// --- logos

bool CPlannerSet::ValidLogo(int i)
{
    // Only 0 (left) and 1 (right) index m_sLogo and m_fLogoHeight; for any other index the callers
    // return an empty string, zero, or do nothing.
    if (i == 0 || i == 1)
        return true;
    TvAssertFailed("(i==0)||(i==1)", __FILE__, __LINE__);
    return false;
}

void CPlannerSet::SetLogo(int i, const std::string& path)
{
    // Stored contracted by the owner and expanded again by GetLogoPath; without an owner the path
    // is stored as given.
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
    // The stored height is in centimetres and is converted by the layout's conversion.
    return ValidLogo(i) ? CPlannerLayout::CmToTwips(m_fLogoHeight[i]) : 0;
}

// --- quick view

bool CPlannerSet::IsQuickViewActive() const
{
    // Any one filter makes the quick view active; the category filter counts as set when its name
    // is non-empty.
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
    // The first three filters exclude each other in this order: no-categories wins over a named
    // category, which wins over the layer set check.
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
    // The recurring and reminder filters only narrow the result of the filters above. Example:
    // with the hidden and recurring filters both on, a hidden recurring event whose categories are
    // all unknown is shown, while a non-recurring one is not.
    if (m_bRecurringFilter)
        shown = shown && isRecurring;
    if (m_bRemindersFilter)
        shown = shown && reminderSet;
    return shown;
}

// --- titles and footers

std::string CPlannerSet::EncodedTitles() const
{
    // The year label travels as the fourth title part.
    return JoinEncoded({&m_sTitleLeft, &m_sTitleCentre, &m_sTitleRight, &m_sYearLabel});
}

std::string CPlannerSet::EncodedFooters() const
{
    return JoinEncoded({&m_sFooterLeft, &m_sFooterCentre, &m_sFooterRight});
}

void CPlannerSet::DecodeTitles(const std::string& field, bool placeholders)
{
    // The quotes written by kTitles are stripped before splitting, so they do not end up in the
    // first and last parts.
    CStringParser p(Unquoted(field));
    p.Split("|");
    m_sTitleLeft = DecodePart(p, 0);
    m_sTitleCentre = DecodePart(p, 1);
    m_sTitleRight = DecodePart(p, 2);
    m_sYearLabel = DecodePart(p, 3);
    // The placeholder applies only to record lines; database rows pass false and keep "@" as text.
    if (placeholders && m_sTitleLeft == "@")
        m_sTitleLeft = kPlaceholderTitleLeft;
}

void CPlannerSet::DecodeFooters(const std::string& field, bool placeholders)
{
    CStringParser p(Unquoted(field));
    // A single part holds only the right footer and leaves left and centre as they were; with more
    // parts, three are read and any missing one becomes empty.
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

// --- record line and database row

const record::Hooks<CPlannerSet> CPlannerSet::kTitles {
    .read = [](CPlannerSet& r, std::string_view f) { r.DecodeTitles(std::string(f), true); },
    .write =
        [](const CPlannerSet& r, std::string& out) {
            // EncodePart has turned every quote inside the text into "\x22", so the quotes added
            // here are the only ones in the field.
            out += '"';
            out += r.EncodedTitles();
            out += '"';
        },
    .load =
        [](CPlannerSet& r, const CADORecordset& rs) {
            std::string text;
            // When GetFieldValue reports no value, the current titles stay.
            if (rs.GetFieldValue("Title", text))
                r.DecodeTitles(text, false);
        },
    .save = [](const CPlannerSet& r, CADORecordset& rs) { rs.SetFieldValue("Title", r.EncodedTitles()); },
    .same =
        [](const CPlannerSet& a, const CPlannerSet& b) {
            return a.m_sTitleLeft == b.m_sTitleLeft && a.m_sTitleCentre == b.m_sTitleCentre &&
                a.m_sTitleRight == b.m_sTitleRight && a.m_sYearLabel == b.m_sYearLabel;
        },
};

// An older line kept the subtitle apart; it continues the left title.
const record::Hooks<CPlannerSet> CPlannerSet::kSubtitle {
    .read =
        [](CPlannerSet& r, std::string_view f) {
            // The old subtitle becomes the second line of the left title; an empty subtitle or "@"
            // adds nothing. Writing always puts an empty quoted field here, so a line written now
            // adds nothing when read back.
            const std::string sub = Unquoted(std::string(f));
            if (!sub.empty() && sub != "@")
                r.m_sTitleLeft += "\r\n" + sub;
        },
    .write = [](const CPlannerSet&, std::string& out) { out += "\"\""; },
};

const record::Hooks<CPlannerSet> CPlannerSet::kFooters {
    .read = [](CPlannerSet& r, std::string_view f) { r.DecodeFooters(std::string(f), true); },
    .write =
        [](const CPlannerSet& r, std::string& out) {
            out += '"';
            out += r.EncodedFooters();
            out += '"';
        },
    .load =
        [](CPlannerSet& r, const CADORecordset& rs) {
            std::string text;
            if (rs.GetFieldValue("Footer", text))
                r.DecodeFooters(text, false);
        },
    .save = [](const CPlannerSet& r, CADORecordset& rs) { rs.SetFieldValue("Footer", r.EncodedFooters()); },
    .same =
        [](const CPlannerSet& a, const CPlannerSet& b) {
            return a.m_sFooterLeft == b.m_sFooterLeft && a.m_sFooterCentre == b.m_sFooterCentre &&
                a.m_sFooterRight == b.m_sFooterRight;
        },
};

// "@n" in a line names the layout at position n of the configuration.
const record::Hooks<CPlannerSet> CPlannerSet::kLayoutLine {
    .read =
        [](CPlannerSet& r, std::string_view f) {
            // The raw field is kept unless it is "@" followed by a valid position: "@2" with three
            // layouts becomes the third layout's name, while "@7" with three layouts, or any "@"
            // with no owner, stays the name as written.
            r.m_sLayout = std::string(f);
            if (!f.empty() && f[0] == '@' && r.m_pOwner != nullptr) {
                const int index = AtoI(std::string(f.substr(1)));
                if (index >= 0 && index < r.m_pOwner->GetLayoutCount()) {
                    if (const CPlannerLayout* l = r.m_pOwner->GetLayoutAt(index))
                        r.m_sLayout = l->m_sName;
                }
            }
        },
    .write = [](const CPlannerSet& r, std::string& out) { out += r.m_sLayout; },
};

// Older lines carried the visible categories here.
const record::Hooks<CPlannerSet> CPlannerSet::kLegacyCategories {
    .read =
        [](CPlannerSet& r, std::string_view f) {
            // A layer set is built only when there is an owner with no layer sets yet; once
            // AddLayerSet has appended "Default", later lines skip this.
            if (r.m_pOwner == nullptr || r.m_pOwner->GetLayerSetCount() != 0)
                return;
            const int index = r.m_pOwner->AddLayerSet("Default");
            // For the unused marker the new layer set gets no visibility list; otherwise
            // kNoCategory comes first, followed by the listed names in order.
            if (f != kLegacyUnused) {
                std::vector<std::string> names {kNoCategory};
                for (std::string& name : record::SplitList(f))
                    names.push_back(std::move(name));
                r.m_pOwner->SetLayerSetVisible(index, names);
            }
        },
    .write = [](const CPlannerSet&, std::string& out) { out += kLegacyUnused; },
};

// Older lines named the events file here.
const record::Hooks<CPlannerSet> CPlannerSet::kLegacyEventsFile {
    .read =
        [](CPlannerSet& r, std::string_view f) {
            // An older line's events file is taken only when the owner has none, so a file already
            // set is not overwritten.
            if (f != kLegacyUnused && !f.empty() && r.m_pOwner != nullptr && !r.m_pOwner->HasEventsFile())
                r.m_pOwner->SetEventsFile(std::string(f));
        },
    .write = [](const CPlannerSet&, std::string& out) { out += kLegacyUnused; },
};

namespace {

template <int K>
const char* LogoColumn()
{
    return K == 0 ? "LogoLeft" : "LogoRight";
}

// Logos are stored contracted to the logo folder variable.
template <int K>
std::string StoredLogo(const CPlannerSet& r)
{
    // Contracted on writing as well, so a path placed directly in m_sLogo is stored in the same
    // form as one set through SetLogo.
    return r.GetOwner() ? r.GetOwner()->ContractLogoPath(r.m_sLogo[K]) : r.m_sLogo[K];
}

template <int K>
constexpr record::Hooks<CPlannerSet> kLogoHooks {
    .read =
        [](CPlannerSet& r, std::string_view f) {
            // The path is split from its height at "|", and a missing height keeps the current
            // one. A height that parses to infinity or NaN is ignored; finite ones are clamped to
            // ±1e6 before narrowing to float.
            CStringParser logo {std::string(f)};
            const int parts = logo.Split("|");
            r.m_sLogo[K] = Unquoted(logo.GetField(0));
            if (parts > 1) {
                const double h = AtoF(logo.GetField(1));
                if (std::isfinite(h))
                    r.m_fLogoHeight[K] = static_cast<float>(std::fmax(std::fmin(h, 1e6), -1e6));
            }
        },
    .write =
        [](const CPlannerSet& r, std::string& out) {
            // Written as the quoted path, "|", and the height with two decimals, for example
            // "logo.png"|1.50.
            out += StrFormat("\"%s\"|%.2f", StoredLogo<K>(r).c_str(), static_cast<double>(r.m_fLogoHeight[K]));
        },
    .load = [](CPlannerSet& r, const CADORecordset& rs) { rs.GetFieldValue(LogoColumn<K>(), r.m_sLogo[K], r.m_sLogo[K]); },
    .save = [](const CPlannerSet& r, CADORecordset& rs) { rs.SetFieldValue(LogoColumn<K>(), StoredLogo<K>(r)); },
    .same = [](const CPlannerSet& a, const CPlannerSet& b) { return a.m_sLogo[K] == b.m_sLogo[K]; },
};

} // namespace

// Index 0 is the left logo and 1 the right, matching LogoColumn and line fields 19 and 20 in
// Fields.
const record::Hooks<CPlannerSet> CPlannerSet::kLogo[2] = {kLogoHooks<0>, kLogoHooks<1>};

void CPlannerSet::WriteLine(std::string& out, int flag) const
{
    // The mark is cleared before the line is produced; it is mutable so that this const write can
    // clear it.
    m_bViewModified = false;
    CRecord::WriteLine(out, flag);
}

bool CPlannerSet::AfterLine(int fieldCount)
{
    (void)fieldCount;
    // Clamps whatever font scale the line carried, and a view naming no layer set takes the
    // owner's first one. Returning true accepts the line whatever its field count.
    LimitFontScale();
    if (m_sLayerSet.empty() && m_pOwner != nullptr && m_pOwner->GetLayerSetCount() > 0)
        m_sLayerSet = m_pOwner->GetLayerSetName(0);
    return true;
}
