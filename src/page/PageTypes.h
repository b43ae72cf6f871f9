#pragma once

// Page-wide basics: rectangles and points in page units (y points up, so a
// rectangle's top is numerically above its bottom), colours, text types,
// object types and text alignment flags.

#include <algorithm>
#include <cstdint>
#include <string>

// Colours are 0x00BBGGRR, red in the lowest byte, as the themes store them.
inline constexpr uint32_t PageRGB(int r, int g, int b)
{
    return static_cast<uint32_t>(r & 0xff) | (static_cast<uint32_t>(g & 0xff) << 8) |
           (static_cast<uint32_t>(b & 0xff) << 16);
}
// "#RRGGBB".
std::string ColourHex(uint32_t colour);

struct CPagePoint
{
    int x = 0;
    int y = 0;
    bool operator==(const CPagePoint&) const = default;
};

struct CPageSize
{
    int cx = 0;
    int cy = 0;
    bool operator==(const CPageSize&) const = default;
};

struct CPageRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    CPageRect() = default;
    CPageRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }  // negative for a y-up rectangle
    // Empty when it has no extent in either direction, whatever the sign.
    bool IsEmpty() const { return left == right || top == bottom; }
    // left <= right and top <= bottom numerically.
    CPageRect Normalized() const
    {
        return CPageRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
    }
    // Of the normalised rectangle: left and lower edges in, right and upper out.
    bool Contains(int x, int y) const
    {
        CPageRect n = Normalized();
        return x >= n.left && x < n.right && y >= n.top && y < n.bottom;
    }
    // Strict overlap of the normalised rectangles (shared edges do not count).
    bool Overlaps(const CPageRect& o) const
    {
        CPageRect a = Normalized(), b = o.Normalized();
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }
    void Offset(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    bool operator==(const CPageRect&) const = default;
};

// Text types: the theme objects, then category styles from 17.
enum PageTextType {
    TEXT_TYPE_TITLE = 0,
    TEXT_TYPE_SUBTITLE = 1,
    TEXT_TYPE_YEAR_LABEL = 2,
    TEXT_TYPE_MONTH = 3,
    TEXT_TYPE_DATE = 4,
    TEXT_TYPE_WEEKEND = 5,
    TEXT_TYPE_DAY_OF_WEEK = 6,
    TEXT_TYPE_DAY_CONTENT = 7,
    TEXT_TYPE_FOOTER = 8,
    TEXT_TYPE_UNUSED_PLANNER = 9,
    TEXT_TYPE_GUIDE = 10,
    TEXT_TYPE_BORDER = 11,
    TEXT_TYPE_MONTH_DIVIDER = 12,
    TEXT_TYPE_DAY_OUTLINE = 13,
    TEXT_TYPE_YEAR_LABEL_2 = 14,
    TEXT_TYPE_TIP = 15,
    TEXT_TYPE_KEY = 16,
    TEXT_TYPE_FIRST_STYLE = 17,
};

// What an object is, for the view's double click.
enum PlannerObjectType {
    PLANNER_OBJECT_NONE = -1,
    PLANNER_OBJECT_EVENT = 0,
    PLANNER_OBJECT_HIDDEN_EVENTS = 1,
    PLANNER_OBJECT_LOGO_LEFT = 2,
    PLANNER_OBJECT_LOGO_RIGHT = 3,
    PLANNER_OBJECT_TITLE_LEFT = 4,
    PLANNER_OBJECT_TITLE_CENTRE = 5,
    PLANNER_OBJECT_TITLE_RIGHT = 6,
    PLANNER_OBJECT_FOOTER_LEFT = 8,
    PLANNER_OBJECT_FOOTER_CENTRE = 9,
    PLANNER_OBJECT_FOOTER_RIGHT = 10,
    PLANNER_OBJECT_KEY_CAPTION = 11,
    PLANNER_OBJECT_KEY_ENTRY = 12,
    PLANNER_OBJECT_DAY = 13,
    PLANNER_OBJECT_CORNER = 14,
    PLANNER_OBJECT_DAY_LABEL = 15,
    PLANNER_OBJECT_MONTH_LABEL = 16,
    PLANNER_OBJECT_MARGIN = 17,
    PLANNER_OBJECT_YEAR_LABEL = 18,
};

// Alignment flags of texts.
enum PageTextAlign {
    ALIGN_LEFT = 0,
    ALIGN_RIGHT = 2,
    ALIGN_CENTRE = 6,
    ALIGN_TOP = 0,
    ALIGN_BOTTOM = 8,
};

inline constexpr int DAY_FIRST_IN_WEEK = 0;
inline constexpr int NUM_DAYS_IN_WEEK = 7;
inline constexpr int PLANNER_SLOTS = 37;  // five weeks and two days
inline constexpr int CALENDAR_SLOTS = 7;
