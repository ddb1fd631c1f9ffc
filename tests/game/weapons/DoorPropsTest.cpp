// Door props playing the sample's door tree: opened fully and closed, a
// push that two peds share and the swing shut after it, locks that keep
// the townsfolk out, a parked vehicle cleared as a door closes on it, and
// the locks a door keeps while its area is streamed out. Lockers: a
// reservation that runs out, and the marker by lock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/core/GameAudio.h"
#include "game/core/GameEffects.h"
#include "game/core/ModelIndices.h"
#include "game/effects/GlobalEffects.h"
#include "game/peds/Ped.h"
#include "game/tuning/ObjectButes.h"
#include "game/visuals/Beams.h"
#include "game/weapons/DoorLinks.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropDoor.h"
#include "game/weapons/PropLocker.h"
#include "game/weapons/PropMarkers.h"
#include "game/world/Building.h"
#include "game/world/WorldQueryFixture.h"
#include "support/PropModelTestSupport.h"
#include "support/SampleDoorProps.h"
#include "support/TestSupport.h"
#include "support/TreeText.h"

namespace {

using query_fixture::BoxModel;

// Model slots for this suite. The bike's is filled in the one test that parks bikes, the others in
// SetUp.
constexpr int kDoorModel = 9711;
constexpr int kLockerModel = 9712;
constexpr int kWalker = 9713;
constexpr int kBike = 9714;

// Stands in for the peds and vehicles as the door code sees them. The interface's setters are
// const, so what they record has to be mutable.
class Links : public IDoorLinks {
public:
    bool IsPlayer(const CEntity* e) const override { return e != nullptr && e == player; }
    CEntity* Player() const override { return player; }
    void SetPushedDoor(CEntity* ped, CEntity* door) const override { Of(ped).door = door; }
    void SetDoorBlocked(CEntity* ped, bool on) const override { Of(ped).blocked = on; }
    void SetDoorPush(CEntity* ped, float value) const override { Of(ped).push = value; }
    int VehicleSlots() const override { return int(parked.size()); }
    CEntity* ParkedVehicle(int i) const override { return parked[size_t(i)]; }
    // Logs the vehicle and empties its slot but does not delete it. The slot stays, as null, so
    // the indices of the others do not shift while the door code walks them.
    void RemoveVehicle(CEntity* v) const override {
        removed.push_back(v);
        for (CEntity*& p : parked)
            if (p == v) p = nullptr;
    }
    struct Push {
        CEntity* door = nullptr;
        bool blocked = false;
        // -1 means that no push was ever reported, which keeps it apart from the 0 given to a ped
        // that was outpushed.
        float push = -1.0f;
    };
    // Two pushers are told apart by a alone: an entity other than a is recorded in pb, so a test
    // names one ped and the other falls through.
    Push& Of(const CEntity* e) const { return e == a ? pa : pb; }

    CEntity* player = nullptr;
    CEntity* a = nullptr;
    mutable Push pa, pb;
    mutable std::vector<CEntity*> parked;
    mutable std::vector<CEntity*> removed;
};

class Ears : public NoGameAudio {
public:
    void PlaySoundAt(const char* name, const CVector&) override { sounds.push_back(name); }
    std::vector<std::string> sounds;
};

// Keeps the effect numbers in the order they were asked for, so a test can compare the whole list
// and notice an extra one.
class Sparks : public NoGameEffects {
public:
    void CreateEffectAt(uint16_t effect, const CVector&) override { effects.push_back(effect); }
    std::vector<uint16_t> effects;
};

// Puts a door model and a locker model into a query world, with doubles for links, audio and
// effects. Much of what it touches is global, so SetUp installs or clears it and TearDown undoes
// that, whatever the test did.
class DoorProps : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        std::string error;
        ASSERT_TRUE(tree_.Load(&error)) << error;

        // Door records and locker states outlive the props, and would outlive the test as well;
        // they are cleared here and again in TearDown.
        Doors::Init();
        CLockerStates::Clear();
        SetDoorLinks(&links);
        SetGameAudio(&ears);
        SetGameEffects(&sparks);
        savedSmash_ = GlobalEffects::CarLightSmash;
        // A known number for the smash effect, so that the parked vehicle test can recognise it;
        // the old value comes back in TearDown.
        GlobalEffects::CarLightSmash = 42;
        Beams::beamCount = 0;
        // A door 1.2 wide hinged at its origin, facing +y.
        AddModel(kDoorModel, MODELINFO_PANIM, BoxModel({0, -0.05f, 0}, {1.2f, 0.05f, 2.5f}));
        MakeTestDoor(*CModelInfo::GetPAnimModelInfo(kDoorModel), true);
        AddModel(kLockerModel, MODELINFO_PANIM, BoxModel({-0.3f, -0.3f, 0}, {0.3f, 0.3f, 1.9f}));
        // The class name in the butes is what makes this model a locker. The model keeps a pointer
        // to them, so they are a member of the fixture and not a local.
        lockerButes_.m_nClassName = GlobalName::LOCKER;
        CModelInfo::GetPAnimModelInfo(kLockerModel)->m_pPropButes = &lockerButes_;
        AddModel(kWalker, MODELINFO_SIMPLE, BoxModel({-0.3f, -0.3f, 0}, {0.3f, 0.3f, 1.8f}));
        // About 7 units from the origin, where the props stand, so the player is out of the way
        // until a test moves him.
        player = Place<CBuilding>(kWalker, {5, -5, 0});
        links.player = player;
    }
    void TearDown() override {
        // Drop sets entries of props_ to null and does not erase them, so the loop stays valid;
        // props that a test dropped itself are null by now and skipped. The props have to go
        // before the tree they play is reset below.
        for (CPropAnim* p : props_) Drop(p);
        Doors::Init();
        CLockerStates::Clear();
        SetDoorLinks(nullptr);
        SetGameAudio(nullptr);
        SetGameEffects(nullptr);
        GlobalEffects::CarLightSmash = savedSmash_;
        Beams::beamCount = 0;
        tree_.Reset();
        QueryWorld::TearDown();
    }
    // A prop standing in the world, drawn (it has an object), playing its tree.
    CPropAnim* NewProp(int model, uint32_t hash) {
        CPropAnim* prop = PlaceTestProp(model, CVector(0, 0, 0), hash, &drawn_, model == kDoorModel);
        // Remembered so that TearDown deletes the prop if the test does not.
        props_.push_back(prop);
        return prop;
    }
    // Takes the pointer by reference and nulls it, along with the entry in props_, so neither the
    // caller nor TearDown can delete the prop twice.
    void Drop(CPropAnim*& prop) {
        if (prop == nullptr) return;
        for (CPropAnim*& p : props_)
            if (p == prop) p = nullptr;
        prop->m_pQvlObject = nullptr;  // the stand-in object is not the prop's to free
        // Out of the world first, or the world would keep a pointer to a deleted prop.
        CWorld::Remove(prop);
        delete prop;
        prop = nullptr;
    }
    static bool Plays(CPropAnim* door, const char* name) {
        door->PreActionTreeUsage();
        return door->m_ActionController.IsPlaying(name, true, true);
    }

    Links links;
    Ears ears;
    Sparks sparks;
    CEntity* player = nullptr;
    PropButes lockerButes_;

private:
    SampleDoorTree tree_;
    std::vector<CPropAnim*> props_;
    NrBase drawn_;
    uint16_t savedSmash_ = 0xFFFF;
};

// OpenDoor and CloseDoor report whether they changed anything: the first call returns true, and a
// repeat in the same state returns false.
TEST_F(DoorProps, ADoorOpensFullyOnceAndClosesAgain) {
    CPropAnim* door = NewProp(kDoorModel, 0xD0D0u);
    EXPECT_TRUE(Plays(door, "Closed"));
    EXPECT_TRUE(door->OpenDoor(true, nullptr, false));
    EXPECT_TRUE(Plays(door, "Opening"));
    EXPECT_TRUE(door->GetPropFlag(PropFlag::kOpen));
    EXPECT_TRUE(door->GetPropFlag(PropFlag::kDoorOpenedBy));
    EXPECT_FALSE(PropDoor::GetCollision(*door));  // no open shape: it stops colliding
    EXPECT_FALSE(door->OpenDoor(true, nullptr, false));

    EXPECT_TRUE(door->CloseDoor(nullptr));
    EXPECT_TRUE(Plays(door, "Closing"));
    EXPECT_FALSE(door->GetPropFlag(PropFlag::kOpen));
    EXPECT_TRUE(PropDoor::GetCollision(*door));
    EXPECT_FALSE(door->CloseDoor(nullptr));

    // Opened at once, as a door remembered open comes back.
    EXPECT_TRUE(door->OpenDoor(false, nullptr, true));
    // With the last argument true the door skips Opening and stands in Opened at once, with its
    // parametric time already at the end, 1.
    EXPECT_TRUE(Plays(door, "Opened"));
    EXPECT_FLOAT_EQ(door->m_fParametricTime, 1.0f);
}

TEST_F(DoorProps, ThePushOfTheFartherPedOpensTheDoorAndItSwingsShutAlone) {
    CPropAnim* door = NewProp(kDoorModel, 0xD0D1u);
    CEntity* front = Place<CBuilding>(kWalker, {0.6f, -0.5f, 0});  // just before the leaf
    CEntity* through = Place<CBuilding>(kWalker, {0.3f, 0.3f, 0});  // half way through
    // The front ped is recorded in pa, and so the one half way through in pb.
    links.a = front;
    const float frontValue = PropDoor::CalculateParametricValue(*door, front);
    const float throughValue = PropDoor::CalculateParametricValue(*door, through);
    EXPECT_GT(frontValue, 0.0f);
    EXPECT_GT(throughValue, frontValue);
    // A ped at (3, 3) is well clear of the 1.2 wide leaf and pushes with nothing.
    EXPECT_EQ(PropDoor::CalculateParametricValue(*door, Place<CBuilding>(kWalker, {3, 3, 0})), 0.0f);

    Doors& doors = Doors::GetInstance();
    ASSERT_TRUE(doors.AddParaDoor(front, door));
    ASSERT_TRUE(doors.AddParaDoor(through, door));
    // Pushes gathered by AddParaDoor take effect here, once for the frame: the largest one sets
    // the door's parametric time, and the ped that lost is told 0.
    Doors::UpdateAfterProps();
    EXPECT_FLOAT_EQ(links.pa.push, 0.0f);  // outpushed
    EXPECT_FLOAT_EQ(links.pb.push, throughValue);
    EXPECT_EQ(links.pb.door, door);
    // Compared with the same threshold on the same value, so the check holds whichever side of it
    // the geometry puts the push.
    EXPECT_EQ(links.pb.blocked, throughValue < Doors::kBlockedBelow);
    EXPECT_TRUE(Plays(door, "OpenParametric"));
    EXPECT_TRUE(door->GetPropFlag(PropFlag::kPushOpened));
    EXPECT_FLOAT_EQ(door->m_fParametricTime, throughValue);

    // A smaller push never closes it; nobody pushing, it swings shut faster
    // and faster and then plays shut.
    ASSERT_TRUE(doors.AddParaDoor(front, door));
    Doors::UpdateAfterProps();
    EXPECT_FLOAT_EQ(door->m_fParametricTime, throughValue);
    float last = door->m_fParametricTime;
    float lastDrop = 0.0f;
    int frames = 0;
    // The bound of 500 frames stops a door that never shuts from hanging the test; the check after
    // the loop turns that into a failure.
    while (Plays(door, "OpenParametric") && frames < 500) {
        door->HandleDoors();
        ++frames;
        const float drop = last - door->m_fParametricTime;
        // The step that reaches 0 is cut short there and may be smaller than the one before, so it
        // is left out of the comparison.
        if (door->m_fParametricTime > 0.0f) {
            EXPECT_GE(drop, lastDrop);
        }
        lastDrop = drop;
        last = door->m_fParametricTime;
    }
    EXPECT_LT(frames, 500);
    // More than ten frames shows that the door swung and did not snap shut.
    EXPECT_GT(frames, 10);
    EXPECT_EQ(door->m_fParametricTime, 0.0f);
    EXPECT_TRUE(Plays(door, "Immediate"));
}

TEST_F(DoorProps, ADoorLockedToPedsOpensOnlyForThePlayer) {
    CPropAnim* door = NewProp(kDoorModel, 0xD0D2u);
    CEntity* townsman = Place<CBuilding>(kWalker, {0.6f, -0.5f, 0});
    door->SetPropFlag(PropFlag::kLockedToPeds, true);
    EXPECT_FALSE(PropDoor::OpenDoor(*door, false, townsman, false));
    EXPECT_FALSE(Doors::GetInstance().AddParaDoor(townsman, door));
    EXPECT_TRUE(PropDoor::OpenDoor(*door, false, player, false));
    // Closed again before the full lock is tried, so that the refusal below comes from the lock
    // and not from the door being open already.
    EXPECT_TRUE(PropDoor::CloseDoor(*door, player));
    door->SetPropFlag(PropFlag::kLocked, true);
    EXPECT_FALSE(PropDoor::OpenDoor(*door, false, player, false));
}

TEST_F(DoorProps, AClosingDoorClearsADriverlessVehicleParkedInItsWay) {
    CPropAnim* door = NewProp(kDoorModel, 0xD0D3u);
    // CloseDoor does nothing on a closed door, so it has to be opened first.
    ASSERT_TRUE(door->OpenDoor(false, nullptr, false));
    AddModel(kBike, MODELINFO_SIMPLE, query_fixture::SphereModel({0, 0, 0}, 0.5f));
    // The leaf covers x from 0 to 1.2 at y near 0. A sphere of radius 0.5 centred at x 0.6 sits
    // right in it, while the other bike at (3, 3) is out of reach.
    CEntity* inTheWay = Place<CBuilding>(kBike, {0.6f, 0.0f, 0.5f});
    CEntity* clear = Place<CBuilding>(kBike, {3.0f, 3.0f, 0.5f});
    links.parked = {inTheWay, clear};
    EXPECT_TRUE(door->CloseDoor(nullptr));
    EXPECT_EQ(links.removed, (std::vector<CEntity*>{inTheWay}));
    // One effect for the one vehicle removed, with the number set in SetUp.
    EXPECT_EQ(sparks.effects, (std::vector<uint16_t>{42}));
}

TEST_F(DoorProps, ADoorsLocksOutliveItsPropAcrossStreaming) {
    CPropAnim* door = NewProp(kDoorModel, 0xD0D4u);
    door->SetPropFlag(PropFlag::kLocked, true);
    door->SetPropFlag(PropFlag::kLockedToPeds, true);
    Drop(door);  // the area streams out
    EXPECT_TRUE(Doors::GetInstance().GetLocked(0xD0D4u));
    // The record is found by the hash, with no prop alive. Setting it open leaves both lock flags
    // alone, so the new prop below takes up all three.
    Doors::GetInstance().SetOpened(0xD0D4u, true);  // a script opens it meanwhile
    door = NewProp(kDoorModel, 0xD0D4u);            // and back in
    EXPECT_TRUE(door->GetPropFlag(PropFlag::kLocked));
    EXPECT_TRUE(door->GetPropFlag(PropFlag::kLockedToPeds));
    EXPECT_TRUE(door->GetPropFlag(PropFlag::kOpen));
    EXPECT_FLOAT_EQ(door->m_fParametricTime, 1.0f);
}

TEST_F(DoorProps, ALockerReservationRunsOutAfterTwentySeconds) {
    CPropAnim* locker = NewProp(kLockerModel, 0x10C4u);
    auto* walker = new CPed(static_cast<unsigned int>(-1), 1);
    ASSERT_TRUE(locker->m_UsageLock.SetState(walker, PROP_USAGE_NPC_ROUTING_TO));
    const float savedStep = CTimer::ms_fTimeStep;
    CTimer::ms_fTimeStep = 1.0f;  // 1/50 s a frame
    // The reservation is timed inside UpdatePropSounds, whatever its name says, so calling that is
    // enough to let it run out.
    for (int frame = 0; frame < 990; ++frame) locker->UpdatePropSounds();
    EXPECT_TRUE(locker->m_UsageLock.IsNPCRoutingTo());  // 19.8 s: still held
    // 1010 frames in all make 20.2 s, just past the limit of twenty.
    for (int frame = 0; frame < 20; ++frame) locker->UpdatePropSounds();
    EXPECT_FALSE(locker->m_UsageLock.IsNPCRoutingTo());
    EXPECT_TRUE(locker->m_UsageLock.IsFree());
    // The time step is global, and later tests would run on the altered one.
    CTimer::ms_fTimeStep = savedStep;
    delete walker;
}

TEST_F(DoorProps, AUsedLockerStaysOpenAcrossStreamingUntilTheChapterChanges) {
    CPropAnim* locker = NewProp(kLockerModel, 0x10C5u);
    // Stores the state under the prop's hash and sets the flag on the prop itself, so the next
    // prop with the same hash finds it.
    locker->SaveLockerState();
    EXPECT_TRUE(locker->GetPropFlag(PropFlag::kLockerStored));
    Drop(locker);
    locker = NewProp(kLockerModel, 0x10C5u);
    EXPECT_TRUE(locker->GetPropFlag(PropFlag::kLockerStored));
    // Dropped before the states are cleared: the flag of the prop built afterwards can then come
    // only from what is stored.
    Drop(locker);
    CPropAnim::ClearLockerStates();
    locker = NewProp(kLockerModel, 0x10C5u);
    EXPECT_FALSE(locker->GetPropFlag(PropFlag::kLockerStored));
}

// The save point's square throbs with the prop's light, within 20 m of the
// player and unless the prop bars its marker.
TEST_F(DoorProps, TheSavePointsSquareThrobsWithItsLight) {
    const int32_t savedModel = MI_SAVE;
    // A prop counts as the save point by its model index, so the locker model is made to serve as
    // one until the end of the test.
    MI_SAVE = kLockerModel;
    CPropAnim* point = NewProp(kLockerModel, 0x5A7Eu);
    player->SetPosition(CVector(3, 0, 0));
    struct Case {
        float intensity;
        bool barred;
        float playerX;
        int grey;  // -1: no square
    };
    // Both greys fit 196 times the intensity: 0.25 gives 49 and 0.5 gives 98. The third case is
    // barred by its flag, and the last has the player 21 units away, just beyond the 20.
    const Case cases[] = {{0.25f, false, 3, 49}, {0.5f, false, 3, 98}, {0.5f, true, 3, -1}, {0.5f, false, 21, -1}};
    for (const Case& c : cases) {
        // Beams add up from one update to the next, so the count starts at 0 for each case.
        Beams::beamCount = 0;
        point->m_fLightIntensity = c.intensity;
        point->SetPropFlag(PropFlag::kNoMarker, c.barred);
        player->SetPosition(CVector(c.playerX, 0, 0));
        PropMarkers::UpdateMarkers(*point);
        if (c.grey < 0) {
            EXPECT_EQ(Beams::beamCount, 0);
            continue;
        }
        ASSERT_EQ(Beams::beamCount, 1);
        EXPECT_EQ(Beams::ms_aBeams[0].colour.red, c.grey);
        EXPECT_EQ(Beams::ms_aBeams[0].colour.alpha, 100);
        EXPECT_STREQ(Beams::ms_aBeams[0].texture, "C_Square");
        EXPECT_FLOAT_EQ(Beams::ms_aBeams[0].range, 20.0f);
    }
    MI_SAVE = savedModel;
}

}  // namespace
