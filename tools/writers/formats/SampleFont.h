#pragma once
// The sample disc's fonts: each of the eight rasterised from a typeface
// named in data/fonts/fonts.txt, its glyphs packed into a picture of its
// own (white ink, coverage in alpha) with the texel rectangles measured
// from the ink. Fonts 0 and 1 go into "TXD/FONTS.TXD" (textures "font3"
// and "font5", each with its mask), the others into "TXD/<NAME>.TXD"; the
// metrics of all eight into "Config/fonts.bin".
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/FontFile.h"
#include "formats/TexDictionary.h"

namespace tools {
class DiscBuild;
}

namespace formats {

inline constexpr const char* kSampleFontList = "fonts.txt";
inline constexpr const char* kSampleFontsTxd = "TXD/FONTS.TXD";
inline constexpr int kSampleFontFirstCode = 32, kSampleFontLastCode = 287;
inline constexpr int kSampleFontCodes = kSampleFontLastCode - kSampleFontFirstCode + 1;

// One glyph's ink before packing: a coverage bitmap (0 clear, 255 full) as
// tall as the font's cell, and the width the rectangle keeps when there is
// no ink (the space).
struct GlyphInk {
    int width = 0;
    std::vector<uint8_t> coverage;  // width × cell height, rows top down
    int blankWidth = 0;
};

// Packs a font's glyphs (by code - 32) in rows into the smallest picture
// that holds them, glyphs two texels apart; each rectangle spans its ink
// plus `gap` texels on either side, and the cell's full height. The fixed
// width is that of the widest digit.
struct PackedFont {
    TplPicture picture;
    FontMetrics metrics;
};
PackedFont PackFontGlyphs(const std::vector<GlyphInk>& glyphs, int cellHeight, int gap);

// The picture as a 4-bit intensity texture (the smallest the console
// draws): coverage in both colour and alpha.
std::vector<uint8_t> WriteFontTpl(const TplPicture& picture);

// One font of the list: its texture name, typeface file, cell height in
// texels and the clear texels its rectangles keep beside the ink.
struct FontListEntry {
    std::string texture;
    std::string face;
    int cell = 0;
    int gap = 0;
};
struct FontList {
    std::string faceFolder;  // where faces named without a folder are found
    std::array<FontListEntry, kFontCount> fonts;
    std::vector<FontSubstitution> substitutions;
};
// "faces <folder>", "font <index> <texture> <face file> <cell> <gap>" and
// "subst <name> <code>" lines (a text's "~name~" draws the glyph of the
// code: icon code - 1 up to 152, above it the character of that code),
// '#' comments;
// every font once, at most 162 substitutions of different names of 1 to 19
// characters without '~'. False with `error` naming the line.
bool ParseFontList(const std::string& text, FontList& out, std::string& error);

// Rasterises codes 32 to 287 of a typeface at the largest pixel size whose
// ascent and descent fit the cell; codes the face lacks get its
// missing-glyph box. False with `error` when the face cannot be read.
bool RasteriseFace(const std::string& facePath, int cellHeight, std::vector<GlyphInk>& out, std::string& error);

// A typeface drawn as rows of dots ('#' ink) for codes 32 to 126: the small
// fixtures whose metrics are known exactly.
struct FontSource {
    int dot = 4;    // texels per dot
    int space = 3;  // the space's width in dots
    int columns = 0, rows = 0;
    std::vector<std::vector<std::string>> glyphs;  // by code - 32; empty where not drawn
};

bool ParseFontSource(const std::string& text, FontSource& out, std::string& error);

// A dotted typeface packed as one font; every font of `metrics` is measured
// on the same picture.
struct SampleFontImage {
    TplPicture picture;
    FontsFile metrics;
};
SampleFontImage BuildSampleFont(const FontSource& source);

}  // namespace formats

namespace tools {
bool GenerateSampleFonts(DiscBuild& build);
}  // namespace tools
