// The layer set line "name,visible|list,defaultIndex" against a master
// category list: read, write, read again. Visible names are joined as they
// are, so the round trip holds for names a "|"-separated list can carry; an
// empty last name cannot be told from no name.
#include "FuzzSupport.h"

#include "planner/Category.h"
#include "planner/PlannerProfile.h"

namespace {

bool ListCarried(const std::vector<std::string>& names)
{
    for (const std::string& n : names)
        if (!FuzzCarried(n, "|") || !FuzzCarried(n, ","))
            return false;
    return names.empty() || !names.back().empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    const std::string line = FuzzText(data, size);
    CTypedPtrArray<CCategory> master;
    master.Add(new CCategory("Holidays"));
    master.Add(new CCategory("Work"));

    CPlannerProfile first(&master);
    // A layer set line always reads.
    (void)first.ReadFromLine(line, 1);
    for (const std::string& name : first.Visible())
        if (!name.empty() && first.FindMaster(name) == nullptr)
            FuzzFail("a visible name is missing from the master list", line, name);
    (void)first.DefaultCategoryName();

    std::string written;
    first.WriteLine(written, 0);
    const std::string body = FuzzBody(written);
    const int before = master.GetSize();
    CPlannerProfile second(&master);
    (void)second.ReadFromLine(body, 1);

    bool carried = FuzzCarried(first.m_sName, ",") && ListCarried(first.Visible()) &&
        FuzzCarried(first.VisibleText(), ",");
    if (carried) {
        if (first.CompareValues(&second) != 0 || first.m_sName != second.m_sName)
            FuzzFail("layer set changed by a write and a read", line, body);
        if (master.GetSize() != before)
            FuzzFail("reading a written layer set added master categories", line, body);
        std::string again;
        second.WriteLine(again, 0);
        if (again != written)
            FuzzFail("a layer set read back is written differently", written, again);
    }
    master.RemoveAll(true);
    return 0;
}
