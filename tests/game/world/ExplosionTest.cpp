#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/core/ModelIndices.h"
#include "game/world/WorldQueryFixture.h"
#include "game/vehicles/Automobile.h"
#include "support/StandIns.h"

namespace {

using query_fixture::BoxModel;
using query_fixture::QueryWorld;
using query_fixture::SphereModel;

constexpr int kCrate = 9301, kVan = 9302, kKid = 9303, kWall = 9304;
constexpr int kFire = -7;

// A hit reaction as the blast asked for it.
struct BlastHit {
    float damage;
    int weapon, piece, type;
    bool operator==(const BlastHit&) const = default;
};
std::ostream& operator<<(std::ostream& os, const BlastHit& h) {
    return os << "{" << h.damage << ", " << h.weapon << ", " << h.piece << ", " << h.type << "}";
}
std::vector<BlastHit> g_blastHits;

// Records each hit reaction, then reacts as the entity would. No members of
// its own, so it fits the entity's pool slot.
template <typename Base>
class BlastHitRecorder : public Base {
public:
    bool PlayHitReaction(float damage, float force, CPed* by, int weapon, CVector* at, CVector* direction,
                         ActionNode* node, bool b1, const char* name, bool b2, float f1, float f2, bool b3, bool b4,
                         bool b5, int piece, float f3, CollisionType type) override {
        g_blastHits.push_back(BlastHit{damage, weapon, piece, static_cast<int>(type)});
        return Base::PlayHitReaction(damage, force, by, weapon, at, direction, node, b1, name, b2, f1, f2, b3, b4,
                                     b5, piece, f3, type);
    }
};
using BlastCrate = BlastHitRecorder<CObject>;
using BlastKid = BlastHitRecorder<CPed>;

std::vector<BlastHit> TakeBlastHits() { return std::exchange(g_blastHits, {}); }

// The health a vehicle lost.
float DamageOf(const CVehicle& vehicle) { return CVehicle::kResetHealth - vehicle.m_health; }

class Explosions : public QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kCrate, MODELINFO_SIMPLE, BoxModel({-1, -1, -1}, {1, 1, 1}));
        AddModel(kVan, MODELINFO_VEHICLE, BoxModel({-1, -1, 0}, {1, 1, 2}));
        AddModel(kKid, MODELINFO_PED, SphereModel({0, 0, 0}, 0.5f));
        AddModel(kWall, MODELINFO_SIMPLE, BoxModel({-0.2f, -3, -1}, {0.2f, 3, 3}));
        g_blastHits.clear();
    }
    template <typename T>
    T* PlacePhysical(int model, const CVector& at) {
        T* e = Place<T>(model, at, true);
        e->m_fMass = 1000.0f;
        return e;
    }
    // Push 1000 on a mass of 1000 gives a move speed of the push scale.
    static bool Blast(const CVector& centre, float radius, float full, int weapon = kFire) {
        return CWorld::TriggerExplosion(weapon, centre, radius, full, 1000.0f, 100.0f, nullptr, false);
    }
};

TEST_F(Explosions, DamageAndPushFallOffWithDistance) {
    struct Case {
        float x;            // crate centre; the blast is at the origin
        float radius, full;
        float push;         // expected move speed along +x
        float damage;       // of the one hit reaction; negative: not touched
    };
    const Case cases[] = {
        {2.0f, 10, 4, 1.0f, 100.0f},
        {7.5f, 10, 4, 1.0f - 3.5f / 6.0f, 50.0f},
        // The box reaches in while its centre is beyond the radius: no push
        // and no damage, never a negative one.
        {10.5f, 10, 4, 0.0f, 0.0f},
        {11.5f, 10, 4, 0.0f, -1.0f},
        // Equal radii: full strength inside, nothing at or beyond.
        {3.0f, 5, 5, 1.0f, 80.0f},
        {5.0f, 5, 5, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        CObject* crate = PlacePhysical<BlastCrate>(kCrate, {c.x, 0, 0});
        EXPECT_FALSE(Blast({0, 0, 0}, c.radius, c.full));
        EXPECT_FLOAT_EQ(crate->m_vecMoveSpeed.x, c.push) << c.x;
        EXPECT_EQ(crate->m_vecMoveSpeed.z, 0.0f) << c.x;
        const std::vector<BlastHit> hits = TakeBlastHits();
        if (c.damage >= 0.0f) {
            ASSERT_EQ(hits.size(), 1u) << c.x;
            EXPECT_FLOAT_EQ(hits[0].damage, c.damage) << c.x;
            EXPECT_EQ(hits[0], (BlastHit{hits[0].damage, kFire, -1, 0})) << "weapon, no piece, no collision type";
        } else {
            EXPECT_TRUE(hits.empty()) << c.x;
        }
        CWorld::Remove(crate);
        delete crate;
        placed_.pop_back();
    }
}

// An entity in four sectors is hit once, and a vehicle or object is pushed
// from the blast through the centre of its bounds.
TEST_F(Explosions, EachEntityOnceAndPushedAwayFromTheBlast) {
    CObject* crate = PlacePhysical<BlastCrate>(kCrate, {0, 0, 0});  // four sectors
    CVehicle* van = PlacePhysical<CAutomobile>(kVan, {3, 20, 5});   // bounds centred 1 above
    Blast({0.5f, 0.5f, 0}, 5, 5);
    EXPECT_EQ(TakeBlastHits(), (std::vector<BlastHit>{{100.0f, kFire, -1, 0}}));
    EXPECT_EQ(DamageOf(*van), 0.0f);
    EXPECT_NEAR(crate->m_vecMoveSpeed.x, -0.7071068f, 1e-5f);
    EXPECT_NEAR(crate->m_vecMoveSpeed.y, -0.7071068f, 1e-5f);

    Blast({0, 20, 6}, 5, 4);
    EXPECT_TRUE(TakeBlastHits().empty());
    EXPECT_FLOAT_EQ(DamageOf(*van), 16.0f) << "at the blast's centre";
    EXPECT_FLOAT_EQ(van->m_vecMoveSpeed.x, 1.0f);
    EXPECT_FLOAT_EQ(van->m_vecMoveSpeed.y, 0.0f);
    // Pushed from below: the upward part stays; from above it is dropped.
    const float before = van->m_vecMoveSpeed.x;
    Blast({3, 20, 8}, 5, 5);
    EXPECT_FLOAT_EQ(van->m_vecMoveSpeed.x, before);
    EXPECT_FLOAT_EQ(van->m_vecMoveSpeed.z, 0.0f);
}

TEST_F(Explosions, WhoIsLeftAlone) {
    CObject* proof = PlacePhysical<BlastCrate>(kCrate, {2, 0, 0});
    proof->SetFlag(10, true);
    CObject* resting = PlacePhysical<BlastCrate>(kCrate, {-2, 0, 0});
    resting->SetIsStatic(true);
    CVehicle* parked = PlacePhysical<CAutomobile>(kVan, {0, 2, -1});
    parked->SetIsStatic(true);
    parked->RemoveFromMovingList();  // as the world pass does for one at rest
    CObject* shed = Place<BlastCrate>(kCrate, {0, -2, 0});  // not physical
    Blast({0, 0, 0}, 5, 5);
    // The shed only reacts, with the whole damage; the resting crate reacts
    // and stays; the parked van is woken and pushed.
    EXPECT_EQ(TakeBlastHits(), (std::vector<BlastHit>{{100.0f, kFire, -1, 0}, {100.0f, kFire, -1, 0}}));
    EXPECT_FLOAT_EQ(DamageOf(*parked), 20.0f);
    EXPECT_EQ(shed->m_vecMoveSpeed.y, 0.0f);
    EXPECT_EQ(proof->m_vecMoveSpeed.x, 0.0f);
    EXPECT_EQ(resting->m_vecMoveSpeed.x, 0.0f);
    EXPECT_FALSE(parked->GetFlag(EF_STATIC));
    EXPECT_NE(parked->m_pMovingListNode, nullptr);
    EXPECT_GT(parked->m_vecMoveSpeed.y, 0.0f);

    // Stink bombs, fire invitations and marbles leave vehicles and objects.
    const int32_t stink = MI_WEAPON_STINKBOMB;
    MI_WEAPON_STINKBOMB = 4321;
    Blast({0, 0, 0}, 5, 5, 4321);
    EXPECT_TRUE(TakeBlastHits().empty());
    EXPECT_FLOAT_EQ(DamageOf(*parked), 20.0f);
    MI_WEAPON_STINKBOMB = stink;
}

TEST_F(Explosions, PedsAreHitWhereTheBlastSeesThem) {
    CPed* kid = PlacePhysical<BlastKid>(kKid, {3, 0, 0});
    standins::SetAllAttackSphereOffsets(*kid, CVector());  // a skeleton with every sphere at its feet
    EXPECT_TRUE(Blast({0, 0, 0}, 10, 4));
    EXPECT_EQ(TakeBlastHits(), (std::vector<BlastHit>{{100.0f, kFire, 0, 4}}));
    EXPECT_FLOAT_EQ(kid->m_vecMoveSpeed.x, 1.0f);

    // The nearest sphere the blast reaches names the piece.
    standins::SetAttackSphereOffset(*kid, 0, CVector(3, 0, 0));
    standins::SetAttackSphereOffset(*kid, 4, CVector(-1, 0, 0));
    Blast({0, 0, 0}, 10, 4);
    EXPECT_EQ(TakeBlastHits(), (std::vector<BlastHit>{{100.0f, kFire, 4, 4}}));
    standins::SetAllAttackSphereOffsets(*kid, CVector());

    // Behind a wall: not hit at all.
    CBuilding* wall = Place<CBuilding>(kWall, {1.5f, 0, 0});
    EXPECT_FALSE(Blast({0, 0, 0}, 10, 4));
    EXPECT_TRUE(TakeBlastHits().empty());
    CWorld::Remove(wall);

    // In a car: left alone; on a bike: hit. A dead ped does not count.
    CVehicle* ride = new CAutomobile();
    kid->m_pMyVehicle = ride;
    EXPECT_FALSE(Blast({0, 0, 0}, 10, 4));
    EXPECT_TRUE(TakeBlastHits().empty()) << "in a car";
    ride->m_vehicleType = VEHICLE_TYPE_BIKE;
    EXPECT_TRUE(Blast({0, 0, 0}, 10, 4));
    EXPECT_EQ(TakeBlastHits().size(), 1u) << "on a bike";
    kid->m_pMyVehicle = nullptr;
    kid->m_bIsDead = true;
    EXPECT_FALSE(Blast({0, 0, 0}, 10, 4));
    EXPECT_EQ(TakeBlastHits().size(), 1u) << "the dead react but are not counted";
    delete ride;
    kid->m_bIsDead = false;
    kid->m_nExplosionExempt = 1;
    EXPECT_FALSE(Blast({0, 0, 0}, 10, 4));
    EXPECT_TRUE(TakeBlastHits().empty());
}

TEST_F(Explosions, ThePlayerIsNeverThrownUpMoreThanOne) {
    CPed* player = PlacePhysical<CPed>(kKid, {0, 0, 3});
    CPed* other = PlacePhysical<CPed>(kKid, {0, 30, 3});
    for (CPed* ped : {player, other}) standins::SetAllAttackSphereOffsets(*ped, CVector());
    g_Controller0Ped = player;
    CWorld::TriggerExplosion(kFire, {0, 0, 0}, 10, 4, 100000.0f, 10.0f, nullptr, false);
    CWorld::TriggerExplosion(kFire, {0, 30, 0}, 10, 4, 100000.0f, 10.0f, nullptr, false);
    EXPECT_FLOAT_EQ(player->m_vecMoveSpeed.z, 1.0f / 1000.0f);
    EXPECT_FLOAT_EQ(other->m_vecMoveSpeed.z, 100.0f);
}

TEST_F(Explosions, PhysicalEntitiesJoinTheMovingListUnlessAtRest) {
    CObject* moving = PlacePhysical<CObject>(kCrate, {0, 0, 0});
    EXPECT_NE(moving->m_pMovingListNode, nullptr);
    CObject* fixed = new CObject();
    fixed->SetFlag(EF_PHYSICAL, true);
    fixed->SetFlag(EF_FIXED, true);
    CWorld::Add(fixed);
    EXPECT_EQ(fixed->m_pMovingListNode, nullptr);
    CBuilding* shed = Place<CBuilding>(kCrate, {5, 0, 0}, true);  // the flag alone does not make it physical
    (void)shed;
    int listed = 0;
    for (CPtrNode* n = CWorld::ms_listMovingEntityPtrs.GetFirst(); n != nullptr; n = n->GetNextPtr()) ++listed;
    EXPECT_EQ(listed, 1);
    CWorld::Remove(moving);
    EXPECT_EQ(moving->m_pMovingListNode, nullptr);
    EXPECT_TRUE(CWorld::ms_listMovingEntityPtrs.IsEmpty());
    CWorld::Remove(fixed);
    delete fixed;
}

}  // namespace
