// The player a script makes in the town's main street, as a disc's main
// script makes him, moved by pad 0 through the game's input handlers and
// his own tree, with the follow camera behind him: it keeps its distance as
// he walks and runs, and the turn buttons swing it round him at the rate
// its tuning gives. His steps raise the dust or grass of the ground they
// land on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/camera/CameraManager.h"
#include "game/actiontree/tracks/LocomotionEventTrack.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/camera/controllers/FollowCameraController3.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectRenderManager.h"
#include "game/effects/EffectTextureManager.h"
#include "game/effects/MotionBlurManager.h"
#include "game/effects/GameEffectMatchManager.h"
#include "game/flow/UserInputHandlers.h"
#include "game/peds/Ped.h"
#include "game/peds/PedStatsManager.h"
#include "game/placement/IplStore.h"
#include "game/streaming/Streaming.h"
#include "game/tuning/CameraButes.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "base/Hash.h"
#include "support/ScriptTestSupport.h"
#include "support/TestEffects.h"
#include "SampleTreesSetup.h"
#include "StreetView.h"
#include "DiscEffects.h"

namespace {

constexpr float kPi = 3.14159265f;
// On the main street, facing down it (-x).
const CVector kStart(-58.5f, -395.0f, 0.2f);

// A main script whose thread runs `start` and then waits out the frames.
std::string MainScriptStarting(const std::string& start) {
    return "function gamemain()\n" + start + "    while true do\n        Wait(0)\n    end\nend\n";
}

// The fixture's own main script: the player made and turned, then, once
// his first frame has posed him, the camera put behind him.
const char* const kMakeAndTurn = R"(
    PlayerCreateXYZ(-58.5, -395.0, 0.2)
    PlayerFaceHeading(1.5707963)
)";

class PlayerFollowCamera : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreetWithFigures());
        CColStore::GenerateAllBoundingBoxes();
        sample_disc::StartTreeEngine();
        UserInputManager::SetHandlerFactory(&CreateGameUserInputHandler);
        g_UserInputManager.ShutDown();
        g_UserInputManager.StartUp();
        remote::ResetHost();
        if (LoadsStreetFirst()) {
            CIplStore::LoadIpls(kStart, false);
            CColStore::EnsureCollisionIsInMemory(CVector2D(kStart.x, kStart.y));
        }
        CStreaming::LoadAllRequestedModels(false);
        g_CameraManager.StartUp();
        g_CameraManager.Reset();
        CWorld::Player.m_pPed = nullptr;
        ScriptManager::ForgetDirectory();
        LuaScript::ResetScriptFileForTests();
        m_scripts = std::make_unique<ScriptTestRuntime>(
            std::initializer_list<std::pair<std::string, std::string>>{{"main.lua", MainScript()}});
    }
    virtual std::string MainScript() const {
        return MainScriptStarting(std::string(kMakeAndTurn) + "    Wait(0)\n    CameraReset()\n");
    }
    // Whether the street round the start is loaded before the script runs.
    virtual bool LoadsStreetFirst() const { return true; }
    void TearDown() override {
        m_scripts.reset();
        LuaScript::ResetScriptFileForTests();
        ScriptManager::ForgetDirectory();
        if (CPed* player = CWorld::Player.m_pPed) {
            player->GetActionController()->Stop();
            CWorld::Remove(player);
            CWorld::RemoveReferencesToDeletedObject(player);
            delete player;
            CWorld::Player.m_pPed = nullptr;
        }
        g_CameraManager.ShutDown();
        g_UserInputManager.ShutDown();
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
        CPedStatsManager::Shutdown();
        ActionNode::Shutdown();
        ActionContext::Init();
        CColStore::RemoveAllCollision();
        StreetView::TearDown();
    }

    void Load(const std::string& text) {
        std::string error;
        ASSERT_TRUE(m_input.Load(text, &error)) << error;
        m_input.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
    }

    // Game frames of 33 ms up to `ms` of input time, in the game step's
    // order: the pads, the scripts, the world, the camera. The street stays
    // streamed in as SetUp loaded it.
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

    static CPed* Player() { return CWorld::Player.m_pPed; }
    static const FollowCameraController3& Follow() { return *g_CameraManager.GetFollowController(); }
    // The camera's distance from the player on the ground.
    static float FlatDistance() {
        CVector d = g_CameraManager.GetPosition() - Player()->GetPosition();
        d.z = 0.0f;
        return d.Magnitude();
    }
    // How far the camera stands from straight behind him, in radians.
    static float OffBehind() {
        CVector toPlayer = Player()->GetPosition() - g_CameraManager.GetPosition();
        toPlayer.z = 0.0f;
        toPlayer.Normalize();
        const CVector ahead = Player()->GetForwardVector();
        return std::acos(std::clamp(toPlayer.x * ahead.x + toPlayer.y * ahead.y, -1.0f, 1.0f));
    }
    // The camera's look on the ground, radians anticlockwise from +y.
    static float LookYaw() {
        const CVector& f = g_CameraManager.GetForward();
        return std::atan2(-f.x, f.y);
    }

    static constexpr int64_t kFrameMs = 33;
    std::unique_ptr<ScriptTestRuntime> m_scripts;
    remote::ScriptPlayer m_input;
};

// Standing, the camera is behind him at its shot's distance; a push walks
// him and a full one runs him down the street, the camera keeping behind
// him within its tuned distances.
TEST_F(PlayerFollowCamera, FollowsBehindThePlayerAsHeWalksAndRuns) {
    ASSERT_NO_FATAL_FAILURE(Load("0 0 connect nunchuk\n"
                                 "2000 0 stick 0 0.6\n"
                                 "5000 0 stick 0 1\n"
                                 "9000 0 stick 0 0\n"));
    PlayTo(2000);
    ASSERT_NE(Player(), nullptr) << "the script made the player";
    ASSERT_EQ(g_CameraManager.m_CurrentCameraType, CAMERA_FOLLOW);
    ASSERT_EQ(g_CameraManager.GetFollowTarget(), Player());
    const FollowCam3Butes& shot = Follow().GetTuning();
    const CVector start = Player()->GetPosition();
    EXPECT_LT(OffBehind(), 0.1f) << "behind him";
    EXPECT_NEAR(FlatDistance(), shot.m_fResetDistance, 0.5f) << "at the shot's distance";

    PlayTo(5000);
    const CVector walked = Player()->GetPosition();
    EXPECT_LT(walked.x, start.x - 2.0f) << "walked down the street, the way the camera looks";
    EXPECT_LT(OffBehind(), 0.2f);
    EXPECT_GT(FlatDistance(), shot.m_fMinDistance - 0.5f);
    EXPECT_LT(FlatDistance(), shot.m_fMaxDistance + 0.5f);

    PlayTo(9000);
    EXPECT_LT(Player()->GetPosition().x, walked.x - 10.0f) << "ran on";
    EXPECT_LT(OffBehind(), 0.2f);
    EXPECT_GT(FlatDistance(), shot.m_fMinDistance - 0.5f);
    EXPECT_LT(FlatDistance(), shot.m_fMaxDistance + 0.5f);
}

// From standing, a push moves him within a few frames wherever his standing
// cycle is: pushes after stands of different lengths, each let go once he
// has walked a little.
TEST_F(PlayerFollowCamera, APushFromStandingMovesHimWithinAFewFrames) {
    ASSERT_NO_FATAL_FAILURE(Load("0 0 connect nunchuk\n"
                                 "2000 0 stick 0 0.6\n"
                                 "3000 0 stick 0 0\n"
                                 "4300 0 stick 0 1\n"
                                 "5300 0 stick 0 0\n"
                                 "7100 0 stick 0 0.6\n"
                                 "8100 0 stick 0 0\n"
                                 "10000 0 stick 0 1\n"
                                 "11000 0 stick 0 0\n"));
    for (int64_t push : {2000, 4300, 7100, 10000}) {
        SCOPED_TRACE(push);
        PlayTo(push - 1);
        ASSERT_NE(Player(), nullptr);
        const CVector stood = Player()->GetPosition();
        int frames = 0;
        while ((Player()->GetPosition() - stood).Magnitude2D() < 0.05f && frames < 90) {
            PlayTo(m_input.Now() + kFrameMs);
            ++frames;
        }
        EXPECT_LE(frames, 8) << "frames from the push to moving";
    }
}

// With him standing, a turn button held for a second swings the view round
// him by the tuned rate: the shot's yaw factor in degrees a fiftieth of a
// second times the player record's yaw stick rate, about 75 degrees a
// second at the sample tuning; let go, it stays.
TEST_F(PlayerFollowCamera, TheTurnButtonsSwingTheCameraRoundHimAtTheTunedRate) {
    ASSERT_NO_FATAL_FAILURE(Load("0 0 connect nunchuk\n"
                                 "2000 0 press LEFT\n"
                                 "3000 0 release LEFT\n"
                                 "5000 0 press RIGHT\n"
                                 "6000 0 release RIGHT\n"));
    PlayTo(2000);
    ASSERT_NE(Player(), nullptr);
    const float start = LookYaw();
    const float distance = FlatDistance();
    const CVector stood = Player()->GetPosition();
    const float degreesPerSecond = Follow().GetTuning().m_fYawInputScale * 50.0f * g_CameraManager.m_fYawRate;

    PlayTo(4000);  // let go at 3000; the camera's filters catch up
    const float held = LookYaw() - start;
    EXPECT_NEAR(held * 180.0f / kPi, degreesPerSecond, degreesPerSecond * 0.1f) << "turned left by its rate";
    PlayTo(5000);
    EXPECT_NEAR(LookYaw() - start, held, 0.01f) << "let go, the view stays turned";
    EXPECT_NEAR(FlatDistance(), distance, 0.2f) << "round him at the same distance";
    EXPECT_LT((Player()->GetPosition() - stood).Magnitude2D(), 0.05f) << "he stands";

    PlayTo(7000);
    EXPECT_NEAR(LookYaw() - start, 0.0f, 0.02f) << "turned back right as far";
}

// A main script that starts on an empty map, as the game does: it loads
// the street round the start, makes the player there and turns him, and
// puts the camera behind him in the same frame; it keeps its distance from
// the first frame on.
class PlayerMadeOnAnEmptyMap : public PlayerFollowCamera {
protected:
    std::string MainScript() const override {
        return MainScriptStarting("    AreaLoadCollision(-58.5, -395.0)" + std::string(kMakeAndTurn) +
                                  "    CameraReset()\n");
    }
    bool LoadsStreetFirst() const override { return false; }
};

TEST_F(PlayerMadeOnAnEmptyMap, TheStreetIsLoadedBeforeHimAndTheCameraStartsBehindHim) {
    ASSERT_FALSE(CColStore::HasCollisionLoaded(CVector2D(kStart.x, kStart.y)));
    ASSERT_NO_FATAL_FAILURE(Load("0 0 connect nunchuk\n"));
    PlayTo(kFrameMs);
    ASSERT_NE(Player(), nullptr);
    EXPECT_TRUE(CColStore::HasCollisionLoaded(CVector2D(kStart.x, kStart.y)));
    const FollowCam3Butes& shot = Follow().GetTuning();
    for (int64_t at : {kFrameMs, int64_t(1000)}) {
        PlayTo(at);
        SCOPED_TRACE(at);
        EXPECT_LT(OffBehind(), 0.1f) << "behind him";
        EXPECT_NEAR(FlatDistance(), shot.m_fResetDistance, 0.5f) << "at the shot's distance";
    }
}

// The view turned round him by the turn button, drawn: he stands in it on
// the street, his figure on the ground below the view's middle.
TEST_F(PlayerFollowCamera, TheTurnedViewShowsHimStandingInTheStreet) {
    ASSERT_NO_FATAL_FAILURE(Load("0 0 connect nunchuk\n"
                                 "2000 0 press LEFT\n"
                                 "4000 0 release LEFT\n"));
    PlayTo(6000);
    ASSERT_NE(Player(), nullptr);
    ASSERT_NE(Player()->m_pQvlObject, nullptr) << "his model instance";
    EXPECT_GT(PixelsOf({Player()}), 1500) << "he shows";
    ExpectStoredPicture("follow-camera-turned");
}

// The sample disc's effects, read as start-up reads them, and emptied again
// afterwards.
class PlayerStepsOnTheGround : public PlayerFollowCamera {
protected:
    void SetUp() override {
        PlayerFollowCamera::SetUp();
        LoadDiscEffects();
        GameEffectMatchManager::LoadCollisionMaterialStepEffectFile("Config/Dat/ColStpEf.dat");
    }
    void TearDown() override {
        EffectManager::KillAllEffects();
        EffectSystem::Startup();
        PlayerFollowCamera::TearDown();
    }
    std::string MainScript() const override {
        return MainScriptStarting("    AreaLoadCollision(" + Coordinates(", ") + ")\n    PlayerCreateXYZ(" +
                                  Coordinates(", ") + ", 0.2)\n    PlayerFaceHeading(" + std::to_string(Heading()) +
                                  ")\n    Wait(0)\n    CameraReset()\n");
    }
    bool LoadsStreetFirst() const override { return false; }
    std::string Coordinates(const char* between) const {
        return std::to_string(Start().x) + between + std::to_string(Start().y);
    }
    virtual CVector2D Start() const = 0;
    virtual float Heading() const = 0;

    // Walks him for a few seconds: the step effects started, at most one a
    // frame (one foot lands at a time), all of them the given effect.
    void WalkCountingSteps(const char* effect, int* steps) {
        const int id = EffectDefinitionManager::GetEffectIdentifierFromCharString(effect);
        ASSERT_NE(id, 0xFFFF) << effect << " is on the disc";
        *steps = 0;
        for (int64_t at = 2000; at < 5000; at += kFrameMs) {
            const int before = EffectManager::GetEffectsStarted();
            PlayTo(at);
            const int started = EffectManager::GetEffectsStarted() - before;
            EXPECT_LE(started, 1) << "two feet landed in one frame at " << at;
            if (started > 0) {
                EXPECT_EQ(EffectIdOf(NewestEffect()), id) << "at " << at;
                ++*steps;
            }
        }
    }
};

// On the main street's road, facing down it.
class PlayerStepsOnTheRoad : public PlayerStepsOnTheGround {
protected:
    CVector2D Start() const override { return CVector2D(kStart.x, kStart.y); }
    float Heading() const override { return 1.5707963f; }
};

// On the park's lawn north of the main street, facing north, away from
// the pond.
class PlayerStepsOnTheLawn : public PlayerStepsOnTheGround {
protected:
    CVector2D Start() const override { return CVector2D(30.0f, -362.0f); }
    float Heading() const override { return 0.0f; }
};

// Walking on the road, each foot raises dust as it lands, one foot at a
// time, about twice a second; the dust stands where the lower foot is.
TEST_F(PlayerStepsOnTheRoad, EachFootRaisesDustWhereItLands) {
    ASSERT_NO_FATAL_FAILURE(Load("0 0 connect nunchuk\n"
                                 "2000 0 stick 0 0.6\n"));
    int steps = 0;
    ASSERT_NO_FATAL_FAILURE(WalkCountingSteps("StepDust", &steps));
    EXPECT_GE(steps, 4) << "about two steps a second of walking";
    EXPECT_LE(steps, 9);

    // A step now: the effect stands at the lower of his two foot sockets.
    CPed* player = Player();
    const AM_RenObj* body = player->m_pAnimInstance;
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->m_pModel, nullptr);
    CVector feet[2];
    const char* names[2] = {"LeftFoot", "RightFoot"};
    for (int i = 0; i < 2; ++i) {
        unsigned int socket = 0;
        ASSERT_NE(body->m_pModel->GetSocket(HashUCstring(names[i]), &socket), nullptr) << names[i];
        ASSERT_EQ(RV_AnimationManager::gAnimationManager.GetCurSocketPos(body, static_cast<int>(socket), &feet[i],
                                                                         nullptr),
                  0);
    }
    const CVector lower = feet[0].z < feet[1].z ? feet[0] : feet[1];
    CreateFootStepEffect(player, nullptr, nullptr);
    const EffectContainer* dust = NewestEffect();
    ASSERT_NE(dust, nullptr);
    ASSERT_NE(dust->m_pEffect, nullptr);
    EXPECT_NEAR((dust->m_pEffect->m_Matrix.pos - lower).Magnitude(), 0.0f, 1e-4f);
}

// On the park's lawn his steps raise grass instead.
TEST_F(PlayerStepsOnTheLawn, HisStepsRaiseGrass) {
    ASSERT_NO_FATAL_FAILURE(Load("0 0 connect nunchuk\n"
                                 "2000 0 stick 0 0.6\n"));
    int steps = 0;
    ASSERT_NO_FATAL_FAILURE(WalkCountingSteps("LawnGrass", &steps));
    EXPECT_GE(steps, 4);
}

// Sprinting down the road, a streak trails from his neck to his pelvis; it
// goes when he slows to a run.
TEST_F(PlayerStepsOnTheRoad, ASprintLeavesATrailBehindHim) {
    ASSERT_NO_FATAL_FAILURE(Load("0 0 connect nunchuk\n"
                                 "2000 0 stick 0 1\n"
                                 "3600 0 press A\n"
                                 "6000 0 release A\n"));
    PlayTo(4100);
    // The last frames drawn as the game draws every frame: the figure on
    // screen has its joints posed, and the streak runs between them.
    for (int64_t at = 4100 + kFrameMs; at <= 4400; at += kFrameMs) {
        PlayTo(at);
        DrawFrame("sprint_trail");
    }
    ActionNode* run = ActionNode::Find("/Global/Player/Run", nullptr);
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(Player()->GetActionController()->GetCurrentNode(), run) << "sprinting";
    MotionBlurManager* trails = MotionBlurManager::getInstance();
    ASSERT_TRUE(trails->AnyActive());
    // Seen from beside his path (from behind, the streak is edge on), and
    // drawn as the game's frame draws it: the world, then the effects.
    const CVector at = Player()->GetPosition();
    CVector ahead = Player()->GetForwardVector();
    ahead.z = 0.0f;
    ahead.Normalize();
    const CVector side(ahead.y, -ahead.x, 0.0f);
    Look(at + side * 4.0f - ahead * 1.5f + CVector(0.0f, 0.0f, 0.8f), at);
    DrawFrame("sprint_trail");
    EffectRenderManager::BeginRender(m_camera);
    EffectManager::Render(false);
    rendertest::DumpEfbPicture("sprint_trail");
    ASSERT_NO_FATAL_FAILURE(ExpectStoredPicture("town-sprint-trail"));
    PlayTo(6600);
    EXPECT_NE(Player()->GetActionController()->GetCurrentNode(), run);
    for (int i = 0; i < 3; ++i) trails->Update();  // the effects' frames
    EXPECT_FALSE(trails->AnyActive()) << "the trail faded with the sprint";
}

}  // namespace
