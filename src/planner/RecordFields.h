#pragma once

// One description of a record class's stored fields, and the shared code that
// reads and writes a record line, loads and saves a database row, compares
// and copies from it.
//
// The operations themselves are in RecordCodec.h.
//
// A record class lists its fields once, in line order, in a static template
//
//     template <class V, class... R> static void Fields(V& v, R&... r)
//     {
//         v.Text({"name", 0, "CategoryName"}, r.m_sName...);
//         v.Int({"style", 2, "Style"}, r.m_nStyle...);
//     }
//
// Each operation is a visitor V with one member per kind of field; R is the
// record (const when writing), twice over when comparing. Everything is
// resolved at compile time, so a table costs no more than the hand-written
// code it replaces. A field with rules of its own is a Custom entry whose
// hooks do its part of each operation.

#include <cstdint>
#include <string>
#include <string_view>

class CADORecordset;

namespace record {

class SplitLine;

// How a field is written in a record line and read back.
enum class Style : uint8_t {
    Plain,       // as it is
    Quoted,      // inside double quotes, not escaped
    Escaped,     // inside double quotes, escaped (EscapeText); line breaks repaired when read
    EventQuoted, // events line: inside quotes, the events line's codes
    EventBare,   // events line: bare, the events line's codes
    EventBody,   // events line: the Body's escaping inside quotes
};

// What a value that does not read does to the field.
enum class Bad : uint8_t {
    Keep,  // nothing: the field keeps its value (but a date in a line that
           // does not read is always the current time)
    Now,   // a date becomes the current time, in a line and in a row
    Clamp, // an infinite real number is held to +-1e6 (NaN still keeps)
};

struct Field
{
    const char* name;              // in reports and tests
    int line = -1;                 // position in the record line; -1: not in the line
    const char* column = nullptr;  // database column; null: not in the row
    Style style = Style::Plain;
    Bad bad = Bad::Keep;
    int precision = 0;             // decimals of a real number in the line
    const char* format = nullptr;  // a date's format in the line
    bool nullIfMissing = false;    // a NULL or missing column makes a date null
};

// The rules of one field that the kinds below do not cover. Any hook may be
// left out; a missing one does nothing (or, for same, finds the values equal).
template <class R>
struct Hooks
{
    void (*read)(R&, std::string_view) = nullptr;      // the field's text in the line
    // Instead of read and missing: reads from the whole line, whether it
    // holds the field or not (for fields whose meaning changed over versions).
    void (*readLine)(R&, const SplitLine&) = nullptr;
    void (*missing)(R&) = nullptr;                     // the line ends before the field
    void (*write)(const R&, std::string&) = nullptr;   // the field's text, without separator
    void (*load)(R&, const CADORecordset&) = nullptr;  // from the row
    void (*save)(const R&, CADORecordset&) = nullptr;  // into the row
    bool (*same)(const R&, const R&) = nullptr;
};

} // namespace record
