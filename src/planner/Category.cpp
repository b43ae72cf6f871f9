/*
 * Implements the category record. The constructor hands "Categories" to the record base and sets
 * the name and icon, and after each line is read the icon path goes through one shared contractor
 * function. GetStyleIndex maps the stored style number to the theme's combined index, SortByName
 * orders any record array by name, and AutoFormatStyles gives unused style numbers to the
 * categories of a list.
 */
#include "planner/Category.h"

#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "planner/RecordCodec.h"

#include <climits>
#include <utility>

namespace {
// A function-local static, so one contractor serves every category; an empty function means paths
// are left as read.
CCategory::PathContractor& IconContractor()
{
    static CCategory::PathContractor contractor;
    return contractor;
}
} // namespace

CCategory::CCategory(const std::string& name, const std::string& iconFile)
    : CRecord("Categories"), m_sIconFile(iconFile)
{
    m_sName = name;
}

void CCategory::SetIconPathContractor(PathContractor contractor)
{
    IconContractor() = std::move(contractor);
}

bool CCategory::AfterLine(int fieldCount)
{
    (void)fieldCount;
    if (IconContractor() && !m_sIconFile.empty())
        m_sIconFile = IconContractor()(m_sIconFile);
    return true;
}

int CCategory::GetStyleIndex() const
{
    if (m_nStyle < 0)
        return -1;
    // A huge stored number must not overflow; it stays out of range.
    if (m_nStyle > INT_MAX - 17)
        return INT_MAX;
    return m_nStyle + 17;
}

void CCategory::SortByName(CExtendedObArray& array, bool descending)
{
    const int n = array.GetSize();
    auto name = [](CExtendedObject* o) -> const std::string* {
        auto* r = dynamic_cast<CFileObject*>(o);
        return r ? &r->m_sName : nullptr;
    };
    // Whether a belongs after b.
    auto after = [&](CExtendedObject* a, CExtendedObject* b) {
        const std::string* na = name(a);
        const std::string* nb = name(b);
        // Entries that are not CFileObject have no name and sort before all named ones, so a named
        // a goes after an unnamed b.
        if (nb == nullptr)
            return na != nullptr;
        if (na == nullptr)
            return false;
        const int c = na->compare(*nb);
        return descending ? c < 0 : c > 0;
    };
    // Gaps halve from (n + 1) / 2, so five entries are sorted with gap 3 and then gap 1; equal
    // names may change order.
    for (int gap = (n + 1) / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < n; ++i) {
            for (int j = i; j >= gap && after(array.GetAt(j - gap), array.GetAt(j)); j -= gap) {
                CExtendedObject* t = array.GetAt(j - gap);
                array.SetAt(j - gap, array.GetAt(j));
                array.SetAt(j, t);
            }
        }
    }
}

void CCategory::AutoFormatStyles(CTypedPtrArray<CCategory>& master)
{
    bool used[40] = {};
    for (CCategory* c : master)
        if (c && c->m_nStyle >= 0 && c->m_nStyle < 40)
            used[c->m_nStyle] = true;
    for (CCategory* c : master) {
        if (!c || c->m_nStyle != -1)
            continue;
        // Once 0..39 are all taken, every further category gets 40, because 40 is never marked
        // used; styles other than -1 are never changed.
        int free = 0;
        while (free < 40 && used[free])
            ++free;
        c->m_nStyle = free;
        if (free < 40)
            used[free] = true;
    }
}
