#pragma once

// One entry of a template file's "Template" section: a kind of planner the
// new-planner wizard offers, with the files a planner made from it gets.
// Its name is also the qualifier of the sections that belong to it.

#include "planner/FileObject.h"
#include "planner/RecordCodec.h"

#include <string>

class CXSysVar;

class CPlannerTemplateObject : public CRecord<CPlannerTemplateObject>
{
public:
    // The data file is the raw value of DefaultDataFile, the configuration
    // file DefaultConfigFile as a unique ".tv" name (both as written without
    // a variable table: "$(DataDir)PlannerEvents.dat", "$(DataDir)Tavora.tv").
    explicit CPlannerTemplateObject(CXSysVar* vars = nullptr);
    CPlannerTemplateObject(const CPlannerTemplateObject&) = default;
    CPlannerTemplateObject& operator=(const CPlannerTemplateObject&) = default;
    ~CPlannerTemplateObject() override = default;

    // "name","description","data file","configuration file"; the
    // description is escaped. Needs a non-empty name; fields missing at the
    // end keep their values.
    [[nodiscard]] bool ReadFromLine(const std::string& line, int formatVersion) override;
    static constexpr bool kInDatabase = false;

    // A name without extension gets ".dat"; a name with a folder has the data
    // folder replaced by "$(DataDir)"; a bare name is put in "$(DataDir)".
    void SetDataFile(const std::string& name);
    // A name without extension gets ".tv"; any folder is dropped; the file is
    // "$(DataDir)" + name, made unique, stored with "$(DataDir)".
    void SetConfigFile(const std::string& name);

    // The path, or the same path with the next free number before its
    // extension (trailing digits of the name replaced): Tavora.tv, Tavora1.tv,
    // Tavora2.tv, ... at most 999 tries.
    static std::string MakeUniqueFileName(const std::string& path);

    // The stored fields, in line order.
    template <class V, class... R>
    static void Fields(V& v, R&... r)
    {
        using record::Style;
        v.Text({.name = "name", .line = 0, .style = Style::Quoted}, r.m_sName...);
        v.Text({.name = "description", .line = 1, .style = Style::Escaped}, r.m_sDescription...);
        v.Text({.name = "dataFile", .line = 2, .style = Style::Quoted}, r.m_sDataFile...);
        v.Text({.name = "configFile", .line = 3, .style = Style::Quoted}, r.m_sConfigFile...);
    }

    std::string m_sDescription;
    std::string m_sDataFile;
    std::string m_sConfigFile;
    CXSysVar* m_pVars = nullptr; // not owned; expands "$(DataDir)"

private:
    friend class CRecord<CPlannerTemplateObject>;
    bool AfterLine(int fieldCount);
    std::string Expand(const std::string& path) const;
    std::string Contract(const std::string& path) const;
};
