// Projected shadows: which casters get a texture and how strongly they
// darken, the light's corrections, the cap on receiver triangles, and the
// casters drawn into their textures and onto their receivers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/Trace.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/visuals/ProjectedShadows.h"
#include "game/visuals/TimeCycle.h"
#include "game/world/Building.h"
#include "game/world/WorldQueryFixture.h"
#include "support/ColTestModels.h"
#include "support/RenderTestSupport.h"
#include "support/StandIns.h"

namespace {

constexpr int kReceiverModel = 4201;

// A camera at the origin that sees the spheres north of y = -1 and gives
// every entity one alpha.
class CasterCameraDouble : public standins::CameraServiceForwarder {
public:
    const CVector& Position() const override { return m_pos; }
    bool IsSphereVisible(const CVector& centre, float) const override { return centre.y > -1.0f; }
    float AlphaForEntity(const void*) const override { return m_alpha; }
    CVector m_pos{0.0f, 0.0f, 0.0f};
    float m_alpha = 1.0f;
};

// A caster that draws itself as a wide flat square round its position, seen
// from above or below.
class SquareCaster : public CBuilding {
public:
    void Render() override {
        const CVector p = GetPosition();
        const float h = 40.0f;
        const CVector a = p + CVector(-h, -h, 0.0f), b = p + CVector(h, -h, 0.0f), c = p + CVector(h, h, 0.0f),
                      d = p + CVector(-h, h, 0.0f);
        NrRenderer::ms_im.m_ePrimType = QVLPRIM_TRILIST;
        NrRenderer::DrawPrimitive3dBegin(nullptr, nullptr, 0);
        for (const CVector& q : {a, b, c, a, c, d, a, c, b, a, d, c}) {
            NrRenderer::DrawVertex3dSetAll(q.x, q.y, q.z, 0.0f, 0.0f, 255, 255, 255, 255);
        }
        NrRenderer::DrawPrimitive3dEnd();
    }
};

// The 4-bit intensity at (x, y) of a tiled image size texels wide.
int IntensityAt(const uint8_t* texels, int size, int x, int y) {
    const int at = ((y / 8) * (size / 8) + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2;
    return (x % 2) == 0 ? texels[at] >> 4 : texels[at] & 0x0F;
}

class ProjectedShadowCasters : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        camera_.m_inner = &CameraService();
        SetCameraService(&camera_);
        savedSun_ = CTimeCycle::m_VectorToSun;
        savedStrength_ = CTimeCycle::m_currentCycle.shadowStrength;
        CTimeCycle::m_VectorToSun = CVector(0.0f, 0.0f, 1.0f);  // noon
        CTimeCycle::m_currentCycle.shadowStrength = 100;
        CProjectedShadows::initFrame();
    }
    void TearDown() override {
        CProjectedShadows::initFrame();
        CTimeCycle::m_VectorToSun = savedSun_;
        CTimeCycle::m_currentCycle.shadowStrength = savedStrength_;
        SetCameraService(camera_.m_inner);
        casters_.clear();
        QueryWorld::TearDown();
    }
    // A caster standing at (x, y), its shadow hanging from a unit above.
    CEntity* CasterAt(float x, float y, float radius = 1.0f) {
        casters_.push_back(std::make_unique<CBuilding>());
        CEntity* e = casters_.back().get();
        e->SetPosition(CVector(x, y, 0.0f));
        ShadowCaster c;
        c.position = e->GetPosition() + CVector(0.0f, 0.0f, 1.0f);
        c.radius = radius;
        CProjectedShadows::addEntity(e, c);
        return e;
    }

    CasterCameraDouble camera_;
    std::vector<std::unique_ptr<CBuilding>> casters_;
    CVector savedSun_;
    uint8_t savedStrength_ = 0;
};

TEST_F(ProjectedShadowCasters, TheTenNearestVisibleCastersWithinRangeAreChosen) {
    CEntity* behind = CasterAt(0.0f, -3.0f);  // its shadow is out of view
    CEntity* edge = CasterAt(0.0f, 36.0f);    // exactly at the range
    CasterAt(0.0f, 36.5f);                    // beyond it
    std::vector<CEntity*> near;
    for (int i = 0; i < 9; ++i) near.push_back(CasterAt(0.0f, 2.0f + 3.0f * float(i)));
    CEntity* eleventh = CasterAt(1.0f, 35.9f);
    CProjectedShadows& shadows = CProjectedShadows::getInstance();
    shadows.prioritiseShadowCasters();
    ASSERT_EQ(shadows.casterCount(), CProjectedShadows::kMaxCasters);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(shadows.caster(i), near[size_t(i)]) << i;  // nearest first
    EXPECT_EQ(shadows.caster(9), eleventh);
    for (int i = 0; i < shadows.casterCount(); ++i) {
        EXPECT_NE(shadows.caster(i), behind);
        EXPECT_NE(shadows.caster(i), edge);  // an eleventh gets nothing this frame
    }

    // With fewer near ones the caster at exactly 36 units is taken.
    CProjectedShadows::initFrame();
    casters_.clear();
    CEntity* only = CasterAt(0.0f, 36.0f);
    CasterAt(0.0f, 36.01f);
    shadows.prioritiseShadowCasters();
    ASSERT_EQ(shadows.casterCount(), 1);
    EXPECT_EQ(shadows.caster(0), only);
}

TEST_F(ProjectedShadowCasters, AlphaFallsFromTwentyFiveToThirtySixUnitsAndFollowsTheEntitysAlpha) {
    struct Case {
        float distance, entityAlpha, factor;
    };
    const Case cases[] = {
        {10.0f, 1.0f, 1.0f},
        {25.0f, 1.0f, 1.0f},
        {std::sqrt(960.5f), 1.0f, 0.5f},
        {std::sqrt(960.5f), 0.5f, 0.25f},
        {36.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        CProjectedShadows::initFrame();
        camera_.m_alpha = c.entityAlpha;
        CasterAt(0.0f, c.distance);
        CProjectedShadows& shadows = CProjectedShadows::getInstance();
        shadows.prioritiseShadowCasters();
        ASSERT_EQ(shadows.casterCount(), 1);
        EXPECT_NEAR(shadows.casterAlpha(0), c.factor, 1e-4f);
    }
    // The base alpha is the time cycle's strength held to 20..120.
    for (const auto& [strength, base] : {std::pair{0, 20}, std::pair{100, 100}, std::pair{200, 120}}) {
        CTimeCycle::m_currentCycle.shadowStrength = uint8_t(strength);
        CProjectedShadows::initFrame();
        EXPECT_EQ(CProjectedShadows::getInstance().baseAlpha(), base);
    }
}

TEST_F(ProjectedShadowCasters, TheLightAlwaysShinesDownAndTheShadowCameraIsSteepened) {
    CProjectedShadows& shadows = CProjectedShadows::getInstance();
    struct Case {
        CVector in, light;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.99875f, -0.04994f}},   // none: north, tilted down
        {{1.0f, 0.0f, 0.0f}, {0.99875f, 0.0f, -0.04994f}},   // horizontal: tilted down
        {{0.0f, 0.6f, 0.8f}, {0.0f, -0.6f, -0.8f}},          // from below: flipped
        {{0.0f, 0.0f, -2.0f}, {0.0f, 0.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        shadows.setLight(c.in);
        const CVector& l = shadows.lightDirection();
        EXPECT_NEAR(l.x, c.light.x, 1e-4f);
        EXPECT_NEAR(l.y, c.light.y, 1e-4f);
        EXPECT_NEAR(l.z, c.light.z, 1e-4f);
    }
    const CVector flat = CProjectedShadows::minimiseLightAngle(CVector(0.6f, -0.79f, -0.1f) * (1.0f / 0.9975f));
    EXPECT_NEAR(flat.z, -0.6f, 1e-4f);
    EXPECT_NEAR(flat.x * flat.x + flat.y * flat.y, 0.64f, 1e-4f);
    EXPECT_LT(flat.y, 0.0f);
    const CVector down = CProjectedShadows::minimiseLightAngle(CVector(0.0f, 0.0f, -1.0f));
    EXPECT_FLOAT_EQ(down.x, 0.001f);
    EXPECT_FLOAT_EQ(down.y, 0.001f);
}

TEST_F(ProjectedShadowCasters, ReceiversAreUpwardSunlitTrianglesUpToTheCachesRoom) {
    // An 8 x 8 floor of quarter-unit squares (2,048 triangles facing up)
    // under the caster, finer than its texture's reach on the ground.
    std::vector<coltest::Tri> tris;
    for (float y = 1.0f; y < 9.0f; y += 0.25f) {
        for (float x = -4.0f; x < 4.0f; x += 0.25f) coltest::Floor(tris, x, y, x + 0.25f, y + 0.25f, 0.0f);
    }
    auto holder = coltest::MakeModel({{}, {}, {}, tris, true});
    CColModel* model = new CColModel();
    model->m_boundingBox = holder->col.m_boundingBox;
    model->m_boundingSphere = holder->col.m_boundingSphere;
    model->m_pColData = holder->col.m_pColData;
    holder->col.m_pColData = nullptr;
    model->m_hasVolumes = 1;
    AddModel(kReceiverModel, MODELINFO_SIMPLE, model);
    Place<CBuilding>(kReceiverModel, CVector(0.0f, 0.0f, 0.0f));

    CasterAt(0.0f, 5.0f, 4.0f);
    CProjectedShadows& shadows = CProjectedShadows::getInstance();
    shadows.prioritiseShadowCasters();
    ASSERT_EQ(shadows.casterCount(), 1);
    // 199 triangles, 597 of the 600 places: the rest are dropped.
    EXPECT_EQ(shadows.updateTriangleCache(0), 597);
    for (int i = 0; i < shadows.cachedVertices(); ++i) EXPECT_NEAR(shadows.cachedVertex(i).z, 0.005f, 1e-4f);
    shadows.updateTextureCoords(0);
    // The caster's foot sits in the middle of its texture.
    float nearest = 1e9f;
    CVector uv;
    for (int i = 0; i < shadows.cachedVertices(); ++i) {
        const CVector d = shadows.cachedVertex(i) - CVector(0.0f, 5.0f, 0.0f);
        if (d.MagnitudeSqr() < nearest) {
            nearest = d.MagnitudeSqr();
            uv = shadows.cachedTexCoord(i);
        }
    }
    EXPECT_NEAR(uv.x, 0.5f, 0.3f);
    EXPECT_NEAR(uv.y, 0.5f, 0.3f);
}

TEST_F(ProjectedShadowCasters, ASixtyFifthCandidateIsIgnoredAndHiddenEntitiesNeverCount) {
    for (int i = 0; i < CProjectedShadows::kMaxCandidates + 1; ++i) CasterAt(0.0f, 100.0f + float(i));
    EXPECT_EQ(CProjectedShadows::getInstance().candidateCount(), CProjectedShadows::kMaxCandidates);
    CProjectedShadows::initFrame();
    CEntity* hidden = CasterAt(0.0f, 5.0f);
    hidden->SetFlag(EF_VISIBLE, false);
    CProjectedShadows::initFrame();
    ShadowCaster c;
    c.position = hidden->GetPosition();
    c.radius = 1.0f;
    CProjectedShadows::addEntity(hidden, c);
    EXPECT_EQ(CProjectedShadows::getInstance().candidateCount(), 0);
    EXPECT_FALSE(CProjectedShadows::isShadowVisible(hidden, c));
    hidden->SetFlag(EF_VISIBLE, true);
    EXPECT_TRUE(CProjectedShadows::isShadowVisible(hidden, c));
    c.position = CVector(0.0f, 40.0f, 0.0f);
    hidden->SetPosition(c.position);
    EXPECT_FALSE(CProjectedShadows::isShadowVisible(hidden, c));
}

TEST_F(ProjectedShadowCasters, TheCasterIsDrawnFromTheSunAndItsShadowOntoTheGroundBelow) {
    rendertest::ResetRenderWorld();
    CProjectedShadows::init();
    // A floor under the caster; the sun straight above.
    std::vector<coltest::Tri> tris;
    coltest::Floor(tris, -10.0f, -10.0f, 10.0f, 10.0f, 0.0f);
    auto holder = coltest::MakeModel({{}, {}, {}, tris});
    CColModel* model = new CColModel();
    model->m_boundingBox = holder->col.m_boundingBox;
    model->m_boundingSphere = holder->col.m_boundingSphere;
    model->m_pColData = holder->col.m_pColData;
    holder->col.m_pColData = nullptr;
    model->m_hasVolumes = 1;
    AddModel(kReceiverModel, MODELINFO_SIMPLE, model);
    Place<CBuilding>(kReceiverModel, CVector(0.0f, 0.0f, 0.0f));

    SquareCaster square;
    square.SetPosition(CVector(0.0f, 5.0f, 1.0f));
    ShadowCaster c;
    c.position = square.GetPosition();
    c.radius = 1.0f;
    c.drawsItself = true;
    CProjectedShadows::addEntity(&square, c);
    CProjectedShadows& shadows = CProjectedShadows::getInstance();

    trace::Enable(true);
    trace::Clear();
    CProjectedShadows::renderShadowCastersToTextures();
    ASSERT_EQ(shadows.casterCount(), 1);
    const auto* texels = static_cast<const uint8_t*>(shadows.shadowTexture(0)->GetPixelData());
    ASSERT_NE(texels, nullptr);
    // The caster is drawn into its texture (the texture starts empty), and
    // the 2-texel border stays clear so that the clamped texture fades to
    // nothing at its edges.
    const int n = CProjectedShadows::kTextureSize;
    int lit = 0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) lit += IntensityAt(texels, n, x, y) != 0;
    }
    EXPECT_GT(lit, 0);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(IntensityAt(texels, n, i, 0), 0) << i;
        EXPECT_EQ(IntensityAt(texels, n, 0, i), 0) << i;
        EXPECT_EQ(IntensityAt(texels, n, i, n - 1), 0) << i;
    }

    // Its receivers: the floor's triangles under it, drawn through it.
    CProjectedShadows::render();
    bool drawn = false;
    for (const std::string& entry : trace::Take()) {
        if (entry.rfind("CProjectedShadows::renderShadowReceiverTriangles(0, ", 0) == 0) drawn = true;
    }
    EXPECT_TRUE(drawn);
    trace::Enable(false);
}

TEST(ProjectedShadowVehicles, CarsHideTheirRidersAndSmallVehiclesWidenTheShadow) {
    struct Case {
        int vehicleClass;
        bool hides;
        float adjustment;
    };
    const Case cases[] = {{1, true, 0.0f}, {4, true, 0.0f}, {5, true, 0.0f}, {6, false, 0.8f}, {2, false, 0.42f}};
    for (const Case& c : cases) {
        EXPECT_EQ(CProjectedShadows::isVehicleThatHidesPed(c.vehicleClass), c.hides) << c.vehicleClass;
        EXPECT_FLOAT_EQ(CProjectedShadows::getVehicleRadiusAdjustment(c.vehicleClass), c.adjustment);
    }
}

}  // namespace
