/*
 * Stores a formatted failure message and its flag; ClearError resets both.
 */
#include "outlook/ErrorObject.h"

#include <cstdarg>
#include <cstdio>

void CErrorObject::SetError(const char* format, ...)
{
    // Room for kMaxMessage bytes plus the terminator; vsnprintf cuts longer text.
    char buffer[kMaxMessage + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    m_sMessage = buffer;
    m_bError = 1;
}

void CErrorObject::ClearError()
{
    m_sMessage.clear();
    m_bError = 0;
}
