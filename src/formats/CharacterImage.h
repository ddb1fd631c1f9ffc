#pragma once
// The character pipeline's files: actor layouts (the bone tree), geometry
// palettes (display objects: vertex arrays and display lists), skin data
// (the vertex groups the CPU blends each frame) and texture palettes. Their
// layouts, the writers from plain descriptions, and the readers.
//
// The blocks stay as they were read, big-endian. "Fixing up" a block reads
// its records field by field into the host records below, checking every
// offset and count against the block; vertex arrays and display lists are
// then used where they lie (the GPU library reads big-endian arrays). The
// texture palettes a palette's coordinate arrays name are bound by the
// renderer (TEXPalette).
#include <cstdint>
#include <string>
#include <vector>

struct TEXPalette;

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
// The GPU reads 16-bit normals with 14 fractional bits whatever their
// quantise byte says: a unit normal is 16384.
constexpr uint8_t kChrNormalFracBits = 14;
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

// The readers.

// A bone's transform: type flags and twelve floats (a 3 × 4 matrix row by
// row with kCtrlMatrix, else scale, rotation and translation).
struct CTRLControl {
    enum : uint8_t { kScale = 0x01, kEuler = 0x02, kQuat = 0x04, kTranslate = 0x08, kMatrix = 0x10 };
    uint8_t type = 0;
    uint8_t extra = 0;
    float f[12] = {};

    const float* Scale() const { return &f[0]; }
    const float* Rotation() const { return &f[3]; }
    const float* Translation() const { return &f[7]; }
};

struct ACTBoneLayout {
    bool hasControl = false;
    CTRLControl control;
    int32_t nextSibling = -1;  // bone-record index, -1 last
    int32_t firstChild = -1;   // bone-record index, -1 leaf
    int16_t displayObject = -1;
    uint16_t boneId = 0;
    uint8_t inherit = 0;
    uint8_t priority = 0;
};

struct ACTLayout {
    uint32_t version = 0;
    uint16_t actorId = 0;
    uint16_t numBones = 0;
    int32_t rootBone = -1;              // bone-record index, -1 no bones
    const char* paletteName = nullptr;  // inside the block, or null
    int16_t skinIndex = -1;
    uint32_t userDataFlag = 0;
    uint32_t userDataOffset = 0;
    std::vector<ACTBoneLayout> bones;
};

// One vertex array of a display object: where its data lies in the block
// and how many bytes it holds.
struct DOArray {
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    uint16_t count = 0;
    uint8_t quantise = 0;  // component type high nibble, fractional bits low
    uint8_t comps = 0;

    uint32_t ElementSize() const;
    uint32_t Stride() const { return ElementSize() * comps; }
};

struct DOColorHeader {
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    uint16_t count = 0;
    uint8_t format = 0;  // high nibble: 0 RGB565 .. 4 RGBA6, 5 day/night pair
    uint8_t comps = 0;

    uint8_t Kind() const { return format >> 4; }
};

struct DOTextureDataHeader {
    DOArray array;
    const char* paletteName = nullptr;
    TEXPalette* palette = nullptr;  // filled on the disc path
};

struct DODisplayState {
    enum : uint8_t { kMaterial = 1, kVertexDesc = 3, kBoneMatrix = 5 };
    uint8_t type = 0;
    uint32_t setting = 0;
    const uint8_t* list = nullptr;
    uint32_t listSize = 0;
};

struct DOLayout {
    bool hasPosition = false;
    DOArray position;
    bool hasColor = false;
    DOColorHeader color;
    uint8_t numTexCoords = 0;
    DOTextureDataHeader texCoords[kChrMaxTexCoords];
    bool hasNormal = false;
    DOArray normal;  // data null: the built-in normal table
    std::vector<DODisplayState> states;
};

struct GEOPalette {
    uint32_t version = 0;
    uint32_t userDataFlag = 0;
    std::vector<DOLayout> objects;
    std::vector<const char*> names;
    const uint8_t* skinnedArray = nullptr;  // data of the last 6-component position array
};

struct SKOneBoneGroup {
    const uint8_t* source = nullptr;  // first vertex (lead applied)
    uint32_t output = 0;              // byte offset of the first vertex in the output
    uint16_t bone = 0;
    uint16_t count = 0;
};

struct SKTwoBoneGroup {
    const uint8_t* source = nullptr;
    const uint8_t* weights = nullptr;
    uint32_t output = 0;
    uint16_t bones[2] = {};
    uint16_t count = 0;
};

struct SKAccGroup {
    const uint8_t* source = nullptr;
    const uint8_t* indices = nullptr;
    const uint8_t* weights = nullptr;
    uint32_t output = 0;
    uint16_t bone = 0;
    uint16_t count = 0;
};

struct SKHeader {
    uint8_t fracBits = 0;
    std::vector<SKOneBoneGroup> one;
    std::vector<SKTwoBoneGroup> two;
    std::vector<SKAccGroup> acc;
    uint32_t accOutput = 0;
    uint32_t accSize = 0;
    const uint8_t* writeBack = nullptr;
    uint32_t writeBackCount = 0;

    bool HasGroups() const { return !one.empty() || !two.empty() || !acc.empty(); }
    // Bytes the output must hold: the largest end over every group and the
    // accumulation area, rounded up to 32.
    uint32_t OutputSize() const;
};


// Reads a block into out. Each answers false, with a message naming what
// (the model or file) and the fault, for a wrong version, a truncated block
// or an offset or count that leaves it; out is then unusable.
bool ActorLayoutFixup(ACTLayout& out, const uint8_t* block, uint32_t size, const char* what);
// fromDisc: the block was read whole from the file `what` names, and a wrong
// version is reported with that name.
bool LoadGeoPaletteFixup(GEOPalette& out, const uint8_t* block, uint32_t size, const char* what,
                         bool fromDisc = false);
bool SKNLoadFixup(SKHeader& out, const uint8_t* block, uint32_t size, const char* what);
// Prepares the skinning number formats (nothing to prepare on this host).
void SKNInit();

}  // namespace formats
