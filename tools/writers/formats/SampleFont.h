#pragma once
// The sample disc's fonts, made from the typeface drawn in data/fonts: the
// pictures of fonts 0 and 1 in "TXD/FONTS.TXD" (textures "font3" and
// "font5", each with its mask) and the glyph metrics "Config/fonts.bin".
#include <cstdint>
#include <string>
#include <vector>

#include "formats/FontFile.h"
#include "formats/TexDictionary.h"

namespace tools {
class DiscBuild;
}

namespace formats {

inline constexpr const char* kSampleFontSource = "marrow.font";
inline constexpr const char* kSampleFontsTxd = "TXD/FONTS.TXD";

// A typeface as its source gives it: glyphs of character codes 32 to 126,
// each rows of dots ('#' ink).
struct FontSource {
    int dot = 4;    // texels per dot
    int space = 3;  // the space's width in dots
    int columns = 0, rows = 0;
    std::vector<std::vector<std::string>> glyphs;  // by code - 32; empty where not drawn
};

bool ParseFontSource(const std::string& text, FontSource& out, std::string& error);

// The font picture (white ink, coverage in alpha) and the metrics of every
// font, all eight measured on the same picture.
struct SampleFontImage {
    TplPicture picture;
    FontsFile metrics;
};
SampleFontImage BuildSampleFont(const FontSource& source);

}  // namespace formats

namespace tools {
bool GenerateSampleFonts(DiscBuild& build);
}  // namespace tools
