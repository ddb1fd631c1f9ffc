#pragma once
// The fonts' glyph metrics file "config/fonts.bin" (big-endian, no header):
// the substitution table (a count, then per entry a 20-byte terminated name
// and its code byte), then for each of the eight fonts the texel rectangles
// of its 256 character glyphs and its fixed advance width.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

inline constexpr const char* kFontsFile = "config/fonts.bin";
inline constexpr int kFontCount = 8;
inline constexpr int kFontCharacterGlyphs = 256;
inline constexpr int kFontMaxSubstitutions = 162;
inline constexpr size_t kFontSubstitutionNameBytes = 20;
inline constexpr size_t kFontSubstitutionBytes = kFontSubstitutionNameBytes + 1;
inline constexpr size_t kFontRecordBytes = kFontCharacterGlyphs * 8 + 2;

struct FontGlyphRect {
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct FontSubstitution {
    std::string name;  // at most 19 characters are stored
    uint8_t code = 0;
};

struct FontMetrics {
    std::array<FontGlyphRect, kFontCharacterGlyphs> glyphs{};  // character codes 32 to 287
    int16_t fixedWidth = 0;
};

struct FontsFile {
    std::vector<FontSubstitution> substitutions;
    std::array<FontMetrics, kFontCount> fonts{};
};

// Reads the whole file. A count above the table's room, a short file or a
// name without its terminator fails with `error` saying what and where;
// `out` is then left empty (every metric 0).
bool ReadFontsFile(const uint8_t* data, size_t size, FontsFile& out, std::string& error);
std::vector<uint8_t> WriteFontsFile(const FontsFile& file);

}  // namespace formats
