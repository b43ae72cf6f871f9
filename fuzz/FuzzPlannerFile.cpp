// A whole sectioned configuration, events and holidays included, read as a
// planner; what reads is saved and read again.
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& Folder()
{
    static const std::string dir = [] {
        char buf[] = "/tmp/tv_fuzzXXXXXX";
        const char* made = ::mkdtemp(buf);
        return std::string(made != nullptr ? made : "/tmp") + "/";
    }();
    return dir;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string in = Folder() + "in.tv";
    const std::string out = Folder() + "out.tv";
    if (!WriteFile(in, data, size))
        return 0;
    CPlannerProperties props;
    CPlannerData events;
    props.SetPlannerData(&events);
    if (props.Read(in)) {
        // Never reach for a file the input names: everything stays here.
        props.m_bCombinedFile = 1;
        props.ApplyActions();
        if (props.SaveConfig(out)) {
            CPlannerProperties again;
            CPlannerData againEvents;
            again.SetPlannerData(&againEvents);
            // Only a crash or a sanitizer report counts here.
            (void)again.Read(out);
        }
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    return 0;
}
