#pragma once
// Reading the layout file at start-up: the manager's block, then each
// screen's block by its name.
#include <cstddef>

#include "base/Archive.h"

class FrontEndScreen;

// The first keys of the manager's block: the eleven font colours, the
// eight font sizes and the two input-repeat delays. The manager's reader
// reads these, then its lists.
void FEReadFontsAndDelays(Archive& archive);

// Opens the file (formats::kFrontEndLayoutFile unless given), reads the
// "FrontEnd" block with `manager` (may be null) and block i with
// screens[i] for each of the `count` screens (null ones skipped). Faults —
// a file that cannot be read, a block cut short, a value that does not
// scan, a block or value nobody knows — are printed on stderr, one a line,
// naming the file and line; every value not read keeps its default.
// Answers the number of faults.
int FELoadFrontEndData(IArchivable* manager, FrontEndScreen* const* screens, int count, const char* path = nullptr);
// The same from text in memory, `file` naming it in faults.
int FELoadFrontEndText(const char* text, size_t size, const char* file, IArchivable* manager,
                       FrontEndScreen* const* screens, int count);
