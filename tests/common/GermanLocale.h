#pragma once

// Puts the whole C library in German, as a desktop in German has it, for the
// life of the object: numbers with a decimal comma, "März" for March.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

class ScopedGermanLocale
{
public:
    ScopedGermanLocale() : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
            if (std::setlocale(LC_ALL, name) != nullptr) {
                m_name = name;
                break;
            }
    }
    ~ScopedGermanLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
    ScopedGermanLocale(const ScopedGermanLocale&) = delete;
    ScopedGermanLocale& operator=(const ScopedGermanLocale&) = delete;

    // Fails the test when no such language is installed (scripts/setup
    // generates de_DE.UTF-8) or when the C library's printf keeps the point.
    ::testing::AssertionResult Active() const
    {
        if (m_name.empty())
            return ::testing::AssertionFailure() << "no de_DE.UTF-8 locale (scripts/setup generates it)";
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        if (std::string(buf) != "1,5")
            return ::testing::AssertionFailure() << m_name << " prints 1.5 as " << buf;
        return ::testing::AssertionSuccess();
    }

private:
    std::string m_saved;
    std::string m_name;
};
