#pragma once

// Puts the whole C library in a language that writes numbers with a decimal
// comma, as a desktop in German does, for the life of the object.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

class ScopedCommaLocale
{
public:
    ScopedCommaLocale() : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
            if (std::setlocale(LC_ALL, name) != nullptr) {
                m_name = name;
                break;
            }
    }
    ~ScopedCommaLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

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
