#include "foundation/XSystem.h"

#include <cstdlib>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TAVORA_INSTALL_DATADIR
#define TAVORA_INSTALL_DATADIR "/usr/local/share/tavora"
#endif

std::string CXSystem::GetLaunchFolder()
{
    char buf[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0)
        return "./";
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string CXSystem::FindDataFile(const std::string& relativePath)
{
    auto exists = [](const std::string& p) {
        struct stat st;
        return stat(p.c_str(), &st) == 0;
    };
    std::string candidates[4];
    int n = 0;
    if (const char* dir = std::getenv("TAVORA_DATA_DIR"); dir && *dir) {
        std::string d = dir;
        if (d.back() != '/')
            d += '/';
        candidates[n++] = d + relativePath;
    }
    const std::string launch = GetLaunchFolder();
    candidates[n++] = launch + relativePath;
    candidates[n++] = launch + "../" + relativePath;
    candidates[n++] = std::string(TAVORA_INSTALL_DATADIR) + "/" + relativePath;
    for (int i = 0; i < n; ++i)
        if (exists(candidates[i]))
            return candidates[i];
    return std::string();
}
