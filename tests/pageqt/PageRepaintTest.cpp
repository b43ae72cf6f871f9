// Where two pictures of a page differ, from the drawing units they were
// drawn with: the part a window repaints after a change.

#include "page/qt/PageRepaint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Unit = CPageRepaint::Unit;

Unit U(uint64_t hash, int x, int y = 0, int w = 10, int h = 10) { return Unit {hash, QRect(x, y, w, h), false}; }

QRegion Boxes(const std::vector<QRect>& rects)
{
    QRegion r;
    for (const QRect& q : rects)
        r += q;
    return r;
}

struct Case
{
    const char* name;
    std::vector<Unit> before, after;
    std::vector<QRect> changed;
    // Another right answer (two units swapped: either may be drawn again).
    std::vector<QRect> orChanged = {};
};

TEST(PageRepaintChanged, UnitsNotMatchedInOrderAreChanged)
{
    const Unit a = U(1, 0), b = U(2, 20), c = U(3, 40), d = U(4, 60);
    Unit picture = U(5, 80);
    picture.always = true;
    Unit a2 = a;
    a2.box = QRect(0, 30, 10, 10);  // the same drawing hash, elsewhere: not the same unit
    const Unit empty {9, QRect(), false};
    // Hashes alike in their low bits, and the hash 0.
    const Unit e = U(1 + (1ull << 40), 100), f = U(1 + (2ull << 40), 120), z = U(0, 140);
    const std::vector<Case> cases = {
        {"nothing changed", {a, b, c}, {a, b, c}, {}},
        {"one unit drawn differently", {a, b, c}, {a, U(7, 20), c}, {b.box}},
        {"a unit moved", {a, b, c}, {a, U(2, 25), c}, {b.box, QRect(25, 0, 10, 10)}},
        {"a unit added", {a, b}, {a, d, b}, {d.box}},
        {"a unit gone", {a, b, c}, {a, c}, {b.box}},
        {"two units swapped: one of them is drawn again", {a, b, c}, {b, a, c}, {a.box}, {b.box}},
        {"a unit moved to the end of the order", {a, b, c, d}, {b, c, d, a}, {a.box}},
        {"same hash, other box", {a, b}, {a2, b}, {a.box, a2.box}},
        {"pictures always count", {a, picture}, {a, picture}, {picture.box}},
        {"units that paint nothing are left out", {a, empty, b}, {a, b, empty, empty}, {}},
        {"repeated units pair in order", {a, a, b}, {a, b}, {a.box}},
        {"from nothing", {}, {a, b}, {a.box, b.box}},
        {"hashes alike in their low bits stay apart", {a, e, f, z}, {a, f, z}, {e.box}},
        {"a hash used up pairs no more", {a, e}, {a, e, e}, {e.box}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRegion got = CPageRepaint::Changed(c.before, c.after);
        if (c.orChanged.empty())
            EXPECT_EQ(got, Boxes(c.changed));
        else
            EXPECT_TRUE(got == Boxes(c.changed) || got == Boxes(c.orChanged));
    }
}

} // namespace
