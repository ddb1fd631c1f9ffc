#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/actiontree/tracks/CollisionTrack.h"
#include "game/anim/AnimationManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAccessoryContainer.h"
#include "game/peds/Accessory.h"
#include "game/world/TempColModels.h"
#include "game/world/WorldQueryFixture.h"
#include "game/vehicles/Automobile.h"
#include "support/TestSupport.h"
#include "support/StandIns.h"
#include "writers/actiontree/CatText.h"
#include "support/VehicleClasses.h"

namespace {

using query_fixture::BoxModel;
using query_fixture::QueryWorld;
using query_fixture::SphereModel;

constexpr int kKid = 9401, kCrate = 9402, kVan = 9403, kWall = 9404;
constexpr int kFist = 24;

// One attacker whose fist (joint 24) the test moves before each update of
// its controller, which plays the node "Start" of a tree compiled from text.
class Blows : public QueryWorld {
protected:
    static void SetUpTestSuite() {
        QueryWorld::SetUpTestSuite();
        CTempColModels::Initialise();
        EnsureRegistries();
    }
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kKid, MODELINFO_PED, SphereModel({0, 0, 0}, 0.5f));
        AddModel(kCrate, MODELINFO_SIMPLE, BoxModel({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}));
        AddModel(kVan, MODELINFO_VEHICLE, BoxModel({-1, -1, -1}, {1, 1, 1}));
        AddModel(kWall, MODELINFO_SIMPLE, BoxModel({-3, -0.1f, -3}, {3, 0.1f, 3}));
        attacker = Place<CPed>(kKid, {0, 0, 0});
        standins::SetUniqueId(*attacker, 1);
        attacker->GetContext()->m_Ped = attacker;
        standins::SetJoints(body, joints, kFist + 1);
        attacker->m_pAnimInstance = &body;
        CTimer::m_snTimeInMilliseconds = 1000;
    }
    void TearDown() override {
        attacker->GetActionController()->Kill();
        attacker->m_pAnimInstance = nullptr;
        tree.reset();
        for (CVehicle* v : rides) delete v;
        rides.clear();
        QueryWorld::TearDown();
    }

    // The attacker plays Start of `text` (the track "hit" and the
    // keep-alive track "keep" are the usual ones).
    void Load(const std::string& text) {
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText("track keep Print s32 8 1\n" + text, &image, &error)) << error;
        tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Blows.cat", &error));
        ASSERT_TRUE(tree) << error;
        attacker->GetActionController()->Play(Node("Start"));
    }
    ActionNode* Node(const char* name) { return ActionNode::Find((std::string("./") + name).c_str(), tree.get()); }
    CollisionTrack* Track() {
        for (int i = 0; ::Track* t = attacker->GetActionController()->GetRunningTrack(i); ++i)
            if (auto* c = dynamic_cast<CollisionTrack*>(t)) return c;
        return nullptr;
    }
    // One update of 0.1 s with the fist at `fist`.
    void Step(const CVector& fist, float dt = 0.1f) {
        joints[kFist].pos = fist;
        attacker->GetActionController()->Update(dt);
    }
    // A ped the attacker knows of, who takes hits.
    CPed* Victim(const CVector& at, uint32_t id) {
        CPed* ped = Place<standins::HitRecordingPed>(kKid, at);
        // A skeleton with every attack sphere at the ped's feet.
        standins::SetAllAttackSphereOffsets(*ped, CVector());
        standins::SetUniqueId(*ped, id);
        standins::SetTakesHits(*ped, true);
        PedMemory& memory = attacker->m_PedMemory;
        memory.m_apKnownPeds[memory.m_nKnownPeds++] = ped;
        return ped;
    }

    CPed* attacker = nullptr;
    AM_RenObj body;
    CMatrix joints[kFist + 1];
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
    std::vector<CVehicle*> rides;
};

const char* const kWindow = R"(
track hit Collision f32 24 0.2 f32 28 0.4 f32 52 10
bank Root {
  leaf Start play keep hit
}
)";

// Window 0.2 to 0.4 at 0.1 a step: the sweep starts at the strike position
// of the update at 0.2 (not where the fist was before), and the phase runs
// 1, 2, 3; the end of each phase is kept in game-clock milliseconds.
TEST_F(Blows, TheWindowOpensWhereTheFistIsAndThePhasesFollowNodeTime) {
    CPed* kid = Victim({0, 1, 0}, 2);
    Load(kWindow);
    struct Row {
        CVector fist;
        int phase;
        uint32_t phaseEnd;
        int hits;
    };
    const Row rows[] = {
        {{0, -3, 0}, 1, 1200, 0},  // 0.0
        {{0, -3, 0}, 1, 1200, 0},  // 0.1
        {{0, 3, 0}, 2, 1400, 0},   // 0.2: a sweep from (0, -3) would have struck
        {{0, -1, 0}, 2, 1400, 1},  // 0.3: from (0, 3) through the kid
        {{0, -1, 0}, 2, 1400, 1},  // 0.4
        {{0, -1, 0}, 3, 1000, 1},  // 0.5: no end time, no animation: now
    };
    for (const Row& row : rows) {
        Step(row.fist);
        EXPECT_EQ(attacker->m_AttackPhase, row.phase) << row.fist.y;
        EXPECT_EQ(attacker->m_nAttackPhaseEndTime, row.phaseEnd) << row.fist.y;
        EXPECT_EQ(standins::HitsTaken(*kid), row.hits) << row.fist.y;
    }
    EXPECT_TRUE(attacker->m_bCollisionStarted);
    EXPECT_EQ(attacker->m_AttackWord, 1);
    EXPECT_EQ(attacker->m_InAttackWord, 1);
    // The kid was struck at its sphere's surface towards the fist, with the
    // track's damage and the stored reaction defaults.
    EXPECT_FLOAT_EQ(standins::LastHit(*kid).damage, 10.0f);
    EXPECT_EQ(standins::LastHit(*kid).by, attacker);
    EXPECT_EQ(standins::LastHit(*kid).weapon, -1);
    EXPECT_NEAR(standins::LastHit(*kid).position.y, 1.0f - CTempColModels::ms_PedSphereRadius, 1e-5f);
    EXPECT_FLOAT_EQ(standins::LastHit(*kid).vector.y, 4.0f);  // previous minus current
    EXPECT_FLOAT_EQ(standins::LastHit(*kid).paramA, -1.0f);
    EXPECT_TRUE(standins::LastHit(*kid).flags[1]);  // flag B defaults to 1

    attacker->GetActionController()->Stop();
    EXPECT_EQ(attacker->m_AttackPhase, 0);
    EXPECT_EQ(attacker->m_InAttackWord, 0);
    // The blow's end is recorded as the attacker's latest attack, now.
    EXPECT_EQ(attacker->m_PedMemory.m_nLastAttackTime, CTimer::m_snTimeInMilliseconds);
}

TEST_F(Blows, AfterTheWindowThePhaseEndsWithTheTrackOrTheAnimation) {
    AM_Animation swingAnimation;
    swingAnimation.m_fLength = 2.0f;
    AM_AnimTrack swing;
    swing.m_aTrackers[0].m_pAnimation = &swingAnimation;
    swing.m_aTrackers[0].m_fTime = 0.5f;
    body.m_apAnimTracks[0] = &swing;
    struct Case {
        const char* endTime;
        uint32_t phaseEnd;
    };
    for (const Case& c : {Case{"f32 16 0.75", 1750}, Case{"", 2500}}) {
        Load(std::string("track hit Collision f32 28 0.05 ") + c.endTime + "\nbank Root {\n leaf Start play keep hit\n}\n");
        Step({0, 0, 0});
        Step({0, 0, 0});
        EXPECT_EQ(attacker->m_AttackPhase, 3) << c.endTime;
        EXPECT_EQ(attacker->m_nAttackPhaseEndTime, c.phaseEnd) << c.endTime;
        attacker->GetActionController()->Kill();
    }
    body.m_apAnimTracks[0] = nullptr;
}

TEST_F(Blows, WithoutAWindowEndTheWindowStaysOpen) {
    Load("track hit Collision\nbank Root {\n leaf Start play keep hit\n}\n");
    for (int i = 0; i < 30; ++i) Step({0, 0, 5});
    EXPECT_EQ(attacker->m_AttackPhase, 2);
}

// Peds inside cars are never struck; riders of mowers and go-karts are,
// with a reach 1.0 longer; bikers are tested as anyone else.
TEST_F(Blows, WhoCanBeStruckInAVehicle) {
    struct Case {
        int kind;          // -1 on foot
        int vehicleClass;
        float away;        // the ped's bounds this far beyond the fist
        bool struck;
    };
    const Case cases[] = {
        {-1, 0, 0.0f, true},  {-1, 0, 2.3f, false}, {0, 0, 0.0f, false}, {0, 6, 2.3f, true},
        {0, 7, 2.3f, true},   {1, 0, 0.0f, true},   {1, 0, 2.3f, false},
    };
    for (const Case& c : cases) {
        // Its attack spheres sit on the fist whatever the distance.
        CPed* kid = Victim({0, c.away, 0}, 2);
        standins::SetAllAttackSphereOffsets(*kid, CVector(0, -c.away, 0));
        if (c.kind >= 0) {
            auto* ride = new CAutomobile();
            ride->m_vehicleType = static_cast<VehicleType>(c.kind);
            testvehicles::SetVehicleClass(*ride, c.vehicleClass);
            rides.push_back(ride);
            kid->m_pMyVehicle = ride;
            kid->m_bInVehicle = true;
        }
        Load("track hit Collision\nbank Root {\n leaf Start play keep hit\n}\n");
        Step({0, 0, 0});
        EXPECT_EQ(standins::HitsTaken(*kid), c.struck ? 1 : 0) << c.kind << " " << c.vehicleClass << " " << c.away;
        attacker->GetActionController()->Kill();
        attacker->m_PedMemory.m_nKnownPeds = 0;
        kid->m_pMyVehicle = nullptr;
    }
}

TEST_F(Blows, TheGrappleTargetIsDroppedFromTheHitList) {
    CPed* held = Victim({0, 0.5f, 0}, 2);
    attacker->SetGrappleTarget(held);
    Load("track hit Collision\nbank Root {\n leaf Start play keep hit\n}\n");
    Step({0, 0.5f, 0});
    EXPECT_EQ(standins::HitsTaken(*held), 0);
    EXPECT_FALSE(Track()->alreadyHit(held));
    attacker->SetGrappleTarget(nullptr);
}

// Only the target among peds; props are still struck, with the object
// damage (20 by default) even when the track's damage is 0.
TEST_F(Blows, OnlyTheTargetAmongPedsButPropsStill) {
    CPed* target = Victim({0, 0.9f, 0}, 2);
    CPed* bystander = Victim({0, -0.3f, 0}, 3);
    standins::SetTarget(*attacker, target);
    CPropAnim* locker = Place<CPropAnim>(kCrate, {1.2f, 0.3f, 0});
    locker->SetPropFlag(PropFlag::kDamageable, true);  // struck as damageable props are
    Load("track hit Collision s32 92 1\nbank Root {\n leaf Start play keep hit\n}\n");
    Step({-3, 0.3f, 0});
    Step({3, 0.3f, 0});
    EXPECT_EQ(standins::HitsTaken(*target), 1);
    EXPECT_EQ(standins::HitsTaken(*bystander), 0);
    EXPECT_EQ(standins::HitsTaken(*locker), 1);
    EXPECT_FLOAT_EQ(standins::LastHit(*target).damage, 0.0f);
    EXPECT_EQ(standins::LastHit(*target).weapon, -1);
    EXPECT_EQ(standins::LastHit(*target).piece, 0);
    EXPECT_FLOAT_EQ(standins::LastHitDamage(*locker), 20.0f);
    EXPECT_EQ(standins::LastHitWeapon(*locker), -1);
    standins::SetTarget(*attacker, nullptr);
}

TEST_F(Blows, AWallBetweenTheAttackerAndTheVictimStopsTheBlow) {
    CPed* kid = Victim({0, 2, 0}, 2);
    CPed* open = Victim({2, 0, 0}, 3);
    Place<CBuilding>(kWall, {0, 1, 0});
    Load("track hit Collision\nbank Root {\n leaf Start play keep hit\n}\n");
    // The fist reaches the kid beyond the wall, but the sight from the
    // attacker's centre to the kid's chest is blocked; the other side is
    // open.
    Step({1, 1.5f, 0});
    Step({0, 2, 0});
    Step({2, 0, 0});
    EXPECT_EQ(standins::HitsTaken(*kid), 0);
    EXPECT_EQ(standins::HitsTaken(*open), 1);
}

// Every victim still within its rehit time reacts again whenever a new one
// is recorded: that is how a blow sweeping through a crowd lands. A short
// rehit time lets the first rest.
TEST_F(Blows, EarlierVictimsReactAgainWhenANewOneIsRecorded) {
    struct Case {
        const char* rehit;
        int firstHits;
    };
    for (const Case& c : {Case{"", 2}, Case{"f32 48 0.05", 1}}) {
        CPed* first = Victim({0, 0.5f, 0}, 2);
        CPed* second = Victim({3, 0.5f, 0}, 3);
        Load(std::string("track hit Collision ") + c.rehit + "\nbank Root {\n leaf Start play keep hit\n}\n");
        Step({0, 0.5f, 0});
        EXPECT_EQ(standins::HitsTaken(*first), 1);
        Step({0, 1.5f, 0});  // nothing new: nobody reacts
        EXPECT_EQ(standins::HitsTaken(*first), 1);
        Step({3, 1.5f, 0});
        Step({3, 0.5f, 0});
        EXPECT_EQ(standins::HitsTaken(*second), 1) << c.rehit;
        EXPECT_EQ(standins::HitsTaken(*first), c.firstHits) << c.rehit;
        attacker->GetActionController()->Kill();
        attacker->m_PedMemory.m_nKnownPeds = 0;
    }
}

// A taken hit carries the blow's effect, sound and values into the victim's
// hit record, knocks its accessories and raises the attacker's special; a
// refused one does none of it.
TEST_F(Blows, ATakenHitFillsTheHitRecordAndKnocksAccessories) {
    for (bool takes : {true, false}) {
        CPed* kid = Victim({0, 0.5f, 0}, 2);
        standins::SetTakesHits(*kid, takes);
        ASSERT_NE(kid->m_pAccessoryContainer, nullptr);
        auto* cap = new CAccessory;
        cap->m_pWearer = kid;
        kid->m_pAccessoryContainer->AddAccessoryToEntity(cap);
        ASSERT_NE(kid->m_pWeaponAccessoryContainer, nullptr);
        const int sling = kid->m_pWeaponAccessoryContainer->AddWeaponAccessoryToEntity(new CWeapon);
        Load("track hit Collision text 32 \"punch_land\" s32 36 0 f32 64 7 f32 68 9 f32 76 2.5 f32 84 4\n"
             "bank Root {\n leaf Start play keep hit\n}\n");
        attacker->SetSpecial(0);
        Step({0, 0.5f, 0});
        EXPECT_EQ(standins::HitsTaken(*kid), 1);
        const HitRecord& record = *kid->GetHitRecord();
        if (takes) {
            EXPECT_EQ(record.m_HitSound[0], 0);
            EXPECT_EQ(record.m_HitSound[1], static_cast<int32_t>(cSfxAudioManager::GetSfxID("punch_land")));
            EXPECT_FALSE(record.m_bPlayHitSound);
            EXPECT_FLOAT_EQ(record.m_fReactionValueA, 9.0f);
            EXPECT_FLOAT_EQ(record.m_fReactionValueB, 7.0f);
            // A knock of 2.5 is certain: the cap falls off.
            EXPECT_EQ(kid->m_pAccessoryContainer->GetNumberOfAccessories(), 0);
            EXPECT_EQ(cap->GetWearer(), nullptr);
            delete cap;
            EXPECT_EQ(kid->m_pWeaponAccessoryContainer->GetWeaponAccessory(sling), nullptr)
                << "the carried weapon is knocked off too";
            EXPECT_FLOAT_EQ(attacker->m_fSpecialCharge, 4.0f);
        } else {
            EXPECT_EQ(record.m_HitSound[1], -1);
            EXPECT_EQ(kid->m_pAccessoryContainer->GetAccessory(0), cap);
            EXPECT_NE(kid->m_pWeaponAccessoryContainer->GetWeaponAccessory(sling), nullptr);
            EXPECT_FLOAT_EQ(attacker->m_fSpecialCharge, 0.0f);
        }
        attacker->GetActionController()->Kill();
        attacker->m_PedMemory.m_nKnownPeds = 0;
    }
}

// The giver node is matched against the attacker: a match plays it (after
// the update) when the blow lands on a ped; no match lands nothing.
TEST_F(Blows, TheGiverNodeDecidesAndFollowsAConnectingBlow) {
    struct Case {
        const char* giverCondition;
        const char* followUp;  // the attacker's node afterwards
        int hits;
    };
    const Case cases[] = {{"", "Follow", 1}, {"if no", "Start", 0}};
    for (const Case& c : cases) {
        CPed* kid = Victim({0, 0.5f, 0}, 2);
        Load(std::string("condition no False\n"
                         "track hit Collision text 108 \"../Follow\" text 124 \"../Reel\"\n"
                         "bank Root {\n leaf Start play keep hit\n leaf Follow ") +
             c.giverCondition + " play keep\n leaf Reel\n}\n");
        Step({0, 0.5f, 0});
        EXPECT_EQ(standins::HitsTaken(*kid), c.hits) << c.giverCondition;
        if (c.hits) {
            EXPECT_EQ(standins::LastHit(*kid).node, Node("Reel"));
        }
        EXPECT_EQ(attacker->GetActionController()->GetCurrentNode(), Node(c.followUp)) << c.giverCondition;
        attacker->GetActionController()->Kill();
        attacker->m_PedMemory.m_nKnownPeds = 0;
    }
}

// A grab that connects pairs the two peds and gives both the grapple kind,
// unless the victim sits in a vehicle and the attacker plays no "Vehicles"
// node.
TEST_F(Blows, AConnectingGrabPairsThePeds) {
    for (bool inVehicle : {false, true}) {
        CPed* kid = Victim({0, 0.5f, 0}, 2);
        if (inVehicle) {
            auto* bike = new CAutomobile();
            bike->m_vehicleType = VEHICLE_TYPE_BIKE;
            rides.push_back(bike);
            kid->m_pMyVehicle = bike;
            kid->m_bInVehicle = true;
        }
        Load("track hit Collision text 108 \"../Hold\" s32 608 1 s32 612 5\n"
             "bank Root {\n leaf Start play keep hit\n leaf Hold play keep\n}\n");
        Step({0, 0.5f, 0});
        EXPECT_EQ(standins::HitsTaken(*kid), 1);
        EXPECT_EQ(attacker->GetGrappleTarget(), inVehicle ? nullptr : kid);
        EXPECT_EQ(kid->GetGrappleTarget(), inVehicle ? nullptr : attacker);
        EXPECT_EQ(kid->m_GrappleKind, inVehicle ? 0 : 5);
        attacker->GetActionController()->Kill();
        attacker->m_PedMemory.m_nKnownPeds = 0;
        attacker->SetGrappleTarget(nullptr);
        kid->SetGrappleTarget(nullptr);
        kid->m_pMyVehicle = nullptr;
    }
}

// Cars take the blow as damage; bikes are not struck.
TEST_F(Blows, CarsAreDamagedAndBikesLeftAlone) {
    CVehicle* van = Place<CAutomobile>(kVan, {0, 1.2f, 0});
    CVehicle* bike = Place<CAutomobile>(kVan, {-1.2f, -1.2f, 0});
    bike->m_vehicleType = VEHICLE_TYPE_BIKE;
    Load("track hit Collision f32 52 10\nbank Root {\n leaf Start play keep hit\n}\n");
    Step({0, -2, 0});
    Step({0, 3, 0});
    // The blow takes nothing off the car's health.
    EXPECT_FLOAT_EQ(van->m_health, CVehicle::kResetHealth);
    EXPECT_TRUE(Track()->alreadyHit(van));
    EXPECT_FALSE(Track()->alreadyHit(bike));
}

TEST_F(Blows, TheHitListHoldsEachEntityOnceInSixteenSlotsAndAgesThem) {
    CollisionTrack track;
    track.Reset();
    EXPECT_FLOAT_EQ(track.m_fRadius, 0.5f);
    EXPECT_FLOAT_EQ(track.m_fObjectDamage, 20.0f);
    EXPECT_FLOAT_EQ(track.m_fRehitTime, 5.0f);
    track.Begin(nullptr);
    std::vector<CEntity*> crates;
    for (int i = 0; i < BaseCollisionTrack::kMaxHits + 1; ++i)
        crates.push_back(Place<CObject>(kCrate, {100.0f + 3.0f * static_cast<float>(i), 100, 0}));
    for (int i = 0; i < BaseCollisionTrack::kMaxHits; ++i) EXPECT_TRUE(track.recordHit(crates[i], CVector(), -1));
    EXPECT_FALSE(track.recordHit(crates[0], CVector(), -1));      // already there
    EXPECT_FALSE(track.recordHit(crates.back(), CVector(), -1));  // full
    track.advanceAllHitTimes(0.3f, -1.0f);
    EXPECT_FLOAT_EQ(track.m_Hits[0].m_fTime, 0.3f);
    track.advanceAllHitTimes(0.3f, 0.5f);  // all past 0.5: emptied
    EXPECT_FALSE(track.alreadyHit(crates[0]));
    EXPECT_TRUE(track.recordHit(crates.back(), CVector(), -1));
    // A deleted entity leaves its slot by itself.
    CWorld::Remove(crates.back());
    delete crates.back();
    placed_.pop_back();
    EXPECT_EQ(track.m_Hits[0].m_Entity.Get(), nullptr);
}

}  // namespace
