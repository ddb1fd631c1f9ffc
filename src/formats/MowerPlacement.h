#pragma once
// The two-player lawn-mowing game's lawns, "lawnplacment/Mower_Placement.txt":
// a text file of key lines. Every line is first cleaned of its spaces and
// newlines (tabs and carriage returns stay), and keys are found anywhere in
// it. At the top level, until a line that is exactly "END": "MOWER1" to
// "MOWER3" choose the mower the following lines belong to; "Z=" gives its
// lawn height and opens its cutable section, whose corner lines ("TL", "TR",
// "BL", "BR", each "KEY=x,y") run to a line that is exactly "END_SECTION";
// "PLAYER1=x,y" and "PLAYER2=x,y" are the players' starts at the last
// height read. Other lines are ignored.
#include <string>
#include <string_view>
#include <vector>

namespace formats {

constexpr const char* kMowerPlacementFile = "lawnplacment/Mower_Placement.txt";
// The game reads a line into 256 characters with its end.
constexpr size_t kMowerPlacementMaxLine = 255;
constexpr int kMowerPlacementMowers = 3;

struct MowerPoint {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// One mower's lawn: its section's corners and the players' starts.
struct MowerLawn {
    bool hasSection = false;  // a "Z=" line opened its section
    MowerPoint tl, tr, bl, br;
    MowerPoint player1, player2;
};

struct MowerPlacement {
    MowerLawn lawns[kMowerPlacementMowers];  // mowers 1 to 3
};

// The line with every space and newline removed.
std::string StripSpacesAndNewLine(std::string_view line);

// Reads the file's text. A line longer than the bound, a line whose numbers
// do not parse, a "Z=" line before any mower and a file or section that
// stops before its end line are each named in errors by file and line; a
// bad line is skipped, a missing end line ends the reading at the file's
// end.
MowerPlacement ReadMowerPlacement(std::string_view text, const char* fileName, std::vector<std::string>& errors);

// The file's text for the lawns that have a section.
std::string BuildMowerPlacement(const MowerPlacement& placement);

}  // namespace formats
