#pragma once
// One line of a text table as the game's line loader gives it: at most
// kLoaderLineMax characters (the rest cut), control characters, DEL and
// commas turned to blanks, leading blanks dropped.
#include <cstddef>
#include <string>
#include <string_view>

namespace formats {

// Characters kept of a line (the loader's line buffer less its end).
constexpr size_t kLoaderLineMax = 349;

// The next line of text from pos into out, counting lines in number; false
// at the end. cut tells that the line was longer than kLoaderLineMax.
bool NextLoaderLine(const char* text, size_t size, size_t& pos, int& number, std::string& out, bool& cut);

// The next raw line of text from at (its '\r' before the break dropped, tabs
// kept), counting lines in number; false at the end.
bool NextTextLine(std::string_view text, size_t& at, int& number, std::string_view& line);

// A line read from a file into a buffer, made as the line loader of the
// level files gives it: ended at its line break, control characters, bytes
// from 0x80 up and commas turned to blanks; the result is its first
// character after the leading blanks.
char* CleanLoaderLine(char* line);

// Whether any line holds more than blanks or a comment ('#' first): a table
// without one gives nothing, whatever it was meant to hold.
bool LoaderTextHasEntries(const char* text, size_t size);

// One word of a table line as a whole number in lo..hi, or as a finite
// decimal; false for anything else (trailing characters, overflow, empty).
bool LoaderWordWhole(const std::string& word, long lo, long hi, long& out);
bool LoaderWordDecimal(const std::string& word, float& out);

}  // namespace formats
