#pragma once
// A failure recorded by a long piece of work, to be shown by whoever started it.

#include <string>

class CErrorObject
{
public:
    static constexpr size_t kMaxMessage = 511;

    virtual ~CErrorObject() = default;

    // Formats the message (cut at kMaxMessage bytes) and sets the error flag.
    void SetError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ClearError();

    [[nodiscard]] bool HasError() const { return m_bError != 0; }
    [[nodiscard]] const std::string& GetMessage() const { return m_sMessage; }

protected:
    std::string m_sMessage;
    int m_bError = 0;
};
