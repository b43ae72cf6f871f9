#pragma once

// A theme: the 17 fixed text items of the page and the numbered styles that
// categories and events use, stored as one record line or one database row.

#include "foundation/ExtendedObject.h"
#include "planner/FileObject.h"
#include "planner/ThemeFont.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int NUM_THEME_OBJECTS = 17;  // fixed text items
inline constexpr int NUM_THEME_STYLES = 40;   // styles a theme always has
inline constexpr int THEME_STYLE_INDEX_FIRST = NUM_THEME_OBJECTS; // combined index of style 1
inline constexpr int THEME_ITEM_DAY_CONTENT = 7;

class CPlannerTheme : public CFileObject
{
public:
    // The built-in "Lavender" theme.
    CPlannerTheme();
    CPlannerTheme(const CPlannerTheme& other);
    CPlannerTheme& operator=(const CPlannerTheme& other);
    ~CPlannerTheme() override = default;

    // Any line gives a complete theme: missing items take their defaults.
    [[nodiscard]] bool ReadFromLine(const std::string& line, int formatVersion) override;
    [[nodiscard]] bool LoadFromRecordset(CADORecordset& rs) override;
    void WriteLine(std::string& out, int flag) const override;
    [[nodiscard]] bool SaveToRecordset(CADORecordset& rs) const override;
    CFileObject* Copy(const CFileObject* other) override;
    CFileObject* Clone() const override;
    int CompareValues(const CFileObject* other) const override;

    // The record line without its line end.
    std::string ToLine() const;

    int GetTextItemCount() const { return m_TextItems.GetSize(); }
    int GetStyleCount() const { return m_Styles.GetSize(); }
    // The item, or the fallback item when i is out of range (never null).
    CThemeFont* GetTextItem(int i) const;
    CThemeFont* GetStyle(int i) const;
    // By combined index: 0..16 text items, 17 + n style n + 1; otherwise the fallback.
    CThemeFont* GetItem(int styleIndex) const;
    // Replace the entry at i with a copy of style, or append it when i is at
    // or beyond the end; false for a negative i.
    bool SetTextItem(int i, const CThemeFont& style);
    bool SetStyle(int i, const CThemeFont& style);

    // "Style<i+1>|<default style text>", from the grey list when gray icons is set.
    std::string GetDefaultStyleText(int i) const;

    bool GetGrayIcons() const { return m_bGrayIcons != 0; }
    void SetGrayIcons(bool b) { m_bGrayIcons = b ? 1 : 0; }
    CThemeFont& GetFallbackItem() { return m_Fallback; }

    // Turns every colour of every item grey (the rule of the "Grey" theme).
    void GreyAll();
    static void GreyStyle(CThemeFont& style);
    static uint32_t GreyColour(uint32_t colour);

    // "<None>", a text item name, or "Style %d".
    static std::string StyleIndexName(int styleIndex);
    // The text item with that name (case-insensitive), or -1.
    static int StyleIndexFromName(const std::string& name);
    // Name of text item i, or empty text.
    static const char* TextItemName(int i);

    static const std::string& LavenderLine();
    static const std::string& ShadeLine();
    // The 38 default colour styles and the 2 default grey ones (no names).
    static const std::vector<std::string>& DefaultColourStyles();
    static const std::vector<std::string>& DefaultGreyStyles();

    CTypedPtrArray<CThemeFont> m_TextItems;
    CTypedPtrArray<CThemeFont> m_Styles;
    int32_t m_bGrayIcons = 0;
    CThemeFont m_Fallback;

private:
    void CopyItems(const CPlannerTheme& other);
    static std::string JoinTexts(const CTypedPtrArray<CThemeFont>& list);
};
