#pragma once

// A style: how one piece of the page is drawn (face, size, weight, colours,
// transparency, italic), with its two text forms.

#include "foundation/ExtendedObject.h"

#include <cstdint>
#include <string>

// What a font dialog or a list preview needs from a style, without any
// toolkit type: the toolkit layer turns it into its own font.
struct CFontDescription
{
    std::string face;
    int points = 0;
    int weight = 400;
    bool italic = false;

    bool operator==(const CFontDescription&) const = default;
};

class CThemeFont : public CExtendedObject
{
public:
    CThemeFont() = default;
    // Parses text over the defaults; transparent starts at the given value.
    CThemeFont(const std::string& text, int transparentDefault);
    CThemeFont(const CThemeFont&) = default;
    CThemeFont& operator=(const CThemeFont&) = default;
    ~CThemeFont() override = default;

    // Reads the full form ("name=face|size|weight|text|back|transparent|italic",
    // four or five fields without the name) or the colour form
    // ("name=text[|back]"). Values missing at the end keep their value; an
    // empty text changes nothing.
    void Parse(const std::string& text);
    // The full form when read in full form or when the name begins with
    // "Block"; the colour form otherwise.
    std::string ToText() const;
    CThemeFont* Copy(const CThemeFont* other);

    // From a font dialog's choice: size is -15 times the points.
    void SetFromFontDialog(const CFontDescription& desc);
    // For dialogs and previews: 15 size units make one point.
    CFontDescription MakeFontDescription() const;

    // "0x" and hexadecimal digits; anything else reads as 0.
    static uint32_t ParseColour(const std::string& text);
    static std::string ColourText(uint32_t colour);

    // Every stored value and form flag equal.
    bool operator==(const CThemeFont& o) const;

    std::string m_sName = "Undefined";
    std::string m_sFace = "Arial";
    int32_t m_nSize = -140;
    int32_t m_nWeight = 400;
    uint32_t m_crText = 0x000000;
    uint32_t m_crBack = 0xffffff;
    int32_t m_bTransparent = 0;
    int32_t m_bItalic = 0;
    bool m_bFullForm = false;
    bool m_bHasTextColour = true;
    bool m_bHasBackColour = false;
};
