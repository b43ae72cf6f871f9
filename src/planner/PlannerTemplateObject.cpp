/*
 * Holds one wizard template with its description and the data and configuration file paths a
 * planner made from it gets, read and written as a line by its record base. Paths are kept in the
 * "$(DataDir)" form. The optional variable table expands them for disk checks and contracts them
 * back; without it, paths are stored as built.
 */
#include "planner/PlannerTemplateObject.h"

#include "planner/RecordCodec.h"

#include "foundation/StringParser.h"
#include "foundation/XFile.h"
#include "foundation/XSysVar.h"

#include <cctype>

namespace {

constexpr const char* kDataDirRef = "$(DataDir)";

} // namespace

CPlannerTemplateObject::CPlannerTemplateObject(CXSysVar* vars) : CRecord("Template"), m_pVars(vars)
{
    // These defaults are overridden by the variable table's entries when present. The data file
    // value is taken raw, while the configuration file is normalised by SetConfigFile.
    m_sDataFile = "$(DataDir)PlannerEvents.dat";
    std::string config = "$(DataDir)Tavora.tv";
    if (m_pVars != nullptr) {
        if (const CXSysVarObj* v = m_pVars->Find("DefaultDataFile"))
            m_sDataFile = v->m_sValue;
        if (const CXSysVarObj* v = m_pVars->Find("DefaultConfigFile"))
            config = v->m_sValue;
    }
    if (m_pVars != nullptr)
        SetConfigFile(Expand(config));
    else
        m_sConfigFile = CStringParser(config).ReplaceExtension(".tv");
}

std::string CPlannerTemplateObject::Expand(const std::string& path) const
{
    return m_pVars != nullptr ? m_pVars->Expand(path, true) : path;
}

std::string CPlannerTemplateObject::Contract(const std::string& path) const
{
    return m_pVars != nullptr ? m_pVars->Contract(path, "DataDir") : path;
}

bool CPlannerTemplateObject::ReadFromLine(const std::string& line, int formatVersion)
{
    // A line without a name changes nothing.
    CPlannerTemplateObject read(*this);
    // The line is parsed into a copy, so a refused line leaves this object untouched. AfterLine
    // refuses a line with no fields.
    if (!read.CRecord::ReadFromLine(line, formatVersion) || read.m_sName.empty())
        return false;
    *this = std::move(read);
    return true;
}

bool CPlannerTemplateObject::AfterLine(int fieldCount)
{
    return fieldCount >= 1;
}

void CPlannerTemplateObject::SetDataFile(const std::string& name)
{
    CStringParser parser(name);
    std::string path = name;
    if (parser.GetExtension().empty())
        path += ".dat";
    if (parser.GetFolder().empty())
        m_sDataFile = kDataDirRef + path;
    else
        m_sDataFile = Contract(path);
}

void CPlannerTemplateObject::SetConfigFile(const std::string& name)
{
    std::string drive, folder, base, ext;
    CStringParser(name).SplitPath(drive, folder, base, ext);
    if (ext.empty())
        ext = ".tv";
    const std::string stored = std::string(kDataDirRef) + base + ext;
    if (m_pVars == nullptr) {
        m_sConfigFile = stored;
        return;
    }
    // The path is expanded first so MakeUniqueFileName tests the real file on disk. It is then
    // contracted back to the "$(DataDir)" form for storage.
    m_sConfigFile = Contract(MakeUniqueFileName(Expand(stored)));
}

std::string CPlannerTemplateObject::MakeUniqueFileName(const std::string& path)
{
    std::string result = path;
    const std::string ext = CStringParser(path).GetExtension();
    std::string stem = path.substr(0, path.size() - ext.size());
    // Trailing digits are dropped so numbering restarts at 1. If Plan2.tv exists, Plan1.tv is
    // tried next.
    while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back())))
        stem.pop_back();
    // A path that does not exist comes back unchanged. If all 999 numbered names exist, the last
    // one tried is returned anyway.
    for (int n = 1; n <= 999 && CXFile::FileExists(result); ++n)
        result = stem + std::to_string(n) + ext;
    return result;
}
