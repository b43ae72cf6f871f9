/*
 * Implements the owning array's bulk delete and its in-place shell sort by each element's Compare,
 * with null pointers ordered first.
 */
#include "foundation/ExtendedObject.h"

void CExtendedObArray::RemoveAll(bool bDelete)
{
    if (bDelete && !m_items.empty()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
            delete *it;
    }
    m_items.clear();
}

void CExtendedObArray::Sort()
{
    const int n = GetSize();
    auto greater = [](const CExtendedObject* a, const CExtendedObject* b) {
        if (b == nullptr)
            return a != nullptr; // nulls sort before everything else
        if (a == nullptr)
            return false;
        return a->Compare(b) > 0;
    };
    // With 5 elements the gaps are 3, then 1; the last pass is a plain insertion sort, so the
    // result is fully ordered, though equal elements may change places.
    for (int gap = (n + 1) / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < n; ++i) {
            for (int j = i; j >= gap && greater(m_items[j - gap], m_items[j]); j -= gap)
                std::swap(m_items[j - gap], m_items[j]);
        }
    }
}
