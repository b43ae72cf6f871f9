#pragma once

// A category: a name that events carry, with an icon and a style number.

#include "foundation/ExtendedObject.h"
#include "planner/FileObject.h"
#include "planner/RecordCodec.h"

#include <cstdint>
#include <functional>
#include <string>

class CCategory : public CRecord<CCategory>
{
public:
    explicit CCategory(const std::string& name = "Default", const std::string& iconFile = std::string());
    CCategory(const CCategory&) = default;
    CCategory& operator=(const CCategory&) = default;
    ~CCategory() override = default;

    // The line is "name,icon,style,showOnKey"; fields missing at the end keep
    // their value.

    // Combined style index of the theme (style number + 17), -1 for none.
    int GetStyleIndex() const;

    // Sorts records of any class by name (case-sensitive) with a shell sort;
    // null entries stay first.
    static void SortByName(CExtendedObArray& array, bool descending = false);

    // Gives every category without a style the smallest style number from 0
    // to 39 that no category uses yet (40 when all are taken).
    static void AutoFormatStyles(CTypedPtrArray<CCategory>& master);

    // Turns an icon path read from a line into its stored form (the icon
    // folder replaced by its variable reference). Unset: paths stay as read.
    using PathContractor = std::function<std::string(const std::string&)>;
    static void SetIconPathContractor(PathContractor contractor);

    // The stored fields, in line order.
    template <class V, class... R>
    static void Fields(V& v, R&... r)
    {
        v.Text({"name", 0, "CategoryName"}, r.m_sName...);
        v.Text({"icon", 1, "IconFile"}, r.m_sIconFile...);
        v.Int({"style", 2, "Style"}, r.m_nStyle...);
        v.Flag({"showOnKey", 3, "ShowOnKey"}, r.m_bShowOnKey...);
    }

    std::string m_sIconFile;
    int32_t m_nStyle = -1;
    int32_t m_bShowOnKey = 1;

private:
    friend class CRecord<CCategory>;
    // Contracts the icon path read.
    bool AfterLine(int fieldCount);
};
