// The pickup table: handles and their reuse, respawn and expiry, placed
// pickups across reloads, taking by class with the capacity notice, dead
// peds' drops, the close list, a full object pool, and the class colours.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "formats/ProgressTables.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/Progress.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Pickups.h"
#include "game/progress/ProgressImpl.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/PhysicalFixture.h"
#include "game/world/World.h"
#include "support/StandIns.h"
#include "writers/formats/PickupColoursWriter.h"

namespace {

using physical_fixture::ModelIndexOverride;
using query_fixture::BoxModel;

// A small world with a player at (100, 100, 0) hosts the pickup table, and the item models are
// made by the fixture with tuning records the tests may change. A test lays pickups at the
// player's feet or elsewhere, sets the clock and the player's place by hand, and calls
// CPickups::Update as one frame, or calls Pickup on an entry to take it without the touch check.
// The table, the clock, the player slot and the camera service are shared by the whole program, so
// SetUp and TearDown both put them in order. The colour tests at the end need none of this and
// feed text straight to the reader.
constexpr int kFenPedModel = 9702;
// Item models: a health tonic, a stamina tonic, a pebble bag, a catapult
// with its pebbles, a carved idol (a gift) and a bell (class 6).
constexpr int kFenTonic = 7501, kFenStamina = 7502, kFenPebbles = 7503, kFenCatapult = 7504, kFenIdol = 7505,
              kFenBell = 7506, kFenFiller = 7507;

// A camera that sees nothing while blind is set.
class BlindableCamera : public standins::CameraServiceForwarder {
public:
    // With blind set the inner camera is not asked, so a test can hide the whole scene without
    // moving a camera or changing the view range.
    bool IsSphereVisible(const CVector& centre, float radius) const override {
        return !blind && m_inner->IsSphereVisible(centre, radius);
    }
    bool blind = false;
};

class PickupsTest : public physical_fixture::PhysicalWorld {
protected:
    void SetUp() override {
        PhysicalWorld::SetUp();
        AddModel(kFenPedModel, MODELINFO_PED, BoxModel({-0.3f, -0.3f, -0.2f}, {0.3f, 0.3f, 0.2f}));
        CWorld::Player.Clear();
        m_player = SetupPlayerPed();
        ASSERT_NE(m_player, nullptr);
        m_player->SetPosition(CVector(100.0f, 100.0f, 0.0f));
        // The order of these calls is relied on below, because tests reach the tuning records by
        // index: m_butes[0] is the tonic, [1] the stamina tonic, [2] the pebbles and [3] the
        // catapult. A new item belongs at the end.
        Item(kFenTonic, PickupClassEnum::HealthUp, 10);
        Item(kFenStamina, PickupClassEnum::SpeedUp, 10);
        Item(kFenPebbles, PickupClassEnum::Ammo, 20);
        // The catapult names the pebbles as its ammunition, which is how taking one with an amount
        // above 1 can also put pebbles in the bag.
        Item(kFenCatapult, PickupClassEnum::Weapon, 1).m_nWeaponModel = kFenPebbles;
        Item(kFenIdol, PickupClassEnum::Gift, 3);
        Item(kFenBell, PickupClassEnum::SpecialUp, 10);
        Item(kFenFiller, PickupClassEnum::Ammo, 10);
        CPickups::Init();
        // The service in use is noted before the swap. Read afterwards, it would be m_camera
        // itself, and a visibility question would forward to itself without end.
        m_camera.m_inner = &CameraService();
        SetCameraService(&m_camera);
    }
    void TearDown() override {
        // The service must stop pointing at m_camera before the fixture, which owns it, is
        // destroyed.
        SetCameraService(m_camera.m_inner);
        CPickups::Init();
        // TearDown runs even when the assertion in SetUp has stopped it early, so the player may
        // be null here. It leaves the world before it is deleted, so that the world keeps no
        // pointer to freed memory.
        if (m_player != nullptr) {
            CWorld::Remove(m_player);
            delete m_player;
        }
        CWorld::Player.Clear();
        PhysicalWorld::TearDown();
    }
    // An item model whose pickups are taken by touch.
    ObjectButes& Item(int model, int pickupClass, int capacity) {
        // The model keeps a pointer to this record, so the record must not move when later items
        // are added.
        ObjectButes& butes = m_butes.emplace_back();
        butes.Reset();
        butes.m_nItemKind = pickupClass;
        butes.m_nMaxCarried = capacity;
        butes.m_nInventoryCategory = 1;
        // Touch is what lets Update take the item for the player. Tests that need a pickup to stay
        // on the ground set this back to 0 for its model.
        butes.m_nCollectedByTouch = 1;
        butes.m_nWeaponModel = -1;
        butes.m_bProjectileDerived = true;
        AddTestModel(model, "fen_item", MODELINFO_WEAPON)->m_pButes = &butes;
        return butes;
    }
    // Delay and lifetime are in seconds while the clock counts milliseconds: a delay of 30 for a
    // pickup taken at 1000 is over at 31000. The returned reference stays good, so a test can set
    // further fields after the call.
    PickupButes& Record(bool respawns, bool expires, float delay = 30.0f, float lifetime = 30.0f, int amount = 1) {
        PickupButes& b = m_records.emplace_back();
        b.Reset();
        b.m_nRespawns = respawns ? 1 : 0;
        b.m_nExpires = expires ? 1 : 0;
        b.m_fRespawnDelay = delay;
        b.m_fLifetime = lifetime;
        b.m_nAmount = amount;
        return b;
    }
    // A pickup lying where it was made (not settling), at the player's feet
    // unless placed elsewhere.
    int Lay(int model, const PickupButes* butes, CVector at = CVector(100.0f, 100.0f, 0.0f)) {
        // A full table answers -1. The check is an EXPECT because the ASSERT macros return without
        // a value and so cannot stand in a function that returns one.
        const int handle = CPickups::GenerateNewOne(at, model, false, butes, nullptr, 0);
        EXPECT_NE(handle, -1);
        return handle;
    }
    // False covers two states: a handle that finds no pickup, and a taken pickup that waits in its
    // slot to return. Tests that must tell them apart also look at CPickups::Get.
    static bool Present(int handle) {
        const CPickup* p = CPickups::Get(handle);
        return p != nullptr && p->m_bPresent;
    }
    // Movement is along x alone, so the distance to a pickup laid at the default spot is the
    // difference from 100: MovePlayer(111) stands 11 m away.
    void MovePlayer(float x) { m_player->SetPosition(CVector(x, 100.0f, 0.0f)); }
    void At(uint32_t ms) { CTimer::m_snTimeInMilliseconds = ms; }

    // Deques, because adding at the end leaves the earlier elements where they are. In a vector,
    // growth would leave the models with dangling pointers and the references handed out by Item
    // and Record broken.
    std::deque<ObjectButes> m_butes;
    std::deque<PickupButes> m_records;
    BlindableCamera m_camera;
    CPlayerPed* m_player = nullptr;
};

// A handle holds the slot in its low 16 bits and the slot's reuse counter above them. With the
// other 299 slots occupied, the freed slot 17 is the one place a new pickup can go, so the test
// does not hang on how a free slot is searched for. The old handle then names the right slot with
// the wrong counter and must find nothing.
TEST_F(PickupsTest, TheTableHoldsThreeHundredAndAFreedSlotsOldHandleStaysStale) {
    std::vector<int> handles;
    for (int i = 0; i < CPickups::kNumPickups; ++i) handles.push_back(Lay(kFenFiller, &Record(false, false)));
    EXPECT_EQ(CPickups::GenerateNewOne(CVector(), kFenFiller, false, nullptr, nullptr, 0), -1) << "the 301st";
    const int old = handles[17];
    CPickups::RemovePickup(old, true);
    EXPECT_EQ(CPickups::GetActualPickupIndex(old), -1);
    const int again = Lay(kFenTonic, &Record(false, false));
    EXPECT_EQ(again & 0xFFFF, 17) << "the freed slot is taken again";
    EXPECT_NE(again, old);
    EXPECT_EQ(CPickups::GetActualPickupIndex(old), -1);
    EXPECT_EQ(CPickups::GetActualPickupIndex(again), 17);
    // The low half of -1 is 65535, far past the last slot, so the value that stands for no pickup
    // must be turned away before it is used as an index.
    EXPECT_EQ(CPickups::GetActualPickupIndex(-1), -1);
    CPickups::RemovePickup(old, true);  // a stale handle removes nothing
    EXPECT_EQ(CPickups::GetActualPickupIndex(again), 17);
}

// The counter goes 65533, 65534, 1, passing over both 65535 and 0. For slot 4 the two handles are
// 0xFFFE0004 and 0x00010004. The first is negative as an int, so a handle is to be compared with
// -1 and not tested for being below zero, and the cast to unsigned keeps the shift from copying
// the sign bit.
TEST_F(PickupsTest, TheReuseCounterWrapsPastItsTopToOne) {
    CPickups::aPickUps[4].m_nUniqueCounter = 65533;
    EXPECT_EQ(static_cast<uint32_t>(CPickups::GetNewUniquePickupIndex(4)) >> 16, 65534u);
    EXPECT_EQ(static_cast<uint32_t>(CPickups::GetNewUniquePickupIndex(4)) >> 16, 1u);
}

// The pickup is taken at 1000 with a delay of 30 s, so it is due at 31000: the clock at 20000 is
// too early and at 40000 late enough. From then on the player's distance decides, unless distance
// is ignored. Each case starts from an emptied table, so that a pickup left by the one before
// cannot be taken instead.
TEST_F(PickupsTest, ATakenRespawningPickupReturnsAfterItsDelayAndOnlyOnceThePlayerIsAway) {
    struct Case {
        bool ignoreDistance;
        float playerX;  // where the player stands once the delay passed
        uint32_t at;
        bool present;
    };
    const Case cases[] = {
        {false, 100.0f, 20000, false},  // the delay has not passed
        {false, 100.0f, 40000, false},  // passed, but the player stands on it
        {false, 105.0f, 40000, false},  // 5 m away is still near
        {false, 111.0f, 40000, true},   // beyond 10 m
        {true, 100.0f, 40000, true},    // distance ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ignore " << c.ignoreDistance << " x " << c.playerX << " at " << c.at);
        CPickups::Init();
        MovePlayer(100.0f);
        At(1000);
        const int handle = Lay(kFenTonic, &Record(true, false, 30.0f));
        // A tonic is refused at full health, so without this the first Update would leave the
        // pickup lying and the case would have nothing to wait for.
        m_player->m_fHealth = 50.0f;
        CPickups::Update();
        ASSERT_FALSE(Present(handle)) << "taken by touch";
        ASSERT_NE(CPickups::Get(handle), nullptr) << "a respawning pickup keeps its slot";
        CPickups::IgnoreDistance = c.ignoreDistance;
        MovePlayer(c.playerX);
        At(c.at);
        // In the last case the player still stands on the spot when the pickup comes back, and it
        // is expected to be present after this Update. Its return and a new take therefore do not
        // fall in the same frame.
        CPickups::Update();
        EXPECT_EQ(Present(handle), c.present);
    }
}

// A taken pickup that will respawn still has a valid handle, so a good handle alone is not enough
// to send a ped to it. The lookup must also see that the pickup is present, and is tried here with
// no handle, a stale handle and a waiting pickup.
TEST_F(PickupsTest, OnlyAPresentPickupLendsItsObjectToAPedSentForIt) {
    CProgressImpl progress;
    m_butes[0].m_nCollectedByTouch = 0;  // lies untaken
    MovePlayer(100.0f);
    At(1000);
    const int handle = Lay(kFenTonic, &Record(true, false, 30.0f));
    // This frame builds the object. With touch switched off the player does not take the pickup,
    // though he stands on it.
    CPickups::Update();
    ASSERT_TRUE(Present(handle));
    ASSERT_NE(CPickups::Get(handle)->m_pObject, nullptr);
    EXPECT_EQ(progress.PresentPickupEntity(handle), CPickups::Get(handle)->m_pObject);
    EXPECT_EQ(progress.PresentPickupEntity(-1), nullptr);
    // Adding 0x10000 raises the counter half by one and leaves the slot half alone, which gives a
    // handle for the same slot from another use of it.
    EXPECT_EQ(progress.PresentPickupEntity(handle + 0x10000), nullptr) << "a stale handle";
    m_player->m_fHealth = 50.0f;
    ASSERT_TRUE(CPickups::Get(handle)->Pickup(m_player, false));
    ASSERT_FALSE(Present(handle));
    EXPECT_EQ(progress.PresentPickupEntity(handle), nullptr) << "taken, waiting to return";
}

// Both pickups are laid at 0 with a lifetime of 10 s, so both have run out at 11000. They differ
// in m_nMayVanishOnScreen alone. The player stands 10 and 11 m away, near enough for the objects
// to be built.
TEST_F(PickupsTest, AnExpiringPickupThatMayNotVanishOnScreenWaitsUntilOffScreen) {
    m_butes[0].m_nCollectedByTouch = 0;  // lies untaken
    MovePlayer(90.0f);
    At(0);
    const int keeps = Lay(kFenTonic, &Record(false, true, 30.0f, 10.0f));
    m_butes[1].m_nCollectedByTouch = 0;
    m_butes[1].m_nMayVanishOnScreen = 1;
    const int vanishes = Lay(kFenStamina, &Record(false, true, 30.0f, 10.0f), CVector(101.0f, 100.0f, 0.0f));
    m_camera.m_inner = &standins::CameraView();
    standins::SetViewRange(0.0f);  // every sphere is seen
    CPickups::Update();
    ASSERT_NE(CPickups::Get(keeps)->m_pObject, nullptr);
    At(11000);
    CPickups::Update();
    EXPECT_EQ(CPickups::Get(vanishes), nullptr) << "may vanish in view";
    EXPECT_NE(CPickups::Get(keeps), nullptr) << "still on screen";
    // The clock stays at 11000, so the camera is the one thing that changed between the Update
    // that kept the pickup and the one that removes it.
    m_camera.blind = true;
    CPickups::Update();
    EXPECT_EQ(CPickups::Get(keeps), nullptr);
}

// A placed pickup that was taken is remembered by its model and its place on the ground. The same
// model 3 m higher counts as the same pickup, while one 1 m to the side does not. A record with
// m_nReappearsOnReload set is not remembered as picked up.
TEST_F(PickupsTest, PlacedPickupsAreRememberedAcrossAReload) {
    const CVector spot(100.0f, 100.0f, 0.0f);
    PickupButes& once = Record(false, false);
    PickupButes& reappears = Record(false, false);
    reappears.m_nReappearsOnReload = 1;
    m_player->m_fHealth = 10.0f;
    CPickups::GenerateNewOneFromPlacementTool(1, spot, kFenTonic, &once);
    CPickups::GenerateNewOneFromPlacementTool(2, spot, kFenStamina, &reappears);
    CPickups::Update();
    EXPECT_TRUE(CPickups::GetPickupPickedUp(kFenTonic, spot));
    EXPECT_TRUE(CPickups::GetPickupPickedUp(kFenTonic, spot + CVector(0.0f, 0.0f, 3.0f))) << "height plays no part";
    EXPECT_FALSE(CPickups::GetPickupPickedUp(kFenStamina, spot));
    EXPECT_FALSE(CPickups::GetPickupPickedUp(kFenTonic, spot + CVector(1.0f, 0.0f, 0.0f)));

    // A respawning one removed while taken (an area change) keeps its time.
    At(5000);
    const int respawning = CPickups::GenerateNewOneFromPlacementTool(3, CVector(100.0f, 100.0f, 0.0f), kFenIdol,
                                                                     &Record(true, false, 60.0f));
    CPickups::Update();
    ASSERT_FALSE(Present(respawning));
    // Noted before the removal, since the slot and its timer are gone after it.
    const uint32_t back = CPickups::Get(respawning)->m_nTimer;
    CPickups::RemovePickup(respawning, true);
    // The reload comes 15 s after the take. A wait of 60 s from 5000 ends at 65000, while one
    // started afresh here would end at 80000, so an equal timer shows that the old wait was taken
    // up again.
    At(20000);
    // Id, place, model and record are those of the first placement. m_records.back() is still the
    // idol's record because Record has not been called since.
    const int reloaded = CPickups::GenerateNewOneFromPlacementTool(3, CVector(100.0f, 100.0f, 0.0f), kFenIdol,
                                                                   &m_records.back());
    ASSERT_NE(CPickups::Get(reloaded), nullptr);
    EXPECT_FALSE(Present(reloaded));
    EXPECT_EQ(CPickups::Get(reloaded)->m_nTimer, back);
}

// The override lets the slingshot's model index name the test catapult, so the rule for that
// weapon applies to it. Bag, health and charge carry over from step to step, and the order of the
// steps matters.
TEST_F(PickupsTest, TakingFollowsTheClassAndRefusalsLeaveThePickup) {
    ModelIndexOverride slingshot(MI_WEAPON_SLINGSHOT, kFenCatapult);
    CWeaponInventory& bag = *m_player->m_pWeaponInventory;
    // Lays a pickup and takes it by a direct call, so neither touch nor Update has a part in the
    // answer. The slot check holds because the records passed in do not respawn; a respawning
    // pickup would keep its slot after being taken.
    const auto take = [&](int model, const PickupButes* record) {
        const int handle = Lay(model, record);
        const bool taken = CPickups::Get(handle)->Pickup(m_player, false);
        EXPECT_EQ(CPickups::Get(handle) == nullptr, taken) << "a taken pickup frees its slot, a refused one stays";
        return taken;
    };
    // A weapon: the first one is added; one already held is refused with a
    // notice (a catapult), or gives its extra as ammunition.
    EXPECT_TRUE(take(kFenCatapult, &Record(false, false, 30.0f, 30.0f, 3)));
    EXPECT_EQ(bag.FindGetCount(kFenCatapult), 1);
    // Of the amount of 3, one is the catapult itself and the other two become pebbles. The next
    // two pickups have an amount of 1, which leaves no extra to give, and so they are refused.
    EXPECT_EQ(bag.FindGetCount(kFenPebbles), 2);
    trace::Enable(true);
    EXPECT_FALSE(take(kFenCatapult, &Record(false, false, 30.0f, 30.0f, 1)));
    EXPECT_FALSE(take(kFenCatapult, &Record(false, false, 30.0f, 30.0f, 1)));
    int notices = 0;
    // rfind with position 0 matches at the start of the line alone, and each match adds 1 to the
    // count.
    for (const std::string& line : trace::Take()) notices += line.rfind("HUDInventory::RegisterMaxCapacityMessage", 0) == 0;
    EXPECT_EQ(notices, 2) << "once for each pickup in reach";
    trace::Enable(false);

    // Health: refused when full.
    m_player->m_fHealth = m_player->m_fMaxHealth;
    EXPECT_FALSE(take(kFenTonic, &Record(false, false, 30.0f, 30.0f, 25)));
    m_player->m_fHealth = 40.0f;
    EXPECT_TRUE(take(kFenTonic, &Record(false, false, 30.0f, 30.0f, 25)));
    // The record's amount is added to the health as it stands: 40 + 25 = 65.
    EXPECT_FLOAT_EQ(m_player->m_fHealth, 65.0f);

    // Class 6 gives nothing; class 7 fills the special meter, up to its top.
    m_player->SetStat(22, 200);
    m_player->m_fSpecialCharge = 100.0f;
    const float charge = m_player->m_fSpecialCharge;
    // The bell is accepted and its slot freed, though the charge stays at 100. The stamina tonic
    // then brings the charge to 140, and at 200 another one is refused.
    EXPECT_TRUE(take(kFenBell, &Record(false, false, 30.0f, 30.0f, 40)));
    EXPECT_EQ(m_player->m_fSpecialCharge, charge);
    EXPECT_TRUE(take(kFenStamina, &Record(false, false, 30.0f, 30.0f, 40)));
    EXPECT_FLOAT_EQ(m_player->m_fSpecialCharge, charge + 40.0f);
    m_player->m_fSpecialCharge = 200.0f;
    EXPECT_FALSE(take(kFenStamina, &Record(false, false, 30.0f, 30.0f, 40)));

    // Ammunition stops at the capacity.
    bag.Add(kFenPebbles, 20, false, false);
    // Two pebbles came with the first catapult, so the 20 added here reach the capacity of 20
    // whatever the bag does with the surplus.
    EXPECT_FALSE(take(kFenPebbles, &Record(false, false)));
}

// A refused pickup is met again on each frame the player stands on it, so the table lists the
// pickups whose notice was shown. The second Update must leave that list at one entry, and
// stepping 3 m away clears it so that the notice can come again. The pickup itself is untouched by
// this.
TEST_F(PickupsTest, ACatapultNoticeShowsOnceUntilThePlayerStepsAway) {
    ModelIndexOverride slingshot(MI_WEAPON_SLINGSHOT, kFenCatapult);
    m_player->m_pWeaponInventory->Add(kFenCatapult, 1, false, false);
    const int handle = Lay(kFenCatapult, &Record(false, false));
    // The pointer may be kept through the updates because a refused pickup stays in its slot.
    CPickup* p = CPickups::Get(handle);
    CPickups::Update();
    EXPECT_TRUE(CPickups::MaxCapacityMsgWasShown(p));
    CPickups::Update();
    EXPECT_EQ(CPickups::ms_iNumMaxCapacityMsgPickups, 1);
    MovePlayer(103.0f);
    CPickups::Update();
    EXPECT_FALSE(CPickups::MaxCapacityMsgWasShown(p));
    EXPECT_NE(CPickups::Get(handle), nullptr);
}

// A rat's drop lies at its own height plus 0.1, here 5.1, and another ped's a further 0.45 up, at
// 5.55. One drop keeps the ped's place. Two are moved half a metre each way along the heading,
// which for heading 0 is the y axis: 19.5 and 20.5 around 20.
TEST_F(PickupsTest, DeadPedsDropAtTheirFeetOrOneMetreApartAlongTheirHeading) {
    ModelIndexOverride rat(MI_RATPED, kFenPedModel);
    struct Case {
        bool isRat;
        bool weaponToo;
        int drops;
    };
    for (const Case& c : {Case{true, false, 1}, Case{false, false, 1}, Case{false, true, 2}}) {
        SCOPED_TRACE(testing::Message() << "rat " << c.isRat << " weapon " << c.weaponToo);
        CPickups::Init();
        CPed* ped = Place<CPed>(c.isRat ? kFenPedModel : kFenPedModel + 1, CVector(10.0f, 20.0f, 5.0f));
        if (!c.isRat) AddModel(kFenPedModel + 1, MODELINFO_PED, BoxModel({-0.3f, -0.3f, -0.2f}, {0.3f, 0.3f, 0.2f}));
        ped->SetModelIndexNoCreate(c.isRat ? kFenPedModel : kFenPedModel + 1);
        ped->SetHeading(0.0f);
        ped->SetStat(0, kFenTonic);
        ped->SetStat(1, 100);
        if (c.weaponToo) {
            // Held ammunition is dropped when its model allows it. The pebbles do not by default,
            // so the flag is set for this case and put back at the end of the loop.
            m_butes[2].m_nDroppableByDeadPeds = 1;
            ped->m_pWeaponInventory->Add(kFenPebbles, 5, false, false);
        }
        CPickups::GenerateDeadPedPickups(ped);
        int made = 0;
        // The ped's list is counted by looking up each handle, because an entry without a drop
        // finds no pickup.
        for (int h : ped->m_anDroppedPickups) made += CPickups::Get(h) != nullptr;
        ASSERT_EQ(made, c.drops);
        const CPickup& first = *CPickups::Get(ped->m_anDroppedPickups[0]);
        const float raise = (c.isRat ? 0.0f : 0.45f) + 0.1f;
        EXPECT_FLOAT_EQ(first.m_vecPos.z, 5.0f + raise);
        if (c.drops == 1) {
            EXPECT_FLOAT_EQ(first.m_vecPos.y, 20.0f);
        } else {
            const CPickup& second = *CPickups::Get(ped->m_anDroppedPickups[1]);
            EXPECT_FLOAT_EQ(first.m_vecPos.y, 19.5f) << "the first behind";
            EXPECT_FLOAT_EQ(second.m_vecPos.y, 20.5f) << "the second ahead";
            EXPECT_EQ(second.m_nModel, kFenPebbles);
        }
        EXPECT_FALSE(first.Has(CPickup::kRespawns));
        EXPECT_FALSE(first.Has(CPickup::kSettle));
        m_butes[2].m_nDroppableByDeadPeds = 0;
    }
}

// The fourth pickup is made like the others, but the ped's list has room for three handles and it
// is left out. Resettling goes through that list, so the fourth stays where it is. The test calls
// ResettlePickup itself in place of the ped's going.
TEST_F(PickupsTest, APedKeepsThreeHandedOverPickupsAndTheyFallAgainWhenItGoes) {
    CPed* ped = Place<CPed>(kFenPedModel, CVector(10.0f, 20.0f, 5.0f));
    std::vector<int> handles;
    for (int i = 0; i < 4; ++i) handles.push_back(CPickups::GenerateNewOne(ped, kFenTonic, nullptr));
    for (int h : handles) ASSERT_NE(h, -1);
    EXPECT_EQ(std::vector<int>(ped->m_anDroppedPickups, ped->m_anDroppedPickups + 3),
              std::vector<int>(handles.begin(), handles.begin() + 3));
    EXPECT_FLOAT_EQ(CPickups::Get(handles[0])->m_vecPos.z, 5.0f + 0.45f + 0.1f);
    EXPECT_FALSE(CPickups::Get(handles[0])->Has(CPickup::kSettle));
    for (int h : ped->m_anDroppedPickups) CPickups::ResettlePickup(h);
    EXPECT_TRUE(CPickups::Get(handles[2])->Has(CPickup::kSettle));
    EXPECT_FALSE(CPickups::Get(handles[3])->Has(CPickup::kSettle)) << "the fourth was not kept by the ped";
}

// Slot i lies 50 - i metres from the centre, so the later slots are nearer. The limit of twenty is
// applied before the sorting: slots 20 to 24, at 30 to 26 m, are nearest of all and still stay
// out, and the sorted list begins with slot 19 at 31 m.
TEST_F(PickupsTest, TheCloseListTakesTheFirstTwentyInSlotOrderOrTheNearestFirst) {
    for (int i = 0; i < 25; ++i) Lay(kFenFiller, &Record(false, false), CVector(50.0f - i, 0.0f, 0.0f));
    CPickups::GetPickupsInRadius(CVector(0.0f, 0.0f, 0.0f), 100.0f, false);
    ASSERT_EQ(CPickups::CurrentNumClosePickups, 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(CPickups::ClosestPickups[i], i);
    CPickups::GetPickupsInRadius(CVector(0.0f, 0.0f, 0.0f), 100.0f, true);
    ASSERT_EQ(CPickups::CurrentNumClosePickups, 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(CPickups::ClosestPickups[i], 19 - i) << "nearest first among the twenty";
    CPickups::GetPickupsInRadius(CVector(0.0f, 0.0f, 5.0f), 100.0f, false);
    EXPECT_EQ(CPickups::CurrentNumClosePickups, 0) << "more than 2 m above";
}

TEST_F(PickupsTest, WithTheObjectPoolFullAPickupWaitsForAnObjectAndGetsOneNextFrame) {
    m_butes[0].m_nCollectedByTouch = 0;
    const int handle = Lay(kFenTonic, &Record(false, false));
    std::vector<CObject*> filler;
    // Creation gives null once the pool is full, which ends the loop. Afterwards filler holds the
    // objects the test must delete itself.
    for (CObject* o = new CObject(kFenFiller, false); o != nullptr; o = new CObject(kFenFiller, false)) {
        filler.push_back(o);
    }
    CPickups::Update();
    EXPECT_EQ(CPickups::Get(handle)->m_pObject, nullptr);
    EXPECT_TRUE(Present(handle));
    // One freed place is enough. The pickup was kept as present without an object, and the next
    // Update tries to build one again.
    delete filler.back();
    filler.pop_back();
    CPickups::Update();
    CObject* object = CPickups::Get(handle)->m_pObject;
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsPickup());
    EXPECT_EQ(CPickups::FindPickUpForThisObject(object), CPickups::Get(handle));
    for (CObject* o : filler) delete o;
    // A world clear deletes the object; the pickup builds another.
    CWorld::Remove(object);
    delete object;
    // Checked before another Update: deleting the object must clear the pickup's pointer at once,
    // or the next frame would use freed memory.
    EXPECT_EQ(CPickups::Get(handle)->m_pObject, nullptr);
    CPickups::Update();
    EXPECT_NE(CPickups::Get(handle)->m_pObject, nullptr);
    // Beyond 40 m the object goes and the pickup stays.
    MovePlayer(150.0f);
    CPickups::Update();
    EXPECT_EQ(CPickups::Get(handle)->m_pObject, nullptr);
    EXPECT_TRUE(Present(handle));
}

// The tint moves on by one step with each call, while the turn follows the clock. With the time
// held at 0 the first eleven calls change the tint and leave the model's angle alone, so the two
// can be checked apart.
TEST_F(PickupsTest, TheDisplayPulsesTheTintAndSpinsTheModel) {
    m_butes[0].m_nCollectedByTouch = 0;
    m_butes[0].m_nSpins = 1;
    const int handle = Lay(kFenTonic, &Record(false, false));
    CPickups::Update();
    CObject* object = CPickups::Get(handle)->m_pObject;
    ASSERT_NE(object, nullptr);
    At(0);
    CPickups::DoPickUpEffects(object);
    EXPECT_FLOAT_EQ(object->m_lightColour[0], (0.75f + 0.55f) * 0.5f);
    EXPECT_NE(object->m_nObjectFlags & OBJECT_OWN_LIGHT_COLOUR, 0);
    for (int i = 0; i < 10; ++i) CPickups::DoPickUpEffects(object);
    EXPECT_FLOAT_EQ(CPickups::Get(handle)->m_fGlowStep, -0.05f) << "turns at the top";
    // A copy, not a reference, since the next call turns the same matrix.
    const CVector before = object->GetMatrix()->up;
    At(512);  // a quarter turn
    CPickups::DoPickUpEffects(object);
    const CVector after = object->GetMatrix()->up;
    // 512 ms make a quarter turn, so a full turn takes 2048 ms. The dot product of the two
    // directions on the ground is zero when they stand at right angles.
    EXPECT_NEAR(before.x * after.x + before.y * after.y, 0.0f, 1e-3f);
}

// The class colours: every line the reader passes over says where.
TEST(PickupColoursText, BrokenLinesArePassedOverAndTheRestKept) {
    struct Case {
        const char* text;
        int kept;
        int passedOver;
    };
    // Comments and blank lines count neither as kept nor as passed over. A line needs a known
    // class name and four whole numbers; a number too large to hold does not spoil it, tabs serve
    // as spaces, and the last line may lack its line end.
    const Case cases[] = {
        {"# comment\r\n\r\nWeapon 1 2 3 4\r\nAmmo 256 -1 7 300\r\n", 2, 0},
        {"Nonsense 1 2 3 4\n", 0, 1},
        {"HealthUp 1 2 3\n", 0, 1},
        {"HealthUp 1 2 x 4\n", 0, 1},
        {"HealthUp 1 2 3 -\n", 0, 1},
        {"AVeryLongClassNameThatRunsOnAndOnPastTheBound 1 2 3 4\n", 0, 1},
        {"Gift 99999999999999999999 2 3 4", 1, 0},
        {"SpeedUp\t5\t6\t7\t8", 1, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Begins at -1, so a reader that failed to write the count would not pass for one that
        // found nothing wrong.
        int passedOver = -1;
        testing::internal::CaptureStderr();
        const auto lines = formats::ReadPickupColours(c.text, std::strlen(c.text), "colours.dat", &passedOver);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(static_cast<int>(lines.size()), c.kept);
        EXPECT_EQ(passedOver, c.passedOver);
        if (c.passedOver > 0) {
            EXPECT_NE(said.find("colours.dat line 1"), std::string::npos) << said;
        }
    }
    const std::string text = "Ammo 256 -1 7 300\n";
    const auto lines = formats::ReadPickupColours(text.data(), text.size(), "colours.dat");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pickupClass, PickupClassEnum::Ammo);
    // Each number keeps its low byte: 256 becomes 0, -1 becomes 255, 7 stays and 300 becomes 300 -
    // 256 = 44. Values out of range wrap round and are not clamped.
    EXPECT_EQ((std::vector<int>{lines[0].rgba[0], lines[0].rgba[1], lines[0].rgba[2], lines[0].rgba[3]}),
              (std::vector<int>{0, 255, 7, 44}));
}

TEST(PickupColoursText, TheWrittenTableReadsBackIntoTheClassColours) {
    const std::string text = formats::WritePickupColours(formats::SamplePickupColours());
    int passedOver = -1;
    EXPECT_EQ(formats::ReadPickupColours(text.data(), text.size(), "colours.dat", &passedOver).size(),
              size_t{PickupClassEnum::Count});
    EXPECT_EQ(passedOver, 0);
    // A cut-off table keeps what it read whole.
    const std::string cut = text.substr(0, text.size() / 2);
    testing::internal::CaptureStderr();
    // The cut may fall inside a line, which the reader then reports on stderr, so the output is
    // captured to keep it out of the test log.
    CPickups::LoadColoursFromText(cut.data(), cut.size(), "colours.dat");
    testing::internal::GetCapturedStderr();
    const formats::PickupColourSource weapon = formats::SamplePickupColours()[0];
    // The weapon's line comes first in the text and so survives the cut, which makes it the colour
    // that can be compared. Later classes may lie past the cut.
    EXPECT_EQ(CPickups::PickupColours[0].red, weapon.red);
    // Names are matched with their case, and an unknown name gives -1.
    EXPECT_EQ(PickupClassEnum::GetType("SpeedUp"), 7);
    EXPECT_EQ(PickupClassEnum::GetType("speedup"), -1);
}

}  // namespace
