#pragma once
// The whole text of one of the ped tables.
#include <string>

// False, with a message naming the file and what the tables keep, when the
// file does not open or holds more than maxSize bytes (0: no limit); a file
// with no entry is said too. Each file's fault is said once a run.
bool ReadPedTableFile(const char* file, int maxSize, std::string& text);
