/*
 * Checks CExtendedObArray through CTypedPtrArray<Num>: that sorting follows each element's
 * Compare, and which operations delete the elements they hold.
 */
#include "foundation/ExtendedObject.h"

#include <gtest/gtest.h>

namespace {
struct Num : CExtendedObject {
    explicit Num(int v, int* deaths = nullptr) : value(v), deaths(deaths) {}
    ~Num() override
    {
        if (deaths)
            ++*deaths;
    }
    // Returns the difference of the values, so it is negative, zero or positive like a three-way
    // comparison; it assumes the other object is a Num.
    int Compare(const CExtendedObject* o) const override { return value - static_cast<const Num*>(o)->value; }
    int value;
    int* deaths;
};
} // namespace

TEST(ExtendedObArray, SortOrdersAndKeepsNullsFirst)
{
    CTypedPtrArray<Num> a;
    for (int v : {5, 3, 9, 1, 7, 2, 8})
        a.Add(new Num(v));
    // The base Add stores a null entry, which Sort places before every object.
    a.CExtendedObArray::Add(nullptr);
    a.Sort();
    EXPECT_EQ(a.GetAt(0), nullptr);
    std::vector<int> got;
    for (int i = 1; i < a.GetSize(); ++i)
        got.push_back(a[i]->value);
    EXPECT_EQ(got, (std::vector<int> {1, 2, 3, 5, 7, 8, 9}));
}

TEST(ExtendedObArray, OwnsElementsButRemoveAtOnlyUnlinks)
{
    int deaths = 0;
    auto* kept = new Num(1, &deaths);
    {
        CTypedPtrArray<Num> a;
        a.Add(kept);
        auto* second = new Num(2, &deaths);
        a.Add(second);
        // RemoveAt and RemoveAll(false) only unlink, so nothing dies yet; second is then freed by
        // hand and the counter reset, so the final count covers only the array's own destruction.
        a.RemoveAt(0);
        EXPECT_EQ(deaths, 0);
        a.RemoveAll(false);
        EXPECT_EQ(a.GetSize(), 0);
        delete second;
        deaths = 0;
        a.Add(new Num(3, &deaths));
    }
    EXPECT_EQ(deaths, 1); // only the element still in the array
    delete kept;
}
