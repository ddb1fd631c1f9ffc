#pragma once
// Model images (".DFF"): relocatable chunks (tag CLMP) holding a clump list
// and, for each clump, its frame tree, atomics, geometries, materials, the
// native geometry's data blocks and the animation hierarchy a frame carries
// (the skeleton a skinned geometry is bound to).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace base {
class cRelocatableChunk;
}

namespace formats {

// One node of an animation hierarchy: its ids, how the next node's parent
// follows from it (0 child, 1 pop, 2 push, 3 sibling) and its resting key
// frame (rotation x, y, z, w and translation relative to its parent).
struct ModelHierarchyNode {
    int32_t id = -1;
    int32_t index = -1;
    int32_t flags = 0;
    std::array<float, 4> q{0, 0, 0, 1};
    std::array<float, 3> t{0, 0, 0};
};

struct ModelHierarchy {
    uint32_t flags = 0;
    uint8_t updateFrames = 0;
    std::vector<ModelHierarchyNode> nodes;
};

struct ModelMaterial {
    std::string texture;  // empty: no texture
    std::array<uint8_t, 4> rgba{255, 255, 255, 255};
};

struct ModelGeometry {
    std::vector<ModelMaterial> materials;
    uint32_t flags = 1;                            // bit 0: apply the material colours
    std::array<float, 4> sphere{0, 0, 0, 1};       // bounding centre and radius
    std::vector<uint8_t> layout, palette, skin;    // the native data blocks
    std::vector<std::array<float, 16>> skinMatrices;
};

struct ModelFrame {
    std::string name;
    int parent = -1;  // index of the parent frame; -1 for the root (frame 0)
    // Rows right, forward, up, position (x, y, z, w each).
    std::array<float, 16> local{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t id = -1;
    std::optional<ModelHierarchy> hierarchy = std::nullopt;  // the skeleton hung on this frame
};

struct ModelAtomic {
    int frame = 0;
    int geometry = 0;
    uint32_t flags = 0x3;
    uint32_t user = 0;
    std::array<float, 4> sphere{0, 0, 0, 1};
};

struct ModelClump {
    std::vector<ModelFrame> frames;  // frame 0 is the root
    std::vector<ModelGeometry> geometries;
    std::vector<ModelAtomic> atomics;
};

// One model image holding the clumps in list order (none: an empty list).
std::vector<uint8_t> WriteModel(const std::vector<ModelClump>& clumps);

// Where the writer put each record of a one-clump image, for tests that
// damage an image.
struct ModelLayout {
    uint32_t list = 32, node = 0, clump = 0;
    std::vector<uint32_t> frames, atomics, geometries, materials, nativeAt;
    std::vector<uint32_t> hierarchies;  // per frame; 0 where a frame has none
};
std::vector<uint8_t> WriteModel(const std::vector<ModelClump>& clumps, ModelLayout* layout);

// Sizes of the stored records.
constexpr uint32_t kModelClumpSize = 32, kModelFrameSize = 240, kModelAtomicSize = 116, kModelMaterialSize = 12,
                   kModelGeometryHeader = 36, kModelNativeSize = 100;
// The clump's atomic list sentinel (its alpha word) lies this far in.
constexpr uint32_t kModelClumpListHead = 20;

constexpr uint32_t kModelHierarchySize = 32, kModelNodeInfoSize = 16, kModelKeyFrameSize = 40, kModelMatrixSize = 64;
// The deepest skeleton a hierarchy record may hold (a node count is 16 bits
// signed).
constexpr int32_t kModelMaxHierarchyNodes = 0x7FFF;

// Reads the hierarchy record at chunk offset `at` of a relocated model image:
// its fields and its node-info and key-frame arrays, every pointer a listed
// word into the image and every array inside it. On failure `error` says what
// and `errorAt` where, and nothing is kept.
bool ReadModelHierarchy(const base::cRelocatableChunk& chunk, uint32_t at, ModelHierarchy& out, std::string& error,
                        uint32_t& errorAt);

// A frame's name holds at most this many bytes, its zero included.
constexpr uint32_t kModelFrameNameSize = 24;
// Material texture names are read up to this many characters and the zero.
constexpr uint32_t kModelMaterialNameSize = 32;

// The native geometry's fixed record as read: its bounding sphere and the
// chunk offsets and sizes of its three data blocks (each inside the image;
// offset 0 where a block is empty).
struct ModelNativeRecord {
    uint32_t at = 0;  // chunk offset of the record
    std::array<float, 4> sphere{0, 0, 0, 1};
    uint32_t layout = 0, layoutSize = 0, palette = 0, paletteSize = 0, skin = 0, skinSize = 0;
};

struct ModelMaterialRead {
    bool named = false;  // the record names a texture (its name may still be empty)
    std::string texture;
    std::array<uint8_t, 4> rgba{255, 255, 255, 255};
};

struct ModelGeometryRead {
    uint32_t flags = 0;
    std::vector<ModelMaterialRead> materials;
    bool skinned = false;  // a skin record, perhaps of no matrices
    std::vector<std::array<float, 16>> skinMatrices;
    ModelNativeRecord native;
};

// The first clump of a model image as read. Frames are in stored depth-first
// order (child before sibling), frame 0 the root; an atomic's geometry is an
// index into `geometries` (a geometry several atomics share is read once),
// -1 for none.
struct ModelClumpRead {
    uint32_t alpha = 0;
    std::vector<ModelFrame> frames;
    std::vector<ModelGeometryRead> geometries;
    std::vector<ModelAtomic> atomics;
};

enum class ModelReadResult { Read, EmptyList, Rejected };

// Reads the first clump of a relocated model image: every record, link,
// count and array checked against the image, the frame tree and atomic list
// walked once each (a loop or a link back is refused). On rejection `error`
// says what and `errorAt` where.
ModelReadResult ReadModelImage(const base::cRelocatableChunk& chunk, ModelClumpRead& out, std::string& error,
                               uint32_t& errorAt);

}  // namespace formats
