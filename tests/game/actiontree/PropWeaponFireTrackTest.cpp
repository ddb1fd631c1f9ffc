// A projectile fired from a prop's socket: nothing without a tuning name,
// a socket or a model; a shot leaves along the socket's forward row at a
// speed between the record's launch pair scaled by the ped's strength;
// the player's potatoes are counted.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Hash.h"
#include "base/Matrix.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/PropStateTracks.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PedCategories.h"
#include "game/physics/Projectile.h"
#include "game/progress/Stats.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/WorldQueryFixture.h"
#include "support/ModelInfoTestSupport.h"
#include "support/TestSupport.h"

namespace {

// Fires PropWeaponFireTrack from a one-socket prop held by a ped, and reads the outcome from the
// static projectile table and from stat 107. SetUp builds the ped, the prop and a small tuning
// tree, then points two globals at them: the tuning root and the potato's model index. TearDown
// puts both globals back, since they outlast the fixture. Each test makes its tracks with Track(),
// runs Begin() and counts the live table entries with ActiveShots().
constexpr int kSpoutKid = 9531, kSpoutSpud = 9532, kSpoutPellet = 9533;

// A ped using a prop whose model has one socket, "Spout", turned a quarter
// about the vertical; the tuning tree holds Weapons/Projectiles/Spud.
class PropSpout : public query_fixture::QueryWorld {
protected:
    static void SetUpTestSuite() {
        QueryWorld::SetUpTestSuite();
        EnsureRegistries();
    }
    void SetUp() override {
        QueryWorld::SetUp();
        // The projectile table and the stats are static, so a shot or a count left by an earlier
        // test would upset the exact totals checked here.
        CProjectileInfo::Initialise();
        CStats::Initialise();
        AddModel(kSpoutKid, MODELINFO_PED, query_fixture::SphereModel({0, 0, 0}, 0.5f));
        AddTestModel(kSpoutSpud, "fen_spout_spud", MODELINFO_WEAPON);
        AddTestModel(kSpoutPellet, "fen_spout_pellet", MODELINFO_WEAPON);
        // Making the spud the potato for the length of a test gives one model that counts towards
        // the stat and one, the pellet, that does not.
        savedPotato = MI_WEAPON_POTATO;
        MI_WEAPON_POTATO = kSpoutSpud;

        socket.m_hash = HashUCstring("Spout");
        socket.m_offset = CVector(0.0f, 0.5f, 1.0f);
        // A quaternion takes half the angle: 1.5707964 / 2 is about 0.785, whose sine and cosine
        // are both about 0.707. That is a quarter turn about z, which carries forward (0, 1, 0) to
        // (-1, 0, 0).
        const float half = 0.5f * 1.5707964f;
        socket.m_rotation = CQuaternion(0.0f, 0.0f, std::sin(half), std::cos(half));
        // The prop reaches the socket through plain pointers, prop to body to model to socket, and
        // the last three are members of the fixture.
        model.m_pSockets = &socket;
        model.m_numSockets = 1;
        body.m_pModel = &model;
        prop = new CPropAnim;
        prop->m_pAnimInstance = &body;

        ped = Place<CPed>(kSpoutKid, {0, 0, 0});
        // Stat 31 is the strength that scales the launch pair; 50 stands for one half.
        ped->SetStat(31, 50);
        ped->m_PedMemory.m_pUsedProp = prop;
        context = ped->GetContext();
        context->m_Ped = ped;

        savedGlobals = GlobalButes::g_pGlobalsNode;
        tuningRoot.AllocateChildren(1);
        ButesTreeNode* weapons = tuningRoot.GetChild(0);
        weapons->m_Name = ActionTreeName("Weapons");
        weapons->AllocateChildren(1);
        ButesTreeNode* projectiles = weapons->GetChild(0);
        projectiles->m_Name = ActionTreeName("Projectiles");
        projectiles->AllocateChildren(1);
        ButesTreeNode* spud = projectiles->GetChild(0);
        spud->m_Name = ActionTreeName("Spud");
        spud->AllocateButes(1);
        auto* record = new ProjectileButes;
        // Reset comes before the assignments, so that the launch pair set below is what the track
        // finds.
        record->Reset();
        record->m_fLaunchStimulusA = 4.0f;
        record->m_fLaunchStimulusB = 8.0f;
        record->m_fStreakWidth = 0.0f;
        spud->SetButes(0, ProjectileButes::m_MembersClassName, record);
        GlobalButes::g_pGlobalsNode = &tuningRoot;
    }
    void TearDown() override {
        GlobalButes::g_pGlobalsNode = savedGlobals;
        CProjectileInfo::RemoveAllProjectiles();
        // Both links are cut before the delete. The ped would otherwise point at a freed prop, and
        // the prop would still hold body, which is a fixture member and was not made with new.
        ped->m_PedMemory.m_pUsedProp = nullptr;
        prop->m_pAnimInstance = nullptr;
        delete prop;
        MI_WEAPON_POTATO = savedPotato;
        CStats::Initialise();
        QueryWorld::TearDown();
    }

    // A null argument leaves the field as Reset left it, which lets a case tell a name never given
    // from a name that finds nothing.
    static PropWeaponFireTrack Track(const char* tuning, const char* socketName, const char* modelName) {
        PropWeaponFireTrack track;
        track.Reset();
        if (tuning != nullptr) track.m_Tuning = ActionTreeString(tuning);
        if (socketName != nullptr) track.m_Socket = ActionTreeString(socketName);
        if (modelName != nullptr) track.m_Model = ActionTreeString(modelName);
        return track;
    }
    static int ActiveShots() {
        int n = 0;
        for (const CProjectileInfo& info : CProjectileInfo::ms_aProjectileInfo) n += info.m_bActive ? 1 : 0;
        return n;
    }

    AM_SocketOffSet socket;
    AM_Model model;
    AM_RenObj body;
    CPropAnim* prop = nullptr;
    CPed* ped = nullptr;
    ActionContext* context = nullptr;
    ButesTreeNode tuningRoot;
    ButesTreeNode* savedGlobals = nullptr;
    int32_t savedPotato = -1;
};

TEST_F(PropSpout, NothingFiresWithoutATuningNameASocketOrAModel) {
    struct Case {
        const char* what;
        const char* tuning;
        const char* socketName;
        const char* modelName;
    };
    // Each row spoils one input and keeps the other two good, so a failure points to a single
    // check in Begin.
    const Case cases[] = {
        {"no tuning name", nullptr, "Spout", "fen_spout_spud"},
        {"a socket the prop lacks", "Spud", "Nozzle", "fen_spout_spud"},
        {"no socket named", "Spud", nullptr, "fen_spout_spud"},
        {"a model nobody knows", "Spud", "Spout", "fen_spout_nothing"},
    };
    for (const Case& c : cases) {
        PropWeaponFireTrack track = Track(c.tuning, c.socketName, c.modelName);
        track.Begin(context);
        EXPECT_EQ(ActiveShots(), 0) << c.what;
        if (c.tuning == nullptr) {
            EXPECT_EQ(track.m_pButes, nullptr) << c.what;
        }
    }
    // A prop without a model of its own fires nothing either.
    prop->m_pAnimInstance = nullptr;
    // All three names are good here, so only the missing anim instance can hold the shot back.
    PropWeaponFireTrack bare = Track("Spud", "Spout", "fen_spout_spud");
    bare.Begin(context);
    EXPECT_EQ(ActiveShots(), 0);
    EXPECT_EQ(CStats::GetAsInt(107), 0);
}

TEST_F(PropSpout, AShotLeavesAlongTheSocketsForwardRowAtAScaledLaunchSpeed) {
    PropWeaponFireTrack track = Track("Spud", "Spout", "fen_spout_pellet");
    EXPECT_FALSE(track.Begin(context)) << "fires once, at the start";
    ASSERT_NE(track.m_pButes, nullptr);
    ASSERT_EQ(ActiveShots(), 1);
    const CProjectileInfo* info = nullptr;
    for (const CProjectileInfo& i : CProjectileInfo::ms_aProjectileInfo)
        if (i.m_bActive) info = &i;
    // The table entry and the projectile object share an index, so the entry's distance from the
    // start of the table finds the object.
    CProjectile* shot = CProjectileInfo::GetProjectile(static_cast<int>(info - CProjectileInfo::ms_aProjectileInfo));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(info->m_pOwner.Get(), ped);
    EXPECT_EQ(info->m_weaponType, kSpoutPellet);

    // Turned a quarter about z, the socket's forward row points along -x.
    const CVector v = shot->m_vecMoveSpeed;
    // The move speed has length 1 and gives the direction only; the scaled launch speed is read
    // from m_fDamage below.
    EXPECT_NEAR(v.x, -1.0f, 1e-5f);
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);
    EXPECT_NEAR(shot->GetPosition().z, 1.0f, 1e-5f) << "from the socket";
    // Launch speed 4 to 8, at half strength.
    EXPECT_GE(info->m_fDamage, 2.0f);
    // The pair 4 and 8 at one half gives 2 and 4. The test accepts the whole range because the
    // speed may fall anywhere between the two.
    EXPECT_LE(info->m_fDamage, 4.0f);
    EXPECT_EQ(CStats::GetAsInt(107), 0) << "not a potato";
}

TEST_F(PropSpout, OnlyThePlayersPotatoesAreCounted) {
    PropWeaponFireTrack track = Track("Spud", "Spout", "fen_spout_spud");
    track.Begin(context);
    EXPECT_EQ(ActiveShots(), 1);
    EXPECT_EQ(CStats::GetAsInt(107), 0) << "a townsperson's";
    // Only the ped's type changes between the two shots, so the type alone decides whether the
    // potato counts. The first shot is still in the table, hence two active.
    ped->m_nPedType = PedTypeEnum::PLAYER1;
    track.Begin(context);
    EXPECT_EQ(ActiveShots(), 2);
    EXPECT_EQ(CStats::GetAsInt(107), 1);
}

}  // namespace
