// A brawler grappling the player on the town square wears his health ring
// at his feet in the frame's effects pass, drawn against the square's
// depth: a full green ring while he is fresh, a shorter yellow one once he
// has lost half his health.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Timer.h"
#include "engine/render/device/RenderStates.h"
#include "game/hud/HUDEntityHealth.h"
#include "game/hud/Hud.h"
#include "game/peds/PedEnums.h"
#include "writers/formats/SampleKinds.h"
#include "TownSquareView.h"

namespace town_hud_ring_test {

const CVector kRingPlayer(-84.0f, -388.0f, 0.2f);
const CVector kBrawler(-85.2f, -388.0f, 0.2f);
const CVector kRingEye(-81.0f, -392.5f, 2.6f);

class TownHudRing : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        CHud::Initialize();
        PutPlayerOnTheSquare(kRingPlayer, 8811, kRingEye, kBrawler);
        CStreaming::RequestModel(formats::kSamplePrefectIndex, 0x10);
        CStreaming::LoadAllRequestedModels(false);
        m_brawler = CPopulation::AddPed(formats::kSamplePrefectIndex, kBrawler, 1, nullptr);
        ASSERT_NE(m_brawler, nullptr);
        // Already faded in: the scene is of him standing there, not of his
        // arrival (the population fades a new ped in from nearly clear).
        m_brawler->SetAlpha(255, false);
        m_brawler->m_nPedType = PedTypeEnum::TOWNPERSON;
        m_brawler->SetPedHeading(std::atan2(-(kRingPlayer.x - kBrawler.x), kRingPlayer.y - kBrawler.y));
    }
    void TearDown() override {
        if (m_brawler != nullptr) m_brawler->SetGrappleTarget(nullptr);
        EndTown();
    }
    // Game frames of 33 ms: the brawler's model streams in and his
    // animation poses him; both stay where they were put.
    void Settle(int frames) {
        for (int i = 0; i < frames; ++i) {
            m_player->SetPosition(kRingPlayer);
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += 33;
            CTimer::ms_fTimeStep = 50.0f / 30.0f;
            CWorld::Process();
            RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
            CStreaming::Update();
            CStreaming::LoadAllRequestedModels(false);
        }
    }
    // The world and the frame's effects pass, which draws the rings, with
    // the rings' component shown and hidden; the pixels the rings changed.
    int DrawWithRings(const char* dumpName) {
        HUDEntityHealth& rings = HUDEntityHealth::Get();
        rings.SetVisibility(false);
        DrawFrame(dumpName);
        RenderEffects(false);
        const std::vector<uint32_t> world(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        rings.SetVisibility(true);
        DrawFrame(dumpName);
        RenderEffects(false);
        int changed = 0;
        for (size_t i = 0; i < world.size(); ++i) changed += world[i] != GXHostEfbColor()[i] ? 1 : 0;
        return changed;
    }
    // Pixels of the frame close to a colour.
    static int PixelsNear(uint8_t r, uint8_t g, uint8_t b) {
        int n = 0;
        for (int i = 0; i < 640 * 480; ++i) {
            const uint32_t p = GXHostEfbColor()[i];
            const int pr = int(p & 0xFF), pg = int(p >> 8 & 0xFF), pb = int(p >> 16 & 0xFF);  // r in the low byte
            n += std::abs(pr - r) < 24 && std::abs(pg - g) < 24 && std::abs(pb - b) < 24 ? 1 : 0;
        }
        return n;
    }

    CPed* m_brawler = nullptr;
};

TEST_F(TownHudRing, TheBrawlerShowsHisRingAsHeLosesHealth) {
    Settle(10);
    ASSERT_NE(m_brawler->m_pQvlObject, nullptr) << "his model drawn";
    HUDEntityHealth& rings = HUDEntityHealth::Get();
    ASSERT_TRUE(rings.GetVisibility());

    // Standing by, he wears none.
    EXPECT_EQ(DrawWithRings("town_ring_none"), 0);
    EXPECT_EQ(rings.m_nDrawn, 0);

    // Grappling the player at full health: the whole ring.
    m_brawler->SetGrappleTarget(m_player);
    m_brawler->m_fMaxHealth = 100.0f;
    m_brawler->m_fHealth = 100.0f;
    const int full = DrawWithRings("town_ring_full");
    EXPECT_EQ(rings.m_nDrawn, 1);
    EXPECT_GT(full, 400) << "the ring shows on the square";
    const int green = PixelsNear(rings.m_FullColour.red, rings.m_FullColour.green, rings.m_FullColour.blue);
    EXPECT_GT(green, 200) << "in the full colour";

    // Half his health gone: a shorter ring, in yellow, on the side nearest
    // the camera.
    m_brawler->m_fHealth = 45.0f;
    const int half = DrawWithRings("town_ring_half");
    EXPECT_EQ(rings.m_nDrawn, 1);
    EXPECT_GT(half, 400);
    EXPECT_GT(PixelsNear(210, 210, 10), 100) << "the middle colour";
    EXPECT_LT(PixelsNear(rings.m_FullColour.red, rings.m_FullColour.green, rings.m_FullColour.blue), green / 4);
    ExpectStoredPicture("town-hud-ring");

    // A fifth left: the empty colour. Nothing left: no ring.
    m_brawler->m_fHealth = 20.0f;
    EXPECT_GT(DrawWithRings("town_ring_low"), 400);
    EXPECT_GT(PixelsNear(rings.m_EmptyColour.red, rings.m_EmptyColour.green, rings.m_EmptyColour.blue), 50);
    EXPECT_LT(PixelsNear(210, 210, 10), 20);
    m_brawler->m_fHealth = 0.0f;
    EXPECT_EQ(DrawWithRings("town_ring_spent"), 0);
    EXPECT_EQ(rings.m_nDrawn, 0);
}

}  // namespace town_hud_ring_test
