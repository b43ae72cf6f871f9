/*
 * Each flag is a function-local static, true until assigned through its reference.
 */
#include "dialogs/DialogFlags.h"

namespace dlgflags {

bool& DialogTips()
{
    static bool on = true;
    return on;
}

bool& ShowTipsAtStartup()
{
    static bool on = true;
    return on;
}

} // namespace dlgflags
