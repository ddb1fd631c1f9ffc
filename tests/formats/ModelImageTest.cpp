// Model images: what the writer stores reads back as the same clump, and
// damaged records are refused with the word that is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/ModelImage.h"
#include "support/ChunkBytes.h"

using namespace formats;

namespace {

// A lamp post: root, arm and bulb below the arm, and a base beside the arm
// (in depth-first order); the post and its base share a geometry; the bulb's
// geometry is skinned and carries the native blocks; the root holds a
// two-node skeleton.
ModelClump LampPost() {
    ModelClump m;
    // Each frame gives its parent's index, -1 for the root, and parents come before their
    // children. The reader returns frames in this order, so the tests compare them index by index.
    m.frames = {{"lamp_root", -1}, {"lamp_arm", 0}, {"lamp_bulb", 1}, {"lamp_foot", 0}};
    m.frames[1].local[12] = 1.5f;
    // The second skeleton node carries the same id, 3.
    m.frames[2].id = 3;
    m.frames[3].local[14] = -0.25f;
    ModelHierarchy h;
    h.flags = 2;
    h.updateFrames = 1;
    // The second node's four halves make a quaternion of unit length, since 4 x 0.25 is 1.
    h.nodes = {{0, 0, 2, {0, 0, 0, 1}, {0, 0, 0}}, {3, 1, 1, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 1, 2}}};
    m.frames[0].hierarchy = h;
    ModelGeometry post;
    // The second material has no texture name, which must read back as not named while its colour
    // is kept.
    post.materials = {{"Iron_Grey", {90, 90, 100, 255}}, {"", {255, 0, 0, 128}}};
    post.flags = 0;
    ModelGeometry bulb;
    bulb.materials = {{"Glass_Warm", {255, 240, 200, 200}}};
    bulb.sphere = {0, 0, 4, 0.5f};
    // The three blocks differ in both size and fill byte, so a mix-up between them shows in the
    // comparison.
    bulb.layout = std::vector<uint8_t>(40, 0x11);
    bulb.palette = std::vector<uint8_t>(24, 0x22);
    bulb.skin = std::vector<uint8_t>(8, 0x33);
    std::array<float, 16> bind{};
    // Every element differs, from 0 to 7.5 in exact halves, so a swapped row or column can't pass.
    for (int i = 0; i < 16; ++i) bind[size_t(i)] = float(i) * 0.5f;
    bulb.skinMatrices = {bind, bind};
    m.geometries = {post, bulb};
    // The geometry indexes run 0, 1, 0. The reader numbers geometries by first use, so the list
    // above must be in that order or the comparison fails. No atomic hangs on frame 1.
    m.atomics = {{0, 0, 0x3, 7, {0, 0, 2, 3}}, {2, 1, 0x1, 0, {0, 0, 4, 1}}, {3, 0, 0x3, 9, {0, 0, 0, 1}}};
    return m;
}

ModelReadResult ReadModelBytes(const std::vector<uint8_t>& bytes, ModelClumpRead& out, std::string& error, uint32_t& at) {
    ChunkOverBytes image(bytes, base::cRelocatableChunk::kClumpTag, "test.dff");
    // Leaves the error text empty, so a damaged-record case that failed here would be caught by
    // the check for a message instead of passing as a refused record.
    if (!image.chunk->IsValid()) return ModelReadResult::Rejected;
    return ReadModelImage(*image.chunk, out, error, at);
}

}  // namespace

TEST(ModelImageFormat, WrittenClumpReadsBack) {
    const ModelClump m = LampPost();
    const std::vector<uint8_t> bytes = WriteModel({m});
    ChunkOverBytes image(bytes, base::cRelocatableChunk::kClumpTag, "test.dff");
    ASSERT_TRUE(image.chunk->IsValid());
    ModelClumpRead read;
    std::string error;
    uint32_t at = 0;
    ASSERT_EQ(ReadModelImage(*image.chunk, read, error, at), ModelReadResult::Read) << error << " at " << at;
    // Belongs to the clump and doesn't follow the materials, whose alphas include 128 and 200.
    EXPECT_EQ(read.alpha, 255u);

    ASSERT_EQ(read.frames.size(), m.frames.size());
    for (size_t i = 0; i < m.frames.size(); ++i) {
        EXPECT_EQ(read.frames[i].name, m.frames[i].name) << i;
        EXPECT_EQ(read.frames[i].parent, m.frames[i].parent) << i;
        EXPECT_EQ(read.frames[i].local, m.frames[i].local) << i;
        EXPECT_EQ(read.frames[i].id, m.frames[i].id) << i;
        EXPECT_EQ(read.frames[i].hierarchy.has_value(), m.frames[i].hierarchy.has_value()) << i;
    }
    const ModelHierarchy& h = *read.frames[0].hierarchy;
    EXPECT_EQ(h.flags, 2u);
    EXPECT_EQ(h.updateFrames, 1);
    ASSERT_EQ(h.nodes.size(), 2u);
    EXPECT_EQ(h.nodes[1].id, 3);
    EXPECT_EQ(h.nodes[1].q, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(h.nodes[1].t, (std::array<float, 3>{0, 1, 2}));

    ASSERT_EQ(read.atomics.size(), m.atomics.size());
    for (size_t i = 0; i < m.atomics.size(); ++i) {
        EXPECT_EQ(read.atomics[i].frame, m.atomics[i].frame) << i;
        EXPECT_EQ(read.atomics[i].geometry, m.atomics[i].geometry) << i;  // first use gives the order
        EXPECT_EQ(read.atomics[i].flags, m.atomics[i].flags) << i;
        EXPECT_EQ(read.atomics[i].user, m.atomics[i].user) << i;
        EXPECT_EQ(read.atomics[i].sphere, m.atomics[i].sphere) << i;
    }

    // The shared geometry is read once.
    ASSERT_EQ(read.geometries.size(), 2u);
    for (size_t g = 0; g < 2; ++g) {
        const ModelGeometry& want = m.geometries[g];
        const ModelGeometryRead& got = read.geometries[g];
        EXPECT_EQ(got.flags, want.flags) << g;
        ASSERT_EQ(got.materials.size(), want.materials.size()) << g;
        for (size_t k = 0; k < want.materials.size(); ++k) {
            EXPECT_EQ(got.materials[k].named, !want.materials[k].texture.empty()) << g << "/" << k;
            EXPECT_EQ(got.materials[k].texture, want.materials[k].texture) << g << "/" << k;
            EXPECT_EQ(got.materials[k].rgba, want.materials[k].rgba) << g << "/" << k;
        }
        // The matrices decide this, not the native skin block.
        EXPECT_EQ(got.skinned, !want.skinMatrices.empty()) << g;
        EXPECT_EQ(got.skinMatrices, want.skinMatrices) << g;
        EXPECT_EQ(got.native.sphere, want.sphere) << g;
        // The reader gives each native block as an offset and size in the image, not as a copy.
        // The rows hold references to the wanted vectors, which outlive this pass of the loop.
        const struct {
            uint32_t at, size;
            const std::vector<uint8_t>& bytes;
        } blocks[] = {{got.native.layout, got.native.layoutSize, want.layout},
                      {got.native.palette, got.native.paletteSize, want.palette},
                      {got.native.skin, got.native.skinSize, want.skin}};
        for (const auto& b : blocks) {
            ASSERT_EQ(b.size, b.bytes.size()) << g;
            // A block that isn't there has offset 0 as well as size 0; the post has none of the
            // three.
            if (b.size == 0) {
                EXPECT_EQ(b.at, 0u) << g;
                continue;
            }
            // Offsets count from the first byte of the image, header included, so they index the
            // written bytes directly.
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + b.at, bytes.begin() + b.at + b.size), b.bytes) << g;
        }
    }

    // An image of no clumps is an empty list, not a fault.
    ModelClumpRead none;
    EXPECT_EQ(ReadModelBytes(WriteModel({}), none, error, at), ModelReadResult::EmptyList);
    EXPECT_TRUE(none.frames.empty());
}

TEST(ModelImageFormat, DamagedRecordsAreRefusedWhereTheyAreWrong) {
    ModelLayout l;
    // The writer fills the layout with the offset of each record, so the cases can aim at a single
    // word without fixed numbers.
    const std::vector<uint8_t> good = WriteModel({LampPost()}, &l);
    // The header's word at byte 8 gives the image size. The word at 12 in the bulb's geometry
    // leads to its skin data, which starts with the matrix count.
    const uint32_t total = ImageWord(good, 8), skinAt = ImageWord(good, l.geometries[1] + 12);
    // The expected offset is the word at fault, or the record a link leads to when that record is
    // wrong. Pointing the clump at the arm makes the arm the root, and its link to the foot at +24
    // is then a forbidden sibling. The count 0x40000000 tests overflow: at 64 bytes a matrix it
    // makes 2^36 bytes, which is 0 in 32 bits.
    const struct {
        const char* what;
        uint32_t word, value;
        uint32_t errorAt;  // 0: any offset
    } cases[] = {
        {"list node names no clump", l.node + 8, 0, l.node + 8},
        {"clump of another kind", l.clump, 0x04000000u, l.clump},
        {"clump without a frame", l.clump + 4, 0, l.clump + 4},
        {"frame of another kind", l.frames[3], 0x02000000u, l.frames[3]},
        {"root frame with a sibling", l.clump + 4, l.frames[1], l.frames[1] + 24},
        {"frame tree linking back", l.frames[1] + 20, l.frames[0], l.frames[0]},
        {"atomic of another kind", l.atomics[1], 0x03000000u, l.atomics[1]},
        {"atomic back link wrong", l.atomics[1] + 8, l.atomics[1], l.atomics[1] + 8},
        {"atomic list looping", l.atomics[2] + 4, l.atomics[0], l.atomics[0]},
        {"atomic list cut", l.atomics[2] + 4, 0, 0},
        {"clump's last link wrong", l.clump + 28, l.atomics[0], l.clump + 28},
        {"atomic on a frame outside the tree", l.atomics[0] + 12, l.clump, l.atomics[0] + 12},
        {"geometry of another kind", l.atomics[0] + 16, l.atomics[1], l.atomics[1]},
        {"geometry record running off the end", l.atomics[0] + 16, total - 12, total - 12},
        {"material count past the image", l.geometries[0] + 8, 0x40000000u, l.materials[0]},
        {"skin matrix count past the image", skinAt, 0x40000000u, skinAt},
        {"layout block past the image", l.nativeAt[1] + 68, 0x7FFFFFF0u, l.nativeAt[1] + 72},
        {"palette block past the image", l.nativeAt[1] + 76, total, l.nativeAt[1] + 80},
        {"skin block without a place", l.nativeAt[0] + 84, 16, l.nativeAt[0] + 88},
        {"hierarchy with a negative node count", l.hierarchies[0] + 4, 0x80000000u, l.hierarchies[0] + 4},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so exactly one word is wrong at a time.
        std::vector<uint8_t> bad = good;
        SetImageWord(bad, c.word, c.value);
        ModelClumpRead read;
        std::string error;
        uint32_t at = 0;
        // Rejected and not EmptyList: a list node with a null clump is damage, while a list with
        // no nodes is fine.
        EXPECT_EQ(ReadModelBytes(bad, read, error, at), ModelReadResult::Rejected) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        if (c.errorAt) {
            EXPECT_EQ(at, c.errorAt) << c.what << ": " << error;
        }
        // Holds even where the fault lies in a geometry, reached after frames have been read, so a
        // caller never gets half a clump.
        EXPECT_TRUE(read.frames.empty() && read.atomics.empty() && read.geometries.empty()) << c.what;
    }
}
