#pragma once

// A view: one named way of showing a planner. Title and footer texts, the
// theme, layout and layer set it uses (by name), the first day shown, two
// logos, a text-size factor, zoom settings, display switches, and the quick
// view filter that the planner window sets (not stored).

#include "foundation/PlannerTime.h"
#include "planner/FileObject.h"
#include "planner/RecordCodec.h"

#include <cstdint>
#include <string>
#include <vector>

class CPlannerLayout;

// What a view needs from the planner configuration that owns it. The
// configuration implements it; tests use a small fake.
class IPlannerSetOwner
{
public:
    virtual ~IPlannerSetOwner() = default;

    // Layouts, by position and by name (case-insensitive); null when absent.
    virtual int GetLayoutCount() const = 0;
    virtual const CPlannerLayout* GetLayoutAt(int index) const = 0;
    virtual const CPlannerLayout* FindLayoutByName(const std::string& name) const = 0;

    // Index of the theme with this name (case-insensitive), -1 when absent.
    virtual int FindThemeIndex(const std::string& name) const = 0;

    // Layer sets.
    virtual int GetLayerSetCount() const = 0;
    virtual std::string GetLayerSetName(int index) const = 0;
    // Appends a new layer set and returns its index.
    virtual int AddLayerSet(const std::string& name) = 0;
    virtual void SetLayerSetVisible(int index, const std::vector<std::string>& names) = 0;
    // Whether the named layer set shows an event with these categories (its
    // IsAnyVisible). The owner decides for a name it does not know.
    virtual bool LayerSetShowsAny(const std::string& layerSet, const std::vector<std::string>& categories) const = 0;
    // True when at least one of the names is a master category.
    virtual bool IsAnyMasterCategory(const std::vector<std::string>& categories) const = 0;

    // The events data file of the planner.
    virtual bool HasEventsFile() const = 0;
    virtual void SetEventsFile(const std::string& path) = 0;

    // Logo paths are stored relative to the logo folder variable and
    // expanded on use; without a variable table they pass unchanged.
    virtual std::string ContractLogoPath(const std::string& path) const { return path; }
    virtual std::string ExpandPath(const std::string& path) const { return path; }
};

class CPlannerSet : public CRecord<CPlannerSet>
{
public:
    // Text items a view holds (shared with the page's text objects).
    enum TextItem {
        TEXT_TITLE_LEFT = 4,
        TEXT_TITLE_CENTRE = 5,
        TEXT_TITLE_RIGHT = 6,
        TEXT_FOOTER_LEFT = 8,
        TEXT_FOOTER_CENTRE = 9,
        TEXT_FOOTER_RIGHT = 10,
        TEXT_KEY = 11,
        TEXT_YEAR_LABEL = 18,
    };

    static const char* const kDefaultTitleLeft;
    // Title left of a line whose title is "@".
    static const char* const kPlaceholderTitleLeft;
    static const char* const kDefaultFooterRight;
    // Footer right of a line whose footer right is "@".
    static const char* const kCreditLine;
    // Written in the legacy fields 6 and 7 (the spelling is the format's).
    static const char* const kLegacyUnused;

    explicit CPlannerSet(IPlannerSetOwner* owner = nullptr);
    CPlannerSet(const std::string& name, IPlannerSetOwner* owner);
    CPlannerSet(const CPlannerSet&) = default;
    CPlannerSet& operator=(const CPlannerSet&) = default;
    ~CPlannerSet() override = default;

    // Clears the view's modified mark.
    void WriteLine(std::string& out, int flag) const override;
    // A row that lacks one of the table's columns is refused.
    static constexpr bool kWholeRow = true;

    IPlannerSetOwner* GetOwner() const { return m_pOwner; }
    void SetOwner(IPlannerSetOwner* owner) { m_pOwner = owner; }

    // --- text items; other types raise a consistency report
    static std::string TextItemName(int type);
    std::string GetText(int type) const;
    void SetText(int type, const std::string& text);

    // --- theme, layout and layer set names: true (and modified) when changed
    const std::string& GetTheme() const { return m_sTheme; }
    const std::string& GetLayout() const { return m_sLayout; }
    const std::string& GetLayerSet() const { return m_sLayerSet; }
    bool SetTheme(const std::string& name);
    bool SetLayout(const std::string& name);
    bool SetLayerSet(const std::string& name);
    // The owner's layout record of this view, or null.
    const CPlannerLayout* FindLayoutRecord() const;
    // The owner's index of this view's theme, or -1.
    int FindThemeIndex() const;

    // Set by the name and font scale setters, cleared by writing the line.
    bool IsViewModified() const { return m_bViewModified; }
    void SetViewModified(bool b) { m_bViewModified = b; }

    float GetFontScale() const { return m_fFontScale; }
    // One step larger (below 1.5) or smaller (above 0.5); sets modified.
    void ChangeFontScale(bool larger);

    // --- first day shown
    CPlannerTime GetFirstDay() const;
    void SetFirstDay(const CPlannerTime& t);
    bool IsAutoFirstDay() const { return m_bAutoFirstDay != 0; }
    void SetAutoFirstDay(bool on);

    // --- logos: 0 left, 1 right
    void SetLogo(int i, const std::string& path);
    // The stored path, expanded.
    std::string GetLogoPath(int i) const;
    const std::string& GetStoredLogo(int i) const;
    float GetLogoHeight(int i) const;
    void SetLogoHeight(int i, float cm);
    // Logo height in twips, fraction dropped; 0 for a height that is not a number.
    int GetLogoHeightTwips(int i) const;

    // --- quick view filter (not stored, copied with the view)
    bool m_bNoCategoriesFilter = false;
    std::string m_sQuickViewCategory;
    bool m_bHiddenFilter = false;
    bool m_bRecurringFilter = false;
    bool m_bRemindersFilter = false;
    bool IsQuickViewActive() const;
    void ClearQuickView();

    // Whether an event is listed in this view under the given layer set,
    // from the event's category names (in order), whether it recurs and
    // whether its reminder is set.
    bool IsEventVisible(const std::vector<std::string>& categories, bool isRecurring, bool reminderSet,
        const std::string& layerSet) const;
    // The same under the view's own layer set.
    bool IsEventVisible(const std::vector<std::string>& categories, bool isRecurring, bool reminderSet) const
    {
        return IsEventVisible(categories, isRecurring, reminderSet, m_sLayerSet);
    }

    // The stored forms of the title and footer texts ("|"-joined, escaped)
    // and their reading; placeholders "@" apply only to record lines.
    std::string EncodedTitles() const;
    std::string EncodedFooters() const;
    void DecodeTitles(const std::string& field, bool placeholders);
    void DecodeFooters(const std::string& field, bool placeholders);

    // --- stored fields
    std::string m_sTitleLeft = kDefaultTitleLeft;
    std::string m_sTitleCentre;
    std::string m_sTitleRight;
    std::string m_sYearLabel;
    std::string m_sFooterLeft;
    std::string m_sFooterCentre;
    std::string m_sFooterRight = kDefaultFooterRight;
    std::string m_sTheme;
    std::string m_sLayout;
    std::string m_sLayerSet;
    int32_t m_bShadeElapsed = 1;
    float m_fFontScale = 1.0f;
    CPlannerTime m_dtManualFirstDay;
    int32_t m_bAutoFirstDay = 1;
    int32_t m_bEnableImages = 1;
    int32_t m_bEnableLabelStyles = 1;
    int32_t m_bGreyShade = 1;
    int32_t m_nZoomPercent = 110;
    int32_t m_nZoomState = 2;
    std::string m_sLogo[2];
    float m_fLogoHeight[2] = {1.0f, 1.0f};
    int32_t m_bIndicateToday = 1;

    // Not stored: the first day while automatic first day is on.
    CPlannerTime m_dtAutoFirstDay;

    // The stored fields, in line order.
    template <class V, class... R>
    static void Fields(V& v, R&... r)
    {
        v.Text({"name", 0, "PlannerName"}, r.m_sName...);
        v.Custom({"titles", 1, "Title"}, kTitles);
        v.Custom({"subtitle", 2}, kSubtitle);
        v.Custom({"footers", 3, "Footer"}, kFooters);
        v.Text({"theme", 4, "Theme"}, r.m_sTheme...);
        v.Custom({"layout", 5}, kLayoutLine);
        v.Text({"layout", -1, "Layout"}, r.m_sLayout...);
        v.Custom({"visible categories", 6}, kLegacyCategories);
        v.Custom({"events file", 7}, kLegacyEventsFile);
        v.Bool({"shade elapsed", 8, "ShadeElapsed"}, r.m_bShadeElapsed...);
        v.Real({.name = "font scale", .line = 9, .column = "FontScale", .bad = record::Bad::Clamp, .precision = 3},
               r.m_fFontScale...);
        v.Date({.name = "manual first day", .line = 10, .column = "ManualFirstDay", .bad = record::Bad::Now,
                .nullIfMissing = true},
               r.m_dtManualFirstDay...);
        v.Bool({"auto first day", 11, "AutoFirstDay"}, r.m_bAutoFirstDay...);
        v.Text({"layer set", 12, "Profile"}, r.m_sLayerSet...);
        v.Bool({"enable images", 13, "EnableImages"}, r.m_bEnableImages...);
        v.Bool({"enable label styles", 14, "EnableLabelStyles"}, r.m_bEnableLabelStyles...);
        v.Constant(15, "0"); // unused
        v.Bool({"grey shade", 16, "GreyShade"}, r.m_bGreyShade...);
        v.Int({"zoom percent", 17, "ZoomPercent"}, r.m_nZoomPercent...);
        v.Int({"zoom state", 18, "ZoomState"}, r.m_nZoomState...);
        // In the line each logo is "path"|height.
        v.Custom({"left logo", 19, "LogoLeft"}, kLogo[0]);
        v.Real({"left logo height", -1, "LogoLeftHeight"}, r.m_fLogoHeight[0]...);
        v.Custom({"right logo", 20, "LogoRight"}, kLogo[1]);
        v.Real({"right logo height", -1, "LogoRightHeight"}, r.m_fLogoHeight[1]...);
        v.Bool({"indicate today", 21, "IndicateToday"}, r.m_bIndicateToday...);
    }

private:
    friend class CRecord<CPlannerSet>;
    bool AfterLine(int fieldCount);
    void AfterRow() { LimitFontScale(); }

    static const record::Hooks<CPlannerSet> kTitles, kSubtitle, kFooters, kLayoutLine, kLegacyCategories,
        kLegacyEventsFile, kLogo[2];

    static bool ValidLogo(int i);
    void LimitFontScale();
    bool ChangeName(std::string& field, const std::string& name);

    IPlannerSetOwner* m_pOwner = nullptr; // not owned
    mutable bool m_bViewModified = false;
};
