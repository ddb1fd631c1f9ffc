/*
 * Builds collision files in memory from ColModelDesc values, loads them through CColStore or
 * CFileLoader, and compares the resulting models with what was described. Shape supplies a common
 * model and File encodes it in a chosen format. Model registers a name in CModelInfo, which has to
 * come before a load because entries are attached to models already registered, and Col fetches
 * what the load attached. CModelInfo is global and is reset around each test, while the fixture
 * leaves the slots of CColStore alone. Later tests damage good bytes and expect refusal, then
 * query a loaded tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/collision/AABBTree.h"
#include "game/collision/ColModel.h"
#include "game/world/ColStore.h"
#include "game/world/FileLoader.h"
#include "game/world/TempColModels.h"
#include "formats/ByteWriter.h"
#include "formats/ColModelFile.h"
#include "writers/formats/SampleCollision.h"
#include "support/Captured.h"

namespace {

using formats::ColEntryFormat;
using formats::ColModelDesc;
using formats::ColTag;

// Marks the start of a tree section. The corruption test searches the good bytes for it, so the
// tree offsets follow the writer's output instead of being added up by hand.
constexpr uint8_t kTreeTag[4] = {0x33, 0xCB, 0x5D, 0xEF};

// A model with a bit of everything: two spheres, a line, a box, five
// vertices and two triangles.
ColModelDesc Shape(const std::string& name, int32_t index = 0) {
    ColModelDesc d;
    d.name = name;
    // Index 0 names no model, so with the default the loader has to match the entry by name.
    d.modelIndex = index;
    d.sphereCentre[2] = 1.0f;
    d.sphereRadius = 4.0f;
    d.boxMin[0] = -2.0f;
    d.boxMax[0] = 2.0f;
    d.spheres = {{{0.0f, 0.0f, 1.0f}, 0.5f, 38, 2}, {{0.0f, 1.0f, 1.0f}, 0.25f, 39, 0}};
    d.lines = {{{0, 0, 0}, {0, 0, 3}}};
    d.boxes = {{{-1, -1, 0}, {1, 1, 2}, 14, 1}};
    // Vertex 3 is exact in steps of 1/128, so it survives compression and can be compared as
    // integers: -2.5 * 128 = -320, 3 * 128 = 384 and 0.25 * 128 = 32.
    d.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-2.5f, 3.0f, 0.25f}, {1.5f, 1.5f, 0.5f}};
    d.triangles = {{0, 1, 2, 7}, {2, 3, 4, 9}};
    return d;
}

std::vector<uint8_t> File(const std::vector<std::pair<ColModelDesc, ColEntryFormat>>& entries) {
    formats::ColFileBuilder b;
    // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot be used in a
    // function that returns one. A refused model is reported, but Build still runs.
    for (const auto& [model, format] : entries) EXPECT_TRUE(b.Add(model, format));
    return b.Build();
}

// Gives each test a freshly initialised model registry. Tests register through Model rather than
// CModelInfo directly, so that TearDown knows which indices to visit.
class CollisionFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CPools::Initialise(); }
    // Names are found by scanning each slot's model range, as after loading.
    void SetUp() override {
        CModelInfo::Initialise();
        CModelInfo::DropIndex();
    }
    // The descriptions delete the collision models they own.
    void TearDown() override {
        // A collision model held by the registry itself, like the one set for model 610 in the
        // reload test, belongs to no description and is deleted here. It is detached first so the
        // registry does not keep a pointer to freed memory, and the loop runs before Initialise
        // because it still needs the registry's entries.
        for (int index : m_indices) {
            if (CColModel* kept = CModelInfo::GetColModelAsModelInfo(index)) {
                CModelInfo::RemoveColModelAsModelInfo(index);
                delete kept;
            }
        }
        CModelInfo::Initialise();
    }
    CBaseModelInfo* Model(int index, const char* name) {
        m_indices.push_back(index);
        return CModelInfo::AddSimpleModel(index, name);
    }
    // The index must already be registered, as the description is used unchecked. A null result
    // means no collision model is attached, which is how tests see that an entry was passed over.
    static CColModel* Col(int index) { return CModelInfo::GetModelInfo(index)->GetColModel(); }

    // Indices registered through Model. TearDown reads the list but does not empty it, so a test
    // that calls TearDown itself must clear it.
    std::vector<int> m_indices;
};

TEST_F(CollisionFile, TriangleRecordsFollowVersionAndModelType) {
    struct Case {
        ColTag tag;
        int32_t version;
        int16_t type;
    };
    // Widths 16 (COLL), 20 (COL2 v1, v2), 12 (COL3 v3 type 3), 8 (the rest).
    const Case cases[] = {{ColTag::Coll, 0, 1}, {ColTag::Col2, 1, 1}, {ColTag::Col2, 2, 3}, {ColTag::Col3, 3, 3},
                          {ColTag::Col3, 3, 1}, {ColTag::Col3, 4, 3}, {ColTag::Col3, 4, 1}};
    // Each case stores the same shape, so one set of expectations holds for all the record
    // layouts.
    for (const Case& c : cases) {
        SCOPED_TRACE("tag " + std::to_string(static_cast<int>(c.tag)) + " v" + std::to_string(c.version) + " t" +
                     std::to_string(c.type));
        Model(2100, "mossgate_wall");
        std::vector<uint8_t> bytes = File({{Shape("mossgate_wall"), {c.tag, c.version, c.type}}});
        const int slot = CColStore::AddColSlot("walls.col");
        ASSERT_TRUE(CColStore::LoadCol(slot, bytes.data(), static_cast<int>(bytes.size())));
        CColModel* m = Col(2100);
        ASSERT_NE(m, nullptr);
        ASSERT_NE(m->m_pColData, nullptr);
        const CColData& d = *m->m_pColData;
        EXPECT_EQ(d.m_numSpheres, 2);
        EXPECT_EQ(d.m_numBoxes, 1);
        EXPECT_EQ(d.m_numLines, 0);  // lines are passed over
        EXPECT_EQ(d.m_pLines, nullptr);
        EXPECT_EQ(d.m_numVertices, 5);
        ASSERT_EQ(d.m_numTriangles, 2);
        // The second triangle is checked because it starts one record width in. Read with the
        // wrong width, corners 2, 3, 4 and surface 9 would not come out.
        EXPECT_EQ(d.m_pTriangles[1].m_a, 2);
        EXPECT_EQ(d.m_pTriangles[1].m_b, 3);
        EXPECT_EQ(d.m_pTriangles[1].m_c, 4);
        EXPECT_EQ(d.m_pTriangles[1].m_surface, 9);
        EXPECT_EQ(d.m_pTriangles[1].m_flag, 1);
        // Stored vertices, compressed on load for version 0.
        EXPECT_EQ(d.m_pVertices[3].x, -320);
        EXPECT_EQ(d.m_pVertices[3].y, 384);
        EXPECT_EQ(d.m_pVertices[3].z, 32);
        EXPECT_EQ(d.m_pSpheres[0].m_data.m_surface, 38);
        EXPECT_EQ(d.m_pSpheres[0].m_data.m_piece, 2);
        EXPECT_FLOAT_EQ(d.m_pSpheres[1].GetRadius(), 0.25f);
        EXPECT_EQ(d.m_pBoxes[0].m_data.m_surface, 14);
        EXPECT_FLOAT_EQ(d.m_pBoxes[0].m_max.z, 2.0f);
        EXPECT_FLOAT_EQ(m->m_boundingSphere.GetRadius(), 4.0f);
        EXPECT_FLOAT_EQ(m->m_boundingBox.m_min.x, -2.0f);
        EXPECT_EQ(m->m_hasVolumes, 1);
        // Each round registers model 2100 again, so the registry is reset by hand. The list is
        // cleared afterwards because TearDown walks it, and the framework calls TearDown once more
        // when the test ends.
        TearDown();
        m_indices.clear();
    }
}

// Version 0 bodies whose first triangle ends in 0xFF 0xFF (and a non-zero
// byte 15) use 20-byte triangles throughout.
TEST_F(CollisionFile, VersionZeroWideTrianglesAreRecognised) {
    for (bool wide : {false, true}) {
        formats::ByteWriter w;
        // Stands in for the 48-byte bounding record that opens a body. LoadCollisionModel is given
        // the body alone, without tag, size or name.
        w.zeros(48);
        w.u32(0);  // spheres
        w.u32(0);  // lines
        w.u32(0);  // boxes
        w.s32(3);
        for (int v = 0; v < 3; ++v) {
            // Vertices take four floats each here, the last one zero. Only x varies, so vertex 2
            // has x = 2.0 and is expected as 2 * 128 = 256.
            w.f32(static_cast<float>(v));
            w.f32(0.0f);
            w.f32(0.0f);
            w.f32(0.0f);
        }
        w.u32(2);
        for (uint32_t t = 0; t < 2; ++t) {
            // Triangle 0 is (0, 1, 2) with surface 30 and triangle 1 is (0, 2, 1) with surface 31,
            // so the two cannot be mistaken for each other. Twelve bytes of corners and one of
            // surface are then filled up to 16 or 20.
            w.u32(0);
            w.u32(1 + t);
            w.u32(2 - t);
            w.u8(static_cast<uint8_t>(30 + t));
            if (wide) {
                w.u8(0);
                w.u8(0);
                w.u8(5);  // byte 15
                w.u8(0);
                w.u8(0);
                // These are bytes 18 and 19. In the narrow form the same offsets fall inside the
                // first corner of triangle 1, which is 0, and byte 15 is 0 too, so the two forms
                // can be told apart. Stepping by 16 through wide data would read 0, 0, 0xFF, 0xFF
                // as that corner.
                w.u8(0xFF);
                w.u8(0xFF);
            } else {
                w.zeros(3);
            }
        }
        CColModel model;
        const char* why = nullptr;
        ASSERT_TRUE(CFileLoader::LoadCollisionModel(w.data().data(), model, static_cast<int>(w.size()), 0,
                                                    COLMODEL_DEFAULT, &why))
            << why;
        ASSERT_EQ(model.m_pColData->m_numTriangles, 2);
        EXPECT_EQ(model.m_pColData->m_pTriangles[1].m_b, 2);
        EXPECT_EQ(model.m_pColData->m_pTriangles[1].m_c, 1);
        EXPECT_EQ(model.m_pColData->m_pTriangles[1].m_surface, 31);
        EXPECT_EQ(model.m_pColData->m_pVertices[2].x, 256);
    }
}

TEST_F(CollisionFile, LinesOnlyModelHasNoVolumesAndShortBuffersAreDone) {
    ColModelDesc d;
    d.lines = {{{0, 0, 0}, {1, 1, 1}}, {{0, 0, 0}, {2, 2, 2}}};
    formats::ByteWriter body;
    ASSERT_TRUE(formats::WriteColModelBody(body, d, {ColTag::Col3, 4, 1}));
    CColModel model;
    ASSERT_TRUE(CFileLoader::LoadCollisionModel(body.data().data(), model, static_cast<int>(body.size()), 4,
                                                COLMODEL_DEFAULT));
    // Both lines were passed over on load and the description holds nothing else, so no volumes
    // remain.
    EXPECT_EQ(model.m_hasVolumes, 0);
    EXPECT_FALSE(model.HasCollisionData());
    // The count is read through m_pColData, so the load has to leave a data object in place even
    // though HasCollisionData is false.
    EXPECT_EQ(model.m_pColData->m_numLines, 0);

    // Eight bytes are not an entry: nothing to walk, and that is success.
    uint8_t eight[8] = {'C', 'O', 'L', '3', 0, 0, 0, 200};
    // The last byte of the buffer claims a size of 200. Success therefore shows that the walk ends
    // on the buffer length before that size is believed.
    const int slot = CColStore::AddColSlot("tiny.col");
    EXPECT_TRUE(CFileLoader::LoadCollisionFileFirstTime(eight, 8, static_cast<unsigned short>(slot)));
}

TEST_F(CollisionFile, FirstLoadChoosesSlotAndRecordsModelRange) {
    Model(499, "kept_bench");
    Model(500, "field_fence");
    Model(720, "far_shed");
    formats::ColFileBuilder b;
    ASSERT_TRUE(b.Add(Shape("", 499)));   // by index
    // Puts a path block between two model entries. The loader has to step over it to reach the
    // entry for model 500.
    b.Path({1, 2, 3, 4, 5});
    ASSERT_TRUE(b.Add(Shape("FIELD_FENCE")));  // by name, any case
    ASSERT_TRUE(b.Add(Shape("not_a_model")));  // passed over
    ASSERT_TRUE(b.Add(Shape("", 0)));          // index 0 names none
    std::vector<uint8_t> bytes = b.Build();
    const int slot = CColStore::AddColSlot("bench.col");
    ASSERT_TRUE(CColStore::LoadCol(slot, bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_TRUE(CColStore::IsLoaded(slot));
    // The range covers just the models that were matched, 499 and 500. Model 720 is registered but
    // has no entry in this file, so it does not widen the range.
    EXPECT_EQ(CColStore::GetFirstModel(slot), 499);
    EXPECT_EQ(CColStore::GetLastModel(slot), 500);
    EXPECT_TRUE(CColStore::GetPreloadRequired(slot));
    ASSERT_NE(Col(499), nullptr);
    EXPECT_EQ(Col(499)->m_colSlot, 0);  // below 500: the generic slot
    ASSERT_NE(Col(500), nullptr);
    EXPECT_EQ(Col(500)->m_colSlot, slot);
    EXPECT_TRUE(CModelInfo::GetModelInfo(500)->m_bOwnsColModel);
    EXPECT_EQ(Col(720), nullptr);

    // Without a model below 500 the slot needs no preload.
    std::vector<uint8_t> far = File({{Shape("far_shed"), {}}});
    const int other = CColStore::AddColSlot("shed.col");
    ASSERT_TRUE(CColStore::LoadCol(other, far.data(), static_cast<int>(far.size())));
    EXPECT_FALSE(CColStore::GetPreloadRequired(other));
    EXPECT_EQ(Col(720)->m_colSlot, other);
}

TEST_F(CollisionFile, ReloadRefillsTheSlotsOwnModels) {
    Model(600, "quarry_rock");
    Model(601, "quarry_gate");
    Model(650, "elsewhere");
    const int slot = CColStore::AddColSlot("quarry.col");
    std::vector<uint8_t> first = File({{Shape("quarry_rock"), {}}, {Shape("quarry_gate"), {}}});
    ASSERT_TRUE(CColStore::LoadCol(slot, first.data(), static_cast<int>(first.size())));
    CColModel* rock = Col(600);
    CColModel* gate = Col(601);
    ASSERT_NE(rock, nullptr);

    // The gate moves to another slot; the volumes of the slot are dropped.
    gate->m_colSlot = static_cast<int16_t>(slot + 1);
    // Volumes are dropped before the slot is removed, so whatever rock holds after the next load
    // must have come from the second file.
    rock->RemoveCollisionVolumes();
    CColStore::RemoveCol(slot);

    ColModelDesc changed = Shape("quarry_rock");
    changed.sphereRadius = 9.0f;
    changed.spheres.resize(1);
    ColModelDesc gateAgain = Shape("quarry_gate");
    // With no spheres in the new entry, a gate that was wrongly refilled would show 0 spheres
    // instead of the 2 from the first file.
    gateAgain.spheres.clear();
    // Outside the slot's model range: not found on a reload.
    std::vector<uint8_t> second = File({{changed, {}}, {gateAgain, {}}, {Shape("elsewhere"), {}}});
    ASSERT_TRUE(CColStore::LoadCol(slot, second.data(), static_cast<int>(second.size())));
    EXPECT_TRUE(CColStore::IsLoaded(slot));
    EXPECT_EQ(Col(600), rock);  // the same model, refilled
    ASSERT_NE(rock->m_pColData, nullptr);
    EXPECT_EQ(rock->m_pColData->m_numSpheres, 1);
    EXPECT_FLOAT_EQ(rock->m_boundingSphere.GetRadius(), 9.0f);
    EXPECT_EQ(gate->m_pColData->m_numSpheres, 2);  // another slot's: untouched
    EXPECT_EQ(Col(650), nullptr);
    gate->m_colSlot = static_cast<int16_t>(slot);

    // A description without a model of its own: the registry's model is
    // read into, else a new one is made for the slot.
    Model(610, "quarry_cart");
    Model(611, "quarry_hut");
    // The first load left the slot's range at 600 to 601. Including 611 stretches it over 610 as
    // well, so both new names can be found on the reload.
    CColStore::IncludeModelIndex(slot, 611);
    CColModel* kept = new CColModel;
    ASSERT_NE(kept, nullptr);
    // The registry now holds the model and TearDown deletes it. The load must fill this object and
    // leave the description of 610 without one.
    CModelInfo::SetColModelAsModelInfo(610, kept);
    // This box is a shared static object, so the loader must replace it with a new model and not
    // read file data into it.
    CModelInfo::GetModelInfo(611)->SetColModel(CTempColModels::ms_colModelBBox, false);
    std::vector<uint8_t> third = File({{Shape("quarry_cart"), {}}, {Shape("quarry_hut"), {}}});
    ASSERT_TRUE(CColStore::LoadCol(slot, third.data(), static_cast<int>(third.size())));
    EXPECT_TRUE(kept->HasCollisionData());
    EXPECT_EQ(Col(610), nullptr);
    ASSERT_NE(Col(611), &CTempColModels::ms_colModelBBox);
    EXPECT_EQ(Col(611)->m_colSlot, slot);
    EXPECT_TRUE(Col(611)->HasCollisionData());
}

TEST_F(CollisionFile, LinkRecordsMakeAWalkableModel) {
    Model(900, "plank_path");
    ColModelDesc d = Shape("plank_path");
    d.linkId = 7;
    // 0xFFFFFFFF means no neighbour. The third link of triangle 0 has a non-zero upper half and
    // must be kept as stored, not checked against this model's two triangles.
    d.links = {{{1, 0xFFFFFFFFu, 0x00030004u}}, {{0, 1, 0xFFFFFFFFu}}};
    std::vector<uint8_t> bytes = File({{d, {ColTag::Col3, 4, 1}}});
    const int slot = CColStore::AddColSlot("path.col");
    ASSERT_TRUE(CColStore::LoadCol(slot, bytes.data(), static_cast<int>(bytes.size())));
    CColModel* m = Col(900);
    ASSERT_TRUE(m->IsWalkable());
    EXPECT_EQ(m->m_linkId, 7);
    EXPECT_EQ(m->m_pColData->m_pTriLinks[0].m_links[2], 0x00030004u);  // another model's triangle
    // GetLinkIdx gives the position of a link, not its value: triangle 1 holds {0, 1, none}, so
    // the value 1 is found at position 1.
    EXPECT_EQ(m->m_pColData->m_pTriLinks[1].GetLinkIdx(1), 1);
}

// Each corruption of a good file is refused whole, naming the file, and
// leaves the model as the good file left it.
TEST_F(CollisionFile, CorruptFilesAreRefusedWholeWithTheirName) {
    Model(3000, "ridge_post");
    Model(3001, "ridge_rail");
    ColModelDesc post = Shape("ridge_post");
    post.links = {{{1, 0xFFFFFFFFu, 0xFFFFFFFFu}}, {{0, 0xFFFFFFFFu, 0xFFFFFFFFu}}};
    ASSERT_TRUE(formats::AddColTree(post, 1));
    // The plain rail comes first so its offsets are easy to work out. The post comes last, which
    // puts its links, 2 triangles * 3 links * 4 bytes = 24 bytes, at the very end of the file.
    const std::vector<uint8_t> good = File({{Shape("ridge_rail"), {ColTag::Col3, 4, 1}}, {post, {ColTag::Col3, 4, 1}}});
    const int slot = CColStore::AddColSlot("ridge.col");
    ASSERT_TRUE(CColStore::LoadCol(slot, const_cast<uint8_t*>(good.data()), static_cast<int>(good.size())));
    CColModel* rail = Col(3001);
    // Rail is entry 1, while several cases damage entry 2. Its data pointer staying the same shows
    // that nothing is applied before the whole file has passed.
    const CColData* railData = rail->m_pColData;

    // Offsets within the first entry: header 8, version and type 4, name 24,
    // then the body: bounding record 48, sphere count at 84.
    const size_t body = 8 + 4 + 24;
    const size_t sphereCount = body + 48;
    // Adds the sphere count and two spheres of 20 bytes, the line count and one line of 32, then
    // the box count and one box of 36: 84 + 4 + 40 + 4 + 32 + 4 + 36 = 204.
    const size_t vertexCount = sphereCount + 4 + 2 * 20 + 4 + 32 + 4 + 36;
    // Five vertices of three 16-bit values take 30 bytes, padded to 32, so this is 204 + 4 + 32 =
    // 240. Two 8-byte triangles follow the count and end the entry at 260.
    const size_t triangleCount = vertexCount + 4 + 32;
    // Rail has no tree, so the first match lies in the post's entry. The check below catches a
    // search that found nothing, which would yield the file size.
    const size_t tree = static_cast<size_t>(
        std::search(good.begin(), good.end(), std::begin(kTreeTag), std::end(kTreeTag)) - good.begin());
    ASSERT_LT(tree, good.size());
    // The size is stored high byte first and does not count the 8 bytes of tag and size. Here that
    // gives 8 + 252 = 260, the offset named in the first case's message.
    const size_t firstEntry = 8 + ((size_t{good[4]} << 24) | (size_t{good[5]} << 16) | (size_t{good[6]} << 8) | good[7]);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"truncated mid-entry", [](std::vector<uint8_t>& f) {
             for (int i = 0; i < 30; ++i) f.pop_back();
         }, "entry 2 at byte 260: entry runs past the end"},
        {"entry size past the end", [](std::vector<uint8_t>& f) { f[4] = 0x7F; }, "entry 1 at byte 0: entry runs past the end"},
        {"entry size too small for a name",
         [](std::vector<uint8_t>& f) {
             f[4] = f[5] = f[6] = 0;
             // A size of 10 cannot hold the 4 bytes of version and type plus the 24-byte name
             // record.
             f[7] = 10;
         }, "too small for its header"},
        {"sphere count beyond the entry", [&](std::vector<uint8_t>& f) { f[sphereCount + 3] = 100; }, "spheres run past"},
        {"vertex count beyond the entry", [&](std::vector<uint8_t>& f) { f[vertexCount] = 0x10; }, "vertices run past"},
        {"triangle count beyond the entry", [&](std::vector<uint8_t>& f) { f[triangleCount + 2] = 0x10; }, "triangles run past"},
        {"triangle names a missing vertex", [&](std::vector<uint8_t>& f) { f[triangleCount + 4 + 8 + 1] = 5; }, "names a vertex the model lacks"},
        {"name not terminated", [](std::vector<uint8_t>& f) {
             for (size_t i = 12; i < 32; ++i) f[i] = 'q';
         }, "not terminated"},
        {"link names a missing triangle",
         [&](std::vector<uint8_t>& f) { f[f.size() - 24 + 3] = 2; }, "names a triangle the model lacks"},
        {"tree node count beyond the entry", [&](std::vector<uint8_t>& f) { f[tree + 36] = 0x7F; }, "bad tree node count"},
        {"tree child outside the tree",
         [&](std::vector<uint8_t>& f) { f[tree + 40 + 8] = f[tree + 40 + 9] = 0xFF; }, "bad tree ("},
        {"unknown tag with data behind it",
         [&](std::vector<uint8_t>& f) {
             f[firstEntry] = 'X';
             // The extra 4096 bytes keep the unknown tag well away from the end of the file, where
             // it would be accepted as padding.
             f.resize(f.size() + 4096);
         }, "unknown entry tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so damage does not add up and the message can be
        // tied to one cause.
        std::vector<uint8_t> bad = good;
        c.spoil(bad);
        bool ok = true;
        const std::string message =
            Captured([&] { ok = CColStore::LoadCol(slot, bad.data(), static_cast<int>(bad.size())); });
        EXPECT_FALSE(ok);
        EXPECT_NE(message.find("ridge.col"), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(rail->m_pColData, railData);
    }

    // Every cut of the file is either refused or (cut at the end of an
    // entry, or within the last 8 bytes) read; none overruns.
    for (size_t n = 0; n < good.size(); ++n) {
        // The copy holds exactly n bytes, so an overrun leaves the vector's own storage. At n = 0
        // the loader gets a size of 0. Results are ignored because both outcomes are allowed.
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        Captured([&] { CColStore::LoadCol(slot, cut.data(), static_cast<int>(cut.size())); });
    }

    // An unknown tag near the end is sector padding.
    std::vector<uint8_t> padded = good;
    padded.resize(good.size() + 2040, 0);
    EXPECT_TRUE(CColStore::LoadCol(slot, padded.data(), static_cast<int>(padded.size())));
}

// The sample disc's level collision: every entry kind, and a solid ground
// patch with its tree whose triangles face up and a query finds where they
// lie. The same patch made walkable keeps links joining neighbours through
// the tree's reordering.
TEST_F(CollisionFile, SampleLevelCollisionLoadsWithTreeAndLinks) {
    const char* names[] = {"trafficcone", "street_lamp", "GarbCanA", "hydro", "meadow"};
    for (int i = 0; i < 5; ++i) Model(2000 + i, names[i]);
    std::vector<uint8_t> bytes = formats::BuildSampleCollision().at(0).bytes;
    formats::ColModelDesc walkable = formats::GroundPatch("meadow", 4, 2.0f, true);
    ASSERT_TRUE(formats::AddColTree(walkable, 2));
    formats::ColFileBuilder extra;
    extra.Add(walkable, {formats::ColTag::Col3, 4, 1});
    const std::vector<uint8_t> more = extra.Build();
    // A file is a plain run of entries with no header of its own, so a second built file can be
    // appended to the first.
    bytes.insert(bytes.end(), more.begin(), more.end());
    const int slot = CColStore::AddColSlot(formats::kSampleCollisionFile);
    ASSERT_TRUE(CColStore::LoadCol(slot, bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(Col(2000)->m_pColData->m_numSpheres, 2);
    EXPECT_EQ(Col(2001)->m_pColData->m_numBoxes, 1);
    EXPECT_EQ(Col(2002)->m_pColData->m_numTriangles, 2);
    CColModel* ground = Col(2003);
    ASSERT_FALSE(ground->IsWalkable());
    const CColData& d = *ground->m_pColData;
    // The patch has 4 * 4 cells with two triangles each, which makes 32.
    ASSERT_EQ(d.m_numTriangles, 32);
    ASSERT_NE(d.m_pTree, nullptr);
    for (int t = 0; t < d.m_numTriangles; ++t) {
        CVector a, b, c;
        ground->GetTrianglePoint(a, d.m_pTriangles[t].m_a);
        ground->GetTrianglePoint(b, d.m_pTriangles[t].m_b);
        ground->GetTrianglePoint(c, d.m_pTriangles[t].m_c);
        // The z is positive when the corners run clockwise seen from above: a = (0, 0), b = (0,
        // 1), c = (1, 0) gives 1 * 1 - 0 * 0 = 1.
        EXPECT_GT(CrossProduct(c - a, b - a).z, 0.0f) << "triangle " << t << " faces up";
    }
    const CColData& w = *Col(2004)->m_pColData;
    ASSERT_TRUE(Col(2004)->IsWalkable());
    ASSERT_EQ(w.m_numTriangles, 32);
    // Links within the model still join triangles that share an edge.
    for (int t = 0; t < w.m_numTriangles; ++t) {
        for (int k = 0; k < 3; ++k) {
            const uint32_t other = w.m_pTriLinks[t].m_links[k];
            if (other == 0xFFFFFFFFu) continue;
            // Building the tree reorders triangles, so links have to be renumbered with them. An
            // index left over from the old order would still be below 32 but would usually fail
            // the shared-edge check.
            ASSERT_LT(other, 32u);
            const CColTriangle& a = w.m_pTriangles[t];
            const CColTriangle& b = w.m_pTriangles[other];
            int shared = 0;
            for (int i = 0; i < 3; ++i) {
                // Counts equal vertex indices over all nine pairs. Two mean a common edge, one
                // would be a mere corner and three the same triangle.
                for (int j = 0; j < 3; ++j) shared += a.Vertex(i) == b.Vertex(j);
            }
            EXPECT_EQ(shared, 2) << t << " edge " << k;
            // Links must run both ways, so the neighbour has to hold t among its own three.
            EXPECT_GE(w.m_pTriLinks[other].GetLinkIdx(static_cast<uint32_t>(t)), 0);
        }
    }
    // A small sphere over the cell at (-3, -3) finds that cell's triangles.
    AABBTreeQuery query;
    std::vector<uint16_t> found;
    // The start call already returns the first triangle, so it is stored before NextTriangle is
    // asked for another. kNoTriangle ends the walk and also covers a query that finds nothing.
    for (uint16_t t = d.m_pTree->StartQueryWithSphere(query, CVector(-3.0f, -3.0f, 0.0f), 0.2f, false);
         t != kNoTriangle; t = query.NextTriangle()) {
        found.push_back(t);
    }
    int inCell = 0;
    for (uint16_t t : found) {
        CVector p;
        ground->GetTrianglePoint(p, d.m_pTriangles[t].m_a);
        // The cell spans -4 to -2 on both axes, and its two triangles both start at the patch's
        // corner (-4, -4), which no other cell touches. Exact comparison works because -4 is a
        // whole number of 1/128 steps.
        inCell += p.x == -4.0f && p.y == -4.0f;
    }
    EXPECT_EQ(inCell, 2);
    // The query may return candidates from nearby cells, but returning all 32 would mean the tree
    // had ruled nothing out.
    EXPECT_LT(found.size(), 32u);
}

}  // namespace
