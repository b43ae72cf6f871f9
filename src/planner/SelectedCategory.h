#pragma once

// One row of the layers editor's check list: a master category's name and
// whether the layer set shows it.

#include "foundation/ExtendedObject.h"

#include <string>

class CSelectedCategory : public CExtendedObject
{
public:
    CSelectedCategory() = default;
    CSelectedCategory(const std::string& name, bool selected) : m_sName(name), m_bSelected(selected) {}

    // Case-insensitive by name, so a sorted list is alphabetical whatever the letter case.
    int Compare(const CExtendedObject* other) const override;

    std::string m_sName;
    bool m_bSelected = false;
};
