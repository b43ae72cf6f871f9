/*
 * Returns the compiled-in product strings unchanged, and builds the build stamp from the raw
 * compiler stamp by collapsing each run of blanks to one and dropping blanks at either end.
 */
#include "dialogs/ExecImageVersion.h"

#include "dialogs/VersionInfo.h"

std::string CExecImageVersion::GetProductName() const
{
    return TAVORA_PRODUCT_NAME;
}

std::string CExecImageVersion::GetProductVersion() const
{
    return TAVORA_PRODUCT_VERSION;
}

std::string CExecImageVersion::GetCompanyName() const
{
    return TAVORA_COMPANY_NAME;
}

std::string CExecImageVersion::GetLegalCopyright() const
{
    return TAVORA_LEGAL_COPYRIGHT;
}

std::string CExecImageVersion::GetBuildStamp()
{
    return buildstamp::Normalise(buildstamp::Raw());
}

namespace buildstamp {

// A blank is kept only when it follows a non-blank, and trailing blanks are popped afterwards, so
// "  a  b " gives "a b".
std::string Normalise(const std::string& raw)
{
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace buildstamp
