// The ball and the bat played on the town square by pad 0 through the
// game's input handlers and the trees of the disc (the input is
// data/input/town-weapons.txt): the player draws a ball and throws it to a
// townsperson, who catches it out of the air; he picks up a ball lying at
// his feet and throws it on; he draws his bat, walks up to the
// townsperson, swings it, and puts it away.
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
#include "formats/AnimFiles.h"
#include "game/anim/AnimationManager.h"
#include "game/camera/CameraManager.h"
#include "game/flow/UserInputHandlers.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedStatsManager.h"
#include "game/physics/Projectile.h"
#include "game/placement/IplStore.h"
#include "game/streaming/Streaming.h"
#include "game/tuning/GlobalButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/ProjectileTableService.h"
#include "support/ScriptTestSupport.h"
#include "writers/formats/SampleKinds.h"
#include "StreetView.h"

namespace town_weapons_play {

// The player on the square's west side facing east; the townsperson eight
// metres ahead of him, facing back.
const CVector kThrower(-99.0f, -387.5f, 0.2f);
const CVector kCatcher(-91.0f, -387.5f, 0.2f);

const char* const kMainScript = R"(function gamemain()
    PlayerCreateXYZ(-99.0, -387.5, 0.2)
    PlayerFaceHeading(-1.5707963)
    Wait(0)
    CameraReset()
    while true do
        Wait(0)
    end
end
)";

std::string InputFile() {
    std::ifstream in(MARROWFEN_SOURCE_DIR "/data/input/town-weapons.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TownWeaponsPlay : public StreetView {
protected:
    void SetUp() override {
        // As start-up does before the level: the model lists (the weapons'
        // too, so that a drawn weapon sits in the hand by its grip), the
        // tuning tree the weapons find their records in by name, the stat
        // profiles the figures name.
        ASSERT_NO_FATAL_FAILURE(StartStreet([] {
            StartTuningTree();
            RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kObjectModelList);
            CPedStatsManager::Initialise();
        }));
        CPedStatsManager::ReloadPedStats();
        CColStore::GenerateAllBoundingBoxes();
        InstallProjectileTable();
        CProjectileInfo::Initialise();
        UserInputManager::SetHandlerFactory(&CreateGameUserInputHandler);
        g_UserInputManager.ShutDown();
        g_UserInputManager.StartUp();
        remote::ResetHost();
        CIplStore::LoadIpls(kThrower, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kThrower.x, kThrower.y));
        for (int model : {formats::kSampleBallIndex, formats::kSampleBatIndex, formats::kSampleBatStumpIndex,
                          formats::kSamplePrefectIndex})
            CStreaming::RequestModel(model, STREAMFLAGS_REQUIRED);
        CStreaming::LoadAllRequestedModels(false);
        g_CameraManager.StartUp();
        g_CameraManager.Reset();
        CWorld::Player.m_pPed = nullptr;
        ScriptManager::ForgetDirectory();
        LuaScript::ResetScriptFileForTests();
        m_scripts = std::make_unique<ScriptTestRuntime>(
            std::initializer_list<std::pair<std::string, std::string>>{{"main.lua", kMainScript}});
        m_time = CTimer::m_snTimeInMilliseconds;
    }
    void TearDown() override {
        m_scripts.reset();
        LuaScript::ResetScriptFileForTests();
        ScriptManager::ForgetDirectory();
        CProjectileInfo::RemoveAllProjectiles();
        for (CPed* ped : {m_catcher, CWorld::Player.m_pPed}) {
            if (ped == nullptr) continue;
            ped->GetActionController()->Stop();
            CWorld::Remove(ped);
            CWorld::RemoveReferencesToDeletedObject(ped);
            delete ped;
        }
        m_catcher = nullptr;
        CWorld::Player.m_pPed = nullptr;
        RemoveProjectileTable();
        g_CameraManager.ShutDown();
        g_UserInputManager.ShutDown();
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
        CPedStatsManager::Shutdown();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
        ActionContext::Init();
        CColStore::RemoveAllCollision();
        CTimer::m_snTimeInMilliseconds = m_time;
        StreetView::TearDown();
    }

    // Game frames of 33 ms up to `ms` of input time, in the game step's
    // order: the pads, the scripts, the world, the weapons, the camera.
    void PlayTo(int64_t ms) {
        while (m_input.Now() + kFrameMs <= ms) {
            m_input.AdvanceBy(kFrameMs);
            HandlePadUserInput(*CPads::GetPad(0));
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += kFrameMs;
            CTimer::ms_fTimeStep = 50.0f / 30.0f;
            ScriptManager::Update();
            CWorld::Process();
            CWeapon::UpdateWeapons();
            RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
            g_CameraManager.Update();
        }
    }

    // Whether the ped's tree plays the node of that name.
    static bool Plays(CPed* ped, const char* name) {
        const ActionNode* node = ped->GetActionController()->GetCurrentNode();
        return node != nullptr && node->GetName() == ActionTreeName(name);
    }
    static CPed* Player() { return CWorld::Player.m_pPed; }
    static int Held(const CPed* ped) { return ped->m_pWeapon != nullptr ? ped->m_pWeapon->m_nModelIndex : -1; }
    static int LiveBalls() {
        int n = 0;
        for (int i = 0; i < CProjectileInfo::kNumProjectiles; ++i)
            n += CProjectileInfo::ms_aProjectileInfo[i].m_bActive &&
                         CProjectileInfo::ms_aProjectileInfo[i].m_weaponType == formats::kSampleBallIndex
                     ? 1
                     : 0;
        return n;
    }

    static constexpr int64_t kFrameMs = 33;
    std::unique_ptr<ScriptTestRuntime> m_scripts;
    remote::ScriptPlayer m_input;
    CPed* m_catcher = nullptr;
    uint32_t m_time = 0;
};

TEST_F(TownWeaponsPlay, ThrowCatchPickUpDrawSwingAndPutAway) {
    std::string error;
    const std::string input = InputFile();
    ASSERT_FALSE(input.empty());
    ASSERT_TRUE(m_input.Load(input, &error)) << error;
    m_input.AdvanceTo(0);
    CPads::GetPad(0)->Init(0);

    PlayTo(1000);
    CPed* player = Player();
    ASSERT_NE(player, nullptr) << "the script made the player";
    player->m_pWeaponInventory->Add(formats::kSampleBallIndex, 1, false, false);
    player->m_pWeaponInventory->Add(formats::kSampleBatIndex, 1, false, false);
    m_catcher = new CPed(formats::kSamplePrefectIndex);
    m_catcher->m_nPedType = PedTypeEnum::TOWNPERSON;
    m_catcher->SetPosition(kCatcher);
    m_catcher->SetHeading(1.5707963f);
    m_catcher->SetCurrentHeading(1.5707963f);
    CWorld::Add(m_catcher);
    const CVector stood = player->GetPosition();

    // B draws the ball into his hand (the wish, the taking and the hand in
    // one node) and, pressed again, throws it: the hand empties with his
    // last ball.
    PlayTo(2500);
    EXPECT_EQ(Held(player), formats::kSampleBallIndex) << "drawn into his hand";
    PlayTo(3200);
    EXPECT_EQ(Held(player), -1) << "thrown, his last ball";
    ASSERT_EQ(LiveBalls(), 1) << "in flight";

    // The townsperson catches it out of the air into his hand, where he
    // stands, before it comes down.
    int caughtAt = -1;
    float lowest = 10.0f;
    for (int64_t at = 3233; at < 5000 && caughtAt < 0; at += kFrameMs) {
        PlayTo(at);
        if (Held(m_catcher) == formats::kSampleBallIndex) {
            caughtAt = static_cast<int>(at);
        } else {
            for (int i = 0; i < CProjectileInfo::kNumProjectiles; ++i)
                if (CProjectileInfo::ms_aProjectileInfo[i].m_bActive)
                    lowest = std::min(lowest, CProjectileInfo::ms_apProjectile[i]->GetPosition().z);
        }
    }
    ASSERT_GE(caughtAt, 0) << "the townsperson caught the ball";
    EXPECT_LT(caughtAt, 3700) << "within half a second of the throw";
    EXPECT_GT(lowest, 0.3f) << "out of the air, not off the ground";
    EXPECT_EQ(LiveBalls(), 0) << "no longer in flight";
    EXPECT_LT((m_catcher->GetPosition() - kCatcher).Magnitude2D(), 0.1f) << "caught where he stood";
    EXPECT_LT((player->GetPosition() - stood).Magnitude2D(), 0.1f) << "the thrower stood still";

    // A ball lying at his feet: B picks it up into his hand (his pockets are
    // empty, so nothing else is drawn) and throws it on, to the townsperson
    // again.
    PlayTo(5500);
    ASSERT_EQ(player->m_pWeaponInventory->FindGetCount(formats::kSampleBallIndex), 0);
    const CVector feet = player->GetPosition() + CVector(0.4f, 0.0f, 0.0f);
    ASSERT_NE(CProjectileInfo::AddProjectile(nullptr, formats::kSampleBallIndex, feet, CVector(), nullptr, 0.0f, 0.0f,
                                             nullptr, 0, 0, CVector(), CVector(), nullptr, false),
              nullptr);
    PlayTo(6500);
    EXPECT_EQ(Held(player), formats::kSampleBallIndex) << "picked up";
    EXPECT_EQ(LiveBalls(), 0) << "off the ground";
    PlayTo(7500);
    EXPECT_EQ(Held(player), -1) << "thrown on";

    // With no ball left, B draws the bat; a walk up to the townsperson,
    // where the swing holds him through its sweep; Z puts the bat away
    // into his pockets.
    PlayTo(10500);
    EXPECT_EQ(Held(player), formats::kSampleBatIndex) << "the bat drawn";
    PlayTo(13400);
    const CVector walked = player->GetPosition();
    EXPECT_GT(walked.x - stood.x, 5.0f) << "walked east across the square";
    EXPECT_LT(std::fabs(walked.y - stood.y), 0.3f);
    EXPECT_LT(kCatcher.x - walked.x, 1.5f) << "up to the townsperson";
    bool swung = false;
    for (int64_t at = 13500; at < 14500; at += kFrameMs) {
        PlayTo(at);
        swung |= Plays(player, "SwingBat") && player->m_AttackPhase == 2;
    }
    EXPECT_TRUE(swung) << "the swing's window opened";
    EXPECT_EQ(Held(player), formats::kSampleBatIndex) << "still in his hand";
    PlayTo(16000);
    EXPECT_EQ(Held(player), -1) << "put away";
    EXPECT_EQ(player->m_pWeaponInventory->FindGetCount(formats::kSampleBatIndex), 1) << "in his pockets";
}

}  // namespace town_weapons_play
