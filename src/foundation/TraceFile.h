#pragma once

// Developer trace output: an abstract text output with formatted prints, and
// its standard-output implementation.

#include <string>

class CBaseFile
{
public:
    static constexpr int kPrintBuffer = 512; // a print formats at most 511 characters
    static constexpr int kColumnWidth = 32;  // PrintColumns puts values at column 33

    explicit CBaseFile(const std::string& name = std::string()) : m_sName(name) {}
    virtual ~CBaseFile() = default;

    // Supplied by each output: release and (re)acquire what it writes to.
    virtual void Close() = 0;
    virtual bool Open() = 0;

    // Writes the one-character text; returns what Write returns.
    virtual int PutChar(char c);
    // The output primitive: returns the number of characters written.
    virtual int Write(const std::string& text);
    // As Print, but writes nothing and returns 0 when level is above the
    // threshold.
    virtual int PrintLevel(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Formats (at most 511 characters) and writes.
    virtual int Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // As Print, but a tab in the text becomes a filler that pads the part
    // before it to 32 columns: a blank, dots and a blank ("name ..... value"),
    // or one blank when that part is 31 characters or longer.
    virtual int PrintColumns(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void SetLevel(int threshold) { m_iLevel = threshold; }

    int GetLevel() const { return m_iLevel; }
    const std::string& GetName() const { return m_sName; }

    // The text written between the part before a tab and the part after it.
    static std::string ColumnFiller(size_t firstPartLength);

protected:
    std::string m_sName;
    int m_iLevel = 0;
};

// Trace output on the process's standard output.
class CTraceFile : public CBaseFile
{
public:
    explicit CTraceFile(const std::string& name = "stdout") : CBaseFile(name) {}
    void Close() override {}
    bool Open() override { return true; }
    int Write(const std::string& text) override;
};
