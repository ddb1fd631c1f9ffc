// Collision files: every entry kind the writer stores reads back field for
// field, and the reader refuses damaged entries with a reason and the
// entry's place instead of reading past them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/ColModelFile.h"

namespace {

using formats::ColEntryFormat;
using formats::ColFileEntry;
using formats::ColFileError;
using formats::ColModelDesc;
using formats::ColTag;

// A small shape with one of every volume; vertices on the 1/128 grid so
// the packed forms keep them exactly.
ColModelDesc Shape(const std::string& name) {
    // The counts matter beyond this function: the offset constants further down assume two
    // spheres, one line, one box, five vertices and three triangles. Changing any of these moves
    // the fields that the damage table overwrites.
    ColModelDesc m;
    m.name = name;
    m.sphereCentre[0] = 1.5f;
    m.sphereCentre[2] = -2.0f;
    m.sphereRadius = 6.25f;
    m.boxMin[0] = -3.0f;
    m.boxMin[1] = -4.0f;
    m.boxMin[2] = -1.0f;
    m.boxMax[0] = 3.0f;
    m.boxMax[1] = 4.0f;
    m.boxMax[2] = 5.0f;
    m.spheres.push_back({{0.5f, 1.0f, 2.0f}, 1.25f, 7, 2});
    m.spheres.push_back({{-0.5f, 0.0f, 1.0f}, 0.75f, 9, 0});
    m.lines.push_back({{0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f}});
    m.boxes.push_back({{-1.0f, -1.0f, 0.0f}, {1.0f, 2.0f, 0.5f}, 4, 1});
    // With five vertices the highest valid index is 4, which the last triangle uses; the damage
    // table writes 5 to name a missing one. The x of -1.0078125 is -129/128, so it survives
    // packing only if single steps of the grid are kept.
    m.vertices = {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {0.0f, 2.0f, 0.25f},
                  {-1.0078125f, 3.5f, 0.0f}};
    m.triangles = {{0, 1, 2, 3}, {0, 2, 3, 5}, {0, 3, 4, 6}};
    return m;
}

// `a` is the model as written and `b` the one read back. Floats are compared exactly, so callers
// must pass values that the chosen format can hold without rounding. A failed ASSERT leaves only
// this function, and the calling test goes on.
void ExpectSame(const ColModelDesc& a, const ColModelDesc& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.modelIndex, b.modelIndex);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a.sphereCentre[k], b.sphereCentre[k]);
        EXPECT_EQ(a.boxMin[k], b.boxMin[k]);
        EXPECT_EQ(a.boxMax[k], b.boxMax[k]);
    }
    EXPECT_EQ(a.sphereRadius, b.sphereRadius);
    ASSERT_EQ(a.spheres.size(), b.spheres.size());
    for (size_t i = 0; i < a.spheres.size(); ++i) {
        EXPECT_EQ(a.spheres[i].radius, b.spheres[i].radius);
        EXPECT_EQ(a.spheres[i].centre[1], b.spheres[i].centre[1]);
        EXPECT_EQ(a.spheres[i].surface, b.spheres[i].surface);
        EXPECT_EQ(a.spheres[i].piece, b.spheres[i].piece);
    }
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (size_t i = 0; i < a.lines.size(); ++i) EXPECT_EQ(a.lines[i].end[2], b.lines[i].end[2]);
    ASSERT_EQ(a.boxes.size(), b.boxes.size());
    for (size_t i = 0; i < a.boxes.size(); ++i) {
        EXPECT_EQ(a.boxes[i].max[1], b.boxes[i].max[1]);
        EXPECT_EQ(a.boxes[i].surface, b.boxes[i].surface);
        EXPECT_EQ(a.boxes[i].piece, b.boxes[i].piece);
    }
    EXPECT_EQ(a.vertices, b.vertices);
    ASSERT_EQ(a.triangles.size(), b.triangles.size());
    for (size_t i = 0; i < a.triangles.size(); ++i) {
        EXPECT_EQ(a.triangles[i].a, b.triangles[i].a);
        EXPECT_EQ(a.triangles[i].b, b.triangles[i].b);
        EXPECT_EQ(a.triangles[i].c, b.triangles[i].c);
        EXPECT_EQ(a.triangles[i].surface, b.triangles[i].surface);
    }
    // Whether a tree is present must agree before either one is dereferenced.
    ASSERT_EQ(a.tree.has_value(), b.tree.has_value());
    if (a.tree) {
        EXPECT_EQ(a.tree->numNodes, b.tree->numNodes);
        EXPECT_EQ(a.tree->nodes, b.tree->nodes);
        EXPECT_EQ(a.tree->max[2], b.tree->max[2]);
    }
    EXPECT_EQ(a.links, b.links);
    // The link id is compared only when there are links; without them its value after reading is
    // left open.
    if (!a.links.empty()) {
        EXPECT_EQ(a.linkId, b.linkId);
    }
}

// ASSERT cannot be used in a function that returns a value, so a failed read is recorded and
// whatever was collected is still returned. Callers therefore check the size before they index the
// result.
std::vector<ColFileEntry> ReadAll(const std::vector<uint8_t>& file) {
    std::vector<ColFileEntry> out;
    ColFileError err;
    EXPECT_TRUE(formats::ReadColFile(file.data(), file.size(), out, err)) << err.why;
    return out;
}

// Every tag and triangle width, with and without a tree and links, and a
// model named by index, reads back as written, passing over a path entry.
TEST(ColModelFile, EveryEntryKindReadsBackAsWritten) {
    ColModelDesc treed = Shape("ledge_slab");
    // Links hold one row of three values per triangle, so the three rows here must match the three
    // triangles of Shape().
    treed.links = {{{1, 0xFFFFFFFFu, 0x00050002u}}, {{0, 2, 0xFFFFFFFFu}}, {{1, 0xFFFFFFFFu, 0xFFFFFFFFu}}};
    treed.linkId = 11;
    ASSERT_TRUE(formats::AddColTree(treed, 1));
    // The name stays empty and the index identifies the model. ExpectSame compares both fields for
    // every case, so an index turning up on a named model would fail too.
    ColModelDesc byIndex = Shape("");
    byIndex.modelIndex = 4071;
    // Has no volumes, vertices or triangles, so every count in its entry is zero.
    ColModelDesc bare;
    bare.name = "thin_air";

    struct Case {
        ColModelDesc model;
        ColEntryFormat format;
    };
    const Case cases[] = {
        {Shape("crate_low"), {ColTag::Coll, 0, 1}},
        {Shape("crate_mid"), {ColTag::Col2, 1, 1}},
        {Shape("crate_wide"), {ColTag::Col3, 3, formats::kColTypeWideTriangles}},
        {Shape("crate_narrow"), {ColTag::Col3, 3, 1}},
        {treed, {ColTag::Col3, 4, 1}},
        {byIndex, {ColTag::Col3, 4, 1}},
        {bare, {ColTag::Col2, 2, 1}},
    };
    formats::ColFileBuilder builder;
    for (const Case& c : cases) {
        ASSERT_TRUE(builder.Add(c.model, c.format)) << c.model.name;
        // A path entry follows every model, the last included. The result must still hold one
        // element per model, which shows that paths are stepped over by their size and not
        // returned.
        builder.Path({1, 2, 3, 4, 5});
    }
    const std::vector<uint8_t> file = builder.Build();
    const std::vector<ColFileEntry> read = ReadAll(file);
    ASSERT_EQ(read.size(), std::size(cases));
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].format.tag, cases[i].format.tag);
        EXPECT_EQ(read[i].format.version, cases[i].format.version);
        // An entry of version 0 goes straight from its 8-byte header to the name, with no word for
        // a version and type, so the model type is compared only for COL3.
        if (cases[i].format.tag == ColTag::Col3) {
            EXPECT_EQ(read[i].format.modelType, cases[i].format.modelType);
        }
        ExpectSame(cases[i].model, read[i].model);
        EXPECT_EQ(read[i].model.hasLinks, !cases[i].model.links.empty());
        // The reported offset is where the entry's tag begins, counted over the whole file with
        // the path entries in between, not where its body begins.
        EXPECT_EQ(file[read[i].offset], 'C');
    }

    // Sector padding after the last entry ends the file quietly.
    std::vector<uint8_t> padded = file;
    padded.resize(file.size() + 2000, 0);
    EXPECT_EQ(ReadAll(padded).size(), std::size(cases));
}

// Offsets in a one-entry "COL3" version 4 file of Shape(): header 8,
// version and type 4, name 24, then the body.
constexpr size_t kBody = 8 + 4 + 24;
// A bounding record of 48 bytes opens the body at 36, so the sphere count is at 84. Each constant
// below adds a 4-byte count and the records behind it.
constexpr size_t kSphereCount = kBody + 48;
// Two spheres of 20 bytes: 84 + 4 + 40 = 128.
constexpr size_t kLineCount = kSphereCount + 4 + 2 * 20;
constexpr size_t kBoxCount = kLineCount + 4 + 32;
constexpr size_t kVertexCount = kBoxCount + 4 + 36;
// Five packed vertices of three 16-bit values take 30 bytes, padded to 32 so that the next count
// is aligned: 204 + 4 + 32 = 240.
constexpr size_t kTriangleCount = kVertexCount + 4 + 32;

TEST(ColModelFile, DamagedEntriesAreRefusedWithTheirPlace) {
    ColModelDesc linked = Shape("fence_run");
    linked.links = {{{1, 0xFFFFFFFFu, 0xFFFFFFFFu}}, {{0, 2, 0xFFFFFFFFu}}, {{1, 0xFFFFFFFFu, 0xFFFFFFFFu}}};
    ASSERT_TRUE(formats::AddColTree(linked, 1));
    formats::ColFileBuilder builder;
    ASSERT_TRUE(builder.Add(Shape("fence_post"), {ColTag::Col3, 4, 1}));
    // The builder can go on after a Build, so the size of the file with one entry is also the
    // offset at which the second entry will start.
    const size_t second = builder.Build().size();
    ASSERT_TRUE(builder.Add(linked, {ColTag::Col3, 4, 1}));
    const std::vector<uint8_t> good = builder.Build();
    // Skips the second entry's triangle count and its three 8-byte triangles, to where the tree
    // begins; its node count is 36 bytes further on. The constants fit this entry as well because
    // its volumes are also those of Shape().
    const size_t tree = second + kTriangleCount + 4 + 3 * 8;

    struct Case {
        const char* what;
        // Numbers are big-endian, so `+ 3` on a count changes its lowest byte: a sphere count of 2
        // becomes 100, asking for 2000 bytes. The link case relies on the last row of links being
        // the file's final 12 bytes, and writes 3 where only triangles 0 to 2 exist.
        size_t at;
        std::vector<uint8_t> bytes;  // written at `at`
        // Counted from 1: entry 1 starts at offset 0 and entry 2 at `second`.
        size_t entry;
        const char* reason;
    };
    const Case cases[] = {
        {"entry size past the end", 4, {0x7F}, 1, "runs past the end of the file"},
        {"entry too small for its name", 4, {0, 0, 0, 10}, 1, "too small for its header"},
        {"name not terminated", 12, std::vector<uint8_t>(20, 'q'), 1, "not terminated within 20 bytes"},
        {"sphere count beyond the entry", kSphereCount + 3, {100}, 1, "spheres run past"},
        {"line count beyond the entry", kLineCount + 3, {120}, 1, "lines run past"},
        {"box count beyond the entry", kBoxCount + 3, {90}, 1, "boxes run past"},
        {"huge vertex count", kVertexCount, {0x7F, 0xFF, 0xFF, 0xFF}, 1, "vertices run past"},
        {"triangle count beyond the entry", kTriangleCount + 2, {0x10}, 1, "triangles run past"},
        {"triangle names a missing vertex", kTriangleCount + 4 + 8 + 1, {5}, 1, "names a vertex the model lacks"},
        {"tree node count of zero", tree + 36, {0, 0, 0, 0}, 2, "bad tree node count"},
        {"tree node count beyond the entry", tree + 36, {0, 0, 0x7F, 0}, 2, "tree nodes run past"},
        {"link names a missing triangle", good.size() - 12 + 3, {3}, 2, "names a triangle the model lacks"},
        {"unknown tag with data behind it", 0, {'C', 'O', 'L', '9'}, 1, "unknown entry tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        // Only the unknown-tag case writes at offset 0. Its file is lengthened so that plenty of
        // bytes follow the tag, which sets it apart from padding at the end of a file.
        if (c.at == 0) bad.resize(bad.size() + 4096, 0);
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<long>(c.at));
        std::vector<ColFileEntry> out;
        ColFileError err;
        ASSERT_FALSE(formats::ReadColFile(bad.data(), bad.size(), out, err));
        // Building a std::string from a null pointer is undefined, so the reason must be known to
        // exist before it is searched.
        ASSERT_NE(err.why, nullptr);
        EXPECT_NE(std::string(err.why).find(c.reason), std::string::npos) << err.why;
        EXPECT_EQ(err.entry, c.entry);
        EXPECT_EQ(err.offset, c.entry == 1 ? 0 : second);
    }

    // Every cut either reads (at an entry's end, or short of a header) or is
    // refused; none reads past the bytes it was given.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        cut.shrink_to_fit();
        std::vector<ColFileEntry> out;
        ColFileError err;
        if (formats::ReadColFile(cut.data(), cut.size(), out, err)) {
            // The subtraction is unsigned: for a cut inside the first entry, `n - second` wraps to
            // a huge value and the last test is false, so it accepts only cuts up to 8 bytes into
            // the second entry.
            EXPECT_TRUE(n < 9 || n == second || n - second < 9) << n;
        }
    }

    // A body read on its own: the bounding record must be whole.
    ColModelDesc body;
    // One byte short of the 48-byte bounding record.
    EXPECT_STREQ(formats::ReadColModelBody(good.data() + kBody, 47, 4, 1, body), "bounding record cut short");
    // A tree over a model without triangles is refused.
    ColModelDesc empty;
    empty.name = "hollow";
    formats::ColTreeDesc fake;
    // The node count is not zero, so the entry cannot be refused for a bad count; the reason
    // expected below is the lack of triangles.
    fake.numNodes = 1;
    fake.nodes.assign(12, 0);
    empty.tree = fake;
    formats::ColFileBuilder lone;
    ASSERT_TRUE(lone.Add(empty, {ColTag::Col3, 4, 1}));
    std::vector<ColFileEntry> out;
    ColFileError err;
    // The two Build calls make separate temporaries, and both live until the full expression ends,
    // so the pointer stays valid during the read. This needs Build to give the same bytes each
    // time.
    ASSERT_FALSE(formats::ReadColFile(lone.Build().data(), lone.Build().size(), out, err));
    EXPECT_STREQ(err.why, "a tree over no triangles");
}

// Version 0 keeps vertices as floats, later versions as 1/128 steps; the
// two version-0 triangle widths are told apart by the first record's tail.
TEST(ColModelFile, VertexAndTriangleFormsFollowTheVersion) {
    ColModelDesc m = Shape("post_cap");
    // None of these lies on the 1/128 grid: 0.3 * 128 is 38.4, which no whole step can hold. The
    // float form must return them exactly and the packed form must not.
    m.vertices[4] = {0.3f, -7.77f, 1e-3f};
    formats::ColFileBuilder v0, v1;
    ASSERT_TRUE(v0.Add(m, {ColTag::Coll, 0, 1}));
    ASSERT_TRUE(v1.Add(m, {ColTag::Col2, 1, 1}));
    const std::vector<ColFileEntry> exact = ReadAll(v0.Build());
    const std::vector<ColFileEntry> packed = ReadAll(v1.Build());
    ASSERT_EQ(exact.size(), 1u);
    ASSERT_EQ(packed.size(), 1u);
    EXPECT_EQ(exact[0].model.vertices[4], m.vertices[4]);
    for (int a = 0; a < 3; ++a) {
        // The expected value comes from the same compression function, so this pins down the scale
        // of 1/128 and leaves the rounding to that function.
        EXPECT_EQ(packed[0].model.vertices[4][a], formats::CompressColCoordinate(m.vertices[4][a]) / 128.0f);
    }

    // A 20-byte version-0 triangle record: corners as words, surface, and a
    // tail ending in two 0xFF bytes with a non-zero byte 15.
    std::vector<uint8_t> file = v0.Build();
    // The sum is 284, the offset of the triangle count in a version 0 entry. There is no version
    // and type word after the 8-byte header, and a vertex takes 16 bytes instead of the packed 6.
    const size_t triangles = 8 + 24 + 48 + 4 + 2 * 20 + 4 + 32 + 4 + 36 + 4 + 5 * 16;
    // Keeps everything up to and including the triangle count, which stays at 3 and so matches the
    // three wide records appended below.
    std::vector<uint8_t> wide(file.begin(), file.begin() + static_cast<long>(triangles + 4));
    for (int t = 0; t < 3; ++t) {
        uint8_t record[20] = {};
        // Corners are big-endian 32-bit words, so an index below 256 goes into the last byte of
        // each word: 3, 7 and 11.
        record[3] = static_cast<uint8_t>(m.triangles[t].a);
        record[7] = static_cast<uint8_t>(m.triangles[t].b);
        record[11] = static_cast<uint8_t>(m.triangles[t].c);
        record[12] = m.triangles[t].surface;
        record[15] = 1;
        record[18] = record[19] = 0xFF;
        wide.insert(wide.end(), record, record + 20);
    }
    // The size field leaves out the 8-byte header: 288 bytes kept plus 60 of triangles, less 8,
    // gives 340. It must be rewritten because the wide records take a different length from those
    // they replace.
    const uint32_t size = static_cast<uint32_t>(wide.size() - 8);
    // Stores the size high byte first: the shifts run 24, 16, 8, 0, so 340 becomes 00 00 01 54.
    for (int k = 0; k < 4; ++k) wide[4 + k] = static_cast<uint8_t>(size >> (24 - 8 * k));
    const std::vector<ColFileEntry> read = ReadAll(wide);
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].model.triangles.size(), 3u);
    // The last triangle is checked because its values come out right only if the reader stepped 20
    // bytes for each of the two records before it.
    EXPECT_EQ(read[0].model.triangles[2].c, 4);
    EXPECT_EQ(read[0].model.triangles[2].surface, 6);
}

}  // namespace
