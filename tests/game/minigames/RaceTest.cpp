// The race: its node lists and grid lanes, when a node counts as passed,
// laps and finishing with the announced and a shrunken roster, the AI speed
// factor, boost pads, arcade barriers and wrecks, and its commands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/ai/PathManager.h"
#include "game/areas/DATManager.h"
#include "game/minigames/race/Race.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/RaceCommands.h"
#include "game/streaming/TxdStore.h"
#include "game/vehicles/Automobile.h"
#include "game/world/WorldQueryFixture.h"
#include "host/Disc.h"
#include "support/CommandCall.h"
#include "support/VehicleClasses.h"

namespace {

using query_fixture::BoxModel;

// The ground slab's model id. SetUp gives it a box 300 units square with its top at z = 0, so peds
// placed at z = 1 stand just above it.
constexpr int kRaceGroundModel = 2662;
// Path hashes, one per path so that each lookup by hash finds its own. Tests that need further
// paths use kCutHash + 1 and + 2, so leave the next values free.
constexpr uint32_t kRaceHash = 0x5AC3, kCutHash = 0x5AC4;
// Headings are in radians from +y: 0 faces +y, minus this faces +x along the first leg of the
// circuit, and plus this faces -x.
constexpr float kRaceHalfPi = 1.57079632679f;

// A circuit of six nodes (point numbers 1 to 6): along +x, up, and back.
const CVector kCourse[6] = {{0, 0, 1}, {20, 0, 1}, {40, 0, 1}, {60, 0, 1}, {60, 30, 1}, {0, 30, 1}};

// Gives each test a started race that has no course yet. A test then calls Create with a path,
// adds checkpoints, shortcuts and racers, and calls StartRace before it checks any progress. The
// fixture owns the peds and vehicles made through NewPed and Seat and frees them in TearDown, so
// tests must not delete them.
class RaceTest : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        DATManager::Init();
        savedPlayer_ = CWorld::Player.m_pPed;
        // The clock stands still unless a test moves it, so every duration checked below comes
        // from steps the test itself makes.
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::ms_fTimeStep = 1.0f;
        AddModel(kRaceGroundModel, MODELINFO_SIMPLE, BoxModel({-150, -150, -2}, {150, 150, 0}));
        Place<CBuilding>(kRaceGroundModel, CVector(0, 0, 0));
        pathId_ = MakePath(kRaceHash, std::vector<CVector>(std::begin(kCourse), std::end(kCourse)));
        player_ = NewPed(CVector(0, 0, 1));
        CWorld::Player.m_pPed = player_;
        ASSERT_TRUE(Minigame::Create(Minigame::RACE));
        race_ = dynamic_cast<CRace*>(Minigame::ms_pCurMinigame);
        ASSERT_NE(race_, nullptr);
        race_->Start();
    }
    void TearDown() override {
        // The race goes first, while the peds and vehicles it was given still exist.
        Minigame::Destroy(false);
        for (CPed* p : peds_) {
            CWorld::Remove(p);  // a warped ped is in the world
            // The cars are freed in their own loop below. Clearing the link keeps the ped's
            // destruction from touching its car.
            p->m_pMyVehicle = nullptr;
            delete p;
        }
        for (CVehicle* v : vehicles_) delete v;
        CWorld::Player.m_pPed = savedPlayer_;
        DATManager::Shutdown();
        QueryWorld::TearDown();
    }
    // Builds a path from bare positions and returns its index, which is what Create and
    // AddShortcut take. Point ids start at 1 while the race's node indices start at 0, so the
    // point with id 3 is node 2.
    static int MakePath(uint32_t hash, const std::vector<CVector>& at) {
        Path* path = PathManager::NewPlaced(3, hash, 5);
        int id = 1;
        for (const CVector& p : at) {
            WorldPathPoint point;
            point.m_vecPosition = p;
            point.m_nId = id++;
            path->PushPointBack(point);
        }
        return PathManager::GetPathIndexFromHash(hash);
    }
    // The ped is not added to the world here. It lives until TearDown, so a test that loops over
    // cases still has the peds of its earlier cases, though a newly made race does not know them.
    CPed* NewPed(const CVector& at, float heading = -kRaceHalfPi) {
        CPed* ped = new CPed(static_cast<unsigned int>(-1), 1);
        ped->SetPosition(at);
        ped->SetHeading(heading, false);
        peds_.push_back(ped);
        return ped;
    }
    // Sets the ped's vehicle fields directly instead of playing an entry. The car takes the ped's
    // position once, at this moment, so a test that moves the ped later has to move the car too if
    // its place matters.
    CAutomobile* Seat(CPed* ped, int vehicleClass = VEHCLASS_CAR) {
        auto* car = new CAutomobile;
        vehicles_.push_back(car);
        testvehicles::SetVehicleClass(*car, vehicleClass);
        car->SetPosition(ped->GetPosition());
        ped->m_pMyVehicle = car;
        ped->m_bInVehicle = true;
        return car;
    }
    // Every racer stands on a node and the race takes note of it.
    void Visit(CPed* ped, const CVector& at) {
        ped->SetPosition(at);
        // The player's node is checked directly. Opponents go through UpdateRacer, which can also
        // move them along the path when they fall far behind.
        if (ped == player_)
            race_->UpdateRacerNode(race_->GetRacerInfo(ped));
        else
            race_->UpdateRacer(ped);
        // The clock moves after the check, so a node is passed at the time before the step. A lap
        // of six nodes takes 3 seconds.
        CTimer::m_snTimeInMilliseconds += 500;
    }

    CRace* race_ = nullptr;
    CPed* player_ = nullptr;
    CPed* savedPlayer_ = nullptr;
    int pathId_ = -1;
    std::vector<CPed*> peds_;
    std::vector<CVehicle*> vehicles_;
};

// Checkpoint numbers passed in start at 1 and are stored as indices from 0, so 3 and 2 become
// nodes 2 and 1. The list stays sorted whatever the order of adding, and a repeated number adds
// nothing.
TEST_F(RaceTest, NodeListsKeepTheFinishSortedAndRoutesNeverCoverTheEnds) {
    race_->Create(pathId_, 1, 0, false);
    EXPECT_EQ(race_->m_HighlightNodes, std::vector<int>({5})) << "the finish node is always a checkpoint";
    race_->AddHightlightNodeId(3);
    race_->AddHightlightNodeId(3);
    race_->AddHightlightNodeId(2);
    race_->AddHightlightNodeId(6);  // the node count: nothing
    EXPECT_EQ(race_->m_HighlightNodes, std::vector<int>({1, 2, 5}));
    EXPECT_TRUE(race_->m_bShowCheckpoints);
    // -2 only hides the checkpoints and leaves the list as it was, while -1 below puts every node
    // in it.
    race_->AddHightlightNodeId(-2);
    EXPECT_FALSE(race_->m_bShowCheckpoints);
    EXPECT_EQ(race_->m_HighlightNodes.size(), 3u);
    race_->AddHightlightNodeId(-1);
    EXPECT_EQ(race_->m_HighlightNodes, std::vector<int>({0, 1, 2, 3, 4, 5}));

    const int cut = MakePath(kCutHash, {CVector(20, 10, 1), CVector(40, 20, 1), CVector(60, 25, 1)});
    // The route leaves at node 0 and rejoins at node 5. Both ends must still be driven through, so
    // only nodes strictly between them can be bypassed.
    race_->AddShortcut(cut, 0, 5);
    EXPECT_EQ(race_->RaceNodeIsBypassable(0, true), nullptr);
    EXPECT_EQ(race_->RaceNodeIsBypassable(5, true), nullptr);
    EXPECT_NE(race_->RaceNodeIsBypassable(2, false), nullptr);

    // A marker on a route counts as its rejoin node.
    CAlternativeRoute route{cut, 1, 4};
    // The raw node numbers would put onRoute (2) behind onPath (3). Since its route rejoins at
    // node 4, it is compared as 4 and ranks ahead.
    const CRacerNodeInfo onRoute{2, 0, &route}, onPath{3, 0, nullptr};
    EXPECT_TRUE(onPath < onRoute);
    EXPECT_FALSE(onRoute < onPath);
}

// With three opponents, the one at x = -25 is 5 units from the grid's point and gets lane -1, the
// one at -15 gets 0 and the one at -5 gets 1. They are added farthest first, so numbering lanes
// upwards in order of adding would fail. A lone opponent gets -1.
TEST_F(RaceTest, OpponentsTakeLanesInGridOrder) {
    struct Case {
        std::vector<float> xs;  // opponents' x; the grid's point is at x = -30
        std::vector<int> lanes;
    };
    for (const Case& c : {Case{{-5}, {-1}}, Case{{-5, -15, -25}, {1, 0, -1}}}) {
        // Each case needs a race without earlier racers or progress. Create sets a new current
        // minigame, so race_ has to be fetched again before it is used.
        ASSERT_TRUE(Minigame::Create(Minigame::RACE));
        race_ = dynamic_cast<CRace*>(Minigame::ms_pCurMinigame);
        player_->SetHeading(0.0f, false);  // facing +y: his right is +x
        race_->Create(pathId_, 1, static_cast<int>(c.xs.size()), false);
        std::vector<CPed*> opponents;
        for (float x : c.xs) {
            opponents.push_back(NewPed(CVector(x, 0, 1)));
            race_->AddRacer(opponents.back());
        }
        race_->StartRace();
        for (size_t i = 0; i < opponents.size(); ++i)
            EXPECT_EQ(race_->GetRacerInfo(opponents[i])->m_nLane, c.lanes[i]) << c.xs.size() << " opponents, #" << i;
    }
}

// An opponent passes a node within about 6 units, the player within about 1. Beyond the node both
// have some 17.5 units in which crossing its plane still counts, so a fast racer that steps over
// the radius in one frame is not left with an old marker.
TEST_F(RaceTest, NodesArePassedNearByThePlaneOrAfterAShortcut) {
    struct Case {
        bool player;
        CVector at;
        bool passed;
    };
    const Case cases[] = {
        {false, {34.1f, 0, 1}, true},     // 5.9 short of the node
        {false, {33.9f, 0, 1}, false},    // 6.1 short, still incoming
        {false, {46.1f, 0, 1}, true},     // 6.1 past it
        {false, {57.6f, 0, 1}, false},    // 17.6 past it: too far
        {true, {39.1f, 0, 1}, true},      // within 1
        {true, {38.5f, 0, 1}, false},     // 1.5 short
        {true, {57.4f, 0, 1}, true},      // 17.4 past it
        {true, {57.6f, 0, 1}, false},     // 17.6 past it
        {true, {60.0f, 29.0f, 1}, true},  // rejoining after the shortcut
    };
    // The cut leaves at node 1 and rejoins at node 4, so node 2, the one every case is waiting
    // for, lies on the stretch it bypasses.
    const int cut = MakePath(kCutHash, {CVector(20, 10, 1), CVector(40, 20, 1), CVector(60, 25, 1)});
    for (const Case& c : cases) {
        ASSERT_TRUE(Minigame::Create(Minigame::RACE));
        race_ = dynamic_cast<CRace*>(Minigame::ms_pCurMinigame);
        race_->Create(pathId_, 1, 1, false);
        race_->AddHightlightNodeId(-1);
        race_->AddShortcut(cut, 1, 4);
        CPed* rival = NewPed(CVector(0, 0, 1));
        race_->AddRacer(rival);
        race_->StartRace();
        CPed* ped = c.player ? player_ : rival;
        CRacerInfo* r = race_->GetRacerInfo(ped);
        // Setting the marker by hand to node 2, at x = 40, makes each case a single check against
        // that node, whatever StartRace chose.
        r->m_Node = CRacerNodeInfo{2, 0, nullptr};
        ped->SetPosition(c.at);
        EXPECT_EQ(race_->UpdateRacerNode(r), c.passed) << (c.player ? "player" : "AI") << " at " << c.at.x;
        // A pass moves the marker by one node. Even the player who rejoins beside node 4 goes from
        // 2 to 3; he is about 35 units from node 2, too far for either distance rule, so only the
        // shortcut lets him pass.
        EXPECT_EQ(race_->GetRacerInfo(ped)->m_Node.m_nNode, c.passed ? 3 : 2);
    }
}

TEST_F(RaceTest, EveryAnnouncedRacerFinishesAndLapsCountPastTheLast) {
    CommandCall call;
    // Two laps and one announced opponent. The player is counted as well, hence the two racers
    // expected below.
    race_->Create(pathId_, 2, 1, false);
    race_->AddHightlightNodeId(-1);
    CPed* rival = NewPed(CVector(0, 0, 1));
    race_->AddRacer(rival);
    race_->StartRace();
    ASSERT_EQ(race_->m_nNumRacers, 2);
    // The rival laps first; the player follows.
    for (int lap = 0; lap < 2; ++lap)
        for (const CVector& node : kCourse) Visit(rival, node);
    EXPECT_TRUE(race_->RacerFinished(rival));
    call(cmdRaceHasFinished, {});
    EXPECT_FALSE(call.Bool(0)) << "the player is still out";
    call(cmdRaceGetRacerLapNum, {GetPedID(rival)});
    EXPECT_EQ(call.Number(0), 3) << "laps + 1 once finished";
    call(cmdRaceGetIdOfRacerInPosition, {1});
    EXPECT_EQ(call.Number(0), GetPedID(rival)) << "the ped's script id";

    // Read once the rival's twelve visits have moved the clock 6 seconds. The player reaches his
    // last node at 11.5 seconds, so the frozen time has to be the later one.
    const float before = race_->GetRaceDurationInSecs();
    for (int lap = 0; lap < 2; ++lap)
        for (const CVector& node : kCourse) Visit(player_, node);
    call(cmdRaceHasFinished, {});
    EXPECT_TRUE(call.Bool(0));
    call(cmdRaceGetPositionInRaceOfRacer, {GetPedID(player_)});
    EXPECT_EQ(call.Number(0), 2);
    const float frozen = race_->GetRaceDurationInSecs();
    EXPECT_GT(frozen, before);
    CTimer::m_snTimeInMilliseconds += 10000;
    EXPECT_EQ(race_->GetRaceDurationInSecs(), frozen) << "frozen at the last finisher's time";
}

TEST_F(RaceTest, ARacerDroppedOrNeverAddedIsNotWaitedFor) {
    CommandCall call;
    race_->Create(pathId_, 1, 3, false);  // three opponents announced
    race_->AddHightlightNodeId(-1);
    CPed* a = NewPed(CVector(0, 0, 1));
    CPed* b = NewPed(CVector(0, 0, 1));
    race_->AddRacer(a);
    race_->AddRacer(b);
    // The player and three announced opponents make four places, so position 4 exists but was
    // never filled. It must answer -1 and not fail on the missing ped.
    call(cmdRaceGetIdOfRacerInPosition, {4});
    EXPECT_EQ(call.Number(0), -1) << "no record holds a ped there yet";
    race_->StartRace();
    EXPECT_EQ(race_->m_nNumRacers, 3) << "the race runs with those added";
    // Removal during the race lowers the count at once. HasFinished below then waits for just the
    // player and a; if b still counted, it would stay false, since b never visits a node.
    call(cmdRaceRemoveRacer, {GetPedID(b)});
    EXPECT_EQ(race_->m_nNumRacers, 2);
    EXPECT_FALSE(race_->InRace(b));
    for (const CVector& node : kCourse) Visit(a, node);
    for (const CVector& node : kCourse) Visit(player_, node);
    EXPECT_TRUE(race_->HasFinished());
}

// The frame as the player rides: a marker and blip at the next checkpoint,
// the finish's own markers on the last lap, nothing once he has finished.
TEST_F(RaceTest, TheFrameMarksTheNextCheckpointUntilTheFinish) {
    race_->Create(pathId_, 1, 0, false);
    race_->AddHightlightNodeId(3);  // node 2, and the finish
    Seat(player_);
    race_->StartRace();
    // The blip is there as soon as the race starts, before the first Update.
    EXPECT_NE(race_->m_aBlips[0], -1);
    trace::Enable(true);
    trace::Clear();
    // Picks the marker placements out of the trace. Taking the trace also empties it, so each call
    // sees just the frames since the last one; the final check relies on that, as an earlier
    // marker would otherwise show up again.
    const auto placed = [] {
        std::vector<std::string> marks;
        for (const std::string& e : trace::Take())
            if (e.rfind("CRace::PlaceWaypointEffectAtLocation", 0) == 0) marks.push_back(e);
        return marks;
    };
    player_->SetPosition(kCourse[2]);
    race_->Update();
    // Nodes 3 and 4 are not checkpoints, so the player's marker skips them and goes from node 2
    // straight to the finish, node 5.
    EXPECT_EQ(race_->GetRacerInfo(player_)->m_Node.m_nNode, 5);
    const std::vector<std::string> toFinish = placed();
    ASSERT_EQ(toFinish.size(), 1u);
    EXPECT_NE(toFinish[0].find(", 1)"), std::string::npos) << toFinish[0] << ": the finish's markers";
    player_->SetPosition(kCourse[5]);
    race_->Update();
    EXPECT_TRUE(race_->RacerFinished(player_));
    // The check after this covers two frames, the one in which he finishes and this one, and
    // neither may place a marker.
    race_->Update();
    EXPECT_TRUE(placed().empty()) << "nothing is marked after the finish";
}

// With checkpoints unmarked, driving against the circuit for over two
// seconds warns once a second; near a shortcut's points it never does.
TEST_F(RaceTest, DrivingTheWrongWayWarnsAfterTwoSecondsButNotByAShortcut) {
    for (const bool nearShortcut : {false, true}) {
        ASSERT_TRUE(Minigame::Create(Minigame::RACE));
        race_ = dynamic_cast<CRace*>(Minigame::ms_pCurMinigame);
        race_->Create(pathId_, 1, 0, false);
        race_->AddHightlightNodeId(-2);
        // The shortcut's first point is about 1.4 units from where the player stands, close enough
        // to silence the warning. It has a hash of its own because the path is made in addition to
        // the circuit.
        if (nearShortcut) race_->AddShortcut(MakePath(kCutHash + 1, {CVector(31, 1, 1), CVector(40, 20, 1)}), 1, 4);
        Seat(player_);
        player_->SetPosition(CVector(30, 0, 1));
        // The test gives the car no speed, so its heading alone sets it against the circuit. Ped
        // and car are placed separately because moving one does not carry the other.
        player_->m_pMyVehicle->SetPosition(CVector(30, 0, 1));
        player_->m_pMyVehicle->SetHeading(kRaceHalfPi, false);  // facing -x, against the circuit
        race_->StartRace();
        trace::Enable(true);
        trace::Clear();
        int warnings = 0;
        // 200 frames of 20 ms. The first two seconds pass without a warning, then one comes in
        // each of the remaining two, which gives the count of 2.
        for (int frame = 0; frame < 200; ++frame) {  // four seconds
            CTimer::m_snTimeInMilliseconds += 20;
            race_->Update();
        }
        for (const std::string& e : trace::Take())
            warnings += e.rfind("CHud::SetBigTextMessage(RACE_WRONG_WAY", 0) == 0 ? 1 : 0;
        if (nearShortcut)
            EXPECT_EQ(warnings, 0);
        else
            EXPECT_EQ(warnings, 2) << "the third and fourth seconds";
    }
}

// An opponent far behind on ground not loaded is moved on node by node
// towards the player, three at most a frame, never nearer than two nodes
// behind him and never onto a node another racer holds; not in arcade.
TEST_F(RaceTest, AFarOpponentWarpsTowardsThePlayer) {
    struct Case {
        int node;        // the opponent's marker
        float x;         // where the opponent stands
        bool blocker;    // another racer stands at the next node
        bool arcade;
        int after;       // its marker after a frame
    };
    const Case cases[] = {
        {1, 210, false, false, 4},    // three nodes on
        {15, 790, false, false, 16},  // stops two behind the player's node 18
        {15, 790, true, false, 15},   // the next node is taken
        {1, 210, false, true, 1},     // no warp in arcade races
    };
    // Forty units apart, all past the loaded ground.
    std::vector<CVector> far;
    // Node i is at x = 200 + 40i, so node 1 is at 240 and node 18 at 920. The fixture's ground
    // ends at x = 150, which leaves the whole path without ground under it.
    for (int i = 0; i < 20; ++i) far.push_back(CVector(200.0f + 40.0f * static_cast<float>(i), 0, 1));
    const int farPath = MakePath(kCutHash + 2, far);
    for (const Case& c : cases) {
        ASSERT_TRUE(Minigame::Create(Minigame::RACE));
        race_ = dynamic_cast<CRace*>(Minigame::ms_pCurMinigame);
        race_->Create(farPath, 3, 2, c.arcade);
        race_->AddHightlightNodeId(-1);
        CPed* rival = NewPed(CVector(c.x, 0, 1));
        CPed* other = NewPed(c.blocker ? far[static_cast<size_t>(c.node + 1)] : CVector(1000, 500, 1));
        race_->AddRacer(rival);
        race_->AddRacer(other);
        race_->StartRace();
        player_->SetPosition(far[18]);
        race_->GetRacerInfo(player_)->m_Node = CRacerNodeInfo{18, 0, nullptr};
        race_->GetRacerInfo(rival)->m_Node = CRacerNodeInfo{c.node, 0, nullptr};
        // When it is not the blocker, the other racer is put off the path with marker 19, ahead of
        // the player, so it holds none of the nodes the rival could warp to.
        race_->GetRacerInfo(other)->m_Node = CRacerNodeInfo{c.blocker ? c.node + 1 : 19, 0, nullptr};
        // The markers were written by hand, so the ranking has to be rebuilt before UpdateRacer. A
        // higher racer id means further behind, and the assertion makes sure the rival really
        // trails the player.
        race_->SortRacers();
        ASSERT_GT(race_->GetRacerId(rival), race_->GetRacerId(player_));
        race_->UpdateRacer(rival);
        EXPECT_EQ(race_->GetRacerInfo(rival)->m_Node.m_nNode, c.after) << "from node " << c.node;
        if (c.after != c.node) {
            // The ped must stand on the node its marker names: after the warp from 1 to 4 that is
            // x = 200 + 4 * 40 = 360.
            EXPECT_FLOAT_EQ(rival->GetPosition().x, far[static_cast<size_t>(c.after)].x);
        }
    }
}

// The gap is measured from the player at x = 40. A rival behind is sped up only while it faces
// along the path, so it is not pushed off the road in a turn. One ahead is slowed at a lead of 12
// but left at 1.0 at a lead of 5.
TEST_F(RaceTest, SpeedFactorsFollowTheGapAndTheAlignment) {
    struct Case {
        CVector at;
        int node;
        float heading;
        float speed;
    };
    const Case cases[] = {
        {{20, 0, 1}, 2, -kRaceHalfPi, 1.3f},  // 20 behind, along the path
        {{20, 0, 1}, 2, 0.0f, 1.0f},          // 20 behind, across it
        {{52, 0, 1}, 3, -kRaceHalfPi, 0.76f}, // 12 ahead, along it
        {{45, 0, 1}, 3, -kRaceHalfPi, 1.0f},  // 5 ahead: no slow-down
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Minigame::Create(Minigame::RACE));
        race_ = dynamic_cast<CRace*>(Minigame::ms_pCurMinigame);
        race_->Create(pathId_, 1, 1, false);
        race_->AddHightlightNodeId(-1);
        CPed* rival = NewPed(c.at, c.heading);
        race_->AddRacer(rival);
        race_->StartRace();
        player_->SetPosition(CVector(40, 0, 1));
        // Both markers are set to the node each racer is heading for, to agree with the positions
        // chosen; a marker out of step with its position would give a gap the case does not mean.
        race_->GetRacerInfo(player_)->m_Node = CRacerNodeInfo{3, 0, nullptr};
        race_->GetRacerInfo(rival)->m_Node = CRacerNodeInfo{c.node, 0, nullptr};
        EXPECT_NEAR(race_->GetRacerSpeed(rival), c.speed, 1e-4f) << "at x " << c.at.x << " heading " << c.heading;
    }
}

// A pad replaces the direction of travel and raises the speed by a quarter: 0.3 along +x becomes
// 0.375 along the pad's heading, which is +y in the second case. Wrecked and standing vehicles
// keep their speed.
TEST_F(RaceTest, PadsFlingMovingVehiclesAlongTheirHeading) {
    struct Case {
        float heading;
        CVector speed;
        int status;
        CVector expected;
    };
    const Case cases[] = {
        {90.0f, {0.3f, 0, 0}, 0, {0.375f, 0, 0}},
        {0.0f, {0.3f, 0, 0}, 0, {0, 0.375f, 0}},
        {90.0f, {0.3f, 0, 0}, 5, {0.3f, 0, 0}},  // wrecked
        {90.0f, {0, 0, 0}, 0, {0, 0, 0}},        // standing
    };
    race_->Create(pathId_, 1, 0, false);
    for (int i = 0; i < CRace::kMaxBoostPoints; ++i) EXPECT_TRUE(race_->AddBoostPoint(CVector(100, 100, 0)));
    EXPECT_FALSE(race_->AddBoostPoint(CVector(0, 0, 0))) << "a 17th pad is refused";
    // Setting the count to 0 empties the full table, so the cases below start without the sixteen
    // pads just added.
    race_->m_nNumBoostPoints = 0;
    race_->StartRace();
    CAutomobile* car = Seat(player_);
    for (const Case& c : cases) {
        race_->m_nNumBoostPoints = 0;
        // The third component of a pad is its heading in degrees, not a height: 90 points along +x
        // and 0 along +y. The pad is about 1.4 units from the car, within reach.
        race_->AddBoostPoint(CVector(1, 1, c.heading));
        car->SetStatus(c.status);
        car->m_vecMoveSpeed = c.speed;
        race_->ProcessBoostPoints(player_);
        EXPECT_NEAR(car->m_vecMoveSpeed.x, c.expected.x, 1e-5f) << c.heading << " status " << c.status;
        EXPECT_NEAR(car->m_vecMoveSpeed.y, c.expected.y, 1e-5f) << c.heading << " status " << c.status;
    }
    uint32_t when = 0;
    // The boost time belongs to the ped and is read without a race object. The clock has not moved
    // during the cases, so it equals the current time.
    EXPECT_TRUE(CRace::RacerBoostTime(player_, when));
    EXPECT_EQ(when, CTimer::m_snTimeInMilliseconds);
}

TEST_F(RaceTest, LiveBarriersBlowArcadeCarsUpOnceInFiveSecondsAndWrecksAreRepaired) {
    race_->Create(pathId_, 1, 0, true);
    for (int i = 0; i < CRace::kMaxBarriers; ++i)
        EXPECT_TRUE(race_->AddBarrier(CVector(-5, 0.5f, 0), CVector(5, 0.5f, 0)));
    EXPECT_FALSE(race_->AddBarrier(CVector(0, 0, 0), CVector(1, 0, 0))) << "an 11th barrier is refused";
    race_->m_nNumBarriers = 1;
    race_->StartRace();
    CAutomobile* car = Seat(player_, 10);
    // Phase 1 must leave the car whole although it is within reach; phase 2, set below, is the
    // live one.
    race_->m_nBarrierPhase = 1;
    race_->ProcessBarriers(player_);
    EXPECT_NE(car->GetStatus(), 5) << "only a live barrier hurts";
    race_->m_nBarrierPhase = 2;
    // With the clock at 100000 ms, a last explosion at 0 is 100 seconds ago, so the five-second
    // pause cannot hold this one back.
    car->m_timeBlownUp = 0;
    race_->ProcessBarriers(player_);
    ASSERT_EQ(car->GetStatus(), 5);
    // Kept in a local because the car's own field can change, and every later moment in this test
    // is measured from this first explosion.
    const uint32_t blown = car->m_timeBlownUp;
    CTimer::m_snTimeInMilliseconds = blown + 2400;
    race_->ProcessWreck(player_);
    EXPECT_EQ(car->GetStatus(), 5) << "still wrecked at 2.4 s";
    CTimer::m_snTimeInMilliseconds = blown + 2600;
    race_->ProcessWreck(player_);
    EXPECT_NE(car->GetStatus(), 5) << "repaired after 2.5 s";
    // The car is repaired and the barrier still live, so only the pause protects it here. It runs
    // from the explosion, not from the repair: 4.9 s is too early, 5.1 s is not.
    CTimer::m_snTimeInMilliseconds = blown + 4900;
    race_->ProcessBarriers(player_);
    EXPECT_NE(car->GetStatus(), 5) << "not again within 5 s";
    CTimer::m_snTimeInMilliseconds = blown + 5100;
    race_->ProcessBarriers(player_);
    EXPECT_EQ(car->GetStatus(), 5);
}

TEST_F(RaceTest, TransitionScreensStayUntilDestroyed) {
    CommandCall call;
    race_->Create(pathId_, 1, 0, true);
    // The call returns how many values the command gave back, and Number(0) reads the first of
    // them.
    ASSERT_EQ(call(cmdRaceDisplayTransition, {3}), 1);
    EXPECT_EQ(call.Number(0), 0);
    call(cmdRaceIsTransitionDisplayed, {});
    EXPECT_TRUE(call.Bool(0));
    call(cmdRaceDestroyTransition, {});
    call(cmdRaceIsTransitionDisplayed, {});
    EXPECT_FALSE(call.Bool(0));
    EXPECT_EQ(race_->m_nTransitionScreen, -1);
}

// The sample disc's cabinet screens: every screen finds its picture in both
// forms, and the same screen shown again is not read from the disc again.
TEST_F(RaceTest, TheSampleDiscsCabinetScreensShowTheirPictures) {
    // The disc root is shared by the whole test program, so it is noted here and mounted again at
    // the end if there was one.
    const std::string before = platform::DiscRoot();
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    CFileMgr::Initialise();
    CTxdStore::Initialise();
    race_->Create(pathId_, 1, 0, true);
    trace::Enable(true);
    for (const bool alt : {false, true}) {
        for (int screen = 0; screen < 9; ++screen) {
            race_->DisplayTransitionScreen(screen, alt);
            const CTexture* picture = race_->m_Splash.GetTexture();
            ASSERT_NE(picture, nullptr) << "screen " << screen << (alt ? " (second form)" : "");
            EXPECT_GT(picture->GetWidth(), 0u) << screen;
            // Drops the record of the first load, so that a LoadSplash entry found below can only
            // come from showing the same screen a second time.
            trace::Clear();
            race_->DisplayTransitionScreen(screen, alt);
            for (const std::string& e : trace::Take())
                EXPECT_EQ(e.find("CRace::LoadSplash"), std::string::npos) << "read again: " << e;
            // The same pointer shows that the loaded picture was kept, not freed and replaced by
            // an equal one.
            EXPECT_EQ(race_->m_Splash.GetTexture(), picture) << screen;
        }
    }
    trace::Enable(false);
    race_->DestroySplashScreen();
    if (!before.empty()) platform::DiscMount(before);
}

}  // namespace
