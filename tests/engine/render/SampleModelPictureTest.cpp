// The sample disc's models drawn into the frame buffer: each is loaded as
// the disc's streaming archive holds it, with its texture dictionary current, placed by its root frame
// and drawn through its clump; the picture is checked region by region.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DffLoad.h"
#include "engine/render/TexDictLoad.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Geometry.h"
#include "engine/render/scenegraph/NrWorld.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "host/Disc.h"
#include "host/Png.h"
#include "support/CacheDisc.h"
#include "support/RenderTestSupport.h"
#include "writers/formats/SampleModels.h"

namespace {

// Models are drawn at this scale, their origin at (0, kBaseY) of the view.
constexpr float kScale = 0.2f, kBaseY = -0.15f;

// The pixel a model point lands on (the 2D projection: x over ±0.7, y over
// ±0.7 / 1.7777778, y up).
void ToPixel(float x, float y, int& px, int& py) {
    const float vx = x * kScale, vy = y * kScale + kBaseY;
    px = int(std::lround((vx / 0.7f + 1.0f) * 320.0f));
    py = int(std::lround((1.0f - vy / (0.7f / 1.7777778f)) * 240.0f));
}

struct Rgb {
    int r, g, b;
};
Rgb Colour(uint32_t rgba) { return {int(rgba >> 24), int((rgba >> 16) & 255), int((rgba >> 8) & 255)}; }

class SampleModelPicture : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
        // The files of the archive, by their archive names.
        m_files = std::make_unique<CacheDisc>(std::vector<formats::CachedFile>{
            {formats::kSampleShedTxd, formats::SampleShedDictionary()},
            {formats::kSampleShedModel, formats::WriteModel({formats::SampleShed()})},
            {formats::kSamplePropsTxd, formats::SamplePropsDictionary()},
            {formats::kSampleConeModel, formats::WriteModel({formats::SampleCone()})},
        });
        RenderWorldTest::SetUp();
        CAtomic::Init();  // the matrix arrays every atomic draw uses
        rendertest::SetUpFlatDrawing();
        QvlSetViewMatrix(CMatrix());
    }
    void TearDown() override {
        if (m_clump) CClump::Destroy(m_clump);
        CTexDictionary::SetCurrent(nullptr);
        if (m_dict) CTexDictionary::Destroy(m_dict);
        m_files.reset();
        platform::DiscShutdown();
    }
    void Draw(const char* txd, const char* model, const char* dumpName) {
        m_dict = TexDictLoad(txd);
        ASSERT_NE(m_dict, nullptr);
        CTexDictionary::SetCurrent(m_dict);
        m_clump = DffLoadSingleClump(model);
        ASSERT_NE(m_clump, nullptr);
        CAtomic* atomic = m_clump->GetFirstAtomic();
        ASSERT_NE(atomic, nullptr);
        ASSERT_NE(atomic->GetGeometry(), nullptr);
        ASSERT_NE(atomic->GetGeometry()->GetNative(), nullptr);
        ASSERT_TRUE(atomic->GetGeometry()->GetNative()->HasDisplayData()) << "the clone has its actor";
        EXPECT_NE(atomic->GetGeometry()->GetMaterial(0)->GetTexture(), nullptr) << "textures resolved";
        CMatrix& place = m_clump->GetFrame()->GetLocal();
        place.right = CVector(kScale, 0, 0);
        place.forward = CVector(0, kScale, 0);
        place.up = CVector(0, 0, kScale);
        place.pos = CVector(0, kBaseY, 0);
        m_clump->GetFrame()->UpdateElements();
        m_background = rendertest::EfbPixel(2, 2);
        m_clump->Render(false, false);
        rendertest::DumpEfbPicture(dumpName);
    }
    // Whether the model point shows the colour (within a small tolerance).
    bool Shows(float x, float y, Rgb want) {
        int px, py;
        ToPixel(x, y, px, py);
        const GXColor c = rendertest::EfbPixel(px, py);
        return std::abs(c.r - want.r) <= 8 && std::abs(c.g - want.g) <= 8 && std::abs(c.b - want.b) <= 8;
    }
    bool Background(float x, float y) {
        int px, py;
        ToPixel(x, y, px, py);
        const GXColor c = rendertest::EfbPixel(px, py);
        return c.r == m_background.r && c.g == m_background.g && c.b == m_background.b;
    }

    std::unique_ptr<CacheDisc> m_files;
    CTexDictionary* m_dict = nullptr;
    CClump* m_clump = nullptr;
    GXColor m_background{};
};

TEST_F(SampleModelPicture, ShedShowsItsPlankWallUnderItsRoof) {
    Draw(formats::kSampleShedTxd, formats::kSampleShedModel, "yard_shed");
    ASSERT_FALSE(HasFatalFailure());
    const Rgb planks = Colour(formats::kShedPlanks), roof = Colour(formats::kShedRoof);
    for (float x : {-0.8f, 0.0f, 0.8f}) {
        EXPECT_TRUE(Shows(x, 0.3f, planks)) << "wall at " << x;
        EXPECT_TRUE(Shows(x, 1.0f, planks)) << "wall at " << x;
        EXPECT_TRUE(Shows(x, 1.4f, roof)) << "roof at " << x;
    }
    EXPECT_TRUE(Shows(1.1f, 1.4f, roof)) << "the roof overhangs the wall";
    EXPECT_TRUE(Background(1.1f, 0.6f)) << "beside the wall";
    EXPECT_TRUE(Background(0.0f, 1.8f)) << "above the roof";
    EXPECT_TRUE(Background(0.0f, -0.3f)) << "below the wall";
}

TEST_F(SampleModelPicture, ConeIsAnOrangeTriangle) {
    Draw(formats::kSamplePropsTxd, formats::kSampleConeModel, "trafficcone");
    ASSERT_FALSE(HasFatalFailure());
    const Rgb orange = Colour(formats::kConeOrange), stripe = Colour(formats::kConeStripe);
    EXPECT_TRUE(Shows(0.0f, 0.3f, orange));
    EXPECT_TRUE(Shows(-0.3f, 0.2f, orange));
    EXPECT_TRUE(Shows(0.0f, 0.65f, stripe)) << "the texture's stripe row, a third of the way up";
    EXPECT_TRUE(Shows(0.0f, 1.0f, orange));
    EXPECT_TRUE(Shows(0.0f, 1.3f, orange)) << "near the tip";
    EXPECT_TRUE(Background(-0.4f, 1.0f)) << "beside the slope";
    EXPECT_TRUE(Background(0.4f, 1.0f)) << "beside the other slope";
    EXPECT_TRUE(Background(0.0f, 1.7f)) << "above the tip";
}

// The world draws its models with the scene lights as the entity chose them:
// a placed dummy puts every light out. The sample models carry their light
// in day and night vertex colours, so they still show their texture; and
// they face the viewer (clockwise on screen) with back faces culled.
TEST_F(SampleModelPicture, ConeKeepsItsColoursWithTheSceneLightsOutAndBackFacesCulled) {
    ASSERT_TRUE(CQvlLights::Create(nullptr));
    CQvlLights::Blackout();
    CQvlLights::DeActivateDirectional();
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_BACK));
    Draw(formats::kSamplePropsTxd, formats::kSampleConeModel, "trafficcone_unlit");
    const bool fatal = HasFatalFailure();
    CAtomic::SetLightSetup(nullptr);
    NrWorld::Reset();
    CQvlLights::Destroy();
    ASSERT_FALSE(fatal);
    const Rgb orange = Colour(formats::kConeOrange), stripe = Colour(formats::kConeStripe);
    EXPECT_TRUE(Shows(0.0f, 0.3f, orange));
    EXPECT_TRUE(Shows(0.0f, 0.65f, stripe));
    EXPECT_TRUE(Shows(0.0f, 1.3f, orange)) << "near the tip";
    EXPECT_TRUE(Background(0.0f, 1.7f)) << "above the tip";
}

}  // namespace
