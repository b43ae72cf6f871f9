/*
 * Holds one theme font setting and converts it to and from its text and a font dialog's
 * description. Parse fills the fields from the text and ToText writes them back, either as a short
 * form with the name and up to two colours or as a full form that adds face, size, weight,
 * colours, transparency and italic. Size is stored as -15 times the point size, and the dialog
 * conversions clamp points and weight.
 */
#include "planner/ThemeFont.h"

#include "foundation/StringParser.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {
// Largest point size whose stored form (-15 times the points) still fits.
constexpr int kMaxPoints = INT_MAX / 15;
constexpr int kMaxWeight = 1000;
} // namespace

// The default is set before Parse so that a text without the transparency field keeps it.
CThemeFont::CThemeFont(const std::string& text, int transparentDefault)
{
    m_bTransparent = transparentDefault;
    Parse(text);
}

// Needs a 0x prefix, else 0; reading stops at the first non-hex character, so "0x" alone also
// gives 0.
uint32_t CThemeFont::ParseColour(const std::string& text)
{
    if (text.size() < 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return 0;
    uint64_t v = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        // Saturate rather than wrap, so an overlong value stays "all bits".
        v = std::min<uint64_t>(v * 16 + static_cast<uint64_t>(d), 0xffffffffULL);
    }
    return static_cast<uint32_t>(v);
}

std::string CThemeFont::ColourText(uint32_t colour)
{
    return StrFormat("0x%06x", colour);
}

void CThemeFont::Parse(const std::string& text)
{
    CStringParser p(text);
    const int n = p.Split("|=");
    if (n == 0)
        return;
    // More than three fields is the full form; only with six or more does the first hold the name,
    // and trailing fields may be missing, keeping their values.
    if (n > 3) {
        m_bFullForm = true;
        int k = 0;
        if (n >= 6)
            m_sName = p.GetField(k++);
        if (k < n)
            m_sFace = p.GetField(k++);
        if (k < n)
            m_nSize = AtoI(p.GetField(k++));
        if (k < n)
            m_nWeight = AtoI(p.GetField(k++));
        if (k < n)
            m_crText = ParseColour(p.GetField(k++));
        if (k < n)
            m_crBack = ParseColour(p.GetField(k++));
        if (k < n)
            m_bTransparent = AtoI(p.GetField(k++));
        if (k < n)
            m_bItalic = AtoI(p.GetField(k++));
        return;
    }
    // Short form: the name, then optional text and back colours, each flagged when present.
    m_bFullForm = false;
    m_sName = p.GetField(0);
    if (n >= 2) {
        m_crText = ParseColour(p.GetField(1));
        m_bHasTextColour = true;
    }
    if (n >= 3) {
        m_crBack = ParseColour(p.GetField(2));
        m_bHasBackColour = true;
    }
}

std::string CThemeFont::ToText() const
{
    // Names starting with "Block" always get the full form, with all eight fields.
    if (m_bFullForm || m_sName.rfind("Block", 0) == 0) {
        return StrFormat("%s=%s|%d|%d|%s|%s|%d|%d", m_sName.c_str(), m_sFace.c_str(), m_nSize, m_nWeight,
                         ColourText(m_crText).c_str(), ColourText(m_crBack).c_str(), m_bTransparent, m_bItalic);
    }
    std::string s = m_sName + "=" + ColourText(m_crText);
    if (m_bHasBackColour)
        s += "|" + ColourText(m_crBack);
    return s;
}

// Copying null or itself does nothing; returns this either way.
CThemeFont* CThemeFont::Copy(const CThemeFont* other)
{
    if (other != nullptr && other != this)
        *this = *other;
    return this;
}

void CThemeFont::SetFromFontDialog(const CFontDescription& desc)
{
    m_sFace = desc.face;
    // Clamping first keeps the product in range: 10 points are stored as -150.
    m_nSize = -15 * std::clamp(desc.points, 0, kMaxPoints);
    m_nWeight = std::clamp(desc.weight, 0, kMaxWeight);
    m_bItalic = desc.italic ? 1 : 0;
}

CFontDescription CThemeFont::MakeFontDescription() const
{
    CFontDescription d;
    d.face = m_sFace;
    // Computed wide: the absolute value of the most negative size does not fit.
    d.points = static_cast<int>(std::llabs(static_cast<long long>(m_nSize)) / 15);
    d.weight = std::clamp(m_nWeight, 0, kMaxWeight);
    d.italic = m_bItalic != 0;
    return d;
}

bool CThemeFont::operator==(const CThemeFont& o) const
{
    return m_sName == o.m_sName && m_sFace == o.m_sFace && m_nSize == o.m_nSize && m_nWeight == o.m_nWeight &&
           m_crText == o.m_crText && m_crBack == o.m_crBack && m_bTransparent == o.m_bTransparent &&
           m_bItalic == o.m_bItalic && m_bFullForm == o.m_bFullForm && m_bHasTextColour == o.m_bHasTextColour &&
           m_bHasBackColour == o.m_bHasBackColour;
}
