#pragma once

// The table of named variables, which is also the settings table. Paths are
// stored with references such as "$(DataDir)PlannerEvents.dat" and expanded
// on use; Contract turns an absolute path back into that form.
//
// A variable name given to any operation may be written bare ("DataDir"),
// with one leading "$", in parentheses or as a full reference ("$(DataDir)").
//
// The table is used from one thread: the expansion depth is a member.

#include "foundation/ExtendedObject.h"
#include "foundation/XRegKey.h"

#include <string>

class CXSysVarObj : public CExtendedObject
{
public:
    CXSysVarObj() = default;
    CXSysVarObj(const std::string& name, const std::string& value) : m_sName(name), m_sValue(value) {}

    std::string m_sName;  // without "$(" and ")"
    std::string m_sValue; // raw; may hold references itself
};

class CXSysVar
{
public:
    // Longest result of Expand, and of a formatted value.
    static constexpr size_t kMaxExpanded = 1023;
    static constexpr size_t kMaxFormatted = 511;
    // Expansion nesting beyond this depth gives empty text.
    static constexpr int kMaxDepth = 10;

    // Starts with CurDir, Launched, Date and Time (empty; their values are
    // computed by GetValue).
    CXSysVar();
    CXSysVar(const CXSysVar&) = delete;
    CXSysVar& operator=(const CXSysVar&) = delete;

    // Drops one leading "$", then a leading "(" with a final ")".
    static std::string NormaliseName(const std::string& name);

    // Appends an entry without looking for an existing one.
    CXSysVarObj* Add(const std::string& name, const std::string& value);
    // The first entry with exactly this (normalised) name, or null.
    CXSysVarObj* Find(const std::string& name) const;
    // CurDir (any letter case) changes the process's current directory and
    // stores nothing; any other name updates or adds the entry.
    void Set(const std::string& name, const std::string& value);
    // The value formatted (cut to 511 characters), then Set.
    void SetFormatted(const std::string& name, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The formatted default (cut to 511 characters), replaced by the stored
    // setting when the key is open and holds one; then Set.
    void LoadFromRegistry(const std::string& name, const char* defaultFormat, ...)
        __attribute__((format(printf, 3, 4)));

    // "###" for an unknown variable; CurDir, Launched, Date ("%d/%m/%Y") and
    // Time ("%H:%M:%S") are computed, in any letter case. With expand, the
    // stored value goes through Expand(value, false). Continues the expansion
    // in progress (depth kept); outside callers use GetValueTop.
    std::string GetValue(const std::string& name, bool expand);
    std::string GetValueTop(const std::string& name, bool expand = true);
    // The decimal integer at the start of the expanded value.
    int GetInt(const std::string& name);

    // Replaces every "$(Name)" by the variable's value and "$$" by "$". In
    // path mode a "/" or "\" right after the reference is dropped and exactly
    // one "/" follows the value (none added when it already ends with "/" or
    // "\"). At most 1,023 characters (never a partial UTF-8 character) are
    // kept. Deeper than ten nested expansions the result is empty.
    std::string Expand(const std::string& text, bool pathMode);
    // Expand in path mode for a path that will be opened or written: never
    // cut, since a cut path names another file. A result longer than
    // kMaxPath is empty (no file has such a name).
    static constexpr size_t kMaxPath = 4095;
    std::string ExpandPath(const std::string& text);
    // The text with every "$" doubled, so that expanding it gives the text
    // back unchanged: for a path typed by the user, which is taken literally.
    static std::string EscapeLiteral(const std::string& text);
    // Replaces the first occurrence of the variable's expanded value in text
    // by "$(Name)" and returns the text. An occurrence only counts when it
    // ends at a folder boundary (the value ends with a separator, or a
    // separator or the end of the text follows), so the result always
    // expands back to the same path. Paths compare case-sensitively.
    std::string Contract(const std::string& text, const std::string& name);

    // Writes the raw value as a string setting / GetInt as a 32-bit number;
    // skipped (false) while the key is closed.
    [[nodiscard]] bool SaveString(const std::string& name);
    [[nodiscard]] bool SaveInt(const std::string& name);

    [[nodiscard]] bool OpenKey(const std::string& path, XRegRoot defaultRoot = XRegRoot::CurrentUser);
    void CloseKey();
    CXRegKey& GetKey() { return m_key; }

    const CTypedPtrArray<CXSysVarObj>& GetVariables() const { return m_variables; }

private:
    std::string ExpandUpTo(const std::string& text, bool pathMode, size_t limit, bool* cut);
    CTypedPtrArray<CXSysVarObj> m_variables;
    CXRegKey m_key;
    int m_iDepth = 0;
};
