// The player's garage: a box with a door, opened as he walks up to a stored
// bike, held open while a car stands in its door, emptied when it closes,
// and a bike left out of sight brought back; its save record.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/ByteReader.h"
#include "base/Timer.h"
#include "formats/GarageSave.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/vehicles/Garages.h"
#include "game/world/Dummy.h"
#include "game/world/World.h"
#include "support/StandIns.h"
#include "support/TestVehicle.h"

namespace {

// The box: x 0..6, y 0..4, z 0..3; the door on its east face (x = 6), the
// bike's place in the middle.
const CVector kBoxMin(0.0f, 0.0f, 0.0f);
const CVector kBoxMax(6.0f, 4.0f, 3.0f);
const CVector kBikePlace(3.0f, 2.0f, 0.5f);
constexpr int kGarageDoorModel = 4090;

// Stands in for the game around the garage. The hooks are plain function pointers and cannot carry
// an object, so the state is static and SetUp resets it before each test.
struct GarageWorld {
    static inline CEntity* player = nullptr;
    static inline CEntity* riding = nullptr;
    static inline int made = 0;

    static CVehicle* Make(int model, const CVector& at, float heading) {
        (void)model;
        // Counts calls made by the tests as well as by the garage, whatever model is asked for.
        // Nobody keeps the vehicle, so TearDown finds it through the pool.
        ++made;
        auto* v = new testvehicle::TestVehicle();
        v->SetHeading(heading);
        v->SetPosition(at);
        CWorld::Add(v);
        return v;
    }
    // Built afresh on each call, so a test that changes player or riding is heeded the next time
    // the garage asks.
    static GaragePlayer Player() {
        GaragePlayer p;
        p.ped = player;
        p.vehicle = riding;
        return p;
    }
};

// Sees every sphere but those beyond the given distance of the garage.
class GarageCamera : public standins::CameraServiceForwarder {
public:
    // Measures from the bike's place and not from any viewer, and ignores the sphere's radius. At
    // the default range everything in these tests is in view.
    bool IsSphereVisible(const CVector& centre, float) const override {
        return (centre - kBikePlace).Magnitude() < m_range;
    }
    float m_range = 1.0e9f;
};

// Sets up one garage, numbered 0, with its door, two places and a player who is a bare entity.
// Tests move the player with Stand, run the garage with Frames and read its state.
class Garages : public ::testing::Test {
protected:
    void SetUp() override {
        kart_ = testvehicle::StartKartWorld();
        ASSERT_NE(kart_, nullptr);
        // With a fixed step the door moves equally far in each update, so tests can count frames.
        CTimer::ms_fTimeStep = 1.0f;
        savedDoorModel_ = MI_GARAGEDOOR;
        // The door object below carries the same index, which is how the garage can recognise it.
        MI_GARAGEDOOR = kGarageDoorModel;
        CGarages::Reset();
        CGarages::SetHooks({&GarageWorld::Make, nullptr, &GarageWorld::Player});
        player_ = std::make_unique<CEntity>();
        GarageWorld::player = player_.get();
        GarageWorld::riding = nullptr;
        GarageWorld::made = 0;
        SetCameraService(&camera_);
        door_ = new CDummyObject();
        door_->m_nModelIndex = static_cast<int16_t>(kGarageDoorModel);
        door_->SetPosition(CVector(6.0f, 2.0f, 2.8f));
        door_->Add();
        const CVector places[2] = {kBikePlace, CVector(3.0f, 3.0f, 0.5f)};
        const float headings[2] = {0.0f, 0.0f};
        // The result must be 0, because Garage() and the slot numbers in the tests take it for
        // granted.
        ASSERT_EQ(CGarages::Add(kBoxMin, kBoxMax, places, headings, 2), 0);
        // Starts the player 24 units from the door face, too far away to open it.
        Stand(CVector(30.0f, 2.0f, 0.5f));
    }
    void TearDown() override {
        CGarages::Reset();
        CGarages::SetHooks({});
        SetCameraService(nullptr);
        GarageWorld::player = nullptr;
        player_.reset();
        door_->Remove();
        delete door_;
        // Vehicles made through the hook have no other owner, so whatever the garage did not
        // remove is collected here. Each leaves the world before it is freed.
        for (int i = 0; i < CPools::ms_pVehiclePool->GetSize(); ++i) {
            if (CVehicle* v = CPools::ms_pVehiclePool->GetSlot(i)) {
                CWorld::Remove(v);
                delete v;
            }
        }
        MI_GARAGEDOOR = savedDoorModel_;
        // The kart's description points at this fixture's collision model,
        // which goes with it: a later test's kart must not find it.
        CModelInfo::Initialise();
    }
    void Stand(const CVector& at) { player_->SetPosition(at); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) CGarages::Update();
    }
    CGarage& Garage() { return *CGarages::GetGarage(0); }
    int VehiclesInPool() const { return CPools::ms_pVehiclePool->GetNoOfUsedSpaces(); }
    // Opens the garage with the player on foot at the door, then lets the
    // door run fully open.
    void OpenOnFoot() {
        // The box ends at x = 6, so this is 2.9 units away, inside the 3 at which a garage opens
        // for a walker. A vehicle has to be stored first, or the door stays shut.
        Stand(CVector(8.9f, 2.0f, 0.5f));
        Frames(1);
        ASSERT_EQ(Garage().m_nState, CGarage::kOpening);
        Frames(62);
        ASSERT_EQ(Garage().m_nState, CGarage::kOpen);
    }

    std::unique_ptr<coltest::Model> kart_;
    std::unique_ptr<CEntity> player_;
    CDummyObject* door_ = nullptr;
    GarageCamera camera_;
    int savedDoorModel_ = -1;
};

TEST_F(Garages, OpensAsThePlayerWalksUpToAStoredBikeAndMakesIt) {
    CGarages::SetStoredVehicle(0, testvehicle::kKartModel);
    EXPECT_FALSE(CGarages::IsGarageEmpty());
    // 3.1 units from the rectangle: still shut.
    Stand(CVector(9.1f, 2.0f, 0.5f));
    Frames(5);
    EXPECT_EQ(Garage().m_nState, CGarage::kClosed);
    EXPECT_EQ(GarageWorld::made, 0);
    // 3 units (d2 = 9): the bike is made at its place and the door opens.
    Stand(CVector(9.0f, 2.0f, 0.5f));
    Frames(1);
    EXPECT_EQ(Garage().m_nState, CGarage::kOpening);
    ASSERT_EQ(GarageWorld::made, 1);
    // Empty refers to what is stored and not to what stands in the box: making the bike took it
    // out of its slot.
    EXPECT_TRUE(CGarages::IsGarageEmpty()) << "the bike stands in the world now";
    // With the frame that started the opening this makes 62, enough for the door to run fully
    // open.
    Frames(61);
    EXPECT_EQ(Garage().m_nState, CGarage::kOpen);
    EXPECT_FLOAT_EQ(Garage().m_fDoorOpenness, CGarage::kDoorOpen);
    EXPECT_EQ(GarageWorld::made, 1) << "made once";
}

TEST_F(Garages, WithoutAStoredVehicleOrADoorItStaysShut) {
    // One unit from the door is well within reach, so it is the empty slot that keeps the garage
    // shut.
    Stand(CVector(7.0f, 2.0f, 0.5f));
    Frames(5);
    EXPECT_EQ(Garage().m_nState, CGarage::kClosed) << "nothing stored";
    CGarages::SetStoredVehicle(0, testvehicle::kKartModel);
    door_->Remove();
    // The object is taken from the world and the garage's pointer is cleared as well, so that
    // neither the old pointer nor a new search can supply a door.
    Garage().m_pDoor = nullptr;
    Frames(5);
    EXPECT_EQ(Garage().m_nState, CGarage::kClosed) << "no door found";
    EXPECT_EQ(GarageWorld::made, 0);
}

TEST_F(Garages, ClosingStoresTheBikeInsideAndTakesItAway) {
    CGarages::SetStoredVehicle(0, testvehicle::kKartModel);
    OpenOnFoot();
    ASSERT_EQ(VehiclesInPool(), 1);
    // Inside, the closing door opens again.
    Stand(CVector(3.0f, 1.0f, 0.5f));
    Frames(3);
    EXPECT_EQ(Garage().m_nState, CGarage::kOpen);
    // The player is now 14 units from the box, and with nothing in the doorway the door starts to
    // close.
    Stand(CVector(20.0f, 2.0f, 0.5f));
    Frames(1);
    EXPECT_EQ(Garage().m_nState, CGarage::kClosing);
    Stand(CVector(5.0f, 2.0f, 0.5f));
    Frames(1);
    EXPECT_EQ(Garage().m_nState, CGarage::kOpening) << "the player stepped back in";
    Stand(CVector(20.0f, 2.0f, 0.5f));
    // Leaves ample time for the door to finish its turnabout, open fully and then close all the
    // way.
    Frames(200);
    EXPECT_EQ(Garage().m_nState, CGarage::kClosed);
    EXPECT_EQ(VehiclesInPool(), 0) << "the bike inside is gone";
    // The slot has the kart's model again, taken from the bike that stood inside when the door
    // shut.
    EXPECT_EQ(CGarages::GetStoredVehicleModelIndex(0), testvehicle::kKartModel);
    EXPECT_FALSE(CGarages::IsGarageEmpty()) << "and waits in the garage again";
}

TEST_F(Garages, ACarInTheDoorHoldsItOpenUntilThePlayerIsFarAndIsThenRemoved) {
    CGarages::SetStoredVehicle(0, testvehicle::kKartModel);
    OpenOnFoot();
    // A car whose middle stands just outside the door but whose body
    // reaches into the box.
    CVehicle* car = GarageWorld::Make(-1, CVector(6.5f, 2.0f, 0.5f), 0.0f);
    ASSERT_TRUE(Garage().IsAnyVehicleBlockingDoor());
    // The player is 11 units from the door face, and 11 squared is 121, still under the limit of
    // 144.
    Stand(CVector(17.0f, 2.0f, 0.5f));  // d2 = 121
    Frames(3);
    EXPECT_EQ(Garage().m_nState, CGarage::kOpen) << "held open within 12 units";
    EXPECT_EQ(CPools::ms_pVehiclePool->GetIndex(car) >= 0, true);
    Stand(CVector(18.1f, 2.0f, 0.5f));  // d2 > 144
    // At 12.1 units the square is 146.41, and the door no longer waits. The car is deleted in this
    // frame, so its pointer must not be used from here on.
    Frames(1);
    EXPECT_EQ(Garage().m_nState, CGarage::kClosing);
    // The one vehicle left is the stored bike, which stands inside the box.
    EXPECT_EQ(VehiclesInPool(), 1) << "the car in the door went as the door started closing";
}

TEST_F(Garages, RidingAStoredBikeOpensItFromEightUnits) {
    CGarages::SetStoredVehicle(0, testvehicle::kKartModel);
    OpenOnFoot();
    Stand(CVector(30.0f, 2.0f, 0.5f));
    Frames(200);
    ASSERT_EQ(Garage().m_nState, CGarage::kClosed);
    // Out again on the bike: made, ridden off, then back.
    OpenOnFoot();
    CPool<CVehicle, CAutomobile>* pool = CPools::ms_pVehiclePool;
    CVehicle* bike = nullptr;
    // The pool holds a single vehicle at this point, so the first one found is the bike.
    for (int i = 0; i < pool->GetSize() && bike == nullptr; ++i) bike = pool->GetSlot(i);
    ASSERT_NE(bike, nullptr);
    ASSERT_TRUE(CGarages::IsStoredVehicle(bike));
    GarageWorld::riding = bike;
    bike->SetPosition(CVector(30.0f, 2.0f, 0.5f));
    // The rider's position is set apart from the bike's, as the garage is told of both.
    Stand(CVector(30.0f, 2.0f, 0.5f));
    Frames(200);
    ASSERT_EQ(Garage().m_nState, CGarage::kClosed);
    EXPECT_EQ(VehiclesInPool(), 1) << "the bike outside is not stored away";
    // At 8.1 units the square is 65.61. Only when it is down to 64, at exactly 8 units, does the
    // garage open, so the limit itself counts as near enough.
    Stand(CVector(14.1f, 2.0f, 0.5f));  // d2 > 64
    Frames(1);
    EXPECT_EQ(Garage().m_nState, CGarage::kClosed);
    Stand(CVector(14.0f, 2.0f, 0.5f));
    Frames(1);
    EXPECT_EQ(Garage().m_nState, CGarage::kOpening);
    // The two were made by the two openings on foot.
    EXPECT_EQ(GarageWorld::made, 2) << "the bike he rides is not made again";
}

TEST_F(Garages, ABikeLeftOutOfSightIsBroughtBackInside) {
    CGarages::SetStoredVehicle(0, testvehicle::kKartModel);
    OpenOnFoot();
    CPool<CVehicle, CAutomobile>* pool = CPools::ms_pVehiclePool;
    CVehicle* bike = nullptr;
    for (int i = 0; i < pool->GetSize() && bike == nullptr; ++i) bike = pool->GetSlot(i);
    ASSERT_NE(bike, nullptr);
    // Left across the map; the player walks away and the door shuts.
    bike->SetPosition(CVector(400.0f, 400.0f, 0.5f));
    Stand(CVector(30.0f, 2.0f, 0.5f));
    Frames(200);
    ASSERT_EQ(Garage().m_nState, CGarage::kClosed);
    // The camera sees everything by default, and a bike in view must not vanish.
    EXPECT_FALSE(CGarages::VehicleWillBeTeleportedToGarages()) << "still in view";
    // The bike is about 562 units from its place, so a range of 50 hides it while the garage
    // itself stays in view.
    camera_.m_range = 50.0f;
    EXPECT_TRUE(CGarages::VehicleWillBeTeleportedToGarages());
    Stand(CVector(9.0f, 2.0f, 0.5f));
    Frames(1);
    EXPECT_EQ(Garage().m_nState, CGarage::kOpening);
    EXPECT_EQ(GarageWorld::made, 2) << "made again at its place";
    // The old bike was removed as the new one was made, so there are never two of the same bike
    // left standing.
    EXPECT_EQ(VehiclesInPool(), 1) << "the one far away is gone";
}

TEST_F(Garages, ANinthGarageAndAThirdPlaceAreRefused) {
    const CVector places[3] = {kBikePlace, kBikePlace, kBikePlace};
    const float headings[3] = {};
    // Fills the remaining numbers, asking for three places each time. The garage is still accepted
    // but keeps just two of them.
    for (int i = 1; i < CGarages::kMaxGarages; ++i) EXPECT_EQ(CGarages::Add(kBoxMin, kBoxMax, places, headings, 3), i);
    EXPECT_EQ(CGarages::GetGarage(7)->m_nNumVehiclePos, 2);
    // Asks for a single place, so that the number of garages is the only ground for refusal.
    EXPECT_EQ(CGarages::Add(kBoxMin, kBoxMax, places, headings, 1), -1);
    EXPECT_EQ(CGarages::GetNumGarages(), CGarages::kMaxGarages);
    CGarages::SetStoredVehicle(1, testvehicle::kKartModel);
    CGarages::RemoveAllGarages();
    EXPECT_EQ(CGarages::GetNumGarages(), 0);
    EXPECT_EQ(CGarages::GetStoredVehicleModelIndex(1), testvehicle::kKartModel) << "the slots outlive the garages";
}

// --- The save record ---------------------------------------------------

TEST_F(Garages, TheRecordRoundTripsAndAModelThatIsNoVehicleEmptiesItsSlot) {
    CGarages::SetStoredVehicle(0, testvehicle::kKartModel);
    NSaveDataStructures::SGarageSaveData data;
    CGarages::SaveToMemoryCard(data);
    // The record is made of big-endian 32-bit words: the version at 0, the size of 40 at 4 and the
    // stored models from 12 on. An empty slot holds -1, which reads as all bits set.
    EXPECT_EQ(ByteReader::BE32(data.bytes + 0), 1u);
    EXPECT_EQ(ByteReader::BE32(data.bytes + 4), 40u);
    EXPECT_EQ(ByteReader::BE32(data.bytes + 12), static_cast<uint32_t>(testvehicle::kKartModel));
    EXPECT_EQ(ByteReader::BE32(data.bytes + 16), 0xFFFFFFFFu);
    CGarages::Reset();
    ASSERT_TRUE(CGarages::LoadFromMemoryCard(data));
    EXPECT_EQ(CGarages::GetStoredVehicleModelIndex(0), testvehicle::kKartModel);
    EXPECT_EQ(CGarages::GetStoredVehicleModelIndex(1), -1);
    // Model 1 describes no vehicle here: that slot is emptied.
    ByteReader::PutBE32(data.bytes + 16, 1);
    // A model that cannot be used costs its own slot and nothing more: the load still succeeds and
    // the other slot is filled.
    ASSERT_TRUE(CGarages::LoadFromMemoryCard(data));
    EXPECT_EQ(CGarages::GetStoredVehicleModelIndex(0), testvehicle::kKartModel);
    EXPECT_EQ(CGarages::GetStoredVehicleModelIndex(1), -1);
}

TEST_F(Garages, ADamagedRecordOrAnotherVersionLeavesTheSlotsAsTheyWere) {
    CGarages::SetStoredVehicle(0, testvehicle::kKartModel);
    NSaveDataStructures::SGarageSaveData data;
    CGarages::SaveToMemoryCard(data);
    // The slots are now the reverse of the record, which has the kart in the first and nothing in
    // the second. Even a partly applied load would therefore show.
    CGarages::SetStoredVehicle(0, -1);
    CGarages::SetStoredVehicle(1, testvehicle::kKartModel);
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Each case spoils one word of an otherwise good record, named by its byte offset. The last
    // value is -16 when read as signed, below the -1 that marks an empty slot.
    for (const Case c : {Case{"version 2", 0, 2}, Case{"size", 4, 44}, Case{"slot count", 8, 3},
                         Case{"entry count", 20, 5}, Case{"padding", 36, 1}, Case{"model below -1", 12, 0xFFFFFFF0u}}) {
        SCOPED_TRACE(c.what);
        // Starts again from the good record, so that the faults do not add up and each is refused
        // on its own account.
        NSaveDataStructures::SGarageSaveData bad = data;
        ByteReader::PutBE32(bad.bytes + c.at, c.value);
        EXPECT_FALSE(CGarages::LoadFromMemoryCard(bad));
        EXPECT_EQ(CGarages::GetStoredVehicleModelIndex(0), -1);
        EXPECT_EQ(CGarages::GetStoredVehicleModelIndex(1), testvehicle::kKartModel);
    }
}

}  // namespace
