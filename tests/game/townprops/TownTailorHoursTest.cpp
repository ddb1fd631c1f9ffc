// The tailor's shop hours: the game's first script locks the shop's door
// from ten at night, so that the player walking onto its step stays on
// the pavement, and unlocks it at eight in the morning. The shut shop at
// 23:00, with him kept outside it, is kept as a still (drawn in the light
// the town's scene stills all share, not the night's).
#include <gtest/gtest.h>

#include <string>

#include "engine/render/DefinedState.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/NrWorld.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/progress/Clock.h"
#include "game/flow/EngineHooks.h"
#include "game/flow/RenderGame.h"
#include "game/progress/PlayerInfo.h"
#include "game/core/GameTime.h"
#include "game/visuals/Clouds.h"
#include "game/visuals/Coronas.h"
#include "game/visuals/PointLights.h"
#include "game/visuals/TimeCycle.h"
#include "game/visuals/TimeOfDay.h"
#include "game/visuals/VisualRandom.h"
#include "game/visuals/WindowGlowManager.h"
#include "game/streaming/TxdStore.h"
#include "game/visuals/Weather.h"
#include "game/world/World.h"
#include "support/GameEffectsService.h"
#include "SquarePlayerScene.h"

namespace town_tailor_hours {

const CVector kDoor(11.5f, -400.2f, 0.15f);

// The game's clock as the night frame reads it: 23:00, just set (the time
// cycle takes the hour's colours at once).
class ElevenAtNight : public IGameTime {
public:
    int ClockHours() const override { return 23; }
    bool ClockJumped() const override { return true; }
};
const CVector kPavement(11.5f, -397.5f, 0.2f);

// The thread put in place of the first script's own: the player made on
// the pavement before the shop, then the script's look at the hours.
const char* const kThread = R"(function gamemain()
    PlayerCreateXYZ(11.5, -397.5, 0.2)
    while true do
        F_TailorHours()
        Wait(0)
    end
end
)";

class TownTailorHours : public SquarePlayerScene {
protected:
    void SetUp() override {
        m_savedHours = Clock::ms_nGameClockHours;
        m_savedMinutes = Clock::ms_nGameClockMinutes;
        m_script = MainScriptWithThread(kThread);
        ASSERT_NO_FATAL_FAILURE(StartScene(kDoor, {}, m_script.c_str(),
                                           MARROWFEN_SOURCE_DIR "/data/input/town-spraycan.txt"));
    }
    void TearDown() override {
        EndScene();
        Clock::SetGameClock(m_savedHours, m_savedMinutes);
        // The small hours tired him; the next scene's player starts rested.
        CWorld::Player.SetPhysicalState(CPlayerInfo::kStateNormal);
    }
    static Trigger* TheDoor() { return g_TriggerManager.GetTrigger("SV_TailorIn"); }

    // The world frame as the game draws it at the clock's hour: the time
    // cycle's colours and the lights made from them, the sky (its
    // gradient, horizon, moon, stars and dome layers), the scene, the
    // windows' glows and the effects pass with the lamps' coronas.
    void DrawGameFrame(const char* dumpName) {
        const cycleInterpolate savedCycle = CTimeCycle::m_currentCycle;
        const float savedNormalizedTime = gNormalizedTime;
        IGameTime& savedTime = GameTime();
        ElevenAtNight night;
        SetGameTime(&night);
        SetGlobalNormTime();
        CTimeCycle::Update();
        // The pre-lit models' hour and the scene lights' colours, as the
        // game's hooks give them.
        const RenderHooks savedHooks = GetRenderHooks();
        RenderHooks hooks = savedHooks;
        hooks.normalizedTime = [] { return gNormalizedTime; };
        hooks.sceneLightInputs = &SceneLightInputsForFrame;
        SetRenderHooks(hooks);
        // The scene lights start-up makes, which light the figures, and the
        // effects that reach them (the lamps' point lights), gathered anew.
        const CAtomic::LightSetup savedLightSetup = CAtomic::ms_pfnLightSetup;
        const bool madeLights = CQvlLights::ms_pAmbient == nullptr;
        ASSERT_TRUE(CQvlLights::Create(nullptr));
        ScopedGameEffects effects;
        CPointLights::NumLights = 0;
        // The sprites of the coronas, moon and stars and the stars' places,
        // as the game's start reads and makes them; the visual random
        // sequence they draw on is put back after, for the scenes to come.
        const int32_t savedRandom = visuals::VisualRandomState();
        const int particle = CTxdStore::AddTxdSlot("particle");
        ASSERT_TRUE(CTxdStore::LoadTxd(particle, "TXD/PARTICLE.TXD"));
        CCoronas::Init();
        Clouds::Init();
        CQvlLights::SetLightsWithTimeOfDayColor();
        CVisibilityPlugins::SetQvlCamera(m_camera);
        for (int pass = 0; pass < 3; ++pass) {
            CRenderer::ConstructRenderList();
            CStreaming::LoadAllRequestedModels(false);
        }
        CCamera* const sceneCamera = Scene.camera;
        Scene.camera = m_camera;  // the frame's start draws the sky through the scene's camera
        CRenderer::PreRender(false);
        ASSERT_TRUE(DoQvlStuffStartOfFrame_Horizon(false, true));
        DefinedState();
        float fogEnd = CTimeCycle::FogEnd(g_CameraManager.GetPosition().z);
        QvlRenderStateSet(QVLRS_FOGEND, &fogEnd);
        RenderScene();
        WindowGlowManager::Render();
        RenderEffects(false);
        rendertest::DumpEfbPicture(dumpName);
        Scene.camera = sceneCamera;
        SetRenderHooks(savedHooks);
        CPointLights::NumLights = 0;
        if (madeLights) {
            NrWorld::Reset();
            CQvlLights::Destroy();
        }
        CAtomic::SetLightSetup(savedLightSetup);
        // The sprites' dictionary goes; so do the pointers into it.
        for (CTexture*& t : CCoronas::gpCoronaTexture) t = nullptr;
        Clouds::g_MoonMask = nullptr;
        CCoronas::Init();
        CTxdStore::RemoveTxdSlot(particle);
        visuals::VisualRandomState() = savedRandom;
        SetGameTime(&savedTime);
        gNormalizedTime = savedNormalizedTime;
        CTimeCycle::m_currentCycle = savedCycle;
    }

    std::string m_script;
    uint8_t m_savedHours = 0, m_savedMinutes = 0;
};

TEST_F(TownTailorHours, ShutFromTenAtNightUntilEightInTheMorning) {
    ASSERT_NE(TheDoor(), nullptr) << "the shop's walk-in door";
    struct Hour {
        uint8_t hour, minute;
        bool shut;
    };
    const Hour hours[] = {{21, 59, false}, {22, 0, true}, {3, 0, true}, {7, 59, true}, {8, 0, false}, {12, 0, false}};
    for (const Hour& h : hours) {
        Clock::SetGameClock(h.hour, h.minute);
        StepPadsScriptsAndWorld();
        EXPECT_EQ(TheDoor()->GetDoorLocked(), h.shut) << int(h.hour) << ":" << int(h.minute);
    }

    // At night he steps into the doorway and stays outside.
    Clock::SetGameClock(23, 0);
    StepPadsScriptsAndWorld();
    CPed* player = Player();
    ASSERT_NE(player, nullptr);
    player->SetPosition(kDoor.x, kDoor.y, kDoor.z + 0.1f);
    ASSERT_TRUE(TheDoor()->IsPointWithin3D(player->GetPosition()));
    g_AreaTransitionManager->Update();
    EXPECT_FALSE(g_AreaTransitionManager->IsLoading()) << "the shop shut";
    EXPECT_EQ(CGameState::currArea, 0);
    player->SetPosition(kPavement.x, kPavement.y, kPavement.z);
    StepPadsScriptsAndWorld();
    EXPECT_TRUE(TheDoor()->GetDoorLocked()) << "still shut";

    // From across the road at night: the shop's dark front and its shut
    // door under the night sky, him on the pavement before it.
    g_CameraManager.SetTransform(CVector(17.0f, -381.0f, 1.0f), CVector(11.5f, -400.2f, 8.0f));
    g_CameraManager.UpdateInverseMatrix();
    g_CameraManager.UpdateFrustum();
    ASSERT_NO_FATAL_FAILURE(DrawGameFrame("town-tailor-shut"));
    // Over the roofs the sky is the night's, nearly black, with stars in it
    // (a haze drawn as an even veil would make it grey and hide them).
    int dark = 0, stars = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 120; x < 520; ++x) {
            const uint32_t p = GXHostEfbColor()[y * 640 + x];
            const int sum = int(p & 0xFF) + int(p >> 8 & 0xFF) + int(p >> 16 & 0xFF);
            dark += sum < 3 * 24 ? 1 : 0;
            stars += sum > 3 * 120 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 30 * 400 * 9 / 10);
    EXPECT_GT(stars, 0);
    ExpectStoredPicture("town-tailor-shut");
}

}  // namespace town_tailor_hours
