// A skinned model that no animation drives (a plain object's model whose
// geometry carries skin data: the sample character's strip, as tall as a
// townsperson), loaded as the streaming archive holds it and drawn through
// its atomic: it stands in its bind pose where its frame puts it. The town's
// figure, whose model carries the skeleton its skin is bound to, draws at
// its skeleton's rest as in its bind pose. Skin data that does not fit its
// geometry is refused with a message naming the model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DffLoad.h"
#include "engine/render/TexDictLoad.h"
#include "engine/render/device/DMABuffer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Geometry.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "host/Framebuffer.h"
#include "support/CacheDisc.h"
#include "support/RenderTestSupport.h"
#include "writers/formats/SampleCharacter.h"
#include "formats/ModelImage.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/TownModels.h"
#include "writers/formats/TownTextures.h"

namespace {

constexpr const char* kTxd = "town_common.txd";
constexpr const char* kFolk = "town_folk.dff";
constexpr const char* kBadBone = "folk_bad_bone.dff";
constexpr const char* kShortSkin = "folk_short_skin.dff";
constexpr const char* kFigure = "town_figure.dff";

// Models are drawn at this scale in the 2D view, their origin at (ox, oy).
constexpr float kScale = 0.2f;

// The strip figure, its skin rewritten by change; no frame carries a
// skeleton.
template <class Change>
std::vector<uint8_t> FolkWithSkin(Change change) {
    formats::SampleCharacter c = formats::BuildSampleCharacter(12, 6, 6, 0.7f, 1.8f);
    change(c.skin);
    formats::ModelGeometry g;
    g.materials = {{"town_red"}};
    g.layout = formats::WriteActorLayout(c.layout);
    g.palette = formats::WriteGeoPalette(c.palette);
    g.skin = formats::WriteSkinData(c.skin);
    g.sphere = {0.0f, 0.9f, 0.0f, 1.0f};
    formats::ModelClump clump;
    clump.frames = {{"town_folk", -1}};
    clump.geometries.push_back(g);
    clump.atomics = {{0, 0}};
    clump.atomics[0].sphere = g.sphere;
    return formats::WriteModel({clump});
}

class SkinnedObjectDraw : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        m_files = std::make_unique<CacheDisc>(std::vector<formats::CachedFile>{
            {kTxd, formats::TownDictionary({"town_red", "town_metal", "town_lampglass"})},
            // The town's figure: its skin bound to the humanoid's skeleton.
            {kFigure, formats::WriteModel({formats::BuildTownProp(formats::kTownFolk).clump})},
            {kFolk, FolkWithSkin([](formats::ChrSkin&) {})},
            // Its first row follows bone 9 of a six-bone skeleton.
            {kBadBone, FolkWithSkin([](formats::ChrSkin& s) { s.one[0].bone = 9; })},
            // Its top row is never skinned.
            {kShortSkin, FolkWithSkin([](formats::ChrSkin& s) { s.one.pop_back(); })},
        });
        RenderWorldTest::SetUp();
        // A fresh vertex ring: the skin is skinned into it on every draw.
        DMABuffer::getInstance()->init();
        GXSetDrawSync(0);
        DMABuffer::uSyncToken = 0;
        CAtomic::Init();
        rendertest::SetUpFlatDrawing();
        QvlSetViewMatrix(CMatrix());
        m_dict = TexDictLoad(kTxd);
        ASSERT_NE(m_dict, nullptr);
        CTexDictionary::SetCurrent(m_dict);
    }
    void TearDown() override {
        if (m_clump) CClump::Destroy(m_clump);
        CTexDictionary::SetCurrent(nullptr);
        if (m_dict) CTexDictionary::Destroy(m_dict);
        m_files.reset();
    }

    // Loads the model and places its root frame at (ox, oy) of the view.
    CAtomic* Load(const char* model, float ox, float oy) {
        m_clump = DffLoadSingleClump(model);
        if (!m_clump) return nullptr;
        Place(ox, oy);
        return m_clump->GetFirstAtomic();
    }
    void Place(float ox, float oy) {
        m_ox = ox, m_oy = oy;
        CMatrix& place = m_clump->GetFrame()->GetLocal();
        place.right = CVector(kScale, 0, 0);
        place.forward = CVector(0, kScale, 0);
        place.up = CVector(0, 0, kScale);
        place.pos = CVector(ox, oy, 0);
        m_clump->GetFrame()->UpdateElements();
    }
    void Draw(const char* dumpName) {
        m_background = rendertest::EfbPixel(2, 2);
        m_clump->Render(false, false);
        rendertest::DumpEfbPicture(dumpName);
    }
    // Whether the model point (its strip lies in x-y, x in ±0.35, y in
    // 0..1.8) shows something other than the background (the 2D
    // projection: x over ±0.7, y over ±0.7 / 1.7777778, y up).
    bool Drawn(float x, float y) const {
        const float vx = x * kScale + m_ox, vy = y * kScale + m_oy;
        const int px = int(std::lround((vx / 0.7f + 1.0f) * 320.0f));
        const int py = int(std::lround((1.0f - vy / (0.7f / 1.7777778f)) * 240.0f));
        const GXColor c = rendertest::EfbPixel(px, py);
        return c.r != m_background.r || c.g != m_background.g || c.b != m_background.b;
    }

    std::unique_ptr<CacheDisc> m_files;
    CTexDictionary* m_dict = nullptr;
    CClump* m_clump = nullptr;
    GXColor m_background{};
    float m_ox = 0, m_oy = 0;
};

TEST_F(SkinnedObjectDraw, StandsInItsBindPoseWhereItsFrameIs) {
    CAtomic* atomic = Load(kFolk, -0.3f, -0.15f);
    ASSERT_NE(atomic, nullptr);
    ASSERT_TRUE(atomic->GetGeometry()->GetNative()->HasDisplayData());
    ASSERT_TRUE(atomic->GetGeometry()->GetNative()->IsSkinned());
    EXPECT_EQ(atomic->GetHierarchy(), nullptr) << "no animation drives it";
    EXPECT_NE(atomic->GetGeometry()->GetMaterial(0)->GetTexture(), nullptr);
    Draw("town_folk");
    for (float y : {0.1f, 0.5f, 0.9f, 1.3f, 1.7f}) {
        EXPECT_TRUE(Drawn(0.0f, y)) << "middle at " << y;
        EXPECT_TRUE(Drawn(-0.3f, y)) << "left edge at " << y;
        EXPECT_TRUE(Drawn(0.3f, y)) << "right edge at " << y;
    }
    EXPECT_FALSE(Drawn(0.6f, 0.9f)) << "beside it";
    EXPECT_FALSE(Drawn(0.0f, 2.1f)) << "above its head";
    EXPECT_FALSE(Drawn(0.0f, -0.3f)) << "below its feet";

    // Moved, it is drawn at its new place, in the same shape.
    Place(0.3f, -0.15f);
    Draw("town_folk_moved");
    for (float y : {0.1f, 0.9f, 1.7f}) EXPECT_TRUE(Drawn(0.0f, y)) << "moved, at " << y;
    EXPECT_FALSE(Drawn(0.0f, 2.1f)) << "moved, above its head";
}

TEST_F(SkinnedObjectDraw, SkinThatDoesNotFitItsGeometryIsRefusedNamingTheModel) {
    struct Case {
        const char* model;
        const char* why;
    };
    for (const Case& c : {Case{kBadBone, "its skin names a bone the actor does not have"},
                          Case{kShortSkin, "its skin writes 800 bytes of vertices but its skin geometry has 864"}}) {
        testing::internal::CaptureStderr();
        CAtomic* atomic = Load(c.model, 0.0f, -0.15f);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_NE(atomic, nullptr) << c.model << ": the model loads, its skin is what is refused";
        EXPECT_NE(said.find(std::string(c.model) + ": " + c.why), std::string::npos) << said;
        EXPECT_FALSE(atomic->GetGeometry()->GetNative()->HasDisplayData()) << c.model;
        Draw(c.model);
        EXPECT_FALSE(Drawn(0.0f, 0.9f)) << c.model << " is not drawn";
        CClump::Destroy(m_clump);
        m_clump = nullptr;
    }
}

// The figure's skeleton at rest (its key frames as the model image stores
// them) draws the figure exactly as its skin's bind pose does: the skin and
// the skeleton it is bound to agree, joint by joint.
TEST_F(SkinnedObjectDraw, TheTownFigureAtItsSkeletonsRestDrawsAsItsBindPose) {
    CAtomic* atomic = Load(kFigure, 0.0f, -0.2f);
    ASSERT_NE(atomic, nullptr);
    CAnimHierarchy* skeleton = m_clump->m_pHierarchy;
    ASSERT_NE(skeleton, nullptr) << "the model image carries the skeleton";
    ASSERT_EQ(skeleton->GetNumNodes(), formats::kHumanoidJoints);
    for (int j = 0; j < formats::kHumanoidJoints; ++j) {
        EXPECT_EQ(skeleton->GetNodeInfo()[j].m_nFlags, formats::HumanoidNodeFlag(j)) << j;
    }
    EXPECT_EQ(atomic->GetHierarchy(), skeleton);
    ASSERT_TRUE(atomic->GetGeometry()->GetNative()->IsSkinned());
    // Stood up in the view: its z up the picture, its y into it.
    CMatrix& place = m_clump->GetFrame()->GetLocal();
    place.right = CVector(kScale, 0, 0);
    place.forward = CVector(0, 0, -kScale);
    place.up = CVector(0, kScale, 0);
    m_clump->GetFrame()->UpdateElements();
    // Every node's matrix is built; the last leaf's pop finds the walk's
    // stack empty, which is all the answer says.
    skeleton->UpdateMatrices();

    // Each picture over a cleared one.
    auto clear = [] {
        GXSetCopyClear(GXColor{30, 60, 200, 255}, 0xFFFFFF);
        platform::Framebuffer shown;
        GXCopyDisp(shown, GX_TRUE);
    };
    clear();
    Draw("town_figure_rest");
    std::vector<GXColor> rest;
    int figure = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            rest.push_back(rendertest::EfbPixel(x, y));
            const GXColor& c = rest.back();
            figure += c.r != m_background.r || c.g != m_background.g || c.b != m_background.b;
        }
    // 1.8 units tall at this scale: some 100 pixels, a few thousand in all.
    EXPECT_GT(figure, 1500);
    atomic->SetHierarchy(nullptr);
    clear();
    Draw("town_figure_bind");
    int differing = 0;
    for (int y = 0, i = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x, ++i) {
            const GXColor c = rendertest::EfbPixel(x, y);
            differing += c.r != rest[size_t(i)].r || c.g != rest[size_t(i)].g || c.b != rest[size_t(i)].b;
        }
    // Rounding may move an edge pixel or two, not a limb.
    EXPECT_LT(differing, figure / 50) << differing << " of " << figure;
    atomic->SetHierarchy(skeleton);
}

}  // namespace
