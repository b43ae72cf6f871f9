#pragma once
// The program's version strings. A Linux executable carries no version
// block, so the strings are compiled in: the product version comes from the
// project's version in CMake, the build stamp from the compiler's date and
// time when BuildStamp.cpp was last compiled (the build refreshes it).

#include <string>

class CExecImageVersion
{
public:
    CExecImageVersion() = default;
    virtual ~CExecImageVersion() = default;

    std::string GetProductName() const;      // "Tavora"
    std::string GetProductVersion() const;   // "2.0.0"
    std::string GetCompanyName() const;      // "Brevant"
    std::string GetLegalCopyright() const;   // "Copyright (C) 2026"
    // When the program was built: "Dec 14 2026 09:12:33" (English month,
    // day, year, time; one blank between the parts).
    static std::string GetBuildStamp();
};

namespace buildstamp {
// The compiler's __DATE__ " " __TIME__ of BuildStamp.cpp.
const char* Raw();
// "Dec  4 2026 09:12:33" -> "Dec 4 2026 09:12:33": __DATE__ pads a one-digit
// day with a blank, and the parts are separated by exactly one.
std::string Normalise(const std::string& raw);
} // namespace buildstamp
