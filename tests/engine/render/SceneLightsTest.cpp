/*
 * Checks how scene lights are chosen, summed and handed to the GX lighting state, and how the
 * engine's standing sky and custom lights take their colours and directions. The first two tests
 * build their own lights with MakeLight, run CWorldLights::SetupLightsForWii, then read both the
 * slot table and the GX state it leaves behind. The other three go through CQvlLights, whose
 * lights are static and exist between Create and Destroy, so each of them calls Create first. The
 * brightness test feeds its inputs through a render hook. The fixture's TearDown clears the world,
 * these lights and the hooks, because all three outlive a single test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/RenderHooks.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/Shader.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Light.h"
#include "engine/render/scenegraph/NrWorld.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "engine/render/scenegraph/WorldLights.h"
#include "host/gx/GXState.h"
#include "support/RenderTestSupport.h"

namespace {

// A light of the given kind, enabled, with a frame at pos.
std::unique_ptr<CLight> MakeLight(eLightType type, CVector pos, RGBAReal colour, uint32_t flags = LIGHTFLAG_ENABLED) {
    // The position goes straight into the frame's local matrix, so UpdateElements has to come
    // after it; the lights are then placed by the updated frame. The flags are set outright rather
    // than added, which lets a caller pass 0x2 and get a light without LIGHTFLAG_ENABLED.
    auto light = std::make_unique<CLight>(type);
    light->SetFrame(new CFrame);
    light->GetFrame()->GetLocal().pos = pos;
    light->GetFrame()->UpdateElements();
    light->SetColour(colour);
    light->SetFlags(flags);
    return light;
}

class SceneLightsTest : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        // The view only shifts z by -10. A light at world (3, 0, 0) must therefore reach GX as (3,
        // 0, -10), which tells view-space positions from world ones.
        CMatrix view;
        view.pos = CVector(0.0f, 0.0f, -10.0f);
        QvlSetViewMatrix(view);
    }
    void TearDown() override {
        // This runs after the tests that never called Create as well. The empty hooks replace the
        // one that reads g_inputs, so a later test does not pick up its values.
        NrWorld::Reset();
        CQvlLights::Destroy();
        SetRenderHooks(RenderHooks{});
    }
    const gx::LightingState& Lighting() const { return gx::Ctx().light; }
};

// Selection goes by distance and not by list order. Of the nine enabled lights the one at distance
// 9 finds no slot, and the rest land in slots 0 to 7 at distances 1 to 8.
TEST_F(SceneLightsTest, NineLightsGiveTheEightNearest) {
    // Point lights 1 to 9 units away, added out of order; red tells them apart.
    const int order[] = {5, 9, 1, 7, 3, 8, 2, 6, 4};
    std::vector<std::unique_ptr<CLight>> owned;
    std::vector<CLight*> lights;
    for (int d : order) {
        // Red is a tenth of the distance, so a GX colour identifies its light: distance 3 gives
        // 0.3 × 255 = 76.5, stored as 76. The expected value below is worked out and cut to a byte
        // in the same way.
        owned.push_back(MakeLight(LIGHT_POINT, CVector(float(d), 0.0f, 0.0f), RGBAReal(d / 10.0f, 0, 0, 1)));
        lights.push_back(owned.back().get());
    }
    // Nearest of all, but its flags share no bit with the draw's mask.
    owned.push_back(MakeLight(LIGHT_POINT, CVector(0.5f, 0.0f, 0.0f), RGBAReal(1, 1, 1, 1), 0x2));
    // Were the mask ignored, this light would take slot 0 and push every expected distance one
    // slot along.
    lights.push_back(owned.back().get());

    CWorldLights::SetupLightsForWii(lights, CVector(0.0f, 0.0f, 0.0f), LIGHTFLAG_ENABLED, 255);
    const CWorldLights::sLightSlotInfo* slots = CWorldLights::GetSlots();
    for (int i = 0; i < 8; ++i) {
        // Stops at the first empty slot, since the distance and colour checks below mean nothing
        // for a slot that is not used.
        ASSERT_TRUE(slots[i].used) << i;
        EXPECT_FLOAT_EQ(slots[i].distance, float(i + 1)) << i;
        // GX light i holds the (i+1)-th nearest, in view space.
        EXPECT_EQ(Lighting().lights[i].color.r, uint8_t((i + 1) / 10.0f * 255.0f)) << i;
        EXPECT_FLOAT_EQ(Lighting().lights[i].pos[0], float(i + 1)) << i;
        EXPECT_FLOAT_EQ(Lighting().lights[i].pos[2], -10.0f) << i;
    }
    // One bit for each GX light: eight filled slots give 0xFF.
    EXPECT_EQ(Lighting().ctrl[0].lightMask, 0xFF);
    EXPECT_TRUE(Lighting().ctrl[0].enable);
    EXPECT_EQ(Lighting().ctrl[0].diffFn, GX_DF_CLAMP);
    EXPECT_EQ(Lighting().ctrl[0].attnFn, GX_AF_SPOT);
    EXPECT_FALSE(Lighting().ctrl[2].enable) << "alpha channels unlit";
    // Point lights do not fall off with distance or angle.
    EXPECT_FLOAT_EQ(Lighting().lights[0].k[0], 1.0f);
    // GX divides by k0 + k1·d + k2·d² for distance and multiplies by a0 + a1·cos + a2·cos² for
    // angle. A leading 1 with a zero linear term is what keeps the brightness constant.
    EXPECT_FLOAT_EQ(Lighting().lights[0].k[1], 0.0f);
    EXPECT_FLOAT_EQ(Lighting().lights[0].a[0], 1.0f);
    EXPECT_FLOAT_EQ(Lighting().lights[0].a[1], 0.0f);
}

TEST_F(SceneLightsTest, AmbientLightsAddUpAndDirectionalsComeFromFarAway) {
    auto global = MakeLight(LIGHT_GLOBAL_AMBIENT, CVector(), RGBAReal(0.1f, 0.1f, 0.1f, 1));
    auto ambient = MakeLight(LIGHT_AMBIENT, CVector(50, 0, 0), RGBAReal(0.2f, 0.4f, 0.0f, 1));
    auto sun = MakeLight(LIGHT_DIRECTIONAL, CVector(99, 99, 99), RGBAReal(1, 1, 1, 1));
    auto spot = MakeLight(LIGHT_SPOT, CVector(0, 3, 0), RGBAReal(1, 0, 0, 1));
    spot->m_fConeAngle = 30.0f;
    auto flatSpot = MakeLight(LIGHT_SPOT, CVector(0, 4, 0), RGBAReal(0, 1, 0, 1));
    flatSpot->m_fConeAngle = 0.0f;
    // Listed roughly back to front, so the slot order expected below can't come from the list
    // alone. The spots sort by their distances, 3 and 4.
    std::vector<CLight*> lights = {flatSpot.get(), spot.get(), sun.get(), ambient.get(), global.get()};
    CWorldLights::SetupLightsForWii(lights, CVector(), LIGHTFLAG_ENABLED, 0);

    // Distance 0 lights come first, in list order: the sun, then the ambient.
    const CWorldLights::sLightSlotInfo* slots = CWorldLights::GetSlots();
    // The sun stands at (99, 99, 99) and the ambient light at x = 50, yet both come before a spot
    // 3 units away: their positions do not count in the sort.
    EXPECT_EQ(slots[0].light, sun.get());
    EXPECT_EQ(slots[1].light, ambient.get());
    EXPECT_EQ(slots[2].light, spot.get());
    EXPECT_EQ(slots[3].light, flatSpot.get());
    // Five lights went in but four slots are filled. The global ambient light takes no slot, and
    // shows up only in the ambient sum checked below.
    EXPECT_FALSE(slots[4].used);
    // Slot numbers and GX light numbers stay in step. Slot 1, the ambient light, leaves bit 0x2
    // clear instead of moving the spots down, so they remain GX lights 2 and 3.
    EXPECT_EQ(Lighting().ctrl[0].lightMask, 0x1 | 0x4 | 0x8) << "the ambient light lights no GX slot";

    // 0.1 + 0.2, 0.1 + 0.4, 0.1 + 0 as bytes.
    EXPECT_EQ(Shader::m_oAmbientLight.r, 25 + 51);
    EXPECT_EQ(Shader::m_oAmbientLight.g, 25 + 102);
    EXPECT_EQ(Shader::m_oAmbientLight.b, 25);
    EXPECT_EQ(Shader::m_oAmbientLight.a, 255);
    EXPECT_EQ(Lighting().amb[0].g, 25 + 102);
    EXPECT_EQ(Lighting().mat[0].r, 255);

    // The sun shines along its frame's second row (0, 1, 0), from far away.
    const GXLightObj& s = Lighting().lights[0];
    // The light sits a million units back against its direction, so its rays are as good as
    // parallel. The frame's y of 99 is not added; the comparison is fine enough to notice it.
    EXPECT_FLOAT_EQ(s.pos[1], -1000000.0f);
    EXPECT_FLOAT_EQ(s.a[0], 1.0f);
    EXPECT_FLOAT_EQ(s.k[1], 0.0f);
    // A spot with a cone falls off with angle; one without a cone does not.
    EXPECT_NE(Lighting().lights[2].a[1] + Lighting().lights[2].a[2], 0.0f);
    EXPECT_FLOAT_EQ(Lighting().lights[3].a[0], 1.0f);
    EXPECT_FLOAT_EQ(Lighting().lights[3].a[1], 0.0f);
    EXPECT_FLOAT_EQ(Lighting().lights[3].dir[1], 1.0f);
}

// Held at namespace scope because the hook below is a lambda without captures. Tests change this
// and then call SetLightsWithTimeOfDayColor, which fetches it anew.
SceneLightInputs g_inputs;

// Above 256 the gain grows with t = (brightness - 256) / 256. The expected world and prop factor
// is 1 + 1.8t, the ped and sky factor 1 + 1.2t. At 384, t is 0.5 and the factors are 1.9 and 1.6,
// so a world ambient of 0.5 becomes 0.95. At 512 it would be 1.4 and is held at 1.
TEST_F(SceneLightsTest, BrightnessSettingBrightensAndLimits) {
    ASSERT_TRUE(CQvlLights::Create(nullptr));
    RenderHooks hooks;
    hooks.sceneLightInputs = [](SceneLightInputs& in) { in = g_inputs; };
    SetRenderHooks(hooks);
    const struct {
        int32_t brightness;
        float world, ped, sky;  // from inputs of 0.5, 0.4 and 0.3
    } cases[] = {
        {215, 0.5f, 0.4f, 0.3f},               // at or below 256: unchanged
        {256, 0.5f, 0.4f, 0.3f},
        {384, 0.5f * 1.9f, 0.4f * 1.6f, 0.3f * 1.6f},  // t = 0.5
        {512, 1.0f, 0.4f * 2.2f, 0.3f * 2.2f},          // 0.5 × 2.8 limited to 1
    };
    for (const auto& c : cases) {
        // Starts each case from default inputs, so nothing carries over from the case before.
        g_inputs = SceneLightInputs{};
        g_inputs.worldAmbient = RGBAReal(0.5f, 0.5f, 0.5f, 1);
        g_inputs.propAmbient = RGBAReal(0.5f, 0.5f, 0.5f, 1);
        g_inputs.pedAmbient = RGBAReal(0.4f, 0.4f, 0.4f, 1);
        g_inputs.directional1 = RGBAReal(0.3f, 0.3f, 0.3f, 1);
        g_inputs.brightness = c.brightness;
        CQvlLights::SetLightsWithTimeOfDayColor();
        EXPECT_NEAR(CQvlLights::ms_worldAmbient.red, c.world, 1e-5f) << c.brightness;
        EXPECT_NEAR(CQvlLights::ms_propAmbient.green, c.world, 1e-5f) << c.brightness;
        EXPECT_NEAR(CQvlLights::ms_pedAmbient.blue, c.ped, 1e-5f) << c.brightness;
        EXPECT_NEAR(CQvlLights::ms_pDirectional1->GetColour().red, c.sky, 1e-5f) << c.brightness;
        EXPECT_NEAR(CQvlLights::ms_pAmbient->GetColour().red, c.world, 1e-5f) << "the ambient light takes the world's";
    }
    // The light multiplier scales the inputs; a lightning flash turns the
    // ambients white.
    g_inputs = SceneLightInputs{};
    g_inputs.worldAmbient = RGBAReal(0.5f, 0.25f, 0.5f, 1);
    // 0.25 × 0.5 = 0.125. Brightness keeps its default here, and the exact result shows that this
    // default adds no gain.
    g_inputs.lightsMult = 0.5f;
    CQvlLights::SetLightsWithTimeOfDayColor();
    EXPECT_FLOAT_EQ(CQvlLights::ms_worldAmbient.green, 0.125f);
    g_inputs.lightningFlash = true;
    CQvlLights::SetLightsWithTimeOfDayColor();
    // With the flash on, neither the 0.25 input nor the multiplier of 0.5 counts any more.
    EXPECT_FLOAT_EQ(CQvlLights::ms_worldAmbient.green, 1.0f);
    EXPECT_FLOAT_EQ(CQvlLights::ms_pedAmbient.red, 1.0f);
}

TEST_F(SceneLightsTest, SkyLightsFaceAwayFromTheSun) {
    ASSERT_TRUE(CQvlLights::Create(nullptr));
    EXPECT_EQ(NrWorld::GetWorldLights().size(), 5u);
    EXPECT_FLOAT_EQ(CQvlLights::ms_pDirectional1->m_fRadius, 2.0f);
    EXPECT_FLOAT_EQ(CQvlLights::ms_pDirectional2->GetColour().green, 0.85f);
    EXPECT_EQ(CQvlLights::ms_apCustom[0]->GetFlags() & LIGHTFLAG_ENABLED, 0u);
    // Makes (s, 0, -s) a unit vector, so it can be compared directly with the frame's forward row.
    const float s = 1.0f / std::sqrt(2.0f);
    CQvlLights::UpdateSkyLightDirection(Vector3(s, 0.0f, -s));
    const CMatrix& one = CQvlLights::ms_pDirectional1->GetFrame()->GetLTM();
    const CMatrix& two = CQvlLights::ms_pDirectional2->GetFrame()->GetLTM();
    EXPECT_FLOAT_EQ(one.forward.x, s);
    EXPECT_FLOAT_EQ(one.forward.z, -s);
    // The second light gets the x of the first with its sign turned.
    EXPECT_FLOAT_EQ(two.forward.x, -s);
    // Right, up and forward must stay at right angles, and right must have unit length, or the
    // frame would skew or scale directions.
    EXPECT_NEAR(DotProduct(one.right, one.forward), 0.0f, 1e-6f);
    EXPECT_NEAR(DotProduct(one.up, one.forward), 0.0f, 1e-6f);
    EXPECT_NEAR(one.right.Magnitude(), 1.0f, 1e-6f);
    // Straight down still gives a usable frame.
    CQvlLights::UpdateSkyLightDirection(Vector3(0.0f, 0.0f, -1.0f));
    EXPECT_NEAR(CQvlLights::ms_pDirectional1->GetFrame()->GetLTM().right.Magnitude(), 1.0f, 1e-6f);
}

// There are two places for custom lights. The strengths noted beside the calls equal half the sum
// of the largest and smallest channel: (0.6 + 0.2) / 2 = 0.4 and (0.8 + 0.4) / 2 = 0.6. A newcomer
// to a full pair must beat the weaker one.
TEST_F(SceneLightsTest, CustomLightsKeepTheStrongestTwo) {
    ASSERT_TRUE(CQvlLights::Create(nullptr));
    const Vector3 down(0.0f, 0.0f, -1.0f);
    CQvlLights::AddCustomLight(down, RGBAReal(0.6f, 0.2f, 0.2f, 1));  // strength 0.4
    CQvlLights::AddCustomLight(down, RGBAReal(0.8f, 0.4f, 0.8f, 1));  // 0.6
    EXPECT_EQ(CQvlLights::ms_nCustomLights, 2);
    CQvlLights::AddCustomLight(down, RGBAReal(0.3f, 0.3f, 0.3f, 1));  // 0.3: weaker than both
    EXPECT_FLOAT_EQ(CQvlLights::ms_apCustom[0]->GetColour().red, 0.6f);
    EXPECT_FLOAT_EQ(CQvlLights::ms_apCustom[1]->GetColour().red, 0.8f);
    // The winner takes over the loser's place, direction included, and the light in place 1 is not
    // moved.
    CQvlLights::AddCustomLight(Vector3(1.0f, 0.0f, 0.0f), RGBAReal(0.5f, 0.5f, 0.5f, 1));  // 0.5 replaces 0.4
    EXPECT_FLOAT_EQ(CQvlLights::ms_apCustom[0]->GetColour().red, 0.5f);
    EXPECT_FLOAT_EQ(CQvlLights::ms_apCustom[0]->GetFrame()->GetLTM().forward.x, 1.0f);
    EXPECT_FLOAT_EQ(CQvlLights::ms_apCustom[1]->GetColour().red, 0.8f);

    // Upload by mask: directional 2 and the custom lights.
    CQvlLights::LightsUpload(0x2 | 0x4);
    // A light whose bit is missing from the mask ends up without its enabled flag.
    EXPECT_EQ(CQvlLights::ms_pDirectional1->GetFlags() & LIGHTFLAG_ENABLED, 0u);
    EXPECT_NE(CQvlLights::ms_pDirectional2->GetFlags() & LIGHTFLAG_ENABLED, 0u);
    EXPECT_NE(CQvlLights::ms_apCustom[1]->GetFlags() & LIGHTFLAG_ENABLED, 0u);
    CQvlLights::RemoveAllCustomLights();
    EXPECT_EQ(CQvlLights::ms_nCustomLights, 0);
    EXPECT_EQ(CQvlLights::ms_apCustom[1]->GetFlags() & LIGHTFLAG_ENABLED, 0u);
    // Removing the custom lights also puts out directional 2, so a caller that still wants it has
    // to upload again.
    EXPECT_EQ(CQvlLights::ms_pDirectional2->GetFlags() & LIGHTFLAG_ENABLED, 0u);
    EXPECT_FLOAT_EQ(CQvlLights::ms_apCustom[1]->GetColour().alpha, 0.0f);
}

}  // namespace
