// The world's door records and their saved form, the locking rules of a
// push, and the collision lists around the peds' collision processing.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/ByteReader.h"
#include "game/weapons/DoorLinks.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropDoor.h"
#include "game/world/WorldQueryFixture.h"
#include "game/world/Building.h"

namespace {

using NSaveDataStructures::SDoorSaveData;

// Three distinct trigger hashes; a door record is looked up by such a hash alone.
constexpr uint32_t kFrontDoor = 0x51A7E001u;
constexpr uint32_t kCellarDoor = 0x51A7E002u;
constexpr uint32_t kYardGate = 0x51A7E003u;

// Answers the door code's questions about peds from plain fields that a test sets. Left at their
// defaults, nobody refuses doors, attacks, grapples or pushes, so a test switches on just the
// condition it is about.
class LinksDouble : public IDoorLinks {
public:
    bool IsPlayer(const CEntity* e) const override { return e != nullptr && e == player; }
    CEntity* Player() const override { return player; }
    bool RefusesDoors(const CEntity* e) const override { return refusing.count(e) != 0; }
    bool IsRatOrDog(const CEntity* e) const override { return animals.count(e) != 0; }
    // The target is written in either case, as null for an entity that is not the attacker.
    bool CurrentObjective(const CEntity* e, CEntity** target) const override {
        *target = e == attacker ? victim : nullptr;
        return e == attacker;
    }
    CEntity* GrappleTarget(const CEntity* e) const override { return e == grappler ? grappled : nullptr; }
    CEntity* PushedDoor(const CEntity* e) const override { return e == pushing ? pushingDoor : nullptr; }

    CEntity* player = nullptr;
    std::set<const CEntity*> refusing, animals;
    CEntity* attacker = nullptr;
    CEntity* victim = nullptr;
    CEntity* grappler = nullptr;
    CEntity* grappled = nullptr;
    CEntity* pushing = nullptr;
    CEntity* pushingDoor = nullptr;
};

// Doors is a single shared instance, so Init runs before and after each test. The reference stays
// in use across Init, which empties the records.
class DoorRecords : public testing::Test {
protected:
    void SetUp() override { Doors::Init(); }
    void TearDown() override { Doors::Init(); }
    Doors& doors = Doors::GetInstance();
};

TEST_F(DoorRecords, FlagsAreKeptPerTriggerAndUnknownDoorsReadFalse) {
    doors.SetLocked(kFrontDoor, true);
    doors.SetOpened(kCellarDoor, true);
    doors.SetLockedToPeds(kFrontDoor, true);
    // Takes away one flag and must leave the record's other flag, the lock to peds, in place.
    doors.SetLocked(kFrontDoor, false);
    EXPECT_FALSE(doors.GetLocked(kFrontDoor));
    EXPECT_TRUE(doors.GetLockedToPeds(kFrontDoor));
    EXPECT_FALSE(doors.GetOpened(kFrontDoor));
    EXPECT_TRUE(doors.GetOpened(kCellarDoor));
    EXPECT_FALSE(doors.GetLocked(kYardGate));
    EXPECT_EQ(doors.GetDoorDataVectorIndexByHash(kCellarDoor), 1);
    // Indices follow the order in which doors were first recorded, so the cellar door is 1. Asking
    // about the gate above must not have made a record for it.
    EXPECT_EQ(doors.GetDoorDataVectorIndexByHash(kYardGate), -1);

    // A door's first build takes the trigger's lock; later builds find the
    // record as the scripts left it.
    bool locked = false, toPeds = true, opened = true;
    doors.SetLockedIfFirstTime(kYardGate, true, locked, toPeds, opened);
    EXPECT_TRUE(locked);
    EXPECT_FALSE(toPeds);
    EXPECT_FALSE(opened);
    // The cellar door already has a record, opened and not locked, so the lock offered here is
    // ignored.
    doors.SetLockedIfFirstTime(kCellarDoor, true, locked, toPeds, opened);
    EXPECT_FALSE(locked);
    EXPECT_TRUE(opened);
}

TEST_F(DoorRecords, TheFourHundredAndFirstDoorGetsNoRecord) {
    // Hashes 0x1000 to 0x118F take all 400 records.
    for (uint32_t i = 0; i < Doors::kMaxDoors; ++i) doors.SetOpened(0x1000u + i, true);
    ASSERT_EQ(doors.GetNumDoorData(), Doors::kMaxDoors);
    doors.SetOpened(kFrontDoor, true);
    doors.SetLocked(kFrontDoor, true);
    EXPECT_EQ(doors.GetNumDoorData(), Doors::kMaxDoors);
    EXPECT_FALSE(doors.GetOpened(kFrontDoor));
    bool locked = true, toPeds = true, opened = true;
    // With no room for a record the door reads as unlocked and closed, even though a lock is
    // offered; the three values start as true to show that they are written.
    doors.SetLockedIfFirstTime(kFrontDoor, true, locked, toPeds, opened);
    EXPECT_FALSE(locked || toPeds || opened);
    // The last door that did fit is not overwritten by the one turned away.
    EXPECT_TRUE(doors.GetOpened(0x1000u + Doors::kMaxDoors - 1));
}

TEST_F(DoorRecords, SavedRecordsComeBackInOrder) {
    doors.SetLocked(kFrontDoor, true);
    doors.SetOpened(kCellarDoor, true);
    doors.SetLockedToPeds(kYardGate, true);
    SDoorSaveData saved;
    doors.SaveToMemoryCard(saved);
    // The saved words are big-endian: version, size and capacity, then from byte 12 entries of 8
    // bytes, a hash followed by its flags.
    EXPECT_EQ(ByteReader::BE32(saved.bytes), 2u);
    EXPECT_EQ(ByteReader::BE32(saved.bytes + 4), 3344u);
    EXPECT_EQ(ByteReader::BE32(saved.bytes + 8), 400u);
    EXPECT_EQ(ByteReader::BE32(saved.bytes + 12), kFrontDoor);
    EXPECT_EQ(ByteReader::BE32(saved.bytes + 16), uint32_t(CDoorData::kLocked));
    EXPECT_EQ(ByteReader::BE32(saved.bytes + SDoorSaveData::kCount), 3u);

    // Emptied first, so that what is found below can have come only from the saved bytes.
    Doors::Init();
    ASSERT_TRUE(doors.LoadFromMemoryCard(saved));
    EXPECT_EQ(doors.GetNumDoorData(), 3u);
    EXPECT_EQ(doors.GetDoorDataVectorIndexByHash(kYardGate), 2);
    EXPECT_TRUE(doors.GetLocked(kFrontDoor));
    EXPECT_TRUE(doors.GetOpened(kCellarDoor));
    EXPECT_TRUE(doors.GetLockedToPeds(kYardGate));
    // The gate was locked to peds alone; its flags must not come back mixed up with those of
    // another door.
    EXPECT_FALSE(doors.GetLocked(kYardGate));
}

// A damaged record is named and leaves the doors as they were (the front
// door stays locked), whatever the damage.
TEST_F(DoorRecords, ADamagedRecordIsNamedAndChangesNothing) {
    doors.SetLocked(kCellarDoor, true);
    SDoorSaveData good;
    doors.SaveToMemoryCard(good);
    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Each case overwrites one word of a good record. That record holds a single door, so entry 5
    // lies past the count and has to be empty.
    const Damage cases[] = {
        {"an older version", 0, 1},
        {"a wrong size", 4, 3340},
        {"a wrong capacity", 8, 401},
        {"a count past the capacity", SDoorSaveData::kCount, 401},
        {"a door past the count", SDoorSaveData::kEntries + 8 * 5, 0xABCDu},
        {"unknown flag bits", SDoorSaveData::kEntries + 4, 0x80u},
        {"a padding word", SDoorSaveData::kPadding + 4 * 31, 1},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        // A new copy each time, so damage does not pile up and a refusal belongs to the one word
        // changed.
        SDoorSaveData bad = good;
        ByteReader::PutBE32(bad.bytes + d.at, d.value);
        Doors::Init();
        // The live door differs from the saved one: the front door still locked shows that nothing
        // was cleared, and the cellar door unlocked shows that nothing was taken over.
        doors.SetLocked(kFrontDoor, true);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(doors.LoadFromMemoryCard(bad));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("DoorSaveData"), std::string::npos);
        EXPECT_TRUE(doors.GetLocked(kFrontDoor));
        EXPECT_FALSE(doors.GetLocked(kCellarDoor));
    }
}

// A door between two walkers, the player at y -1 and a ped at y 1. The door is not placed in the
// world, so the fixture deletes it itself.
class DoorPushes : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        Doors::Init();
        SetDoorLinks(&links);
        AddModel(kWalker, MODELINFO_SIMPLE, query_fixture::BoxModel({-0.3f, -0.3f, 0}, {0.3f, 0.3f, 1.8f}));
        door = new CPropAnim;
        player = Place<CBuilding>(kWalker, {0, -1, 0});
        ped = Place<CBuilding>(kWalker, {0, 1, 0});
        links.player = player;
    }
    void TearDown() override {
        Doors::Init();
        SetDoorLinks(nullptr);
        // A test that deletes the door sets the pointer to null, and deleting null does nothing.
        delete door;
        QueryWorld::TearDown();
    }
    static constexpr int kWalker = 9701;
    LinksDouble links;
    CPropAnim* door = nullptr;
    CEntity* player = nullptr;
    CEntity* ped = nullptr;
    Doors& doors = Doors::GetInstance();
};

TEST_F(DoorPushes, LocksKeepOutWhomTheyShould) {
    struct Case {
        const char* what;
        int flag;
        bool playerMay;
        bool pedMay;
    };
    // A flag of -1 stands for no lock. The two locks bar opposite sides: kLocked stops the player
    // but not the peds, kLockedToPeds the reverse.
    const Case cases[] = {
        {"unlocked", -1, true, true},
        {"locked", PropFlag::kLocked, false, true},
        {"locked to peds", PropFlag::kLockedToPeds, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        door->m_Flags.Clear();
        if (c.flag >= 0) door->SetPropFlag(c.flag, true);
        EXPECT_EQ(doors.AddParaDoor(player, door), c.playerMay);
        EXPECT_EQ(doors.AddParaDoor(ped, door), c.pedMay);
        // A ped counts as tested for this door only if its push was accepted, and only until
        // UpdateAfterProps.
        EXPECT_EQ(doors.HasPedBeenTested(ped, door), c.pedMay);
        // A push with no ped behind it is accepted under either lock.
        EXPECT_TRUE(doors.AddParaDoor(static_cast<CEntity*>(nullptr), door));
        Doors::UpdateAfterProps();  // empties this frame's pushes
        EXPECT_FALSE(doors.HasPedBeenTested(ped, door));
    }
}

TEST_F(DoorPushes, PedsThatMayNotOpenDoorsAreRefused) {
    links.refusing.insert(ped);
    EXPECT_FALSE(doors.AddParaDoor(ped, door));
    // Each ground for refusal is taken away before the next is set up, so that a refusal has one
    // possible cause.
    links.refusing.clear();
    links.animals.insert(ped);
    EXPECT_FALSE(doors.AddParaDoor(ped, door));
    links.animals.clear();

    // An attacker opens only a door between it and its target (the door
    // faces +y; the ped stands in front of it).
    CEntity* victim = Place<CBuilding>(kWalker, {0, 3, 0});
    links.attacker = ped;
    links.victim = victim;
    // Ped at y 1 and target at y 3 are on the same side of the door, so it does not lie between
    // them. Moved to y -3, the target is behind it.
    EXPECT_FALSE(doors.AddParaDoor(ped, door));
    victim->SetPosition(CVector(0, -3, 0));
    EXPECT_TRUE(doors.AddParaDoor(ped, door));
    links.attacker = nullptr;

    // A ped holding someone does not push; the player does only when the
    // one he holds is pushing a door himself.
    links.grappler = ped;
    links.grappled = victim;
    EXPECT_FALSE(doors.AddParaDoor(ped, door));
    links.grappler = player;
    EXPECT_FALSE(doors.AddParaDoor(player, door));
    // The held one now pushes this very door, and that lifts the refusal the player met just
    // above.
    links.pushing = victim;
    links.pushingDoor = door;
    EXPECT_TRUE(doors.AddParaDoor(player, door));
}

TEST_F(DoorPushes, CollisionListsSwitchAndPutBackTheDoors) {
    door->SetPropFlag(PropFlag::kLocked, true);
    door->SetPropFlag(PropFlag::kOpen, true);
    // An open door that does not collide is the state both switches below have to bring back.
    PropDoor::SetCollision(*door, false);
    // Though refused, the attempt puts the door on the player's list, since he has to bump into
    // it; the ped's accepted push puts it on the other list.
    EXPECT_FALSE(doors.AddParaDoor(player, door));  // locked to the player
    EXPECT_TRUE(doors.AddParaDoor(ped, door));      // but a townsperson pushes it
    EXPECT_EQ(doors.GetNumPlayerDoors(), 1u);
    EXPECT_EQ(doors.GetNumPedDoors(), 1u);

    // The player meets the closed door; the peds walk through it.
    Doors::TurnCollisionOnForPlayer(true);
    EXPECT_TRUE(PropDoor::GetCollision(*door));
    EXPECT_FALSE(door->GetPropFlag(PropFlag::kOpen));
    Doors::TurnCollisionOnForPlayer(false);
    EXPECT_FALSE(PropDoor::GetCollision(*door));
    EXPECT_TRUE(door->GetPropFlag(PropFlag::kOpen));
    // Made solid first, so that switching it off for the peds is a change the test can see.
    PropDoor::SetCollision(*door, true);
    Doors::TurnCollisionOffForPeds(true);
    EXPECT_FALSE(PropDoor::GetCollision(*door));
    Doors::TurnCollisionOffForPeds(false);
    EXPECT_TRUE(PropDoor::GetCollision(*door));

    // A door locked to peds stays solid for them.
    Doors::UpdateAfterProps();
    door->SetPropFlag(PropFlag::kOpen, false);
    Doors::UpdateAfterPeds();  // closed: both lists let it go
    EXPECT_EQ(doors.GetNumPlayerDoors(), 0u);
    EXPECT_EQ(doors.GetNumPedDoors(), 0u);
    door->SetPropFlag(PropFlag::kLocked, false);
    door->SetPropFlag(PropFlag::kLockedToPeds, true);
    // Asked for directly, but the lock to peds keeps the door off their list and so it stays
    // solid.
    doors.NeedsCollisionOffForPeds(door);
    EXPECT_EQ(doors.GetNumPedDoors(), 0u);

    // A door that goes is dropped from the lists.
    door->SetPropFlag(PropFlag::kLockedToPeds, false);
    // UpdateAfterPeds lets closed doors go, so the door is left open: only its deletion can then
    // empty the lists.
    door->SetPropFlag(PropFlag::kOpen, true);
    doors.NeedsCollisionOffForPeds(door);
    doors.NeedsCollisionForPlayer(door);
    delete door;
    door = nullptr;
    // Runs after the deletion, when a list still holding the door would reach into freed memory.
    Doors::UpdateAfterPeds();
    EXPECT_EQ(doors.GetNumPlayerDoors(), 0u);
    EXPECT_EQ(doors.GetNumPedDoors(), 0u);
}

}  // namespace
