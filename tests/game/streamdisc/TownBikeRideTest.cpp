// The bicycle on the main street played by pad 0 through the game's input
// handlers and the disc's trees (the input is data/input/town-bike.txt):
// the player, standing at the right of the bicycle on its stand, steps
// onto it with the action button, pedals it east down the street by the stick, hops it,
// brakes it to a stop with the lock button held and steps off again to its
// right, the bicycle left standing where it stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/camera/CameraManager.h"
#include "game/flow/UserInputHandlers.h"
#include "game/peds/Ped.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/PlayerPed.h"
#include "game/placement/IplStore.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/vehicles/Bike.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/ColTestModels.h"
#include "support/ScriptTestSupport.h"
#include "support/TestVehicle.h"
#include "support/TownStage.h"
#include "support/TownStreet.h"
#include "writers/formats/SampleBikes.h"
#include "StreetView.h"
#include "TownSoundStage.h"

namespace town_bike_ride {

constexpr float kRideDegrees = 3.1415927f / 180.0f;

// A side step to the right of the bicycle's stand, facing east along the
// street as it does.
const char* const kBikeRideScript = R"(function gamemain()
    PlayerCreateXYZ(-72.5, -385.25, 0.2)
    PlayerFaceHeading(-1.5707963)
    Wait(0)
    CameraReset()
    while true do
        Wait(0)
    end
end
)";

std::string BikeRideInputFile() {
    std::ifstream in(MARROWFEN_SOURCE_DIR "/data/input/town-bike.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TownBikeRide : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet([] {
            StartVehicleModelLists();
            EnsureRegistries();
            ActionNode::Init();
            GlobalButes::Init();
            CPedStatsManager::Initialise();
        }));
        CPedStatsManager::ReloadPedStats();
        CColStore::GenerateAllBoundingBoxes();
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        UserInputManager::SetHandlerFactory(&CreateGameUserInputHandler);
        g_UserInputManager.ShutDown();
        g_UserInputManager.StartUp();
        remote::ResetHost();
        CTimer::m_FrameCounter = 0;
        CTimer::m_snTimeInMilliseconds = 600000;
        base::SeedRandom(2024);
        base::SeedRandomMT(2024);
        const formats::DatPoint& stand = SampleTownPoint("TownBikeStand");
        m_stand = CVector(stand.position[0], stand.position[1], stand.position[2]);
        // The bicycle first: the frames streaming it in would let go of a
        // street whose camera they take to be elsewhere.
        ASSERT_TRUE(sample_disc::UpdateUntilLoaded(formats::kSampleBicycleIndex, STREAMFLAGS_REQUIRED));
        ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(m_stand));
        ASSERT_NO_FATAL_FAILURE(MakeBike(stand.yaw * kRideDegrees));
        g_CameraManager.StartUp();
        g_CameraManager.Reset();
        CWorld::Player.m_pPed = nullptr;
        ScriptManager::ForgetDirectory();
        LuaScript::ResetScriptFileForTests();
        m_scripts = std::make_unique<ScriptTestRuntime>(
            std::initializer_list<std::pair<std::string, std::string>>{{"main.lua", kBikeRideScript}});
    }
    void TearDown() override {
        m_scripts.reset();
        LuaScript::ResetScriptFileForTests();
        ScriptManager::ForgetDirectory();
        CPed* player = CWorld::Player.m_pPed;
        if (player != nullptr) player->GetActionController()->Stop();
        if (m_bike != nullptr) {
            m_bike->m_seatList.RemoveDriver();
            CWorld::Remove(m_bike);
            delete m_bike;
            m_bike = nullptr;
        }
        if (player != nullptr) {
            CWorld::Remove(player);
            CWorld::RemoveReferencesToDeletedObject(player);
            delete player;
        }
        CWorld::Player.m_pPed = nullptr;
        g_CameraManager.ShutDown();
        g_UserInputManager.ShutDown();
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
        CTimer::EndUserPause();
        CPedStatsManager::Shutdown();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
        ActionContext::Init();
        CColStore::RemoveAllCollision();
        m_timer.Restore();
        StreetView::TearDown();
    }

    // The disc's bicycle on its stand, as its own scene has it (the disc's
    // bicycle has no collision of its own yet: a body box clear of the
    // ground).
    void MakeBike(float yaw) {
        CVehicleModelInfo* mi = CModelInfo::GetVehicleModelInfo(formats::kSampleBicycleIndex);
        ASSERT_NE(mi, nullptr);
        coltest::ModelDesc body;
        body.boxes.push_back(coltest::Box({-0.25f, -0.5f, 0.4f}, {0.25f, 0.5f, 1.2f}));
        m_body = coltest::MakeModel(body);
        mi->SetColModel(m_body->col, false);
        m_bike = new CBike(formats::kSampleBicycleIndex, CREATOR_AMBIENT);
        m_bike->PlaceOnGround(m_stand.x, m_stand.y, m_stand.z, yaw);
        m_bike->m_bikeFlags |= CBike::kParked;
        m_bike->SetStatus(VEHSTATUS_ABANDONED);
        CWorld::Add(m_bike);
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
    // How far a point lies to the bicycle's right of its middle, and ahead
    // of it.
    float SideOf(const CVector& at) const { return DotProduct(at - m_bike->GetPosition(), m_bike->GetRightVector()); }
    float AlongOf(const CVector& at) const {
        return DotProduct(at - m_bike->GetPosition(), m_bike->GetForwardVector());
    }
    // The camera behind the bicycle's right shoulder, looking at it.
    void LookAtBike(float back, float side) {
        const CVector at = m_bike->GetPosition();
        const CVector f = m_bike->GetForwardVector(), r = m_bike->GetRightVector();
        Look(at - f * back + r * side + CVector(0.0f, 0.0f, 1.5f), at);
    }

    static constexpr int64_t kFrameMs = 33;
    SavedTimer m_timer;
    std::unique_ptr<ScriptTestRuntime> m_scripts;
    remote::ScriptPlayer m_input;
    std::unique_ptr<coltest::Model> m_body;
    CBike* m_bike = nullptr;
    CVector m_stand;
};

TEST_F(TownBikeRide, HeGetsOnTheBicycleRidesDownTheStreetHopsBrakesAndGetsOff) {
    std::string error;
    const std::string input = BikeRideInputFile();
    ASSERT_FALSE(input.empty());
    ASSERT_TRUE(m_input.Load(input, &error)) << error;
    m_input.AdvanceTo(0);
    CPads::GetPad(0)->Init(0);

    PlayTo(1400);
    auto* player = dynamic_cast<CPlayerPed*>(CWorld::Player.m_pPed);
    ASSERT_NE(player, nullptr) << "the script made the player";
    EXPECT_EQ(player->GetMyVehicle(), nullptr);

    // On: the mount steps him from the bicycle's side onto its saddle, and
    // as it ends he sits on it. No frame puts him further from the saddle
    // than where he started (no pop from afar).
    const float startSide = SideOf(player->GetPosition());
    bool mounting = false;
    float widestSide = 0.0f;
    for (int64_t at = 1500; at <= 2400; at += kFrameMs) {
        PlayTo(at);
        mounting = mounting || PlaysNode(player, "GetOn");
        widestSide = std::max(widestSide, std::fabs(SideOf(player->GetPosition())));
        EXPECT_LT(std::fabs(AlongOf(player->GetPosition())), 0.6f) << "beside the saddle at " << at;
    }
    EXPECT_TRUE(mounting) << "the get-on node played";
    EXPECT_GT(startSide, 0.6f) << "he starts at the bicycle's right";
    EXPECT_LT(widestSide, startSide + 0.1f);
    EXPECT_LT(std::fabs(SideOf(player->GetPosition())), 0.2f) << "on the saddle";
    ASSERT_EQ(player->GetMyVehicle(), m_bike) << "on the bicycle";
    EXPECT_EQ(m_bike->Rider(), GetPedAsEntity(player));
    EXPECT_EQ(m_bike->GetStatus(), VEHSTATUS_PLAYER);
    const CVector start = m_bike->GetPosition();

    // Down the street: the ride node pedals and steers it east; the hop node
    // plays on the way.
    bool hopped = false, pictured = false;
    float widest = 0.0f, fastest = 0.0f, lowestUp = 1.0f;
    for (int64_t at = 2500; at <= 6500; at += kFrameMs) {
        PlayTo(at);
        hopped = hopped || PlaysNode(player, "Hop");
        widest = std::max(widest, std::fabs(m_bike->GetPosition().y - start.y));
        fastest = std::max(fastest, m_bike->m_vecMoveSpeed.Magnitude());
        lowestUp = std::min(lowestUp, m_bike->GetUpVector().z);
        if (at >= 5500 && !pictured) {
            pictured = true;
            EXPECT_TRUE(PlaysNode(player, "Ride") || PlaysNode(player, "Hop"));
            LookAtBike(-1.5f, 3.0f);
            EXPECT_GT(PixelsOf({player}), 800) << "the rider shows on the bicycle";
            ExpectStoredPicture("town-bike-ride");
        }
    }
    EXPECT_TRUE(hopped) << "the hop node played";
    const CVector ridden = m_bike->GetPosition() - start;
    EXPECT_GT(ridden.x, 5.0f) << "east down the main street";
    EXPECT_LT(widest, 2.0f) << "along it";
    EXPECT_GT(fastest, 0.05f);
    EXPECT_GT(lowestUp, 0.9f) << "upright";

    // The brake held to a stop.
    bool braked = false;
    for (int64_t at = 6600; at <= 8800; at += kFrameMs) {
        PlayTo(at);
        braked = braked || PlaysNode(player, "Brake");
    }
    EXPECT_TRUE(braked) << "the brake node played";
    EXPECT_LT(m_bike->m_vecMoveSpeed.Magnitude(), 0.01f) << "stopped";
    EXPECT_EQ(player->GetMyVehicle(), m_bike) << "still riding";
    const CVector stopped = m_bike->GetPosition();

    // Off: the dismount steps him off to the bicycle's right, and as it
    // ends he stands on the ground beside it, not on it; the bicycle is
    // left riderless where it stopped.
    bool dismounting = false;
    for (int64_t at = 9000; at <= 10500; at += kFrameMs) {
        PlayTo(at);
        dismounting = dismounting || PlaysNode(player, "GetOff");
    }
    EXPECT_TRUE(dismounting) << "the get-off node played";
    EXPECT_EQ(player->GetMyVehicle(), nullptr) << "off the bicycle";
    EXPECT_FALSE(player->m_bInVehicle);
    EXPECT_EQ(m_bike->Rider(), nullptr);
    EXPECT_EQ(m_bike->GetStatus(), VEHSTATUS_ABANDONED);
    const CVector off = player->GetPosition();
    EXPECT_GT(SideOf(off), 0.6f) << "at the bicycle's right";
    EXPECT_LT(SideOf(off), 0.9f) << "beside it";
    EXPECT_LT(std::fabs(AlongOf(off)), 0.6f) << "beside its saddle";
    bool found = false;
    const float ground = CWorld::FindGroundZForPed(off.x, off.y, off.z + 2.0f, &found, CWorld::QUERY_BUILDINGS);
    ASSERT_TRUE(found);
    EXPECT_NEAR(off.z, ground, 0.15f) << "on the ground, not on the bicycle";
    LookAtBike(3.0f, 3.0f);
    EXPECT_GT(PixelsOf({player}), 800) << "he shows beside the bicycle";
    ExpectStoredPicture("town-bike-getoff");
    EXPECT_LT((m_bike->GetPosition() - stopped).Magnitude2D(), 1.0f) << "the bicycle left where it stopped";
    EXPECT_GT(m_bike->GetUpVector().z, 0.9f) << "on its stand";
}

// The same ride heard: the bicycle joins the bike queue once he is on, and
// its wheels roll on the street, loud enough to hear at speed, with the
// rolling cue of the disc's bicycle bank. His pedalling cranks it, and the
// brake held squeals it to its stop.
TEST_F(TownBikeRide, HisBicycleRollsDownTheStreetAsHeRides) {
    std::string error;
    ASSERT_TRUE(m_input.Load(BikeRideInputFile(), &error)) << error;
    m_input.AdvanceTo(0);
    CPads::GetPad(0)->Init(0);
    TownSoundStage sound;
    sound.Start();
    // The rolling loop's cue, named by number.
    constexpr uint32_t kRolling = 0x454B4942u;
    bool rolled = false, cranked = false, braked = false;
    for (int64_t at = kFrameMs; at <= 8400; at += kFrameMs) {
        PlayTo(at);
        sound.Frame();
        if (at >= 2500 && at <= 6500) rolled = rolled || TownSoundStage::Heard(kRolling);
        if (at >= 2500 && at <= 6500) cranked = cranked || TownSoundStage::Heard("CrankReg");
        if (at >= 6600) braked = braked || TownSoundStage::Heard("Brake");
    }
    EXPECT_TRUE(cranked) << "the pedals cranking while he rides";
    EXPECT_TRUE(braked) << "the brake as he stops";
    const std::vector<std::string> added = sound.Calls("CBikeQueue::AddBikeItem(");
    ASSERT_FALSE(added.empty() || added.front() == "CBikeQueue::AddBikeItem(-1)") << "his bicycle has a bike item";
    int loudest = 0;
    for (const std::string& call : sound.Calls("CBikeAudioItem::RollingLoop(")) {
        int slot = 0, volume = 0;
        if (std::sscanf(call.c_str(), "CBikeAudioItem::RollingLoop(%d, %d)", &slot, &volume) == 2)
            loudest = std::max(loudest, volume);
    }
    EXPECT_TRUE(rolled) << "the wheels rolling on the street";
    EXPECT_GT(loudest, 200) << "the rolling loop heard at speed";
}

// Put on the bicycle by the game (as a script's PlayerPutOnBike does), the
// player plays the shared ride node every rider is put on, and from it goes
// straight back to his own riding nodes, where the pad steers him.
TEST_F(TownBikeRide, PutOnTheBicycleHeRidesItOnHisOwnNodes) {
    std::string error;
    ASSERT_TRUE(m_input.Load(BikeRideInputFile(), &error)) << error;
    m_input.AdvanceTo(0);
    CPads::GetPad(0)->Init(0);
    PlayTo(kFrameMs);
    CPed* player = CWorld::Player.m_pPed;
    ASSERT_NE(player, nullptr) << "the script made the player";
    player->WarpPedOnBike(m_bike);
    EXPECT_TRUE(PlaysNode(player, "Vehicles_Ride")) << "the shared ride node";
    PlayTo(4 * kFrameMs);
    ASSERT_EQ(player->GetMyVehicle(), m_bike);
    EXPECT_TRUE(PlaysNode(player, "Coast") || PlaysNode(player, "Ride")) << "back on his own riding nodes";
    EXPECT_TRUE(player->GetActionController()->IsPlaying("Player", true, true));
}

}  // namespace town_bike_ride
