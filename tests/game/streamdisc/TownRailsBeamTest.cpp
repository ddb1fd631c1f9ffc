// The balance plank by the pond played by pad 0 through the game's input
// handlers and the disc's trees (the input is data/input/town-beam.txt):
// the player walks up onto the beam the town's world data lays along the
// plank, his tree takes its beam node and he balances along it at its
// careful pace, held on its line, and walks on off its far end, where the
// beam lets him go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/camera/CameraManager.h"
#include "game/flow/RailLinkAnswers.h"
#include "game/flow/UserInputHandlers.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/PlayerPed.h"
#include "game/placement/IplStore.h"
#include "game/streaming/Streaming.h"
#include "game/tuning/GlobalButes.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "game/weapons/RailLinks.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/ScriptTestSupport.h"
#include "StreetView.h"

namespace town_rails_beam {

// The beam runs east along y = -347 from x = 58.5 to 66.5, its top 0.23
// high; he starts on the grass two metres short of its west end.
constexpr float kBeamY = -347.0f;
constexpr float kBeamWest = 58.5f;
constexpr float kBeamEast = 66.5f;
const CVector kStart(56.3f, kBeamY, 0.1f);

const char* const kBeamScript = R"(function gamemain()
    PlayerCreateXYZ(56.3, -347.0, 0.1)
    PlayerFaceHeading(-1.5707963)
    Wait(0)
    CameraReset()
    while true do
        Wait(0)
    end
end
)";

std::string BeamInputFile() {
    std::ifstream in(MARROWFEN_SOURCE_DIR "/data/input/town-beam.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TownRailsBeam : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet([] {
            StartTuningTree();
            CPedStatsManager::Initialise();
        }));
        CPedStatsManager::ReloadPedStats();
        CColStore::GenerateAllBoundingBoxes();
        UserInputManager::SetHandlerFactory(&CreateGameUserInputHandler);
        g_UserInputManager.ShutDown();
        g_UserInputManager.StartUp();
        remote::ResetHost();
        // The beams reach the player through the game's answers, as the
        // game's services install them.
        SetRailLinks(&GameRailLinks());
        CIplStore::LoadIpls(kStart, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kStart.x, kStart.y));
        CStreaming::LoadAllRequestedModels(false);
        g_CameraManager.StartUp();
        g_CameraManager.Reset();
        CWorld::Player.m_pPed = nullptr;
        ScriptManager::ForgetDirectory();
        LuaScript::ResetScriptFileForTests();
        m_scripts = std::make_unique<ScriptTestRuntime>(
            std::initializer_list<std::pair<std::string, std::string>>{{"main.lua", kBeamScript}});
    }
    void TearDown() override {
        m_scripts.reset();
        LuaScript::ResetScriptFileForTests();
        ScriptManager::ForgetDirectory();
        if (CPed* player = CWorld::Player.m_pPed) {
            player->GetActionController()->Stop();
            CWorld::Remove(player);
            CWorld::RemoveReferencesToDeletedObject(player);
            delete player;
        }
        CWorld::Player.m_pPed = nullptr;
        SetRailLinks(nullptr);
        g_CameraManager.ShutDown();
        g_UserInputManager.ShutDown();
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
        CPedStatsManager::Shutdown();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
        ActionContext::Init();
        CColStore::RemoveAllCollision();
        m_timer.Restore();
        StreetView::TearDown();
    }

    // Game frames of 33 ms up to `ms` of input time, in the game step's
    // order: the pads, the scripts, the world, the camera.
    void PlayTo(int64_t ms) {
        while (m_input.Now() + kFrameMs <= ms) {
            m_input.AdvanceBy(kFrameMs);
            HandlePadUserInput(*CPads::GetPad(0));
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += kFrameMs;
            CTimer::ms_fTimeStep = 50.0f / 30.0f;
            ScriptManager::Update();
            CWorld::Process();
            RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
            g_CameraManager.Update();
        }
    }

    static bool PlaysNode(CPed* ped, const char* name) {
        const ActionNode* node = ped->GetActionController()->GetCurrentNode();
        return node != nullptr && node->GetName() == ActionTreeName(name);
    }
    static bool OnBeam(const CPlayerPed* player) { return player->m_PedFlags.Get(kPedFlagOnBalanceBeam); }

    static constexpr int64_t kFrameMs = 33;
    SavedTimer m_timer;
    std::unique_ptr<ScriptTestRuntime> m_scripts;
    remote::ScriptPlayer m_input;
};

TEST_F(TownRailsBeam, HeWalksOntoThePondsBeamBalancesAlongItAndWalksOffItsEnd) {
    std::string error;
    const std::string input = BeamInputFile();
    ASSERT_FALSE(input.empty());
    ASSERT_TRUE(m_input.Load(input, &error)) << error;
    m_input.AdvanceTo(0);
    CPads::GetPad(0)->Init(0);

    PlayTo(1000);
    auto* player = dynamic_cast<CPlayerPed*>(CWorld::Player.m_pPed);
    ASSERT_NE(player, nullptr) << "the script made the player";
    EXPECT_FALSE(OnBeam(player)) << "short of the beam's end";

    // Onto the beam: his tree takes the beam node, the meter runs, and the
    // beam holds him on its line while the stick walks him along it.
    bool tookBeam = false;
    float widest = 0.0f;
    for (int64_t at = 1500; at <= 5500; at += kFrameMs) {
        PlayTo(at);
        if (PlaysNode(player, "Balance")) {
            tookBeam = true;
            EXPECT_TRUE(OnBeam(player)) << at;
            EXPECT_TRUE(player->m_BalanceMeter.m_isActive) << at;
            EXPECT_TRUE(player->m_BalanceMeter.GetIsBalanced()) << at;
            widest = std::max(widest, std::fabs(player->GetPosition().y - kBeamY));
        }
    }
    ASSERT_TRUE(tookBeam) << "the beam node played";
    EXPECT_LT(widest, 0.35f) << "kept to the beam's line";
    const CVector halfway = player->GetPosition();
    EXPECT_GT(halfway.x, kBeamWest + 1.0f) << "well onto the beam";
    EXPECT_LT(halfway.x, kBeamEast - 1.0f) << "not yet at its end";
    // The snap point keeps inside the beam's ends, on its line.
    EXPECT_NEAR(player->m_vecBeamPoint.y, kBeamY, 0.01f);
    EXPECT_GE(player->m_vecBeamPoint.x, kBeamWest + 0.6f - 0.01f);
    EXPECT_LE(player->m_vecBeamPoint.x, kBeamEast - 0.6f + 0.01f);

    // Standing still halfway, he is still on it: the stick let go, the beam
    // renews his state each frame.
    PlayTo(6500);
    EXPECT_TRUE(OnBeam(player));
    EXPECT_LT((player->GetPosition() - halfway).Magnitude2D(), 0.5f) << "stood where he stopped";

    // The picture: the player on the plank, seen from the pond's side.
    Look(CVector(halfway.x - 3.5f, kBeamY + 4.5f, 2.0f), halfway);
    DrawFrame("town_beam_balance");
    ExpectStoredPicture("town-beam-balance");

    // On along the rest and off its east end: no beam renews his state, and
    // he walks on as before.
    PlayTo(12500);
    EXPECT_GT(player->GetPosition().x, kBeamEast) << "off the beam's far end";
    EXPECT_FALSE(OnBeam(player));
    EXPECT_FALSE(PlaysNode(player, "Balance"));
}

}  // namespace town_rails_beam
