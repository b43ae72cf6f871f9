#pragma once

// Child processes and the program's own location.

#include <string>

class CXSystem
{
public:
    // The folder of the program's own executable, ending with "/"; also the
    // value of the variable Launched.
    static std::string GetLaunchFolder();

    // A shipped data file (templates, holidays table, sounds, blank database):
    // $TAVORA_DATA_DIR when set, else beside the program, else the folder
    // above it, else <prefix>/share/tavora/. Empty when none exists.
    static std::string FindDataFile(const std::string& relativePath);
};
