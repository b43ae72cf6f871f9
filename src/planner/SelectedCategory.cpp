/*
 * Compares check-list rows by name ignoring letter case; an object of any other type compares as
 * smaller.
 */
#include "planner/SelectedCategory.h"

#include "foundation/StringParser.h"

int CSelectedCategory::Compare(const CExtendedObject* other) const
{
    auto* o = dynamic_cast<const CSelectedCategory*>(other);
    if (o == nullptr)
        return 1;
    return CompareNoCase(m_sName, o->m_sName);
}
