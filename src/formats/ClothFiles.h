#pragma once
// The two clothing tables, both text:
// "Config/Dat/Cloths.dat", one item a line: name, slot word, style word,
// warmth and up to three flag words;
// "Config/Dat/clthopin.dat", one ped type a line (in ped type order): eleven
// opinion words, one per clothing style.
// Lines end at LF; CR, comma and TAB count as blanks; leading bytes up to
// the space (and bytes of 0x80 and above) are skipped; empty lines and
// lines starting with '#' are passed over. A line is cut at the line buffer
// and a word at 31 characters.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kClothingCatalogueFile = "Config/Dat/Cloths.dat";
constexpr const char* kClothingOpinionFile = "Config/Dat/clthopin.dat";
// Both files are read whole into the game's work buffer of this size.
constexpr int kClothTableMaxSize = 0x1C000;
// A line keeps at most this many characters; the rest is cut.
constexpr size_t kClothLineMax = 255;
// A word keeps at most this many characters.
constexpr size_t kClothWordMax = 31;
constexpr int kClothMaxFlagWords = 3;
constexpr int kClothOpinionWords = 11;

struct ClothCatalogueLine {
    std::string name;
    std::string slot;
    std::string style;
    int warmth = 0;
    std::vector<std::string> flags;  // zero to three words
    int line = 0;                    // 1-based line number in the file
};

struct ClothOpinionLine {
    // The opinion words in style order; empty where the line ran out.
    std::array<std::string, kClothOpinionWords> words;
    int found = 0;
    int line = 0;
};

// The data lines of a text as the game sees them, each with its 1-based
// line number; over-long lines are cut with a message naming file and line.
struct ClothTextLine {
    std::string text;
    int line = 0;
};
std::vector<ClothTextLine> SplitClothLines(const char* text, size_t size, const char* file);

// Catalogue lines with all four leading fields. A line short of them (or
// whose warmth is no number) is skipped with a message naming file and line.
std::vector<ClothCatalogueLine> ReadClothingCatalogue(const char* text, size_t size, const char* file);

// Every opinion line in order (the caller keeps as many as its table
// holds); a line short of words is kept with a message.
std::vector<ClothOpinionLine> ReadClothingOpinions(const char* text, size_t size, const char* file);

}  // namespace formats
