#pragma once
// The whole text of one of the progress tables read from the disc.
#include <string>

// False, after a message naming the file and what follows (fallback),
// when it does not open or is far larger than such a table.
bool LoadProgressTableText(const char* file, const char* fallback, std::string& text);
