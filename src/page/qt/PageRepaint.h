#pragma once

// Draws a built page into a picture that may still hold the page as last
// drawn, repainting only where the two differ.
//
// The page is recorded once, without painting: every primitive with the
// state it is drawn in and the device rectangle its pixels can reach, and
// for every drawing unit of the page (an object's pass, a day's hatching,
// the today ring) a hash of its primitives and the union of their reach.
// Units found unchanged and in the same order as before paint the same
// pixels, so only the boxes of the other units (of the old picture and of
// the new) are filled white and painted again from the record, clipped, with
// the primitives of every unit that reach into them. Pictures (logos, icons)
// always count as changed. When the changed part is large, or the surface or
// mapping differs, the whole page is painted. Either is painted in bands by
// several threads where the picture is in memory.

#include "page/qt/QtPlannerDC.h"

#include <QRect>
#include <QRegion>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <vector>

class CPlannerPage;

class CPageRepaint
{
public:
    CPageRepaint();
    ~CPageRepaint();
    CPageRepaint(const CPageRepaint&) = delete;
    CPageRepaint& operator=(const CPageRepaint&) = delete;

    // Above this share of the surface the whole page is drawn.
    static constexpr double kMaxShare = 0.4;

    // Draws page (built through dc) into dc's painter, whose surface is
    // surface (device pixels as dc maps them). kept: the surface still holds
    // the picture this object drew last. Returns the area painted.
    QRegion Draw(CPlannerPage& page, CQtPlannerDC& dc, const QRect& surface, bool kept);
    // The next Draw draws the whole page.
    void Forget() { m_units.clear(); }
    // What the last Draw painted, and whether that was only part of the surface.
    const QRegion& LastArea() const { return m_lastArea; }
    bool LastWasPartial() const { return m_bLastPartial; }

    struct Unit
    {
        uint64_t hash = 0;
        QRect box;        // empty when the unit painted nothing
        bool always = false;  // a picture: counted as changed every time
    };
    // Where the pictures of two unit lists differ: the boxes of the units
    // not matched, in order, by an equal unit of the other list.
    static QRegion Changed(const std::vector<Unit>& before, const std::vector<Unit>& after);

    // The page's primitives as recorded for painting (defined where used).
    struct CDrawList;

private:
    std::vector<Unit> m_units;  // of the picture drawn last
    // Kept from draw to draw for their room: a page records tens of
    // thousands of primitives each time.
    std::vector<Unit> m_spare;
    std::unique_ptr<CDrawList> m_list;
    QRect m_surface;
    QTransform m_toDevice;
    QRegion m_lastArea;
    bool m_bLastPartial = false;
};
