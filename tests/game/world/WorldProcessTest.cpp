/*
 * Runs the world's frame step and its wider operations, such as restart, area clearing, hiding and
 * repositioning, over a handful of placed entities. Results are read from entity state, from pool
 * counts, from a log that probe objects write as the passes reach them, and from a trace of calls,
 * which is enabled just before the step and taken just after it. The frame counter selects the
 * periodic checks, so the fixture starts on a frame without them and the tests for fallen entities
 * choose their own. An entity that the world is going to delete must first be dropped from the
 * fixture's list, or tear-down would delete it again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/ai/nav/ObstacleManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/camera/CameraManager.h"
#include "game/core/HudService.h"
#include "game/hud/HudServiceImpl.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/vehicles/PathFind.h"
#include "support/PathGraphs.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Dummy.h"
#include "game/core/ModelIndices.h"
#include "game/world/WorldQueryFixture.h"
#include "game/vehicles/Automobile.h"
#include "support/PropModelTestSupport.h"
#include "support/StageHooks.h"
#include "support/StandIns.h"
#include "support/TreeText.h"

namespace {

using query_fixture::BoxModel;
using query_fixture::QueryWorld;
using query_fixture::SphereModel;

// Model ids used throughout. The trace prints them, so kProp appears there as 9505.
constexpr int kFloor = 9501, kBall = 9502, kCar = 9503, kKid = 9504, kProp = 9505, kDoor = 9506;

// An object that writes each step of the world pass into one shared log.
// It adds no fields, so it fits the object pool's slots.
class Probe : public CObject {
public:
    // The records are static and keyed by address because a probe may hold no fields of its own.
    // They would carry over from test to test, so SetUp empties them.
    static inline std::vector<std::string> log;
    static inline std::map<const CEntity*, std::string> names;
    // Probes listed here answer true to CollidePostAnimUpdate, which moves their animation,
    // pre-render and shift steps to the end of the frame.
    static inline std::vector<const CEntity*> postAnim;
    // What a probe does to itself at the end of its control step.
    static inline std::map<const CEntity*, std::vector<int>> setFlags;

    std::string Name() const { return names[this]; }
    // The flags are raised after the base class's control step, so that step still runs without
    // them and the first code to see them is whatever the world does next with the probe in the
    // same frame.
    void ProcessControl() override {
        log.push_back("control " + Name());
        CObject::ProcessControl();
        for (int flag : setFlags[this]) SetFlag(flag, true);
    }
    // This and the animation steps below log without calling the base class, so a probe is neither
    // moved nor animated by them and the log shows nothing but the order of the passes.
    void ProcessShift(bool post) override { log.push_back(std::string(post ? "post-shift " : "shift ") + Name()); }
    void UpdateAnim() override { log.push_back("anim " + Name()); }
    void UpdateAnimPreRender() override { log.push_back("pre-render " + Name()); }
    bool CollidePostAnimUpdate() override {
        return std::find(postAnim.begin(), postAnim.end(), this) != postAnim.end();
    }
};
static_assert(sizeof(Probe) == sizeof(CObject));

// Base fixture for the world tests: it registers a few simple models, resets the switches and
// records that the frame step reads, and installs the hooks to the AI and path code. Tear-down
// undoes this before the base fixture removes the placed entities.
class WorldProcess : public QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kFloor, MODELINFO_SIMPLE, BoxModel({-20, -20, -1}, {20, 20, 0}));
        AddModel(kBall, MODELINFO_SIMPLE, SphereModel({0, 0, 0}, 0.5f));
        AddModel(kCar, MODELINFO_VEHICLE, BoxModel({-1, -2, 0}, {1, 2, 1.5f}));
        AddModel(kKid, MODELINFO_PED, SphereModel({0, 0, 1}, 0.5f));
        AddModel(kProp, MODELINFO_PANIM, BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 2}));
        AddModel(kDoor, MODELINFO_PANIM, BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 2}));
        MakeTestDoor(*CModelInfo::GetPAnimModelInfo(kDoor), true);
        // One unit of time step is a fiftieth of a second: the prop test sets 1.5 and sees 0.03
        // seconds arrive.
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_FrameCounter = 2;  // no pruning, no fallen-entity check
        Probe::log.clear();
        Probe::names.clear();
        Probe::postAnim.clear();
        Probe::setFlags.clear();
        CWorld::bProcessCutsceneOnly = false;
        CCutsceneMgr::ms_running = false;
        g_CameraManager.m_vecPosition = CVector(0, 0, 0);
        path_fixture::Empty();
        stage_hooks::Install();  // the AI's obstacles, stimuli and paths, as the stages hook them
    }
    void TearDown() override {
        CObstacleManager::DeregisterAllEntities();  // the entities go after the hooks
        stage_hooks::Remove();
        path_fixture::Empty();
        CWorld::bProcessCutsceneOnly = false;
        CCutsceneMgr::ms_running = false;
        // The cutscene's prop list points at entities a test placed, so it is emptied before the
        // base tear-down disposes of them.
        standins::SetCutscenePropAnims(nullptr, 0);
        QueryWorld::TearDown();
    }
    // Places a ball-shaped probe in the moving list with mass and turn mass of 10, then records
    // its name. The name is entered after placing, so it is known by the time the first frame
    // runs.
    Probe* AddProbe(const std::string& name, const CVector& at, bool postAnim = false) {
        Probe* p = Place<Probe>(kBall, at, true);
        p->m_fMass = p->m_fTurnMass = 10.0f;
        Probe::names[p] = name;
        if (postAnim) Probe::postAnim.push_back(p);
        return p;
    }
    // Forgets an entity the world pass deleted, so tear-down does not.
    void Forget(const CEntity* e) { placed_.erase(std::find(placed_.begin(), placed_.end(), e)); }
    // Searches the whole moving list, so it also works for entities that have just been taken off
    // it.
    static bool Moving(const CEntity* e) {
        for (CPtrNode* n = CWorld::ms_listMovingEntityPtrs.GetFirst(); n != nullptr; n = n->GetNextPtr()) {
            if (n->GetEntity() == e) return true;
        }
        return false;
    }
    // Keeps the calls that begin with the prefix, in their order. A prefix ending in an opening
    // bracket singles out one function, as "CPropAnim::Update(" does not match longer names.
    static std::vector<std::string> Traced(const std::vector<std::string>& calls, const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& c : calls) {
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        }
        return out;
    }
};

// Probe a collides before animation and b after it. Both share the control pass, but a then goes
// through all its steps before b is animated, and b is shifted last, after its pre-render step.
TEST_F(WorldProcess, PassesRunInOrderSplitByWhenEntitiesCollide) {
    AddProbe("a", {0, 0, 5});
    AddProbe("b", {3, 0, 5}, true);
    trace::Enable(true);
    CWorld::Process();
    const std::vector<std::string> calls = trace::Take();
    // The moving list holds the newest first.
    const std::vector<std::string> expected = {
        "control b", "control a",  // control pass
        "anim a",                  // animation pass: before-animation colliders only
        "shift a",                 // shift pass
        "pre-render a",            // pre-render pass
        "anim b", "pre-render b",  // post-animation collision
        "post-shift b",
    };
    EXPECT_EQ(Probe::log, expected);
    const std::vector<std::string> order = {"Doors::UpdateAfterPeds", "Doors::UpdateAfterProps",
                                            "EntityPathWrappers::Update", "CProjectileInfo::ProcessProjectileCollision",
                                            "CPlayerInfo::Process"};
    // Each search begins where the previous match was found, so the steps must appear in this
    // order while other calls may lie between them.
    size_t at = 0;
    for (const std::string& step : order) {
        auto it = std::find(calls.begin() + static_cast<long>(at), calls.end(), step);
        ASSERT_NE(it, calls.end()) << step;
        at = static_cast<size_t>(it - calls.begin());
    }
    // The pass leaves its working state cleared. A next-node pointer left set would refer to a
    // list entry that may be gone by the next frame.
    EXPECT_FALSE(CWorld::bProcessingMovingList);
    EXPECT_FALSE(CWorld::bForceProcessControl);
    EXPECT_EQ(CWorld::ms_pProcessControlNextNode, nullptr);
}

TEST_F(WorldProcess, EntityComingToRestLeavesTheListInTheSamePassUnshifted) {
    Probe* still = AddProbe("still", {0, 0, 5});
    Probe* held = AddProbe("held", {3, 0, 5});
    // The flags go up inside the control step, so the world has to notice the change between its
    // control pass and the later ones.
    Probe::setFlags[still] = {EF_STATIC};
    Probe::setFlags[held] = {EF_FIXED};
    AddProbe("free", {6, 0, 5});
    CWorld::Process();
    EXPECT_FALSE(Moving(still));
    EXPECT_FALSE(Moving(held));
    // For these two probes the control line is the sole entry allowed: an animation or shift line
    // would mean they were handled after coming to rest.
    for (const std::string& step : Probe::log) {
        if (step.find("still") != std::string::npos) {
            EXPECT_EQ(step, "control still");
        }
        if (step.find("held") != std::string::npos) {
            EXPECT_EQ(step, "control held");
        }
    }
    EXPECT_NE(std::find(Probe::log.begin(), Probe::log.end(), "shift free"), Probe::log.end());
    // Resting entities are not processed on the next frame.
    Probe::log.clear();
    CWorld::Process();
    EXPECT_EQ(std::count(Probe::log.begin(), Probe::log.end(), "control still"), 0);
}

// Both probes ask for removal during their own control step. With flag 9 the entity goes later in
// the same frame, and without it the entity waits in the moving list until the next call of
// Process.
TEST_F(WorldProcess, RemovalFlagTakesEffectInTheSecondPassOnlyWithFlag9) {
    const int objectsBefore = CPools::ms_pObjectPool->GetNoOfUsedSpaces();
    Probe* now = AddProbe("now", {0, 0, 5});
    Probe* later = AddProbe("later", {3, 0, 5});
    Probe::setFlags[now] = {EF_REMOVE, CPhysical::kEfControlled9};
    Probe::setFlags[later] = {EF_REMOVE};
    // Both are dropped from the fixture's list before the frame runs, since the pointers are no
    // longer valid for it once the world has deleted them.
    Forget(now);
    Forget(later);
    CWorld::Process();
    // Two probes were added and one was deleted, which leaves the starting count plus one.
    EXPECT_EQ(CPools::ms_pObjectPool->GetNoOfUsedSpaces(), objectsBefore + 1) << "only the one with flag 9 went";
    EXPECT_TRUE(Moving(later));
    // Flagged for removal, it is neither animated nor shifted this frame.
    EXPECT_EQ(std::count(Probe::log.begin(), Probe::log.end(), "anim later"), 0);
    CWorld::Process();
    EXPECT_EQ(CPools::ms_pObjectPool->GetNoOfUsedSpaces(), objectsBefore);
    EXPECT_TRUE(CWorld::ms_listMovingEntityPtrs.GetFirst() == nullptr);
}

// The ped that g_Controller0Ped points to is taken off the moving list but not deleted: its pool
// slot stays in use, and the fixture therefore still disposes of it and Forget is not called.
TEST_F(WorldProcess, PlayerFlaggedForRemovalOnlyLeavesTheWorld) {
    CPlayerPed* player = Place<CPlayerPed>(kKid, {0, 0, 5}, true);
    g_Controller0Ped = player;
    player->SetFlag(EF_REMOVE, true);
    CWorld::Process();
    EXPECT_FALSE(Moving(player));
    EXPECT_EQ(CPools::ms_pPedPool->GetNoOfUsedSpaces(), 1);
}

// Five peds cover the cases: one plain, one with flag 35, one with a vehicle, one in state 13 with
// a transport link and one in state 14 without any link.
TEST_F(WorldProcess, PedsKeepTheirPreviousPositionUnlessFlag35AndSitInCars) {
    CPed* walker = Place<CPed>(kKid, {1, 2, 3}, true);
    CPed* kept = Place<CPed>(kKid, {4, 5, 6}, true);
    kept->SetFlag(35, true);
    // This value differs from where the ped stands, so it can survive the frame only if the world
    // did not overwrite it with the current position.
    kept->m_vecPreviousPosition = CVector(9, 9, 9);
    CVehicle* car = Place<CAutomobile>(kCar, {10, 10, 0}, true);
    CPed* driver = Place<CPed>(kKid, {10, 10, 1}, true);
    driver->m_pMyVehicle = car;
    CPed* boarding = Place<CPed>(kKid, {12, 10, 1}, true);
    boarding->m_nPedState = 13;
    boarding->m_pTransportLink = car;
    CPed* linkless = Place<CPed>(kKid, {14, 10, 1}, true);
    linkless->m_nPedState = 14;
    trace::Enable(true);
    CWorld::Process();
    const std::vector<std::string> calls = trace::Take();
    EXPECT_EQ(walker->m_vecPreviousPosition, CVector(1, 2, 3));
    EXPECT_EQ(kept->m_vecPreviousPosition, CVector(9, 9, 9));
    const std::vector<std::string> seated = Traced(calls, "CPed::SetPedPositionInCar");
    // The two are the driver, through its vehicle, and the boarding ped, through its transport
    // link. The ped in state 14 has nothing to be seated in and is passed over.
    EXPECT_EQ(seated.size(), 2u);
    // Every ped gets its tracking step, moving or not.
    EXPECT_EQ(Traced(calls, "CPed::PostAnimProcessTracking").size(), 5u);
}

TEST_F(WorldProcess, CutsceneOnlySwitch) {
    AddProbe("a", {0, 0, 5});
    struct Case {
        bool running, cutsceneOnly;
        bool processesMoving, endsEarly;
    };
    // Moving entities are skipped when a cutscene runs and the switch is on together; either alone
    // leaves them processed. Ending early depends on the switch alone, so the last two rows differ
    // in the first result and agree in the second.
    const Case cases[] = {
        {false, false, true, false},
        {true, false, true, false},
        {true, true, false, true},
        {false, true, true, true},  // the switch alone stops the step after the props
    };
    for (const Case& c : cases) {
        CCutsceneMgr::ms_running = c.running;
        CWorld::bProcessCutsceneOnly = c.cutsceneOnly;
        Probe::log.clear();
        trace::Enable(true);
        CWorld::Process();
        const std::vector<std::string> calls = trace::Take();
        auto has = [&](const std::string& name) { return std::find(calls.begin(), calls.end(), name) != calls.end(); };
        // The log is checked for being empty before its first entry is read, because a frame that
        // skips the moving entities writes nothing to it.
        EXPECT_EQ(!Probe::log.empty() && Probe::log.front() == "control a", c.processesMoving)
            << c.running << c.cutsceneOnly;
        // The door step after the peds follows the moving entities, while the one after the props
        // depends on the early end. With the switch on and no cutscene the first therefore runs
        // and the second does not.
        EXPECT_EQ(has("Doors::UpdateAfterPeds"), c.processesMoving) << c.running << c.cutsceneOnly;
        EXPECT_EQ(has("RV_AnimationManager::EndOfFrameUpdate"), c.endsEarly) << c.running << c.cutsceneOnly;
        EXPECT_EQ(has("Doors::UpdateAfterProps"), !c.endsEarly) << c.running << c.cutsceneOnly;
        EXPECT_EQ(has("CPlayerInfo::Process"), !c.endsEarly) << c.running << c.cutsceneOnly;
        Probe::setFlags.clear();
    }
}

TEST_F(WorldProcess, CutsceneDrivesItsPropAnims) {
    // The prop stands about 707 from the camera at the origin, well outside the range for nearby
    // props, so the single call traced below comes from the cutscene's own list.
    CPropAnim* prop = Place<CPropAnim>(kProp, {500, 500, 0});
    standins::SetCutscenePropAnims(&prop, 1);
    CCutsceneMgr::ms_running = true;
    trace::Enable(true);
    CWorld::Process();
    const std::vector<std::string> calls = trace::Take();
    EXPECT_EQ(Traced(calls, "CPropAnim::PreActionTreeUsage"), std::vector<std::string>{"CPropAnim::PreActionTreeUsage(9505)"});
}

// Props near the camera: set up, stream and update their action trees.
TEST_F(WorldProcess, PropsNearTheCamera) {
    g_CameraManager.m_vecPosition = CVector(100, 100, 0);
    std::string error;
    // A tree with one leaf is enough, since the test looks at which props are updated and not at
    // what their trees do.
    auto tree = test_trees::CompileTreeText("bank Plain {\n  leaf Idle\n}\n", "Plain", &error);
    ASSERT_NE(tree, nullptr) << error;
    // A prop with its tree at hand, one the pass leaves alone, one the ped
    // using it updated already this frame, one out of range.
    CPropAnim* plain = Place<CPropAnim>(kProp, {110, 100, 0});
    plain->SetActionTree(tree.get(), -1);
    CPropAnim* held = Place<CPropAnim>(kProp, {90, 100, 0});
    held->SetActionTree(tree.get(), -1);
    held->SetPropFlag(PropFlag::kNoWorldUpdate, true);
    CPropAnim* asked = Place<CPropAnim>(kProp, {100, 90, 0});
    asked->SetActionTree(tree.get(), -1);
    // The mark says that this frame's update is already done, so the pass must skip the prop but
    // still clear the mark, or the prop would be skipped in the next frame too.
    asked->SetPropFlag(PropFlag::kUpdated, true);
    // This prop is 200 from the camera, against 10 to 20 for the others, and has a tree at hand,
    // so distance alone keeps it from being updated.
    CPropAnim* far = Place<CPropAnim>(kProp, {300, 100, 0});
    far->SetActionTree(tree.get(), -1);
    // A prop made for a model takes the model's own tree, which the pass
    // then streams in.
    constexpr int kTreeProp = 9507;
    AddModel(kTreeProp, MODELINFO_PANIM, BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 2}));
    CModelInfo::GetPAnimModelInfo(kTreeProp)->m_actionTreeSlot = 7;
    // The model id is given to the constructor because that is where the model's tree slot, 7, is
    // picked up. Position, collision flag and world entry are then set by hand, and the prop is
    // added to placed_ so that tear-down finds it.
    auto* streamed = new CPropAnim(kTreeProp, nullptr);
    EXPECT_EQ(streamed->m_nActionTreeIndex, 7);
    streamed->SetModelIndexNoCreate(kTreeProp);
    streamed->SetPosition(CVector(100, 120, 0));
    streamed->SetFlag(EF_USES_COLLISION, true);
    CWorld::Add(streamed);
    placed_.push_back(streamed);
    // With 50 steps to the second, 1.5 becomes the 0.030000 expected in the trace.
    CTimer::ms_fTimeStep = 1.5f;
    trace::Enable(true);
    CWorld::Process();
    std::vector<std::string> calls = trace::Take();
    // Only the plain prop is updated, with the frame's step in seconds.
    EXPECT_EQ(Traced(calls, "CPropAnim::Update("),
              std::vector<std::string>{"CPropAnim::Update(" + std::to_string(kProp) + ", 0.030000)"});
    for (CPropAnim* p : {plain, asked}) EXPECT_FALSE(p->GetPropFlag(PropFlag::kUpdated)) << "cleared for the next frame";
    // A streamed tree is requested, kept and faded in, and the prop waits.
    EXPECT_EQ(Traced(calls, "CStreaming::RequestModel"),
              std::vector<std::string>{"CStreaming::RequestModel(" + std::to_string(18129 + 7) + ", 19)"});
    // The request has been made but no tree has arrived, so the pointer stays null and the prop
    // does not show up among the updated ones.
    EXPECT_EQ(streamed->m_pActionTree, nullptr);
    // The prop waiting for its tree and the one out of range are left out. The held prop is
    // counted, so its flag stops the tree update but not this step.
    EXPECT_EQ(Traced(calls, "CPropAnim::StreamWeapon").size(), 3u) << "plain, held and asked";
    EXPECT_TRUE(Traced(calls, "CPlayerPed::ResetRailCollisions").empty()) << "no player";
    // The tree belongs to this function and is destroyed when it returns, so the props must let go
    // of it before tear-down touches them.
    for (CPropAnim* p : {plain, held, asked, far}) p->SetActionTree(nullptr, -1);
}

// Adds a small path network for entities that have dropped below the world. Cars are checked on
// frames whose number leaves 5 when divided by 8, peds on frame 1 in the test here, and the base
// fixture's frame 2 triggers neither.
class FallenEntities : public WorldProcess {
protected:
    void SetUp() override {
        WorldProcess::SetUp();
        LoadTriangles();
    }
    // Three road nodes and three pavement nodes, each a triangle, so that
    // every node has the two links a rescue needs.
    static void LoadTriangles() {
        // The first graph is for roads and the second for pavements. The links 0-1, 1-2 and 2-0
        // close each triangle, which gives every node two neighbours.
        path_fixture::Load(path_fixture::Grids(
            path_fixture::Graph({{50, 50, 1}, {50, 80, 1}, {80, 50, 1}}, {{0, 1}, {1, 2}, {2, 0}}),
            path_fixture::Graph({{-50, 50, 2}, {-60, 50, 2}, {-55, 60, 2}}, {{0, 1}, {1, 2}, {2, 0}})));
    }
    // Places a car with the given creation type and a downward speed of 1, so that a rescue can be
    // recognised by the speed being zeroed as well as by the new position.
    CVehicle* Car(const CVector& at, int createdBy) {
        CVehicle* v = Place<CAutomobile>(kCar, at, true);
        v->m_createdBy = static_cast<uint8_t>(createdBy);
        v->m_vecMoveSpeed = CVector(0, 0, -1);
        return v;
    }
};

TEST_F(FallenEntities, PlayersCarIsRescuedOntoTheNearestRoadAndAmbientCarsGo) {
    CPed* player = Place<CPed>(kKid, {0, 0, 5}, true);
    player->m_nPedType = PedTypeEnum::PLAYER1;
    g_Controller0Ped = player;
    // The player is tied to two cars in different ways, to this one through the ped's vehicle
    // pointer and to the next through the driver's seat. Both have creation type 0, and either tie
    // is enough for a rescue.
    CVehicle* ridden = Car({60, 60, -25}, 0);
    player->m_pMyVehicle = ridden;
    CVehicle* driven = Car({60, 40, -25}, 0);
    driven->m_seatList.SetDriver(player);
    CVehicle* parked = Car({40, 60, -30}, 2);
    CVehicle* parkedOff = Car({40, 40, -30}, 2);
    parkedOff->SetFlag(13, true);
    // The heights -21 and -19 bracket the limit below which a car counts as fallen: of two cars
    // with creation type 1 at the same spot, the lower is deleted and the upper is left alone.
    CVehicle* ambient = Car({60, 60, -21}, 1);
    CVehicle* temporary = Car({60, 60, -21}, 3);
    CVehicle* above = Car({60, 60, -19}, 1);
    Forget(ambient);
    Forget(temporary);
    const int before = CPools::ms_pVehiclePool->GetNoOfUsedSpaces();

    // This is frame 29, and 29 leaves 5 when divided by 8, so the car check falls due.
    CTimer::m_FrameCounter = 8 * 3 + 5;
    CWorld::Process();

    // Each is rescued 3.0 above a road node; a node a rescued car already
    // stands on is no longer clear, so the next goes to the next nearest.
    std::vector<std::pair<float, float>> spots;
    for (CVehicle* v : {ridden, driven, parked}) {
        // The road nodes lie at height 1, and 1 plus the 3 added by a rescue gives 4.
        EXPECT_EQ(v->GetPosition().z, 4.0f);
        spots.emplace_back(v->GetPosition().x, v->GetPosition().y);
        EXPECT_EQ(v->m_vecMoveSpeed, CVector(0, 0, 0));
    }
    // Which car gets which node depends on the order of processing, so the spots are sorted and
    // compared as a set: three cars, three different nodes.
    std::sort(spots.begin(), spots.end());
    EXPECT_EQ(spots, (std::vector<std::pair<float, float>>{{50, 50}, {50, 80}, {80, 50}}));
    EXPECT_EQ(parkedOff->GetPosition().z, -30.0f) << "creation type 2 with flag 13 stays";
    EXPECT_EQ(above->GetPosition().z, -19.0f);
    // The two missing are the cars of creation types 1 and 3 that were below the limit.
    EXPECT_EQ(CPools::ms_pVehiclePool->GetNoOfUsedSpaces(), before - 2);
}

TEST_F(FallenEntities, WithoutANodeNothingHappensAndOnlyPhase5ChecksCars) {
    path_fixture::Empty();
    CPed* player = Place<CPed>(kKid, {0, 0, 5}, true);
    player->m_nPedType = PedTypeEnum::PLAYER1;
    g_Controller0Ped = player;
    CVehicle* ridden = Car({60, 60, -25}, 0);
    player->m_pMyVehicle = ridden;
    // Called directly, so the frame number plays no part: with no path node to go to, even the
    // player's car keeps its place and is not deleted.
    CWorld::RemoveFallenCars();
    EXPECT_EQ(ridden->GetPosition(), CVector(60, 60, -25));

    LoadTriangles();
    // Divided by 8 these leave 0, 1, 4, 6, 7 and again 6, never 5, so the car stays at -25
    // throughout.
    for (uint32_t frame : {0u, 1u, 4u, 6u, 7u, 14u}) {
        CTimer::m_FrameCounter = frame;
        CWorld::Process();
        EXPECT_EQ(ridden->GetPosition().z, -25.0f) << frame;
    }
    CTimer::m_FrameCounter = 13;
    CWorld::Process();
    // From (60, 60) the node at (50, 50) is about 14 away and the other two about 22, so the
    // nearest is taken, and its height of 1 is raised by 3.
    EXPECT_EQ(ridden->GetPosition(), CVector(50, 50, 4));
}

TEST_F(FallenEntities, AmbientPedsGoOthersAreRescuedOntoPedPaths) {
    CPed* ambient = Place<CPed>(kKid, {0, 0, -30}, true);
    // Creation type 1 marks a ped for deletion once it has fallen. The next ped has the same type,
    // but its state 14 makes it a case for rescue, as does creation type 2 for the third.
    ambient->m_nCreatedBy = 1;
    CPed* boarding = Place<CPed>(kKid, {0, 0, -30}, true);
    boarding->m_nCreatedBy = 1;
    boarding->m_nPedState = 14;
    CPed* scripted = Place<CPed>(kKid, {0, 0, -30}, true);
    scripted->m_nCreatedBy = 2;
    scripted->m_vecMoveSpeed = CVector(0, 0, -1);
    Forget(ambient);
    CTimer::m_FrameCounter = 1;
    CWorld::Process();
    EXPECT_EQ(CPools::ms_pPedPool->GetNoOfUsedSpaces(), 2);
    // Both take the nearest pavement node: a ped standing on a node does
    // not keep another off it (only objects and vehicles do).
    EXPECT_EQ(boarding->GetPosition(), CVector(-50, 50, 4));
    // Peds are set down 2 above the pavement node, whose height is 2, while cars are placed 3
    // above theirs. From the origin this node is about 71 away and the others 78 and 81.
    EXPECT_EQ(scripted->GetPosition(), CVector(-50, 50, 4));
    EXPECT_EQ(scripted->m_vecMoveSpeed, CVector(0, 0, 0));
}

// Places one ped, one car and one object so that each pool has something to lose, then checks the
// order of the restart's main steps as well as the emptied pools.
TEST_F(WorldProcess, ClearForRestartEmptiesTheWorldInItsOrder) {
    Place<CPed>(kKid, {0, 0, 0}, true);
    Place<CAutomobile>(kCar, {5, 0, 0}, true);
    Place<CObject>(kBall, {9, 0, 0}, true);
    placed_.clear();  // the restart deletes them
    // This component lives on the stack, so its slot in the HUD array is set back to null before
    // the function returns.
    HUDWeapons weapons;
    CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot] = &weapons;
    SetHudService(&TheHudService());  // the HUD as the stages install it
    CCutsceneMgr::ms_loaded = true;
    trace::Enable(true);
    CWorld::ClearForRestart();
    const std::vector<std::string> calls = trace::Take();
    SetHudService(nullptr);
    CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot] = nullptr;
    // The cutscene's tear-down clears the exciting things (projectiles) too.
    const std::vector<std::string> expected = {
        "CWorld::ClearForRestart", "CCutsceneMgr::DeleteCutsceneData", "CProjectileInfo::RemoveAllProjectiles",
        "HUDWeapons::UnInitialize",
        "CProjectileInfo::RemoveAllProjectiles", "CPopulation::ConvertAllObjectsToDummyObjects",
        "CStimulusBuffer::Flush", "AccessoryManager::ClearDropped",
    };
    std::vector<std::string> seen;
    // Calls outside the expected list are ignored, but repeats are kept, so both the order and the
    // number of these steps count: the projectiles have to be cleared twice.
    for (const std::string& c : calls) {
        if (std::find(expected.begin(), expected.end(), c) != expected.end()) seen.push_back(c);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(CCutsceneMgr::ms_loaded);
    EXPECT_EQ(CPools::ms_pPedPool->GetNoOfUsedSpaces(), 0);
    EXPECT_EQ(CPools::ms_pVehiclePool->GetNoOfUsedSpaces(), 0);
    EXPECT_EQ(CPools::ms_pObjectPool->GetNoOfUsedSpaces(), 0);
    EXPECT_EQ(CWorld::ms_listMovingEntityPtrs.GetFirst(), nullptr);
}

// The centre is the origin and the radius 6. One ped and one car qualify for deletion, and each of
// the others is spared for a single reason.
TEST_F(WorldProcess, ClearExcitingStuffSparesWhatIsKeptFarOrNotDeletable) {
    // The offset (3, 4) gives a distance of 5. With the height of 50 included it would be far
    // outside 6, so the deletion shows that height is left out.
    CPed* near = Place<CPed>(kKid, {3, 4, 50}, true);  // 5 away in x-y, whatever the height
    CPed* kept = Place<CPed>(kKid, {1, 0, 0}, true);
    kept->m_nKeep = 1;
    CPed* busy = Place<CPed>(kKid, {1, 1, 0}, true);
    busy->m_nCreatedBy = 2;  // a script's
    CPed* player = Place<CPed>(kKid, {0, 1, 0}, true);
    g_Controller0Ped = player;
    // This ped stands exactly 6 away and stays, so the radius itself is not part of the area.
    CPed* edge = Place<CPed>(kKid, {6, 0, 0}, true);
    CVehicle* car = Place<CAutomobile>(kCar, {0, 2, 0}, true);
    car->m_createdBy = CREATOR_AMBIENT;
    CVehicle* keptCar = Place<CAutomobile>(kCar, {2, 0, 0}, true);
    keptCar->m_createdBy = CREATOR_AMBIENT;
    keptCar->m_bKeep = true;
    Forget(near);
    Forget(car);
    trace::Enable(true);
    // The last argument decides about projectiles: with 0 they are left alone, and the second call
    // below passes 1 and has them removed, even though its area is empty.
    CWorld::ClearExcitingStuffFromArea(CVector(0, 0, 0), 6.0f, 0);
    std::vector<std::string> calls = trace::Take();
    EXPECT_EQ(CPools::ms_pPedPool->GetNoOfUsedSpaces(), 4) << "kept, busy, player and the one at the edge stay";
    EXPECT_EQ(CPools::ms_pVehiclePool->GetNoOfUsedSpaces(), 1);
    EXPECT_EQ(Traced(calls, "CExplosion::RemoveAllExplosionsInArea"),
              std::vector<std::string>{"CExplosion::RemoveAllExplosionsInArea(6.000000)"});
    EXPECT_TRUE(Traced(calls, "CProjectileInfo::RemoveAllProjectiles").empty());
    (void)edge;
    trace::Enable(true);
    CWorld::ClearExcitingStuffFromArea(CVector(100, 100, 0), 1.0f, 1);
    calls = trace::Take();
    EXPECT_EQ(Traced(calls, "CProjectileInfo::RemoveAllProjectiles").size(), 1u);
}

TEST_F(WorldProcess, EveryOtherBodyForgetsADeletedEntity) {
    CObject* gone = Place<CObject>(kBall, {0, 0, 0}, true);
    CObject* other = Place<CObject>(kBall, {5, 0, 0}, true);
    CPed* ped = Place<CPed>(kKid, {9, 0, 0}, true);
    CVehicle* car = Place<CAutomobile>(kCar, {12, 0, 0}, true);
    CPed* driver = Place<CPed>(kKid, {12, 0, 1}, true);
    car->m_seatList.SetDriver(driver);
    // Every body, the deleted one included, gets one collision record. The others point at gone
    // and gone points at other, so the call's effect can be told apart by direction.
    for (CPhysical* p : std::vector<CPhysical*>{other, ped, car, gone}) p->SetFlag(CPhysical::kEfRecordsCollisions, true);
    for (CPhysical* p : std::vector<CPhysical*>{other, ped, car, gone}) {
        p->m_aCollisionRecords[0] = p == gone ? other : gone;
        p->m_nNumCollisionRecords = 1;
    }
    CWorld::RemoveReferencesToDeletedObject(gone);
    for (CPhysical* p : std::vector<CPhysical*>{other, ped, car}) EXPECT_FALSE(p->GetHasCollidedWith(gone));
    EXPECT_TRUE(gone->GetHasCollidedWith(other)) << "the deleted one itself is left alone";
    // The driver was not the entity being removed, so the seat keeps its occupant until the next
    // call names the driver.
    EXPECT_EQ(car->m_seatList.GetOccupant(0), driver);
    // The driver itself still exists, because this call clears pointers to an entity and does not
    // delete it. That is why the seat can be checked right after.
    CWorld::RemoveReferencesToDeletedObject(driver);
    EXPECT_EQ(car->m_seatList.GetOccupant(0), nullptr);
}

TEST_F(WorldProcess, SetAllCarsCanBeDamaged) {
    CVehicle* a = Place<CAutomobile>(kCar, {0, 0, 0}, true);
    CVehicle* b = Place<CAutomobile>(kCar, {9, 0, 0}, true);
    // With the setting off neither car may be damageable, and with it on both must be, so a loop
    // that stopped after the first car would fail one of the checks.
    CWorld::SetAllCarsCanBeDamaged(false);
    EXPECT_FALSE(a->CanBeDamaged() || b->CanBeDamaged());
    CWorld::SetAllCarsCanBeDamaged(true);
    EXPECT_TRUE(a->CanBeDamaged() && b->CanBeDamaged());
}

TEST_F(WorldProcess, HideSwitchesTheNearestInstanceWithin4) {
    constexpr int kShed = 9510;
    AddModel(kShed, MODELINFO_SIMPLE, BoxModel({-1, -1, 0}, {1, 1, 2}));
    // The flag makes the shed an obstacle for peds, so hiding it must also take it out of the
    // obstacle list and showing it must put it back.
    CModelInfo::GetSimpleModelInfo(kShed)->m_flags |= CSimpleModelInfo::FLAG_PED_AVOID;  // an obstacle
    CBuilding* shed = Place<CBuilding>(kShed, {10, 10, 0});
    CBuilding* other = Place<CBuilding>(kShed, {20, 10, 0});

    trace::Enable(true);
    // The point is 3 from the first shed and 7 from the second, so one instance lies within 4 and
    // the other must not change.
    CWorld::Hide(kShed, CVector(13, 10, 0), true, false);
    std::vector<std::string> calls = trace::Take();
    EXPECT_TRUE(shed->GetFlag(EF_NOT_DRAWN));
    EXPECT_FALSE(shed->GetFlag(EF_USES_COLLISION));
    EXPECT_FALSE(shed->GetFlag(8));
    EXPECT_FALSE(other->GetFlag(EF_NOT_DRAWN));
    EXPECT_EQ(Traced(calls, "CObstacleManager::DeregisterEntity").size(), 1u);

    trace::Enable(true);
    CWorld::Hide(kShed, CVector(10, 10, 0), false, true);
    calls = trace::Take();
    EXPECT_FALSE(shed->GetFlag(EF_NOT_DRAWN));
    EXPECT_TRUE(shed->GetFlag(EF_USES_COLLISION));
    EXPECT_TRUE(shed->GetFlag(8));
    EXPECT_EQ(Traced(calls, "CObstacleManager::RegisterEntity").size(), 1u);

    // Nothing of the model within 4: nothing changes.
    CWorld::Hide(kShed, CVector(15, 15, 0), true, false);
    // The point (15, 15) is about 7.07 from both sheds, beyond the limit of 4, so the call finds
    // nothing and the first shed stays visible.
    EXPECT_FALSE(shed->GetFlag(EF_NOT_DRAWN));
    EXPECT_FALSE(other->GetFlag(EF_NOT_DRAWN));
}

// Traffic cones and street lamps among the dummies are dropped onto the
// buildings under them.
TEST_F(WorldProcess, RepositionDropsConesAndLampsOntoBuildings) {
    // These ids are global variables that the test points at its own models, so the old values are
    // kept and written back at the end for the tests that follow.
    const int savedCone = MI_TRAFFICCONE, savedLamp = MI_STREETLAMP1;
    const int cone = MI_TRAFFICCONE = 9513, lamp = MI_STREETLAMP1 = 9514;
    constexpr int kBlock = 9511, kOther = 9512;
    // The block's box ends at its own height 0, so the height at which a block is placed is also
    // the height of its top.
    AddModel(kBlock, MODELINFO_SIMPLE, BoxModel({-5, -5, -1}, {5, 5, 0}));
    AddModel(kOther, MODELINFO_SIMPLE, SphereModel({0, 0, 0.3f}, 0.3f));
    AddModel(cone, MODELINFO_SIMPLE, SphereModel({0, 0, 0.3f}, 0.3f));
    // The lamp's one box lies off its origin: the ground is probed under the box.
    AddModel(lamp, MODELINFO_SIMPLE, BoxModel({2.5f, -0.2f, -0.5f}, {3.5f, 0.2f, 6}));
    Place<CBuilding>(kBlock, {0, 0, 1});    // its top at z = 1
    Place<CBuilding>(kBlock, {20, 0, 3});   // its top at z = 3

    CDummy* c = Place<CDummyObject>(cone, {0, 0, 1.5f});
    // The box reaches from x = 15.5 to 16.5 and the second block from 15 to 25, while the origin
    // at 13 is over neither block. A probe taken at the origin would find no ground.
    CDummy* l = Place<CDummyObject>(lamp, {13, 0, 2.5f});  // only its box lies over the second block
    CDummy* o = Place<CDummyObject>(kOther, {1, 1, 1.5f});
    CDummy* lost = Place<CDummyObject>(cone, {100, 100, 1.5f});  // no ground
    CWorld::RepositionCertainDynamicObjects();
    // The sphere has its centre at 0.3 and a radius of 0.3, so its lowest point is the cone's
    // origin and the cone comes to rest at the block's top, 1.
    EXPECT_FLOAT_EQ(c->GetPosition().z, 1.0f);
    // The lamp's box starts 0.5 below its origin, so to stand on the top at 3 the origin has to be
    // at 3.5.
    EXPECT_FLOAT_EQ(l->GetPosition().z, 3.5f);
    EXPECT_FLOAT_EQ(o->GetPosition().z, 1.5f) << "other models stay";
    EXPECT_FLOAT_EQ(lost->GetPosition().z, 1.5f) << "nothing under it: it stays";
    MI_TRAFFICCONE = savedCone;
    MI_STREETLAMP1 = savedLamp;
}

}  // namespace
