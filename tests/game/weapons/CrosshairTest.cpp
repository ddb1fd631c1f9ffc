/*
 * Drives the crosshair, the two target marks and the overlay at a prop's socket, then reads the
 * results back from global state. The crosshair tests work on g_CrossHair and g_TargetCrossHair
 * directly, so their fixture puts both back to defaults before a test runs. The overlay test needs
 * pools and a world, started once for its suite, and tells drawing from not drawing by the cull
 * mode that Render leaves behind. Its request travels through globals too, which TearDown clears.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/actiontree/ActionContext.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/WeaponEffects.h"
#include "game/world/World.h"
#include "support/RenderTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

class Crosshairs : public testing::Test {
protected:
    void SetUp() override {
        g_CrossHair = CWeaponEffects();
        for (CWeaponEffects& t : g_TargetCrossHair) t = CWeaponEffects();
    }
};

TEST_F(Crosshairs, TheScreenFormKeepsItsPlaceUntilTheWorldFormMovesIt) {
    CWeaponEffects::SetCrossHair(CVector(5, 6, 7), 1.0f, 1, 2, 3, 4);
    EXPECT_EQ(g_CrossHair.m_screenSpace, 0);
    // The mark is still in world form here, so its 5, 6, 7 is no screen position and the centre is
    // taken instead.
    CWeaponEffects::SetCrossHair(12.0f, 255, 255, 255, 255);
    EXPECT_EQ(g_CrossHair.m_pos, CVector(320, 240, 3)) << "from the world form: the screen's centre";
    // Moved off the centre, so that a second fall back to 320, 240 would show.
    g_CrossHair.m_pos = CVector(100, 100, 3);
    CWeaponEffects::SetCrossHair(14.0f, 255, 255, 255, 255);
    EXPECT_EQ(g_CrossHair.m_pos, CVector(100, 100, 3)) << "already on the screen: kept";
    EXPECT_FLOAT_EQ(g_CrossHair.m_size, 14.0f);
    CWeaponEffects::ClearCrossHair();
    EXPECT_FALSE(g_CrossHair.m_active);
}

TEST_F(Crosshairs, ATargetMarkSpinsAndWrapsOnceAndOnlyZeroAndOneExist) {
    // Index 2 here and -1 below lie just outside the valid 0 and 1, and neither call may activate
    // a mark.
    CWeaponEffects::SetTargetCrossHair3D(2, CVector(), CVector(0, 0, 1), 0.5f, 1.0f);
    CWeaponEffects::SetTargetCrossHairColor(-1, 1, 1, 1, 1, 1);
    EXPECT_FALSE(g_TargetCrossHair[0].m_active);
    EXPECT_FALSE(g_TargetCrossHair[1].m_active);

    CWeaponEffects::SetTargetCrossHair3D(1, CVector(0, 0, 1), CVector(0, 0, 1), 0.5f, 1.0f);
    // One drawing turns the mark by 0.5: 6.0 becomes 6.5, which is past a full turn of about
    // 6.283, so about 0.217 is left.
    g_TargetCrossHair[1].m_angle = 6.0f;
    EXPECT_TRUE(g_TargetCrossHair[1].RenderThis());
    EXPECT_NEAR(g_TargetCrossHair[1].m_angle, 6.5f - CWeaponEffects::kTwoPi, 1e-5f);
    EXPECT_LE(g_TargetCrossHair[1].m_angle, CWeaponEffects::kTwoPi);
    CWeaponEffects::ClearTargetCrossHair(1);
    EXPECT_EQ(g_TargetCrossHair[1].m_is3D, 0);
    const float angle = g_TargetCrossHair[1].m_angle;
    EXPECT_FALSE(g_TargetCrossHair[1].RenderThis());
    EXPECT_EQ(g_TargetCrossHair[1].m_angle, angle) << "not drawn, not turned";
}

TEST_F(Crosshairs, TheSquareLiesFlatAroundItsCentre) {
    CVector c[4];
    // Size 2 reaches 1 to either side of the centre (1, 2, 3): x runs from 0 to 2, y from 1 to 3,
    // and z stays 3.
    CWeaponEffects::SquareCorners(CVector(1, 2, 3), CVector(0, 0, 1), 2.0f, 0.0f, c);
    EXPECT_EQ(c[0], CVector(0, 1, 3));
    EXPECT_EQ(c[1], CVector(0, 3, 3));
    EXPECT_EQ(c[2], CVector(2, 3, 3));
    EXPECT_EQ(c[3], CVector(2, 1, 3));
    // A tilted normal: the axes still come from world x and its cross
    // product, so the corners stay apart.
    CWeaponEffects::SquareCorners(CVector(), CVector(0, 0.6f, 0.8f), 2.0f, 0.3f, c);
    // The diagonal of a square of side 2 is about 2.83; the loose bound catches corners that
    // collapse together.
    EXPECT_GT((c[2] - c[0]).Magnitude(), 1.0f);
}

// The grate the aiming camera asks for is drawn at the socket of the prop
// the player uses; it leaves culling off behind it. Without the request,
// the prop or its socket nothing is drawn.
class GrateRequests : public rendertest::RenderWorldTest {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void TearDown() override {
        g_b3DOverlay = false;
        g_3DOverlayType = g_3DOverlaySocketHash = -1;
        // The ped dies with the test body, so the global must not go on pointing at it.
        g_Controller0Ped = nullptr;
    }
};

TEST_F(GrateRequests, TheGrateIsDrawnAtTheSocketOfThePropThePlayerUses) {
    constexpr uint32_t kVent = 0x5EED0001u;
    AM_SocketOffSet socket;
    socket.m_hash = kVent;
    socket.m_offset = CVector(0.0f, 0.5f, 1.2f);
    AM_Model model;
    model.m_pSockets = &socket;
    model.m_numSockets = 1;
    AM_RenObj figure;
    figure.m_pModel = &model;
    auto prop = std::make_unique<CPropAnim>();
    prop->m_pAnimInstance = &figure;
    auto player = std::make_unique<CPed>();
    ASSERT_NE(player->GetContext(), nullptr);
    player->m_pPedActionTree->Init(player.get());

    struct Case {
        const char* what;
        bool requested, usesProp;
        uint32_t socketHash;
        bool drawn;
    };
    const Case cases[] = {
        {"asked for at the prop's socket", true, true, kVent, true},
        {"not asked for", false, true, kVent, false},
        {"no prop in use", true, false, kVent, false},
        {"a socket the prop lacks", true, true, kVent + 1, false},
    };
    for (const Case& c : cases) {
        g_Controller0Ped = player.get();
        g_b3DOverlay = c.requested;
        g_3DOverlayType = 1;
        g_3DOverlaySocketHash = static_cast<int32_t>(c.socketHash);
        player->m_PedMemory.m_pUsedProp = c.usesProp ? prop.get() : nullptr;
        // Set afresh for each case, or the 0 left by the drawn case would make the next one look
        // drawn.
        QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(2));
        CWeaponEffects::Render();
        EXPECT_EQ(rendertest::StateValue(QVLRS_CULLMODE), c.drawn ? 0 : 2) << c.what;
    }
    // The figure is a local and the prop belongs to its unique_ptr, so both links are cut before
    // the destructors run.
    player->m_PedMemory.m_pUsedProp = nullptr;
    prop->m_pAnimInstance = nullptr;
}

}  // namespace
