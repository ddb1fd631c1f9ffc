#pragma once
// The sample disc's skinned character: a flat strip of rows × columns
// vertices along y, skinned to a chain of bones (even rows to one bone,
// odd rows blended between two), with a texture palette. Sized by its
// arguments: the disc takes a small one, the benchmark a realistic one.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/CharacterImage.h"

namespace formats {

constexpr const char* kSampleCharacterLayout = "Chr/quillby.lyt";
constexpr const char* kSampleCharacterPalette = "Chr/quillby.geo";
constexpr const char* kSampleCharacterSkin = "Chr/quillby.skn";
constexpr const char* kSampleCharacterTexture = "Chr/quillby.tpl";

struct SampleCharacter {
    ChrLayout layout;
    ChrPalette palette;
    ChrSkin skin;
    uint16_t rows = 0, columns = 0, bones = 0;
    float width = 0, height = 0;  // model units; the strip spans x in [-width/2, width/2], y in [0, height]
    uint8_t fracBits = 12;
};

// rows ≥ 2, columns ≥ 2, 1 ≤ bones ≤ rows. The layout names paletteName.
SampleCharacter BuildSampleCharacter(uint16_t rows, uint16_t columns, uint16_t bones, float width, float height,
                                     const std::string& paletteName = kSampleCharacterPalette);
// The bone a row follows, and the second bone of an odd (blended) row.
uint16_t SampleCharacterRowBone(const SampleCharacter& c, uint16_t row);

}  // namespace formats

namespace tools {
class DiscBuild;
// The disc builder's generator of the sample character's four files.
bool GenerateSampleCharacter(DiscBuild& build);
}  // namespace tools
