// The weapon: its group of models, damage levels, attached weapons, the
// first-person render tracks and the drop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Trace.h"
#include "game/anim/AnimResources.h"
#include "game/core/ModelIndices.h"
#include "game/core/PropEffects.h"
#include "game/physics/Projectile.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/StreamingInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponModels.h"
#include "game/world/WorldQueryFixture.h"
#include "support/StreamingRecords.h"
#include "support/TestEffects.h"

namespace {

// The numbers run on without gaps because setup, Butes and the weapon range all count up from
// kClub. A new model goes at the end, with a name and a tuning entry in the same position.
constexpr int kClub = 680, kStump = 681, kSplinter = 682, kPellet = 683, kLoopA = 684, kLoopB = 685;

class Weapons : public query_fixture::QueryWorld {
protected:
    // Leaves six weapon models registered but none loaded, so each test decides with Load what has
    // been streamed in.
    void SetUp() override {
        QueryWorld::SetUp();
        StartStreamingRecords();
        // Damage levels are linked by these names: the ActionTreeName values below must spell them
        // the same way.
        const char* names[] = {"bat", "stump", "splinter", "pellet", "loopa", "loopb"};
        for (int i = 0; i < 6; ++i) {
            CBaseModelInfo* mi = AddTestModel(kClub + i, names[i], MODELINFO_WEAPON);
            m_butes[i].Reset();
            m_butes[i].m_nWeaponModel = -1;  // no ammunition
            // The model info points into the fixture's array, so a test can change the tuning
            // through Butes after setup and the weapon sees it.
            mi->m_pButes = &m_butes[i];
        }
        // Both ends belong to the range. An id outside it, such as kClub - 1, is refused as a
        // weapon.
        MI_FIRSTWEAPON = kClub;
        MI_LASTWEAPON = kLoopB;
        // The bat breaks into its stump after 3 hits, the stump into a
        // splinter that fires pellets; two models that break into each
        // other.
        Butes(kClub).m_nNextDamageLevel = ActionTreeName("stump");
        Butes(kClub).m_nDamageThreshold = 3;
        Butes(kStump).m_nNextDamageLevel = ActionTreeName("splinter");
        Butes(kSplinter).m_nWeaponModel = kPellet;
        Butes(kLoopA).m_nNextDamageLevel = ActionTreeName("loopb");
        Butes(kLoopB).m_nNextDamageLevel = ActionTreeName("loopa");
        CProjectileInfo::Initialise();
    }
    // Projectiles go first, while their models and the world still exist. The weapon range is
    // static and would otherwise reach into later tests.
    void TearDown() override {
        CProjectileInfo::RemoveAllProjectiles();
        MI_FIRSTWEAPON = MI_LASTWEAPON = -1;
        CStreaming::ResetIndex();
        QueryWorld::TearDown();
    }
    // There is no range check: model must lie between kClub and kLoopB.
    ObjectButes& Butes(int model) { return m_butes[model - kClub]; }
    // Only the status is set and no data is read, which is enough for the code that asks whether a
    // model is in.
    static void Load(std::initializer_list<int> models) {
        for (int m : models) CStreaming::GetStreamingInfo(m)->m_status = STREAMSTATE_LOADED;
    }
    static int Refs(int model) { return CModelInfo::GetModelInfo(model)->GetNumRefs(); }

    ObjectButes m_butes[6];
};

TEST_F(Weapons, ARequestAsksForTheWholeGroupAtOnce) {
    EXPECT_EQ(WeaponDamageChain(kClub), (std::vector<int>{kStump, kSplinter}));
    // loopa leads to loopb and back to loopa. The starting model is not listed again, so one entry
    // remains.
    EXPECT_EQ(WeaponDamageChain(kLoopA), (std::vector<int>{kLoopB})) << "a chain that loops stops";
    EXPECT_FALSE(RequestWeaponModel(kClub - 1, 0)) << "not a weapon model";

    Load({kClub});
    // Tracing starts after Load and stops before the checks, so the list holds only what this one
    // request did.
    trace::Enable(true);
    EXPECT_FALSE(RequestWeaponModel(kClub, 0));
    std::vector<std::string> calls = trace::Take();
    trace::Enable(false);
    std::vector<std::string> requests;
    // Other traced calls are dropped, so the test depends only on which models are requested and
    // in what order.
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(requests),
                 [](const std::string& c) { return c.rfind("CStreaming::RequestModel", 0) == 0; });
    EXPECT_EQ(requests, (std::vector<std::string>{"CStreaming::RequestModel(681, 16)",
                                                  "CStreaming::RequestModel(682, 16)",
                                                  "CStreaming::RequestModel(683, 16)"}))
        << "the chain, then the last level's ammunition; the loaded bat is not asked for";
    Load({kStump, kSplinter, kPellet});
    EXPECT_TRUE(RequestWeaponModel(kClub, 0));
}

TEST_F(Weapons, AWeaponBreaksIntoItsNextLevel) {
    CWeapon held;
    // The first Initialise finds the group incomplete and leaves the weapon without a model. The
    // same object can simply try again later.
    held.Initialise(kClub, 0);
    EXPECT_EQ(held.GetModelIndex(), -1) << "its group is not in yet";
    Load({kClub, kStump, kSplinter, kPellet});
    held.Initialise(kClub, 0);
    ASSERT_EQ(held.GetModelIndex(), kClub);
    // A weapon holds one reference on its own model and on each later damage level, so the models
    // it may break into stay counted while it is held.
    EXPECT_EQ(Refs(kClub), 1);
    EXPECT_EQ(Refs(kStump), 1);
    EXPECT_EQ(Refs(kSplinter), 1);
    EXPECT_EQ(Refs(kPellet), 0) << "the bat's own ammunition is counted, and it has none";
    // Two hits stay below the threshold of 3. The third reaches it, and reaching it is enough.
    for (int i = 0; i < 2; ++i) held.RegisterHit();
    EXPECT_FALSE(held.IsDamaged());
    held.RegisterHit();
    EXPECT_TRUE(held.IsDamaged());
    ASSERT_TRUE(held.HasNextDamageLevel());

    // The step down gives back the bat's group and takes the stump's, which is why stump and
    // splinter stay at 1 and do not climb to 2.
    held.SetNextDamageLevel();
    EXPECT_EQ(held.GetModelIndex(), kStump);
    EXPECT_EQ(held.m_hitCount, 0u);
    EXPECT_FALSE(held.IsDamaged()) << "no threshold: never damaged";
    EXPECT_EQ(Refs(kClub), 0);
    EXPECT_EQ(Refs(kStump), 1);
    EXPECT_EQ(Refs(kSplinter), 1);

    held.Shutdown();
    EXPECT_EQ(held.GetModelIndex(), -1);
    for (int m : {kClub, kStump, kSplinter, kPellet}) EXPECT_EQ(Refs(m), 0) << m;
    // Everything was given back by Shutdown, so this release is one too many.
    AddReleaseModel(kClub, true);
    EXPECT_EQ(Refs(kClub), 0) << "a count never goes below 0";
}

TEST_F(Weapons, AttachedWeaponSlotsAndTheirLimits) {
    CWeapon launcher;
    EXPECT_EQ(launcher.GetAttachedWeapon(-1), nullptr);
    EXPECT_EQ(launcher.GetAttachedWeapon(101), nullptr);
    // The two refused indices, -1 and 101, have not made the list grow.
    EXPECT_EQ(launcher.GetNumAttachedSlots(), 0);
    // The test owns this until an attach succeeds. The last removal deletes it, so there is no
    // delete here.
    auto* loose = new CWeapon;
    launcher.WeaponAttach(loose, 3, 0, -1);
    EXPECT_EQ(launcher.GetNumAttachedSlots(), 0) << "past the list's end nothing happens";
    // Asking for a slot within the limits grows the list to hold it: index 3 makes 4 slots. That
    // is why the same attach fails before this line and works after it.
    EXPECT_EQ(launcher.GetAttachedWeapon(3), nullptr);
    EXPECT_EQ(launcher.GetNumAttachedSlots(), 4);
    launcher.WeaponAttach(loose, 3, 0, -1);
    EXPECT_EQ(launcher.GetAttachedWeapon(3), loose);
    // Detaching hands the pointer back without deleting it, so it can be attached once more.
    EXPECT_EQ(launcher.WeaponDetach(3), loose);
    EXPECT_EQ(launcher.GetAttachedWeapon(3), nullptr);
    launcher.WeaponAttach(loose, 3, 0, -1);
    launcher.RemoveAllWeaponAttachments();  // deletes it
    EXPECT_EQ(launcher.GetNumAttachedSlots(), 0);
}

// Counts its draws, to show which tracks the render pass reached.
class FirstPersonTrack : public WeaponCallbackTrack {
public:
    void FPRender() override { ++m_draws; }
    int m_draws = 0;
};

TEST_F(Weapons, AnEleventhFirstPersonTrackIsRefusedOnce) {
    // The list of tracks is static and keeps pointers to these locals, so all of them must be
    // taken off before the test ends.
    FirstPersonTrack tracks[11];
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(CWeapon::CallbackAdd(&tracks[i]));
    // Both refused adds fall inside the capture, so one line at most means the second refusal adds
    // no message.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CWeapon::CallbackAdd(&tracks[10]));
    CWeapon::CallbackAdd(&tracks[10]);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
    CWeapon::CallbackFPRender();
    EXPECT_EQ(tracks[9].m_draws, 1);
    EXPECT_EQ(tracks[10].m_draws, 0);
    CWeapon::CallbackRemove(&tracks[10]);  // not listed: ignored
    for (FirstPersonTrack& t : tracks) CWeapon::CallbackRemove(&t);
    EXPECT_EQ(CWeapon::GetNumCallbacks(), 0);
}

TEST_F(Weapons, FlagsZeroToSevenOnly) {
    CWeaponFlags flags;
    EXPECT_TRUE(flags.Set(7, true));
    EXPECT_TRUE(flags.Get(7));
    // An index outside 0 to 7 is reported by the return value, and reading one gives false.
    EXPECT_FALSE(flags.Set(8, true));
    EXPECT_FALSE(flags.Set(-1, true));
    EXPECT_FALSE(flags.Get(8));
    flags.Clear();
    EXPECT_FALSE(flags.Any());
}

// Replays a fixed list of random numbers and starts over at its end. The list must not be empty
// when a number is asked for, since its size is the divisor.
class DropDraws : public IPropEffects {
public:
    float EffectRandomFloat() override { return m_draws[m_next++ % m_draws.size()]; }
    std::vector<float> m_draws;
    size_t m_next = 0;
};

TEST_F(Weapons, ADroppedWeaponFliesOffAsItsAmmunitionWithAtLeastASmallPush) {
    AddModel(kPellet, MODELINFO_WEAPON, query_fixture::SphereModel({0, 0, 0}, 0.1f));
    DropDraws draws;
    // A draw of 0.5 is the middle of the range and gives no sideways speed, so x and y are raised
    // to 0.04, while the full draw of 1 gives 0.07 upwards.
    draws.m_draws = {0.5f, 0.5f, 1.0f};  // x and y both 0: too slow sideways
    SetPropEffects(&draws);
    Load({kPellet});
    CWeapon pebble;
    pebble.Initialise(kPellet, 0);
    pebble.SetPosition(CVector(1, 2, 3));
    CEntity* flying = pebble.NotifyDropFromEntity(true);
    // The draws are a local, so the pointer to them is withdrawn before the first check that can
    // leave the test.
    SetPropEffects(nullptr);
    ASSERT_NE(flying, nullptr);
    // Setup cleared the projectiles, so the first one added sits in slot 0.
    CProjectile* p = CProjectileInfo::GetProjectile(0);
    ASSERT_EQ(static_cast<CEntity*>(p), flying);
    EXPECT_FLOAT_EQ(p->m_vecMoveSpeed.x, 0.04f);
    EXPECT_FLOAT_EQ(p->m_vecMoveSpeed.y, 0.04f);
    EXPECT_FLOAT_EQ(p->m_vecMoveSpeed.z, 0.07f);
    EXPECT_EQ(p->m_vecTurnSpeed, CVector(1, 1, 1)) << "spinning";
    EXPECT_EQ(pebble.GetModelIndex(), kPellet) << "the weapon itself is left as it was";
}

TEST_F(Weapons, AnyScaleButExactlyOneStretchesTheSkeleton) {
    CWeapon weapon;
    EXPECT_EQ(weapon.GetAnimObject()->m_pPostAnimCallback, nullptr);
    // The comparison is exact, with no tolerance: even 0.0001 off on one axis installs the
    // callback.
    weapon.SetScale(CVector(1, 1, 1.0001f));
    EXPECT_EQ(weapon.GetAnimObject()->m_pPostAnimCallback, &CWeapon::ScaleStackCB);
    // The callback is a static function and finds its weapon through this pointer, so the two are
    // set and cleared together.
    EXPECT_EQ(weapon.GetAnimObject()->m_pUserData, &weapon);
    weapon.SetScale(CVector(1, 1, 1));
    EXPECT_EQ(weapon.GetAnimObject()->m_pPostAnimCallback, nullptr);
    EXPECT_EQ(weapon.GetAnimObject()->m_pUserData, nullptr);
}

// A weapon whose model has one socket, and three effects to put on it.
class WeaponEffectSlots : public Weapons {
protected:
    // Each id is the effect's position in the list of names given to TestEffects in SetUp, so the
    // two orders must match.
    static constexpr unsigned short kFuse = 0, kSparks = 1, kSmoke = 2, kGlow = 3;
    void SetUp() override {
        Weapons::SetUp();
        m_effects = std::make_unique<TestEffects>(std::vector<std::string>{"Fuse", "Sparks", "Smoke", "Glow"});
        m_socket.m_hash = HashUCstring("Tip");
        m_model.m_pSockets = &m_socket;
        m_model.m_numSockets = 1;
        m_weapon.GetAnimObject()->m_pModel = &m_model;
    }
    // The weapon lets go of its effects while the effect system still exists, and of the model,
    // which belongs to the fixture, before the base class tears down the world.
    void TearDown() override {
        m_weapon.Shutdown();
        m_weapon.RemoveAllWeaponFX();
        m_weapon.GetAnimObject()->m_pModel = nullptr;
        m_effects.reset();
        Weapons::TearDown();
    }

    AM_SocketOffSet m_socket;
    AM_Model m_model;
    CWeapon m_weapon;
    std::unique_ptr<TestEffects> m_effects;
};

TEST_F(WeaponEffectSlots, SlotsAreReusedByEffectAndTheOldestGivesWay) {
    Load({kClub, kStump, kSplinter, kPellet});
    m_weapon.Initialise(kClub, 0);
    ASSERT_EQ(m_weapon.GetModelIndex(), kClub);
    // Set again after Initialise, so that socket 0 is the fixture's whatever Initialise did with
    // the pointer.
    m_weapon.GetAnimObject()->m_pModel = &m_model;
    EXPECT_EQ(m_weapon.AddWeaponFx(kFuse, -1, false, false), -1) << "no socket";
    EXPECT_EQ(m_weapon.GetFxSlot(0), nullptr) << "no slots made for nothing";
    CTimer::m_snTimeInMilliseconds = 1000;
    // The slots' ages decide all that follows: slot 0 is stamped 1000 here, slots 1 and 2 get
    // 2000, and the restarted fuse moves slot 0 to 3000.
    EXPECT_EQ(m_weapon.AddWeaponFx(kFuse, 0, false, false), 0);
    CTimer::m_snTimeInMilliseconds = 2000;
    EXPECT_EQ(m_weapon.AddWeaponFx(kSparks, 0, true, false), 1) << "a never-used slot is older than slot 0";
    EXPECT_EQ(m_weapon.AddWeaponFx(kSmoke, 0, false, false), 2) << "slot 1 is newer than slot 0";
    CTimer::m_snTimeInMilliseconds = 3000;
    EXPECT_EQ(m_weapon.AddWeaponFx(kFuse, 0, false, false), 0) << "the same effect restarts in its own slot";
    // No slot holds the glow, so the oldest gives way. Slots 1 and 2 tie at 2000 and the lower one
    // is taken, replacing the sparks.
    EXPECT_EQ(m_weapon.AddWeaponFx(kGlow, 0, false, false), 1) << "slot 1 was added before slot 0 now";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(m_weapon.GetFxSlot(i)->IsActive()) << i;
    EXPECT_EQ(m_weapon.GetFxSlot(1)->GetAttachment()->m_pSocket, &m_socket);

    m_weapon.RemoveWeaponFx(2);
    EXPECT_FALSE(m_weapon.GetFxSlot(2)->IsActive());
    EXPECT_EQ(m_weapon.GetFxSlot(2)->m_effectId, kSmoke) << "a removed slot keeps its effect for reuse";
    EXPECT_EQ(m_weapon.AddWeaponFx(kSmoke, 0, false, false), 2);
    m_weapon.Shutdown();
    EXPECT_EQ(m_weapon.GetFxSlot(0), nullptr) << "shutting down takes every slot away";
}

TEST_F(WeaponEffectSlots, TheMarkedEffectIsHandedToTheProjectileStillBurning) {
    AddModel(kPellet, MODELINFO_WEAPON, query_fixture::SphereModel({0, 0, 0}, 0.1f));
    EXPECT_EQ(m_weapon.RemoveWeaponFxForProjectile(), nullptr) << "no slots yet";
    // The third argument marks an effect for the first-person pass, the fourth for handing to the
    // projectile. The sparks have only the first mark, the fuse both, the smoke below neither.
    ASSERT_EQ(m_weapon.AddWeaponFx(kSparks, 0, true, false), 0);
    ASSERT_EQ(m_weapon.AddWeaponFx(kFuse, 0, true, true), 1);
    // Reads the pass from the effect's first primitive, so the slot must hold a live effect.
    const auto pass = [&](int slot) {
        return m_weapon.GetFxSlot(slot)->GetLiveEffect()->GetNthEffectPrimitive(0)->GetRenderPass();
    };
    m_weapon.UpdateWeaponFxRenderPassState(true);
    EXPECT_EQ(pass(0), 1) << "marked for the first-person pass";
    EXPECT_EQ(pass(1), 1);
    m_weapon.UpdateWeaponFxRenderPassState(false);
    EXPECT_EQ(pass(0), 0);
    ASSERT_EQ(m_weapon.AddWeaponFx(kSmoke, 0, false, false), 2);
    m_weapon.UpdateWeaponFxRenderPassState(true);
    EXPECT_EQ(pass(2), 0) << "not marked: stays in the normal pass";

    // The result is the weapon's own slot, not a copy, so it must be used before the slot is
    // filled again.
    CWeaponFxAttachment* fuse = m_weapon.RemoveWeaponFxForProjectile();
    ASSERT_EQ(fuse, m_weapon.GetFxSlot(1));
    EXPECT_TRUE(fuse->IsActive()) << "the effect keeps burning";
    EXPECT_EQ(fuse->GetAttachment(), nullptr) << "but no longer rides on the weapon";
    EXPECT_EQ(fuse->m_expiryTime, -1) << "and the slot is free";
    // Noted before the throw, because AddProjectile empties the slot. The same pointer turning up
    // in the projectile shows that the effect moved and was not restarted.
    EffectContainer* burning = fuse->GetEffectContainerPtr();
    CProjectile* thrown = CProjectileInfo::AddProjectile(nullptr, kPellet, CVector(0, 0, 5), CVector(0.1f, 0, 0),
                                                         nullptr, 0.0f, 0.0f, fuse, 0, 0, CVector(0, 0, 0),
                                                         CVector(0, 0, 0), nullptr, false);
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(CProjectileInfo::GetProjectileInfo(0)->m_effect.GetEffectContainerPtr(), burning);
    EXPECT_FALSE(fuse->IsActive());
    EXPECT_EQ(m_weapon.RemoveWeaponFxForProjectile(), nullptr) << "handed over once; the sparks are not marked";
}

TEST_F(WeaponEffectSlots, TheDamageEffectPlaysOnlyWhenItsTuningNamesAKnownEffect) {
    Load({kClub, kStump, kSplinter, kPellet});
    m_weapon.Initialise(kClub, 0);
    m_weapon.GetAnimObject()->m_pModel = &m_model;
    // The name is looked up at each spawn, so changing the tuning between calls is enough. With no
    // effect found, nothing is created.
    Butes(kClub).m_nDamageEffect = ActionTreeName("Nowhere");
    m_weapon.SpawnDamageEffect();
    EXPECT_EQ(m_weapon.m_damageEffect.GetEffectContainerPtr(), nullptr);
    Butes(kClub).m_nDamageEffect = ActionTreeName("Smoke");
    m_weapon.SpawnDamageEffect();
    // Kept to compare with later: the same pointer after the failed spawn means the running effect
    // was neither stopped nor replaced.
    EffectContainer* first = m_weapon.m_damageEffect.GetEffectContainerPtr();
    ASSERT_NE(first, nullptr);
    Butes(kClub).m_nDamageEffect = ActionTreeName("Nowhere");
    m_weapon.SpawnDamageEffect();
    EXPECT_EQ(m_weapon.m_damageEffect.GetEffectContainerPtr(), first) << "an unknown effect leaves it running";
}

}  // namespace
