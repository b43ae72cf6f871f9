// Only this file holds the build time, so refreshing the stamp recompiles
// nothing else. The build touches a trigger file this object depends on
// (see CMakeLists.txt), so the stamp is the time of the last build.
#include "dialogs/ExecImageVersion.h"

namespace buildstamp {

const char* Raw()
{
    return __DATE__ " " __TIME__;
}

} // namespace buildstamp
