#pragma once
// Writers of the character pipeline's files: actor layouts, geometry
// palettes, skin data and texture palettes, from plain descriptions.
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr uint32_t kChrLayoutVersion = 8092000;
constexpr uint32_t kChrPaletteVersion = 12012000;
constexpr uint32_t kChrTexPaletteVersion = 2142000;

// Record sizes: the actor layout's header, a bone record, a bone's control
// (transform), a display-object record, the skin header and one skinned
// vertex's output; and the most coordinate arrays a display object has.
constexpr uint32_t kChrLayoutHeaderSize = 32;
constexpr uint32_t kChrBoneSize = 28;
constexpr uint32_t kChrControlSize = 52;
constexpr uint32_t kChrDisplayObjectSize = 24;
constexpr uint32_t kChrSkinHeaderSize = 36;
constexpr uint32_t kChrSkinVertexSize = 12;
constexpr uint32_t kChrMaxTexCoords = 8;

// Bones are listed depth first (a parent before its children, siblings in
// order); parent -1 is the root level.
struct ChrBone {
    int parent = -1;
    uint16_t id = 0;
    uint8_t inherit = 1;
    uint8_t priority = 0;
    int16_t displayObject = -1;
    bool hasControl = true;
    uint8_t controlType = 0x08;  // translation
    float control[12] = {1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0};
};

struct ChrLayout {
    uint32_t version = kChrLayoutVersion;
    uint16_t actorId = 0;
    std::string paletteName;  // empty: none
    int16_t skinIndex = -1;
    uint32_t userDataFlag = 0;
    uint32_t userDataOffset = 0;
    std::vector<ChrBone> bones;
    // The count written; -1 writes the number of bones listed.
    int countOverride = -1;
};

struct ChrArray {
    uint8_t quantise = 0x30;  // s16, no fractional bits
    uint8_t comps = 3;
    uint16_t count = 0;
    std::vector<uint8_t> data;  // big-endian entries; empty: data offset 0
    std::string paletteName;    // texture-coordinate arrays only
};

struct ChrDisplayState {
    uint8_t type = 0;
    uint32_t setting = 0;
    std::vector<uint8_t> list;  // empty: no display list
};

struct ChrDisplayObject {
    std::string name;
    bool hasPosition = true;
    ChrArray position;
    bool hasColor = false;
    uint8_t colorFormat = 0x00;  // kind in the high nibble
    uint8_t colorComps = 3;
    uint16_t colorCount = 0;
    std::vector<uint8_t> colorData;
    std::vector<ChrArray> texCoords;
    bool hasNormal = false;
    ChrArray normal;
    // The normals lie in the position array (6 components): the normal
    // header's data is that array's, half an entry in.
    bool normalsInterleaved = false;
    std::vector<ChrDisplayState> states;
};

struct ChrPalette {
    uint32_t version = kChrPaletteVersion;
    uint32_t userDataFlag = 0;
    std::vector<ChrDisplayObject> objects;
};

struct ChrSkinVertex {
    int16_t p[3] = {};
    int16_t n[3] = {};
};

struct ChrOneBoneGroup {
    uint16_t bone = 0;
    uint32_t output = 0;
    uint8_t lead = 0;
    std::vector<ChrSkinVertex> vertices;
};

struct ChrTwoBoneGroup {
    uint16_t bones[2] = {};
    uint32_t output = 0;
    uint8_t lead = 0;
    std::vector<ChrSkinVertex> vertices;
    std::vector<uint8_t> weights;  // two per vertex
};

struct ChrAccGroup {
    uint16_t bone = 0;
    uint32_t output = 0;
    std::vector<ChrSkinVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint8_t> weights;
};

struct ChrSkin {
    uint8_t fracBits = 0;
    std::vector<ChrOneBoneGroup> one;
    std::vector<ChrTwoBoneGroup> two;
    std::vector<ChrAccGroup> acc;
    uint32_t accOutput = 0;
    uint32_t accSize = 0;
    std::vector<uint16_t> writeBack;
};

std::vector<uint8_t> WriteActorLayout(const ChrLayout& layout);
std::vector<uint8_t> WriteGeoPalette(const ChrPalette& palette);
std::vector<uint8_t> WriteSkinData(const ChrSkin& skin);
// One RGBA8 image (rgba: width × height × 4 bytes, row by row).
std::vector<uint8_t> WriteTexPalette(uint16_t width, uint16_t height, const std::vector<uint8_t>& rgba,
                                     uint32_t version = kChrTexPaletteVersion);

// Display-list helpers: a draw command (primitive | vertex format, count)
// followed by the vertices' bytes.
void AppendDraw(std::vector<uint8_t>& list, uint8_t primitive, uint16_t count, const std::vector<uint8_t>& vertices);
void AppendU16(std::vector<uint8_t>& bytes, uint16_t v);
void AppendS16(std::vector<uint8_t>& bytes, int16_t v);
void AppendF32(std::vector<uint8_t>& bytes, float v);

}  // namespace formats
