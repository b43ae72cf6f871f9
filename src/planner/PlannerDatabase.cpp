// Database planners (".mdb", an SQLite file). Loading, saving and the
// modification counter are not wired to the database layer yet: they report
// failure, so a database planner is never taken for an empty one.

#include "planner/PlannerProperties.h"

#include "foundation/StringParser.h"
#include "foundation/XFile.h"

bool CPlannerProperties::IsDatabasePath(const std::string& path)
{
    return EndsWithNoCase(path, ".mdb");
}

bool CPlannerProperties::NeedsNewDatabase(const std::string& path)
{
    return IsDatabasePath(path) && !CXFile::FileExists(path);
}

bool CPlannerProperties::LoadDatabase(const std::string& path)
{
    (void)path;
    return false;
}

bool CPlannerProperties::SaveDatabase(const std::string& path)
{
    (void)path;
    return false;
}

long CPlannerProperties::GetModCount(bool increment)
{
    (void)increment;
    return -1;
}
