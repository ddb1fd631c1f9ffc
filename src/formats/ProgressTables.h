#pragma once
// Two small text tables of the player's progress.
//
// "Config/Dat2/Unlock.dat": one upgrade per line, its name (the first word,
// at most 23 characters) then one or more spaces and a decimal amount.
// Only a space separates the two: the amount is read after the line's
// first space, so a tab-split line gets 0. Empty lines and lines starting
// with '#' are passed over.
//
// "Config/Dat/colctbls.dat": outside a block, empty lines and lines
// starting with '#' are passed over and any other line's first word names
// a collectible type; the lines after it, up to a line "end" (any letter
// case) or the end of the text, each name one collectible by its first
// word. The names of the four types with a position table end in the
// two-digit number of their position after a prefix of fixed width.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kUnlockFile = "Config/Dat2/Unlock.dat";
constexpr size_t kUnlockNameMax = 23;

struct UnlockLine {
    std::string name;
    int32_t value = 0;
    int line = 0;  // 1-based line number in the file
};

// The entries of a whole text. A name longer than 23 characters is passed
// over with a message naming file and line (and counted in passedOver when
// given).
std::vector<UnlockLine> ReadUnlocks(const char* text, size_t size, const char* file, int* passedOver = nullptr);

constexpr const char* kCollectiblesFile = "Config/Dat/colctbls.dat";
constexpr int kCollectibleTypes = 6;
constexpr int kCollectiblesMax = 200;
constexpr size_t kCollectibleNameMax = 63;

// The type names, in CollectibleTypeEnum's order.
extern const char* const kCollectibleTypeNames[kCollectibleTypes];
// Per type: the width of the name's prefix before its number, and how
// many entries its position table has (0 for a type without a table).
extern const int kCollectiblePrefixWidth[kCollectibleTypes];
extern const int kCollectiblePositionEntries[kCollectibleTypes];

// The type of a name (letter case counted), -1 for none.
int CollectibleTypeOfName(const char* name);

struct CollectibleLine {
    int type = -1;
    std::string name;
    int number = 0;  // its position number; 0 for a type without a table
    int line = 0;
};

// The number a name gives for a type with a table: the one or two digits
// after the type's prefix; -1 when it cannot be read.
int CollectibleNameNumber(int type, const std::string& name);

// The collectibles of a whole text, at most 200. An unknown type skips its
// block, and a name that is too long, whose number cannot be read or lies
// outside its table, or that comes past the 200th is skipped; each with a
// message naming file and line (and counted in passedOver when given).
std::vector<CollectibleLine> ReadCollectibles(const char* text, size_t size, const char* file,
                                              int* passedOver = nullptr);

// "Config/Dat/colours.dat": one pickup class colour per line, the class
// name (at most 31 characters) then red, green, blue and alpha as decimal
// numbers separated by blanks, each kept modulo 256. Empty lines and lines
// starting with '#' are passed over.
constexpr const char* kPickupColoursFile = "Config/Dat/colours.dat";
constexpr int kPickupClassCount = 8;
constexpr size_t kPickupClassNameMax = 31;

// The pickup class names, in the order of their values.
extern const char* const kPickupClassNames[kPickupClassCount];

// The class of a name (letter case counted), -1 for none.
int PickupClassOfName(const char* name);

struct PickupColourLine {
    int pickupClass = -1;
    uint8_t rgba[4] = {0, 0, 0, 255};
    int line = 0;
};

// The colours of a whole text. A line whose name is too long or names no
// class, or that lacks one of the four numbers, is passed over with a
// message naming file and line (and counted in passedOver when given).
std::vector<PickupColourLine> ReadPickupColours(const char* text, size_t size, const char* file,
                                                int* passedOver = nullptr);

}  // namespace formats
