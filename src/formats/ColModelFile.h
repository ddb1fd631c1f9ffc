#pragma once
// Builds collision files: one entry per model ("COLL", "COL2" or "COL3"),
// each a header naming the model and a body of volumes. The body's layout
// depends on the entry's version and model type.
#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ByteWriter.h"
#include "formats/ColTreeFile.h"

namespace formats {

struct ColSphereDesc {
    float centre[3] = {};
    float radius = 0.0f;
    uint8_t surface = 0;
    uint8_t piece = 0;
};

struct ColBoxDesc {
    float min[3] = {};
    float max[3] = {};
    uint8_t surface = 0;
    uint8_t piece = 0;
};

struct ColLineDesc {
    float start[3] = {};
    float end[3] = {};
};

struct ColTriangleDesc {
    uint16_t a = 0, b = 0, c = 0;
    uint8_t surface = 0;
};

// A box tree over the model's triangles, as prepared for the file: its
// corners and its 12-byte nodes.
struct ColTreeDesc {
    float min[3] = {};
    float max[3] = {};
    int32_t numNodes = 0;
    std::vector<uint8_t> nodes;  // numNodes * 12 bytes
};

struct ColModelDesc {
    // An empty name makes the entry name its model by index instead.
    std::string name;
    int32_t modelIndex = 0;
    float sphereCentre[3] = {};
    float sphereRadius = 0.0f;
    float boxMin[3] = {};
    float boxMax[3] = {};
    std::vector<ColSphereDesc> spheres;
    std::vector<ColLineDesc> lines;
    std::vector<ColBoxDesc> boxes;
    std::vector<std::array<float, 3>> vertices;
    std::vector<ColTriangleDesc> triangles;
    // Written after the triangles when present.
    std::optional<ColTreeDesc> tree;
    // Written when links is not empty: one record per triangle.
    uint16_t linkId = 0;
    std::vector<std::array<uint32_t, 3>> links;
    // Set by the reader when the body carries a link chunk, which a model
    // without triangles has with no records.
    bool hasLinks = false;
};

enum class ColTag { Coll, Col2, Col3 };

struct ColEntryFormat {
    ColTag tag = ColTag::Col3;
    int32_t version = 4;    // "COLL" is always version 0
    int16_t modelType = 1;  // written by "COL3" only
};

// The entry tags, and the tag of an entry the loaders pass over whole.
inline constexpr char kColTagColl[] = "COLL";
inline constexpr char kColTagCol2[] = "COL2";
inline constexpr char kColTagCol3[] = "COL3";
inline constexpr char kColTagPath[] = "PATH";
// An entry's model name block, and the characters of it a name may use
// (its terminator included); an empty name leaves the first 20 bytes zero
// and the model index in the last four.
inline constexpr size_t kColNameBlock = 24;
inline constexpr size_t kColNameChars = 20;
// The tag of the per-triangle link records after the triangles (and tree).
inline constexpr uint32_t kColLinksTag = 0x4C494D4B;

// The model type whose version-3 triangles take 12 bytes rather than 8,
// and the type of an entry that names none.
inline constexpr int16_t kColTypeDefault = 1;
inline constexpr int16_t kColTypeWideTriangles = 3;
// A link word whose high half is 0 names a triangle of the same model;
// this one names none.
inline constexpr uint32_t kColNoLink = 0xFFFFFFFFu;
// An unknown tag this close to the end is the padding of the last sector.
inline constexpr size_t kColSectorPadding = 2048;

// A vertex as the files keep it from version 1 on: 1/128 units, cut toward
// zero and held within a short.
int16_t CompressColCoordinate(float v);

// The readers keep only the low bits of each count, so a description beyond
// them (128 spheres, lines or boxes, 32,768 triangles, a name of 20
// characters, links not one per triangle, a tree whose node block is not 12
// bytes a node) gives false and writes nothing.
bool ColModelFits(const ColModelDesc& model);
// Builds the model's box tree (up to maxLeaf triangles a leaf) over its
// vertices as the game keeps them, reordering the triangles (and their link
// records, with the links within the model renumbered) into the tree's
// order. False, the model unchanged, when it has no triangles or a triangle
// names a missing vertex.
bool AddColTree(ColModelDesc& model, int maxLeaf = 4);
bool WriteColModelBody(ByteWriter& w, const ColModelDesc& model, const ColEntryFormat& format);

// Reads the bounding record (sphere, then box) at the start of a body,
// which must hold its 48 bytes.
void ReadColBounds(const uint8_t* body, ColModelDesc& out);

// Reads a model body, from the bounding record on, as an entry of this
// version and model type stores it. Version-1-and-later vertices come back
// in units (1/128 steps), so compressing them again gives the file's
// values. Null when the body was read whole; otherwise why not, and out is
// partly filled. Counts keep only the bits the game keeps; a triangle must
// name a vertex of the model, a same-model link a triangle of it. The tree
// chunk's node block is returned as stored. Anything after the triangles,
// tree and links is passed over.
const char* ReadColModelBody(const uint8_t* body, size_t size, int32_t version, int16_t type, ColModelDesc& out);

struct ColFileEntry {
    ColEntryFormat format;  // a "COLL" entry reads as version 0
    ColModelDesc model;     // an empty name: the model is named by index
    size_t offset = 0;      // of the entry's tag in the file
};

// Where and why a collision file was refused: the entry's number (from 1)
// and its byte offset in the file.
struct ColFileError {
    size_t entry = 0;
    size_t offset = 0;
    const char* why = nullptr;
};

// Reads every entry of a collision file, passing over "PATH" entries; an
// unknown tag within the last sector ends the file. False, with err set,
// when an entry is malformed.
bool ReadColFile(const uint8_t* data, size_t size, std::vector<ColFileEntry>& out, ColFileError& err);

class ColFileBuilder {
public:
    // False, the file unchanged, when the model does not fit the format.
    bool Add(const ColModelDesc& model, const ColEntryFormat& format = {});
    // An entry the loaders pass over whole.
    void Path(const std::vector<uint8_t>& body);
    const std::vector<uint8_t>& Build() const { return m_file.data(); }

private:
    ByteWriter m_file;
};

}  // namespace formats
