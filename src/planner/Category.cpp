#include "planner/Category.h"

#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "planner/ADORecordset.h"

#include <climits>
#include <exception>
#include <utility>

namespace {
CCategory::PathContractor& IconContractor()
{
    static CCategory::PathContractor contractor;
    return contractor;
}
} // namespace

CCategory::CCategory(const std::string& name, const std::string& iconFile)
    : CFileObject("Categories"), m_sIconFile(iconFile)
{
    m_sName = name;
}

void CCategory::SetIconPathContractor(PathContractor contractor)
{
    IconContractor() = std::move(contractor);
}

bool CCategory::ReadFromLine(const std::string& line, int formatVersion)
{
    (void)formatVersion;
    CStringParser p(line);
    const int n = p.Split(",");
    if (n > 0)
        m_sName = p.GetField(0);
    if (n > 1)
        m_sIconFile = p.GetField(1);
    if (n > 2)
        m_nStyle = AtoI(p.GetField(2));
    if (n > 3)
        m_bShowOnKey = AtoI(p.GetField(3)) != 0 ? 1 : 0;
    if (IconContractor() && !m_sIconFile.empty())
        m_sIconFile = IconContractor()(m_sIconFile);
    return true;
}

void CCategory::WriteLine(std::string& out, int flag) const
{
    (void)flag;
    out += StrFormat("%s,%s,%d,%d", m_sName.c_str(), m_sIconFile.c_str(), m_nStyle, m_bShowOnKey);
    out += kPlannerLineEnd;
}

bool CCategory::LoadFromRecordset(CADORecordset& rs)
{
    try {
        long long id = -1;
        rs.GetFieldValue("ID", id, -1LL);
        m_lID = id;
        rs.GetFieldValue("CategoryName", m_sName, m_sName);
        rs.GetFieldValue("IconFile", m_sIconFile, m_sIconFile);
        int style = m_nStyle;
        rs.GetFieldValue("Style", style, m_nStyle);
        m_nStyle = style;
        int key = m_bShowOnKey;
        rs.GetYesNo("ShowOnKey", key, m_bShowOnKey);
        m_bShowOnKey = key != 0 ? 1 : 0;
        return true;
    } catch (const std::exception&) {
        CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
        return false;
    }
}

bool CCategory::SaveToRecordset(CADORecordset& rs) const
{
    try {
        rs.SetFieldValue("CategoryName", m_sName);
        rs.SetFieldValue("IconFile", m_sIconFile);
        rs.SetFieldValue("Style", static_cast<int>(m_nStyle));
        rs.SetYesNo("ShowOnKey", m_bShowOnKey != 0);
        return true;
    } catch (const std::exception&) {
        CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
        return false;
    }
}

CFileObject* CCategory::Copy(const CFileObject* other)
{
    CopyBase(other);
    if (auto* o = dynamic_cast<const CCategory*>(other); o != nullptr && o != this) {
        m_sIconFile = o->m_sIconFile;
        m_nStyle = o->m_nStyle;
        m_bShowOnKey = o->m_bShowOnKey;
    }
    return this;
}

CFileObject* CCategory::Clone() const
{
    return new CCategory(*this);
}

int CCategory::CompareValues(const CFileObject* other) const
{
    if (CFileObject::CompareValues(other) != 0)
        return -1;
    auto* o = dynamic_cast<const CCategory*>(other);
    if (o == nullptr || m_sIconFile != o->m_sIconFile || m_nStyle != o->m_nStyle || m_bShowOnKey != o->m_bShowOnKey)
        return -1;
    return 0;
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
        if (nb == nullptr)
            return na != nullptr;
        if (na == nullptr)
            return false;
        const int c = na->compare(*nb);
        return descending ? c < 0 : c > 0;
    };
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
        int free = 0;
        while (free < 40 && used[free])
            ++free;
        c->m_nStyle = free;
        if (free < 40)
            used[free] = true;
    }
}
