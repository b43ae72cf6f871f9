#pragma once

// Text read from files is UTF-8; a line that is not valid UTF-8 is taken as
// Windows-1252, so files made on other systems keep their accents.

#include <string>

bool IsValidUtf8(const std::string& text);
std::string Cp1252ToUtf8(const std::string& text);
// The line itself when it is valid UTF-8, otherwise its Windows-1252 reading.
std::string ToUtf8(const std::string& line);
// The first count characters of UTF-8 text (all of it when shorter): a cut
// by bytes would halve a letter such as the "ä" of "März".
std::string Utf8Left(const std::string& text, size_t count);
