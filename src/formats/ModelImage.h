#pragma once
// Model images (".DFF"): relocatable chunks (tag CLMP) holding a clump list
// and, for each clump, its frame tree, atomics, geometries, materials and
// the native geometry's data blocks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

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
};
std::vector<uint8_t> WriteModel(const std::vector<ModelClump>& clumps, ModelLayout* layout);

// Sizes of the stored records.
constexpr uint32_t kModelClumpSize = 32, kModelFrameSize = 240, kModelAtomicSize = 116, kModelMaterialSize = 12,
                   kModelGeometryHeader = 36, kModelNativeSize = 100;
// The clump's atomic list sentinel (its alpha word) lies this far in.
constexpr uint32_t kModelClumpListHead = 20;

}  // namespace formats
