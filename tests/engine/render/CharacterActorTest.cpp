// Actors of the character pipeline: building (draw order, bone counts,
// bind inverses), CPU skinning, the material order across display states
// and the vertex ring's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/RenderHooks.h"
#include "engine/render/character/Actor.h"
#include "formats/CharacterImage.h"
#include "engine/render/device/DMABuffer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/scenegraph/Material.h"
#include "engine/render/scenegraph/WiiGeometry.h"
#include "support/RenderTestSupport.h"
#include "formats/CharacterImage.h"
#include "writers/formats/SampleCharacter.h"

using namespace formats;

namespace {

// Blocks written and read back, kept alive with the records over them.
struct Blocks {
    std::vector<uint8_t> layoutBytes, paletteBytes, skinBytes;
    ACTLayout layout;
    GEOPalette palette;
    SKHeader skin;

    // Without a skin the third check is skipped and the skin record stays as constructed. The &&
    // chain stops at the first block that fails, so the records are usable only when this returns
    // true.
    bool Read(const ChrLayout& l, const ChrPalette& p, const ChrSkin* s) {
        layoutBytes = WriteActorLayout(l);
        paletteBytes = WriteGeoPalette(p);
        if (s) skinBytes = WriteSkinData(*s);
        return ActorLayoutFixup(layout, layoutBytes.data(), uint32_t(layoutBytes.size()), "test") &&
               LoadGeoPaletteFixup(palette, paletteBytes.data(), uint32_t(paletteBytes.size()), "test") &&
               (!s || SKNLoadFixup(skin, skinBytes.data(), uint32_t(skinBytes.size()), "test"));
    }
};

// A palette of n small display objects, each one quad of direct-index
// positions under one material state.
ChrPalette QuadPalette(int n) {
    ChrPalette p;
    for (int i = 0; i < n; ++i) {
        ChrDisplayObject d;
        d.name = "piece" + std::to_string(i);
        d.position.quantise = 0x40;
        d.position.comps = 3;
        d.position.count = 4;
        // Each quad is 0.2 wide with a gap of 0.1 to the next: piece 0 spans x from -0.6 to -0.4,
        // piece 1 from -0.3 to -0.1. DayAndNightColourPairsFollowTheTimeOfDay samples the middle
        // of piece 0 and depends on these numbers.
        const float x0 = -0.6f + 0.3f * float(i), x1 = x0 + 0.2f;
        const float corners[4][2] = {{x0, 0.1f}, {x1, 0.1f}, {x1, -0.1f}, {x0, -0.1f}};
        for (const auto& c : corners) {
            AppendF32(d.position.data, c[0]);
            AppendF32(d.position.data, c[1]);
            AppendF32(d.position.data, 0.0f);
        }
        // The first state describes the vertices and the second draws them. A 2 in the bits from
        // bit 2 up means 8-bit position indices, which is why the draw list below holds one byte
        // per corner.
        ChrDisplayState desc{3, 2u << 2, {}};
        ChrDisplayState draw{1, 0, {}};
        AppendDraw(draw.list, 0x80, 4, {0, 1, 2, 3});
        d.states = {desc, draw};
        p.objects.push_back(d);
    }
    return p;
}

std::vector<ChrBone> Chain(int n) {
    std::vector<ChrBone> bones(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Bone 0 gets parent -1 and so is the root; Chain(3) has the parents -1, 0 and 1.
        bones[size_t(i)].parent = i - 1;
        bones[size_t(i)].id = uint16_t(i);
    }
    return bones;
}

// Three rows of four, with the translation in the last column.
const Mtx kIdentity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

}  // namespace

TEST(CharacterActor, EqualPrioritiesDrawInBoneTableOrder) {
    ChrLayout l;
    // Depth first: 0 (root) with children 1 and 3, 1 with child 2, and 4 a
    // root-level sibling. Bone 2 has no display object.
    l.bones.resize(5);
    // Parent indices, with -1 for a bone at root level.
    const int parents[5] = {-1, 0, 1, 0, -1};
    const uint8_t priorities[5] = {2, 1, 0, 1, 0};
    const int16_t objects[5] = {0, 1, -1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        l.bones[size_t(i)].parent = parents[i];
        l.bones[size_t(i)].priority = priorities[i];
        l.bones[size_t(i)].displayObject = objects[i];
        // Ids start at 10 so that an id cannot be mistaken for a table index in the checks below.
        l.bones[size_t(i)].id = uint16_t(10 + i);
    }
    l.paletteName = "pieces.geo";
    Blocks b;
    ASSERT_TRUE(b.Read(l, QuadPalette(4), nullptr));
    ACTActor a;
    ASSERT_TRUE(InitActorWithLayout(a, b.layout, &b.palette, nullptr, "test"));
    ASSERT_EQ(a.numBones, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.boneTable[i]->boneId, 10 + i);
    EXPECT_EQ(a.boneTable[2]->parent, a.boneTable[1]);
    EXPECT_EQ(a.boneTable[3]->prevSibling, a.boneTable[1]);
    EXPECT_EQ(a.boneTable[4]->parent, nullptr);
    std::vector<uint16_t> order;
    for (ACTBone* bone = a.drawHead; bone; bone = bone->drawNext) order.push_back(bone->boneId);
    // Lower priorities draw first and ties keep table order: 14 (priority 0), 11 and 13 (both 1),
    // then 10 (2). Bone 12 also has priority 0 but is absent, as it has no display object.
    EXPECT_EQ(order, (std::vector<uint16_t>{14, 11, 13, 10}));
    ACTKmrReleaseContents(a);
}

TEST(CharacterActor, BoneCountsThatDoNotMatchAreRejected) {
    Blocks b;
    ChrLayout l;
    l.bones = Chain(3);
    struct Case {
        const char* what;
        int count;
        bool ok;
    } cases[] = {{"as linked", 3, true}, {"one more than linked", 4, false}, {"one fewer", 2, false}};
    for (const Case& k : cases) {
        // The override is written as the layout's bone count while the three linked records stay
        // the same, so count and links can disagree.
        l.countOverride = k.count;
        std::vector<uint8_t> bytes = WriteActorLayout(l);
        ACTLayout layout;
        // A count below the linked records leaves links to records beyond it.
        if (!ActorLayoutFixup(layout, bytes.data(), uint32_t(bytes.size()), "test")) {
            // Either stage may turn a bad count down: the fixup here or the actor build below. A
            // refusal by the fixup is right only for a case marked as not ok.
            EXPECT_FALSE(k.ok) << k.what;
            continue;
        }
        ACTActor a;
        EXPECT_EQ(InitActorWithLayout(a, layout, nullptr, nullptr, "test"), k.ok) << k.what;
        // Runs after a refused build as well, so releasing must cope with an actor that was not
        // completed.
        ACTKmrReleaseContents(a);
    }
    // Records that link in a loop make more bones than the count.
    l.countOverride = -1;
    std::vector<uint8_t> bytes = WriteActorLayout(l);
    // Byte 104 of the block: a 32-byte header, two 28-byte bone records, then the child link at
    // byte 16 of bone 2's record.
    const uint32_t lastChild = 32 + 28 * 2 + 16;
    // Links are big-endian offsets from the start of the block, so the fourth byte is the lowest
    // one, and 32 is where bone 0's record begins.
    bytes[lastChild + 3] = 32;  // bone 2's child is bone 0
    ACTLayout layout;
    // The fixup accepts the loop, since the link points at a real record; the actor build has to
    // stop it, or following the links would not end.
    ASSERT_TRUE(ActorLayoutFixup(layout, bytes.data(), uint32_t(bytes.size()), "test"));
    ACTActor a;
    EXPECT_FALSE(InitActorWithLayout(a, layout, nullptr, nullptr, "test"));
}

TEST(CharacterActor, MoreThanSixtyFiveBonesAreRefused) {
    ChrLayout l;
    l.bones = Chain(66);
    std::vector<uint8_t> bytes = WriteActorLayout(l);
    ACTLayout layout;
    // The layout itself loads with 66 bones; the limit is applied when the actor is built.
    ASSERT_TRUE(ActorLayoutFixup(layout, bytes.data(), uint32_t(bytes.size()), "test"));
    ACTActor a;
    EXPECT_FALSE(InitActorWithLayout(a, layout, nullptr, nullptr, "test"));
    l.bones = Chain(65);
    bytes = WriteActorLayout(l);
    ASSERT_TRUE(ActorLayoutFixup(layout, bytes.data(), uint32_t(bytes.size()), "test"));
    // 65 is the largest count accepted. The actor refused above is used again, so a refusal must
    // leave it fit for another build.
    EXPECT_TRUE(InitActorWithLayout(a, layout, nullptr, nullptr, "test"));
    ACTKmrReleaseContents(a);
}

TEST(CharacterActor, SkinNamingAMissingBoneIsRejected) {
    SampleCharacter c = BuildSampleCharacter(4, 2, 2, 1, 1);
    c.skin.one.back().bone = 2;
    Blocks b;
    // The skin block loads on its own; the bad bone number comes to light when the actor build
    // sets it against the layout's bones.
    ASSERT_TRUE(b.Read(c.layout, c.palette, &c.skin));
    ACTActor a;
    EXPECT_FALSE(InitActorWithLayout(a, b.layout, &b.palette, &b.skin, "test"));
}

TEST(CharacterActor, BindInversesFollowInheritance) {
    ChrLayout l;
    l.bones = Chain(3);
    // Control values 7 to 9 are the translation, so index 8 is y.
    for (int i = 0; i < 3; ++i) l.bones[size_t(i)].control[8] = 1.0f;  // each one unit up
    l.bones[2].inherit = 0;  // its bind is its own control alone
    l.paletteName = "p.geo";
    l.skinIndex = 0;
    Blocks b;
    ASSERT_TRUE(b.Read(l, QuadPalette(1), nullptr));
    ACTActor a;
    ASSERT_TRUE(InitActorWithLayout(a, b.layout, &b.palette, nullptr, "test"));
    // The inverses undo the bind heights. Bone 0 sits at 1, bone 1 at 1 + 1 = 2, and bone 2 at 1
    // because it does not inherit; had it inherited, its entry would be -3.
    EXPECT_FLOAT_EQ(a.bindInverse[0][1][3], -1.0f);
    EXPECT_FLOAT_EQ(a.bindInverse[1][1][3], -2.0f);
    EXPECT_FLOAT_EQ(a.bindInverse[2][1][3], -1.0f);
    ACTKmrReleaseContents(a);
}

TEST(CharacterActor, SkinningBlendsBonesAndAccumulates) {
    ChrSkin s;
    // Eight fraction bits make 256 stand for 1.0 in positions and normals.
    s.fracBits = 8;
    ChrSkinVertex v;
    v.p[0] = 256, v.p[1] = 512, v.p[2] = -256;  // (1, 2, -1)
    v.n[0] = 256;
    s.one.push_back({0, 0, 0, {v}});
    ChrTwoBoneGroup two;
    two.bones[0] = 0, two.bones[1] = 1;
    two.output = 24;
    two.lead = 4;  // first vertex at 28
    two.vertices = {v};
    // Weights are in 256ths: 64 is a quarter and 192 three quarters.
    two.weights = {64, 192};
    s.two.push_back(two);
    ChrAccGroup acc;
    acc.bone = 1;
    acc.output = 64;
    acc.vertices = {v, v};
    acc.indices = {1, 1};  // both entries add into vertex 1
    acc.weights = {128, 128};
    s.acc.push_back(acc);
    s.accOutput = 64;
    s.accSize = 40;
    std::vector<uint8_t> bytes = WriteSkinData(s);
    SKHeader skin;
    ASSERT_TRUE(SKNLoadFixup(skin, bytes.data(), uint32_t(bytes.size()), "test"));
    // The accumulation area ends at 64 + 40 = 104, and the size is rounded up to a multiple of 32,
    // giving 128.
    EXPECT_EQ(skin.OutputSize(), 128u);

    // Bone 0 moves by (1, 0, 0); bone 1 turns 90 degrees about z.
    Mtx m0 = {{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    Mtx m1 = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}};
    ACTBone b0, b1;
    // Skinning takes its matrices from the bones' skin pointers, so bare bones in a table are
    // enough and no layout is needed.
    b0.skin = &m0, b1.skin = &m1;
    ACTBone* table[2] = {&b0, &b1};
    // The 0xAB fill makes bytes that were left alone stand out from bytes cleared to zero.
    std::vector<uint8_t> out(128, 0xAB);
    KmrSKNIt(table, 2, skin, out.data(), uint32_t(out.size()));
    // Output is big-endian and signed. A vertex takes 12 bytes: components 0 to 2 are the position
    // and 3 to 5 the normal.
    auto at = [&](size_t offset, int c) { return int16_t(uint16_t(out[offset + 2 * c] << 8 | out[offset + 2 * c + 1])); };
    // One bone: (2, 2, -1), normal unchanged by the translation.
    EXPECT_EQ(at(0, 0), 512);
    EXPECT_EQ(at(0, 1), 512);
    EXPECT_EQ(at(0, 2), -256);
    EXPECT_EQ(at(0, 3), 256);
    // Two bones: 1/4 of (2, 2, -1) plus 3/4 of (-2, 1, -1) = (-1, 1.25, -1).
    EXPECT_EQ(at(28, 0), -256);
    // 1.25 * 256 = 320.
    EXPECT_EQ(at(28, 1), 320);
    EXPECT_EQ(at(28, 2), -256);
    EXPECT_EQ(at(28, 4), 192);  // normal (1,0,0): 1/4 (1,0,0) + 3/4 (0,1,0)
    // Accumulated: two halves of (-2, 1, -1) into vertex 1 of the group.
    EXPECT_EQ(at(64 + 12, 0), -512);
    EXPECT_EQ(at(64 + 12, 1), 256);
    EXPECT_EQ(at(64 + 12, 2), -256);
    // Vertex 0 of the accumulation area is cleared; what no group writes too.
    EXPECT_EQ(at(64, 0), 0);
    // Byte 12 lies just past the first group's single vertex, in the gap before the next group.
    EXPECT_EQ(out[12], 0);
}

// Matrices that are NaN, infinite or far out of range still store defined
// values: NaN as 0, the rest saturated.
TEST(CharacterActor, SkinningStoresNonFiniteAndHugeResultsDefined) {
    ChrSkin s;
    // Without fraction bits a result is stored at its plain value, so the limits checked below are
    // those of int16_t.
    s.fracBits = 0;
    ChrSkinVertex v;
    v.p[0] = 1, v.p[1] = 1, v.p[2] = 1;
    s.one.push_back({0, 0, 0, {v}});
    std::vector<uint8_t> bytes = WriteSkinData(s);
    SKHeader skin;
    ASSERT_TRUE(SKNLoadFixup(skin, bytes.data(), uint32_t(bytes.size()), "test"));
    const float nan = std::nanf("");
    // Each row feeds one component: x becomes NaN, y about 1e30 and z minus infinity. Casting such
    // floats straight to an integer is undefined in C++, so the skinning has to sort them out
    // before it converts.
    Mtx m = {{nan, 0, 0, 0}, {0, 1, 0, 1e30f}, {0, 0, 1, -INFINITY}};
    ACTBone b;
    b.skin = &m;
    ACTBone* table[1] = {&b};
    std::vector<uint8_t> out(skin.OutputSize(), 0xAB);
    KmrSKNIt(table, 1, skin, out.data(), uint32_t(out.size()));
    auto at = [&](int c) { return int16_t(uint16_t(out[2 * c] << 8 | out[2 * c + 1])); };
    EXPECT_EQ(at(0), 0);
    EXPECT_EQ(at(1), 32767);
    EXPECT_EQ(at(2), -32768);
}

TEST(CharacterActor, AccumulationIndexBeyondTheOutputIsSkipped) {
    ChrSkin s;
    ChrAccGroup acc;
    acc.vertices.resize(1);
    acc.vertices[0].p[0] = 100;
    // At 12 bytes a vertex, entry 60000 would start at byte 720000, while the output holds 32
    // bytes.
    acc.indices = {60000};
    acc.weights = {255};
    s.acc.push_back(acc);
    s.accSize = 32;
    std::vector<uint8_t> bytes = WriteSkinData(s);
    SKHeader skin;
    ASSERT_TRUE(SKNLoadFixup(skin, bytes.data(), uint32_t(bytes.size()), "test"));
    Mtx m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    ACTBone b;
    b.skin = &m;
    ACTBone* table[1] = {&b};
    std::vector<uint8_t> out(skin.OutputSize());
    KmrSKNIt(table, 1, skin, out.data(), uint32_t(out.size()));  // the sanitizer sees any write past out
    EXPECT_EQ(out, std::vector<uint8_t>(32, 0));
}

class CharacterDrawState : public rendertest::RenderWorldTest {
protected:
    // The base set-up comes first, then the drawing state on top of it. The pipeline state is
    // global and carries the material counter between draws, so it is cleared to keep one test's
    // last material out of the next.
    void SetUp() override {
        RenderWorldTest::SetUp();
        rendertest::SetUpFlatDrawing();
        QvlSetViewMatrix(CMatrix());
        g_doState = DOPipelineState{};
    }
};

TEST_F(CharacterDrawState, MaterialOrderRunsOnAcrossStatesAndWraps) {
    ChrPalette p = QuadPalette(1);
    // Four material states in a row, each drawing the quad further right.
    ChrDisplayObject& d = p.objects[0];
    ChrDisplayState draw = d.states[1];
    // Keeps just the state that describes the vertices; the four draw states are added after it.
    d.states.resize(1);
    for (int i = 0; i < 4; ++i) {
        ChrDisplayState s{1, 0, {}};
        std::vector<uint8_t> verts;
        AppendDraw(s.list, 0x80, 4, {0, 1, 2, 3});
        d.states.push_back(s);
    }
    std::vector<uint8_t> bytes = WriteGeoPalette(p);
    GEOPalette palette;
    ASSERT_TRUE(LoadGeoPaletteFixup(palette, bytes.data(), uint32_t(bytes.size()), "test"));
    CMaterialList materials;
    ASSERT_TRUE(materials.SetNumMaterials(3));
    std::vector<int> used;
    // The order is observed through the pipeline's counter after each draw
    // of one state at a time.
    DODisplayObj* object = DOGet(palette, 0);
    ASSERT_NE(object, nullptr);
    // A copy of the full state list, since the loop replaces the object's own list on each pass.
    DOLayout all = object->layout;
    for (size_t i = 1; i < all.states.size(); ++i) {
        // The describing state goes along with every draw, because the draw list cannot be read
        // without its index format.
        object->layout.states = {all.states[0], all.states[i]};
        DOVARender(*object, kIdentity, 0, &materials, nullptr, 0);
        used.push_back(g_doState.lastMaterial);
    }
    // Materials 0, 1, 2 (the counter goes back to -1 after the last), then 0.
    EXPECT_EQ(used, (std::vector<int>{0, 1, -1, 0}));
    // Another list starts again from its first material.
    CMaterialList other;
    ASSERT_TRUE(other.SetNumMaterials(2));
    // Carrying on from 0 would use this list's second and last material and leave the counter at
    // -1, so a 0 shows that a different list restarts the count.
    DOVARender(*object, kIdentity, 0, &other, nullptr, 0);
    EXPECT_EQ(g_doState.lastMaterial, 0);
    DORelease(object);
    EXPECT_EQ(object, nullptr);
}

TEST_F(CharacterDrawState, AllOneBoneSkinIsCpuSkinnedThroughTheRing) {
    SampleCharacter c = BuildSampleCharacter(3, 2, 1, 0.2f, 0.2f);
    ASSERT_TRUE(c.skin.two.empty());
    Blocks b;
    ASSERT_TRUE(b.Read(c.layout, c.palette, &c.skin));
    ACTActor a;
    ASSERT_TRUE(InitActorWithLayout(a, b.layout, &b.palette, &b.skin, "test"));
    CMaterialList materials;
    ASSERT_TRUE(materials.SetNumMaterials(1));
    const uint16_t before = DMABuffer::uSyncToken;
    ACTKmrRender(a, kIdentity, 1, &kIdentity, &kIdentity, &materials);
    // The subtraction is done in int, so the cast back to 16 bits keeps the difference right when
    // the token wraps: from 65535 to 0 it is still 1.
    EXPECT_EQ(uint16_t(DMABuffer::uSyncToken - before), 1);
    EXPECT_FALSE(DMABuffer::getInstance()->m_bOutstanding);  // posted
    ACTKmrReleaseContents(a);
}

TEST_F(CharacterDrawState, SkinTooLargeForTheRingIsLeftOut) {
    SampleCharacter c = BuildSampleCharacter(3, 2, 1, 0.2f, 0.2f);
    // A group starting at the ring's size must end past it. Loading and building still succeed
    // with this value; the refusal comes at render time.
    c.skin.one.back().output = DMABuffer::kSize;  // the output would outgrow the ring
    Blocks b;
    ASSERT_TRUE(b.Read(c.layout, c.palette, &c.skin));
    ACTActor a;
    ASSERT_TRUE(InitActorWithLayout(a, b.layout, &b.palette, &b.skin, "test"));
    CMaterialList materials;
    ASSERT_TRUE(materials.SetNumMaterials(1));
    const uint16_t before = DMABuffer::uSyncToken;
    ACTKmrRender(a, kIdentity, 1, &kIdentity, &kIdentity, &materials);
    EXPECT_EQ(DMABuffer::uSyncToken, before);  // no block taken, none posted
    // The corner pixel stands for the background, so an equal centre means the character left no
    // mark there.
    const GXColor centre = rendertest::EfbPixel(320, 240), corner = rendertest::EfbPixel(2, 2);
    EXPECT_TRUE(centre.r == corner.r && centre.g == corner.g && centre.b == corner.b);  // nothing drawn
    ACTKmrReleaseContents(a);
}

TEST_F(CharacterDrawState, NativeGeometryRefusesMoreThanSixtyFiveMatrices) {
    CWiiGeometry g;
    std::vector<CMatrix> bones(66);
    CMaterialList materials;
    // A marker in the highest slot that a call with 65 matrices fills. It survives the refused
    // call and is overwritten with the default matrix's 1 by the accepted one.
    CWiiGeometry::s_aBoneMatrices[65 - 1][0][0] = 7.0f;
    g.Render(materials, 66, bones.data(), bones.data(), false);
    EXPECT_EQ(CWiiGeometry::s_aBoneMatrices[64][0][0], 7.0f);  // nothing converted
    g.Render(materials, 65, bones.data(), bones.data(), false);
    EXPECT_EQ(CWiiGeometry::s_aBoneMatrices[64][0][0], 1.0f);
}

namespace {
// The hook takes no arguments, so the test hands it the time through this variable.
float g_timeOfDay = 0.0f;
float TimeOfDay() { return g_timeOfDay; }
}  // namespace

TEST_F(CharacterDrawState, DayAndNightColourPairsFollowTheTimeOfDay) {
    ChrPalette p = QuadPalette(1);
    ChrDisplayObject& d = p.objects[0];
    d.hasColor = true;
    d.colorFormat = 0x50;
    d.colorComps = 3;
    // Counts colour pairs, not single colours: the loop below appends eight 16-bit values, and
    // index i picks the day and night pair at 2i and 2i + 1.
    d.colorCount = 4;
    for (int i = 0; i < 4; ++i) {
        // As 5-6-5 colours, 0xF800 has just the red bits set and 0x001F just the blue ones.
        AppendU16(d.colorData, 0xF800);  // day: red
        AppendU16(d.colorData, 0x001F);  // night: blue
    }
    // The added 2 in the bits from bit 6 up turns on 8-bit colour indices, so each vertex in the
    // list below is a position index followed by a colour index.
    d.states[0].setting = (2u << 2) | (2u << 6);
    d.states[1].list.clear();
    AppendDraw(d.states[1].list, 0x80, 4, {0, 0, 1, 1, 2, 2, 3, 3});
    std::vector<uint8_t> bytes = WriteGeoPalette(p);
    GEOPalette palette;
    ASSERT_TRUE(LoadGeoPaletteFixup(palette, bytes.data(), uint32_t(bytes.size()), "test"));
    DODisplayObj* object = DOGet(palette, 0);
    ASSERT_NE(object, nullptr);
    CMaterialList materials;
    ASSERT_TRUE(materials.SetNumMaterials(1));
    const RenderHooks saved = GetRenderHooks();
    RenderHooks hooks = saved;
    hooks.normalizedTime = &TimeOfDay;
    SetRenderHooks(hooks);
    int x, y;
    // The middle of piece 0 is at x = -0.5: (-0.5 / 0.7 + 1) * 320 is about 91.4, so column 91.
    // Row 240 is y = 0, halfway up the quad.
    x = int((-0.5f / 0.7f + 1.0f) * 320.0f), y = 240;  // the quad's middle
    struct Case {
        float time;
        bool red;
    } cases[] = {{0.0f, true}, {0.5f, true}, {1.0f, false}};
    for (const Case& k : cases) {
        g_timeOfDay = k.time;
        DOVARender(*object, kIdentity, 0, &materials, nullptr, 0);
        GXColor c = rendertest::EfbPixel(x, y);
        EXPECT_EQ(c.r > 200 && c.b < 50, k.red) << "time " << k.time;
        EXPECT_EQ(c.b > 200 && c.r < 50, !k.red) << "time " << k.time;
    }
    // The loop holds no ASSERT, so a failed check cannot leave the test before the global hooks
    // are put back.
    SetRenderHooks(saved);
    DORelease(object);
}

TEST_F(CharacterDrawState, CorruptIndicesReadZerosNotBeyondTheArrays) {
    ChrPalette p = QuadPalette(1);
    ChrDisplayObject& d = p.objects[0];
    // 16-bit position indices, one far past the four entries, and colour
    // indices though the object has no colour array.
    d.states[0].setting = (3u << 2) | (2u << 6);
    d.states[1].list.clear();
    // Each vertex is a 16-bit position index and an 8-bit colour index, which makes the pairs (0,
    // 0), (1, 9), (65535, 255) and (2, 1).
    AppendDraw(d.states[1].list, 0x80, 4, {0, 0, 0, 0, 1, 9, 0xFF, 0xFF, 0xFF, 0, 2, 1});
    std::vector<uint8_t> bytes = WriteGeoPalette(p);
    // Spare capacity would let a read past the data stay inside the allocation, where the
    // sanitizer may not notice it.
    bytes.shrink_to_fit();
    GEOPalette palette;
    ASSERT_TRUE(LoadGeoPaletteFixup(palette, bytes.data(), uint32_t(bytes.size()), "test"));
    DODisplayObj* object = DOGet(palette, 0);
    ASSERT_NE(object, nullptr);
    CMaterialList materials;
    ASSERT_TRUE(materials.SetNumMaterials(1));
    DOVARender(*object, kIdentity, 0, &materials, nullptr, 0);  // the sanitizer sees any read outside
    DORelease(object);
}
