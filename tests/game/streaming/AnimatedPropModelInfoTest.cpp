// Animated-prop descriptions: their tuning records from the global tuning
// tree, proxies, damage animations and thresholds, pickups, effects, proxy
// sockets and their action-tree slots and nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/EngineHooks.h"
#include "base/Hash.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/Catalogues.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/anim/AnimationManager.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/weapons/PropAnim.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/streaming/TxdStore.h"
#include "game/world/FileLoader.h"
#include "game/core/ModelIndices.h"
#include "game/streaming/RefCounter.h"
#include "game/world/References.h"
#include "game/placement/detail/IplLoaderImpl.h"
#include "game/render/VisibilityPlugins.h"
#include "support/AnimModels.h"
#include "support/CacheDisc.h"
#include "support/StandIns.h"
#include "support/TestEffects.h"
#include "writers/actiontree/CatText.h"
#include "formats/ArchiveWriters.h"
#include "writers/formats/SampleLevel.h"
#include "writers/formats/SampleModels.h"
#include "writers/formats/SampleStream.h"

namespace {

// The props' tuning: a locker with its own records (a door with damage
// thresholds, a pickup list, an effect on event 2 at its lid socket and a
// tree file), the two default records and two pickup lists.
constexpr const char* kGlobals = R"(
track locker PropButes name 148 DOOR s32 28 40 s32 32 3 text 84 "Loot" name 48 "Sparks" name 52 "lid" s32 56 2 name 60 "Dust" s32 68 5 text 104 "/Global/LockerTree/" text 108 "/Act/Props/LockerTree.act" text 112 "/Global/LockerTree/Idle/"
track lockerx PropExtraButes s32 24 11 s32 28 12 s32 32 13 s32 36 14 s32 40 15 s32 44 16 s32 48 17 s32 52 18 s32 56 19 s32 60 20
track bin PropButes name 148 DAMAGEABLE s32 32 4 text 84 "Nothing" text 104 "/Global/LockerTree/"
track def PropButes s32 28 7
track defpx PropButes name 148 GATE s32 28 9 name 48 "Sparks" name 52 "lid"
track loot PickupListButes text 24 "PCHealth" f32 28 1.0 text 32 "ticket" f32 36 0.0
track nothing PickupListButes text 24 "ticket" f32 28 0.0 text 32 "PCHealth" f32 36 0.0
bank GlobalsBank {
  playable Globals {
    bank Props {
      bank Info {
        leaf locker_a play locker lockerx
        leaf wastebin play bin
        leaf default play def
        leaf defaultProxy play defpx
      }
      bank PickupLists {
        leaf Loot play loot
        leaf Nothing play nothing
      }
    }
  }
}
)";

// Compiled and loaded by the tree slot test. The root's path, /Global/LockerTree/, is the one the
// locker and bin records give at 104, and Idle is the leaf the locker's record names at 112.
constexpr const char* kLockerTree = R"(
bank LockerTree {
  leaf Idle
  leaf Open
}
)";

// Effect 7 is "Sparks", 8 "Dust".
const std::vector<std::string> kEffectNames = {"e0", "e1", "e2", "e3", "e4", "e5", "e6", "Sparks", "Dust"};

// The names of the trace entries that start with prefix, in order (what a
// call did is checked in the state it left).
std::vector<std::string> Matching(const std::vector<std::string>& entries, const std::string& prefix) {
    // Entries carry the call's arguments in brackets, so "A::B(1, 2)" comes out as "A::B". An
    // entry without a bracket is kept whole, since find then gives npos and substr runs to the
    // end.
    std::vector<std::string> out;
    for (const std::string& e : entries) {
        if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(0, e.find('(')));
    }
    return out;
}

// The calls expected, in this order, for an effect placed at a plain position. An effect on a
// socket has SetMatrix as its second call instead.
const std::vector<std::string> kPlacedAt = {"EffectManager::CreateEffect", "EffectProxySetLocation::SetLocation",
                                            "EffectProxy::KillInTime"};

// One effect more was started, with this id, placed there and handed over
// to end in 5 seconds (125 steps of 0.04 s).
void ExpectEffect(int createdBefore, int id, const CVector& place) {
    // The count of started effects only grows during a test, so the caller notes it just before
    // the call and the check is made against that number. A failed ASSERT here leaves this helper
    // only; the calling test goes on.
    EXPECT_EQ(EffectManager::GetEffectsStarted(), createdBefore + 1);
    const EffectContainer* newest = NewestEffect();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(EffectIdOf(newest), id);
    ASSERT_NE(newest->m_pEffect, nullptr);
    const CVector at = newest->m_pEffect->m_Matrix.pos;
    EXPECT_NEAR(at.x, place.x, 1e-5f);
    EXPECT_NEAR(at.y, place.y, 1e-5f);
    EXPECT_NEAR(at.z, place.z, 1e-5f);
    EXPECT_EQ(newest->m_pEffect->GetKillCountDown(), 125);
}

// Gives each test a fresh tuning tree, effect list and model index. The tree is compiled from
// kGlobals and read back through an archive on a made-up disc, so the records take the loading
// path rather than being filled in by hand.
class PropModels : public ::testing::Test {
protected:
    void SetUp() override {
        // These registries belong to the whole process, so the first test to run fills them and
        // the later ones find them ready. Everything below is set up again for each test.
        static bool s_registries = false;
        if (!s_registries) {
            s_registries = true;
            InstallActionTreeCatalogues();
            ActionTreeNamePath::InitStatic();
            Track::Init();
            Condition::Init();
        }
        InstallGameHooks();  // the effects the props play and the numbers their pickups draw
        GlobalNameInit();
        std::vector<uint8_t> image;
        std::string error;
        // A fatal failure in SetUp skips the test body, so the tests need not check the tree or
        // the slot again.
        ASSERT_TRUE(actc::CompileCatText(kGlobals, &image, &error)) << error;
        formats::DirImage archive = formats::BuildDirImage({{"Globals.cat", image}});
        m_pDisc = std::make_unique<CacheDisc>(
            std::vector<formats::CachedFile>{{"Act/Act.DIR", archive.dir}, {"Act/Act.IMG", archive.img}});
        // The disc has to hold the archive before this point, because GlobalButes::Init looks for
        // the globals tree, and the assertion below depends on it being found.
        ActionNode::Init();
        GlobalButes::Init();
        ASSERT_NE(GlobalButes::g_pGlobalsNode, nullptr);
        // An effect's id is its position in the list. The effects exist before any model is added
        // because the tests expect the names in the records to be resolved to ids as soon as
        // AddPAnimModel returns.
        m_pEffects = std::make_unique<TestEffects>(kEffectNames);
        g_PropActionTreeRefCount.Init(120, "PropActionTrees");
        // Looks the name up before creating it, so that a slot already holding LockerTree is used
        // again instead of the name getting a second one. -1 means there is no such slot.
        m_lockerSlot = g_PropActionTreeRefCount.GetSlotIndex("LockerTree");
        if (m_lockerSlot == -1) m_lockerSlot = g_PropActionTreeRefCount.Create("LockerTree");
        ASSERT_NE(m_lockerSlot, -1);
        CModelInfo::Initialise();
        // Registers the callback that finds the records again, so it comes after
        // GlobalButes::Init.
        CPAnimModelInfo::InitPropButes();
        // Tracing starts last and from empty, so that the calls made during set-up do not show up
        // in a test's list.
        trace::Enable(true);
        trace::Clear();
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        // Takes the tree out of the slot first, so that streaming holds no root once
        // ActionNode::Shutdown has run. The rest goes roughly in reverse of SetUp: models point at
        // tuning records, so they are cleared before GlobalButes::Shutdown, and the disc goes
        // last.
        CStreaming::SetActionTree(m_lockerSlot, nullptr);
        CModelInfo::Initialise();
        CModelInfo::DropIndex();
        m_pEffects.reset();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
        m_pDisc.reset();
    }
    std::unique_ptr<CacheDisc> m_pDisc;
    std::unique_ptr<TestEffects> m_pEffects;
    // The slot that belongs to LockerTree, found or created in SetUp; -1 until then.
    int m_lockerSlot = -1;
};

// A model finds its record by its own name in the Info bank. Two of these four have a leaf there;
// crate_b and px_cone do not and fall back on the defaults.
TEST_F(PropModels, RecordsComeFromTheTuningTreeOrTheDefaults) {
    CPAnimModelInfo* locker = CModelInfo::AddPAnimModel(20, "locker_a");
    CPAnimModelInfo* crate = CModelInfo::AddPAnimModel(21, "crate_b");
    CPAnimModelInfo* cone = CModelInfo::AddPAnimModel(22, "px_cone");
    CPAnimModelInfo* bin = CModelInfo::AddPAnimModel(23, "wastebin");
    ASSERT_TRUE(locker && crate && cone && bin);

    ASSERT_NE(locker->GetPropButes(), nullptr);
    ASSERT_NE(locker->GetPropExtraButes(), nullptr);
    EXPECT_TRUE(locker->IsDoor());
    EXPECT_FALSE(locker->IsGate());
    EXPECT_FALSE(locker->IsProxyProp());
    ASSERT_NE(locker->GetPickupList(), nullptr);
    EXPECT_STREQ(locker->GetPickupList()->m_sModel0.GetString(), "PCHealth");
    // The locker's record pairs Sparks with event 2 (48 and 56) and Dust with event 5 (60 and 68).
    // The names become their positions in kEffectNames, 7 and 8.
    EXPECT_EQ(locker->m_effects[0].id, 7);
    EXPECT_EQ(locker->m_effects[0].event, 2);
    EXPECT_EQ(locker->m_effects[1].id, 8);
    EXPECT_EQ(locker->m_effects[1].event, 5);
    EXPECT_EQ(locker->m_effects[2].id, 0xFFFF);  // not named
    EXPECT_TRUE(bin->IsDamageable());
    // The wastebin leaf plays a single track, so there is no extra record to find.
    EXPECT_EQ(bin->GetPropExtraButes(), nullptr);

    // No record of its own: "default", or "defaultProxy" for a proxy.
    ASSERT_NE(crate->GetPropButes(), nullptr);
    // 7 is the value at 28 in the def track. That track sets no class and no pickup list, hence
    // the three false kinds and the null list below.
    EXPECT_EQ(crate->GetPropButes()->m_nDamageThreshold, 7);
    EXPECT_FALSE(crate->IsDoor());
    EXPECT_FALSE(crate->IsGate());
    EXPECT_FALSE(crate->IsDamageable());
    EXPECT_EQ(crate->GetPickupList(), nullptr);
    EXPECT_TRUE(cone->IsProxyProp());
    ASSERT_NE(cone->GetPropButes(), nullptr);
    // From defpx: 9 at 28, and the class GATE at 148.
    EXPECT_EQ(cone->GetPropButes()->m_nDamageThreshold, 9);
    EXPECT_TRUE(cone->IsGate());

    // The tuning tree's reload callback finds them again (and once only).
    const int callbacks = GlobalButes::GetCBCount();
    CPAnimModelInfo::InitPropButes();
    EXPECT_EQ(GlobalButes::GetCBCount(), callbacks);
    // Cleared by hand, so that only a callback run in the next line can bring the record back.
    crate->m_pPropButes = nullptr;
    for (auto* e = GlobalButes::g_CBHead; e != nullptr; e = e->m_pNext) e->m_pCallback(e->m_pData);
    EXPECT_NE(crate->GetPropButes(), nullptr);
}

// The two letters must be lower case and come first, but need nothing after them: "px" alone
// counts and no underscore is required.
TEST_F(PropModels, ProxiesAreNamedPxWithAtLeastTwoLetters) {
    const struct {
        const char* name;
        bool proxy;
    } cases[] = {{"px", true}, {"pxLamp", true}, {"p", false}, {"PX_lamp", false}, {"xp_lamp", false}};
    // Each case adds its model at an index of its own, 30 to 34, so no case meets the description
    // left by another.
    int index = 30;
    for (const auto& c : cases) {
        CPAnimModelInfo* mi = CModelInfo::AddPAnimModel(index++, c.name);
        ASSERT_NE(mi, nullptr) << c.name;
        EXPECT_EQ(mi->IsProxyProp(), c.proxy) << c.name;
    }
}

TEST_F(PropModels, DamageThresholdsReadTheExtraRecordForLevelsOneToTen) {
    CPAnimModelInfo* locker = CModelInfo::AddPAnimModel(20, "locker_a");
    CPAnimModelInfo* crate = CModelInfo::AddPAnimModel(21, "crate_b");
    // Level n from 1 to 10 reads the extra record at 24 + 4 * (n - 1): level 5 reads 40, which
    // holds 15, and level 10 reads 60, which holds 20. Levels 0 and 11 lie outside and give the
    // main record's 40. The crate has no extra record, so it answers 7 at every level.
    const struct {
        int state;
        int locker;
        int crate;
    } cases[] = {{0, 40, 7}, {1, 11, 7}, {5, 15, 7}, {10, 20, 7}, {11, 40, 7}};
    for (const auto& c : cases) {
        const auto state = static_cast<DamageState::Type>(c.state);
        EXPECT_EQ(locker->GetDamageThreshold(state), c.locker) << c.state;
        EXPECT_EQ(crate->GetDamageThreshold(state), c.crate) << c.state;
    }
    // Fading by the record's kind: 3 near, 4 never fully, others the middle.
    EXPECT_EQ(locker->GetStartFadingDistance(), 80.0f);
    // Kind 3 is the value at 32 in the locker's record. The bin has 4 there and the crate's
    // default record sets nothing, which gives the three pairs 80/20, 60/0 and 60/30.
    EXPECT_EQ(locker->GetFinishFadingDistance(), 20.0f);
    CPAnimModelInfo* bin = CModelInfo::AddPAnimModel(23, "wastebin");
    EXPECT_EQ(bin->GetStartFadingDistance(), 60.0f);
    EXPECT_EQ(bin->GetFinishFadingDistance(), 0.0f);
    EXPECT_EQ(crate->GetStartFadingDistance(), 60.0f);
    EXPECT_EQ(crate->GetFinishFadingDistance(), 30.0f);
}

TEST_F(PropModels, PlacedPropsTakeTheirClassAndDrawReachFromTheRecord) {
    CModelInfo::AddPAnimModel(20, "locker_a");
    CModelInfo::AddPAnimModel(21, "crate_b");
    // The class is the hash of the name at 148, and 0 where the record has none, as with the
    // crate's default record.
    const struct {
        int model;
        unsigned classHash;
        float reach;
    } cases[] = {{20, HashUCstring("DOOR"), 80.0f}, {21, 0u, 60.0f}};
    for (const auto& c : cases) {
        CPropAnim prop;
        prop.m_nModelIndex = static_cast<int16_t>(c.model);
        prop.SetPosition(CVector(10.0f, -5.0f, 0.0f));
        EXPECT_EQ(prop.GetClassHashName(), c.classHash) << c.model;
        // The streaming rectangle reaches the start-fading distance each way.
        const CRect r = GetLodRect(&prop);
        // For the locker the rectangle runs from 10 - 80 = -70 to 90 in x and from -85 to 75 in y;
        // for the crate from -50 to 70 and from -65 to 55.
        EXPECT_FLOAT_EQ(r.left, 10.0f - c.reach) << c.model;
        EXPECT_FLOAT_EQ(r.right, 10.0f + c.reach) << c.model;
        EXPECT_FLOAT_EQ(r.bottom, -5.0f - c.reach) << c.model;
        EXPECT_FLOAT_EQ(r.top, -5.0f + c.reach) << c.model;
    }
}

TEST_F(PropModels, PropsFadeByTheirRecordsDistances) {
    CModelInfo::AddPAnimModel(20, "locker_a");  // starts at 80 over 20
    CModelInfo::AddPAnimModel(23, "wastebin");  // starts at 60 with no span
    // Alpha falls from 255 to 0 over the span that ends at the start distance. The locker at 70
    // has (80 - 70) / 20 = 0.5 of 255 left, cut to 127, and at 50 it is still nearer than 60, so
    // full. The bin's span is 0, which makes a plain step at 60 instead of a slope.
    const struct {
        int model;
        float distance;
        int alpha;
    } cases[] = {{20, 50.0f, 255}, {20, 70.0f, 127}, {20, 80.0f, 0}, {23, 59.0f, 255}, {23, 61.0f, 0}, {23, 500.0f, 0}};
    for (const auto& c : cases) {
        CPropAnim prop;
        prop.m_nModelIndex = static_cast<int16_t>(c.model);
        EXPECT_EQ(CVisibilityPlugins::FadingAlpha(&prop, c.distance), c.alpha) << c.model << " " << c.distance;
    }
}

TEST_F(PropModels, DamageAnimationsAreFoundByNameInTheAnimationModel) {
    // The animation model must be registered before the prop is added, because AddPAnimModel looks
    // it up under models/wprops/ plus the prop's name. Upper and lower case give the same hash.
    ASSERT_NE(animtest::RegisterModel("MODELS/WPROPS/LOCKER_A"), nullptr);
    CPAnimModelInfo* locker = CModelInfo::AddPAnimModel(20, "locker_a");
    ASSERT_NE(locker->m_pAnimModel, nullptr);
    EXPECT_EQ(locker->m_pAnimModel->m_nNameKey, HashUCstring("models/wprops/locker_a"));
    // Each entry's hash is that of the directory and the state's name joined by a slash, except
    // for the last state. The position in this array is the index the prop should remember.
    AM_Animation anims[3];
    anims[0].m_nNameHash = HashUCstring("lockerdo/IDLE");
    anims[1].m_nNameHash = HashUCstring("lockerdo/DAMAGE03");
    anims[2].m_nNameHash = HashUCstring("lockerdoDAMAGE_MAX");  // no slash before the last
    AM_Hierarchy hierarchy;
    hierarchy.m_pAnimations = anims;
    hierarchy.m_numAnimations = 3;
    // Lent to the model only while SetAnimDirectory runs, since the hierarchy is a local of this
    // test. The lookups further down still work after it is taken away, because the indices were
    // stored during that call.
    locker->m_pAnimModel->m_pHierarchy = &hierarchy;
    locker->SetAnimDirectory("lockerdoors");  // kept to 8 characters
    locker->m_pAnimModel->m_pHierarchy = nullptr;
    EXPECT_STREQ(locker->m_animDirectory, "lockerdo");
    EXPECT_EQ(locker->GetAnimationIndex(DamageState::IDLE), 0);
    EXPECT_EQ(locker->GetAnimationIndex(static_cast<DamageState::Type>(3)), 1);
    EXPECT_EQ(locker->GetAnimationIndex(DamageState::DAMAGE_MAX), 2);
    // 255 stands for "no animation", both for a state whose name is not in the hierarchy and for a
    // state number out of range.
    EXPECT_EQ(locker->GetAnimationIndex(DamageState::DAMAGE01), 255);  // missing
    EXPECT_EQ(locker->GetAnimationIndex(static_cast<DamageState::Type>(12)), 255);
}

TEST_F(PropModels, PickupsAreChosenByWeight) {
    // The lists name their pickups by model name, so both models must exist under those names; the
    // indices 401 and 400 tell below which one was chosen.
    CModelInfo::AddSimpleModel(401, "PCHealth");
    CModelInfo::AddSimpleModel(400, "ticket");
    CPAnimModelInfo* locker = CModelInfo::AddPAnimModel(20, "locker_a");
    // (1, 0): always the first.
    const int generated = standins::GeneratedPickups();
    for (int i = 0; i < 5; ++i) CPAnimModelInfo::GeneratePickups(locker->GetPickupList(), CVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(standins::GeneratedPickups(), generated + 5);
    CPAnimModelInfo::GeneratePickups(locker->GetPickupList(), CVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(standins::GeneratedPickups(), generated + 6);
    EXPECT_EQ(standins::LastGeneratedPickupModel(), 401);
    EXPECT_EQ(standins::LastGeneratedPickupPosition().z, 3.0f);

    // All weights 0: a pickup only for a draw of exactly 0.
    locker->OverridePickupList("Nothing");
    ASSERT_NE(locker->GetPickupList(), nullptr);
    // A fixed state makes the draw repeatable. It is not 0, so with both weights at 0 neither
    // entry is reached and the count stays at + 6.
    g_EffectRandomNumberGenerator.m_state = 12345;
    CPAnimModelInfo::GeneratePickups(locker->GetPickupList(), CVector());
    EXPECT_EQ(standins::GeneratedPickups(), generated + 6);
    // The state whose next value has no mantissa bits: inverse of the
    // multiplier modulo 2^32 by Newton's steps.
    uint32_t inverse = 1664525u;
    // Works in wrapping 32-bit arithmetic. An odd number is its own inverse modulo 8, so the start
    // is right in 3 bits and each step doubles that: 6, 12, 24, 48. Four steps already cover 32
    // bits and five leave room to spare.
    for (int i = 0; i < 5; ++i) inverse *= 2u - 1664525u * inverse;
    // The generator steps to state * 1664525 + 1013904223. Solving that for 0 gives this state, so
    // the next value is 0 and so is the draw.
    g_EffectRandomNumberGenerator.m_state = (0u - 1013904223u) * inverse;
    CPAnimModelInfo::GeneratePickups(locker->GetPickupList(), CVector());
    EXPECT_EQ(standins::GeneratedPickups(), generated + 7);
    // A draw of 0 takes the first entry, which in the Nothing list is the ticket.
    EXPECT_EQ(standins::LastGeneratedPickupModel(), 400);
    EXPECT_EQ(standins::LastGeneratedPickupPosition().z, 0.0f);

    // An unknown list leaves the prop without one until Reset.
    locker->OverridePickupList("NoSuchList");
    EXPECT_EQ(locker->GetPickupList(), nullptr);
    // Reset drops the override and goes back to the list named in the locker's own record, Loot.
    CModelInfo::Reset();
    ASSERT_NE(locker->GetPickupList(), nullptr);
    EXPECT_STREQ(locker->GetPickupList()->m_sModel0.GetString(), "PCHealth");
}

// px_lamp has no leaf of its own and so takes defaultProxy, which puts Sparks on the socket "lid".
TEST_F(PropModels, ProxySocketsSitOnTheirJoint) {
    ASSERT_NE(animtest::RegisterModel("MODELS/WPROPS/PX_LAMP"), nullptr);
    CPAnimModelInfo* lamp = CModelInfo::AddPAnimModel(24, "px_lamp");
    ASSERT_NE(lamp->m_pAnimModel, nullptr);
    AM_SocketOffSet sockets[2];
    sockets[0].m_hash = HashUCstring("lid");
    // Joint 1 is the one that can be answered without an instance; its fixed position, 0.200861
    // up, is added to the socket's offset. Joint 2 in the next socket is refused.
    sockets[0].m_joint = 1;
    sockets[0].m_offset = CVector(1.0f, 0.0f, 0.0f);
    sockets[0].m_rotation = CQuaternion(0.0f, 0.0f, 0.70710678f, 0.70710678f);  // a quarter turn about z
    sockets[1].m_hash = HashUCstring("broken");
    sockets[1].m_joint = 2;
    lamp->m_pAnimModel->m_pSockets = sockets;
    lamp->m_pAnimModel->m_numSockets = 2;

    // The matrix goes in as the prop's placement and comes out as the socket's: the offset gives x
    // = 0 + 1, the joint gives z = 10 + 0.200861.
    CMatrix m;
    m.SetTranslate(CVector(0.0f, 0.0f, 10.0f));
    EXPECT_TRUE(lamp->GetProxySocketMat(HashUCstring("lid"), &m));
    EXPECT_NEAR(m.GetPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(m.GetPosition().z, 10.200861f, 1e-5f);
    // Only the size is compared, so the check holds whichever way round the quarter turn goes.
    EXPECT_NEAR(std::fabs(m.GetRight().y), 1.0f, 1e-5f);  // turned a quarter
    // Kept to show that a refused joint and an unknown name leave the caller's matrix as it was.
    const CMatrix before = m;
    EXPECT_FALSE(lamp->GetProxySocketMat(HashUCstring("broken"), &m));
    EXPECT_FALSE(lamp->GetProxySocketMat(HashUCstring("missing"), &m));
    EXPECT_EQ(m.GetPosition().z, before.GetPosition().z);

    // A proxy prop without an instance answers its sockets from the model;
    // the effects placed there take the socket's matrix.
    CPropAnim prop;
    prop.m_nModelIndex = 24;
    prop.SetPosition(CVector(5.0f, 0.0f, 0.0f));
    CMatrix socket;
    ASSERT_TRUE(G_GetSocketMat(&prop, HashUCstring("lid"), &socket, false));
    // The prop's 5 plus the socket's offset of 1.
    EXPECT_NEAR(socket.GetPosition().x, 6.0f, 1e-5f);
    trace::Clear();
    const int created = EffectManager::GetEffectsStarted();
    // defpx sets no event number for Sparks, so it fires on event 0. The position passed in is not
    // used, because the socket is found: the effect lands at (6, 0, 0.200861).
    lamp->PlayEffects(&prop, 0, CVector());
    EXPECT_EQ(Matching(trace::Take(), "Effect"),
              (std::vector<std::string>{"EffectManager::CreateEffect", "EffectProxySetLocation::SetMatrix",
                                        "EffectProxy::KillInTime"}));
    ExpectEffect(created, 7, CVector(6.0f, 0.0f, 0.200861f));
    // The socket array is a local of this test, so the model must let go of it before the test
    // returns.
    lamp->m_pAnimModel->m_pSockets = nullptr;
    lamp->m_pAnimModel->m_numSockets = 0;
}

// The position passed in and the prop's own differ in each coordinate, so the place of the new
// effect shows which of the two was used.
TEST_F(PropModels, EffectsFireOnTheirEventAtThePositionOrTheProp) {
    CPAnimModelInfo* locker = CModelInfo::AddPAnimModel(20, "locker_a");
    CPropAnim prop;
    prop.m_nModelIndex = 20;
    prop.SetPosition(CVector(1.0f, 2.0f, 3.0f));
    // Event 2 (no lid socket: not a proxy and no instance) at the position.
    int created = EffectManager::GetEffectsStarted();
    locker->PlayEffects(&prop, 2, CVector(7.0f, 8.0f, 9.0f));
    // Take also empties the trace, so each check sees just the calls made since the one before.
    // The empty list expected at the end relies on this.
    EXPECT_EQ(Matching(trace::Take(), "Effect"), kPlacedAt);
    ExpectEffect(created, 7, CVector(7.0f, 8.0f, 9.0f));
    // Any other event at the prop's own position.
    created = EffectManager::GetEffectsStarted();
    locker->PlayEffects(&prop, 5, CVector(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(Matching(trace::Take(), "Effect"), kPlacedAt);
    ExpectEffect(created, 8, CVector(1.0f, 2.0f, 3.0f));
    created = EffectManager::GetEffectsStarted();
    // Event 4 belongs to neither Sparks (2) nor Dust (5), so nothing may start, and the unnamed
    // third entry must not fire either.
    locker->PlayEffects(&prop, 4, CVector());
    EXPECT_TRUE(Matching(trace::Take(), "Effect").empty());
    EXPECT_EQ(EffectManager::GetEffectsStarted(), created);
}

TEST_F(PropModels, TreeFilesNameTheirSlotAndTheLoadedTreeGivesTheNode) {
    // The slot's name is what stands between the last slash and the extension. Either kind of
    // slash will do, case does not matter and the extension may be missing, but a path with no
    // folder is refused.
    EXPECT_EQ(CPAnimModelInfo::FindActionTreeStreamIndex(nullptr, nullptr), -1);
    EXPECT_EQ(CPAnimModelInfo::FindActionTreeStreamIndex("LockerTree.act", nullptr), -1);  // no folder
    EXPECT_EQ(CPAnimModelInfo::FindActionTreeStreamIndex("Act\\Props\\LockerTree.act", nullptr), m_lockerSlot);
    EXPECT_EQ(CPAnimModelInfo::FindActionTreeStreamIndex("/Act/Props/LOCKERTREE", nullptr), m_lockerSlot);
    EXPECT_EQ(CPAnimModelInfo::FindActionTreeStreamIndex("Act/Props/Unknown.act", nullptr), -1);

    CPAnimModelInfo* locker = CModelInfo::AddPAnimModel(20, "locker_a");
    CPAnimModelInfo* bin = CModelInfo::AddPAnimModel(23, "wastebin");
    CPAnimModelInfo* crate = CModelInfo::AddPAnimModel(21, "crate_b");
    // Runs once the props exist, turning the tree file named in each record into a slot number.
    CModelInfo::SetupPropActionTrees();
    EXPECT_EQ(locker->GetActionTreeStreamIndex(), m_lockerSlot);
    EXPECT_EQ(crate->GetActionTreeStreamIndex(), -1);  // its record names no file
    // The bin's record gives a tree path but no file, so no slot can be worked out for it. Setting
    // one by hand makes it a second user of the same tree.
    bin->m_actionTreeSlot = static_cast<int16_t>(m_lockerSlot);

    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(actc::CompileCatText(kLockerTree, &image, &error)) << error;
    ASSERT_NE(ActionNode::LoadFromMemory(static_cast<int>(image.size()), image.data(), nullptr), nullptr);
    // Puts the loaded tree in the slot and then hands a node to the props that use that slot. The
    // tree must be in memory by now, because the nodes are found by path.
    CModelInfo::SetupPropActionTree(m_lockerSlot);
    ActionNode* root = ActionNode::Find("/Global/LockerTree/", nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CStreaming::GetActionTree(m_lockerSlot), root);
    EXPECT_EQ(locker->m_pActionTreeNode, ActionNode::Find("/Global/LockerTree/Idle/", nullptr));  // its own node
    EXPECT_EQ(bin->m_pActionTreeNode, root);  // no node named: the root
    EXPECT_EQ(crate->m_pActionTreeNode, nullptr);

    // Undoes all of it: the props' node pointers, the slot's root and the tree itself, so that
    // nothing is left pointing at removed nodes.
    CModelInfo::RemovePropActionTree(m_lockerSlot);
    EXPECT_EQ(locker->m_pActionTreeNode, nullptr);
    EXPECT_EQ(bin->m_pActionTreeNode, nullptr);
    EXPECT_EQ(CStreaming::GetActionTree(m_lockerSlot), nullptr);
    EXPECT_EQ(ActionNode::Find("/Global/LockerTree/", nullptr), nullptr);
}

TEST_F(PropModels, LoaderSetUpAndKinds) {
    CPAnimModelInfo* prop = CModelInfo::AddPAnimModel(11, "crate_prop");
    // 3 selects a collision model while 7 does not, and a number that selects none clears the
    // earlier choice instead of leaving it.
    prop->SetSecondaryColModel(3);
    EXPECT_NE(prop->GetSecondaryColModel(), nullptr);
    prop->SetSecondaryColModel(7);
    EXPECT_EQ(prop->GetSecondaryColModel(), nullptr);
    // The word "null" and a null pointer both mean no animation group, which reads as -1.
    prop->SetPedAnimFile("null");
    EXPECT_EQ(prop->GetPedAnimGroup(), -1);
    prop->SetPedAnimFile(nullptr);
    EXPECT_EQ(prop->GetPedAnimGroup(), -1);
    EXPECT_EQ(CPAnimModelInfo::GetNumSyncs(), 5);
    EXPECT_EQ(CPAnimModelInfo::GetSyncHashName(0), HashUCstring("FeetSync"));
    // The sync names run from 0 to 4; an index past the end gives 0 rather than reading on.
    EXPECT_EQ(CPAnimModelInfo::GetSyncHashName(5), 0u);
    EXPECT_EQ(CPAnimModelInfo::sJointPositions[1].z, 0.200861f);
    EXPECT_TRUE(CPAnimModelInfo::IsDoor(*CModelInfo::AddPAnimModel(20, "locker_a")));
    // The name alone does not make a door: a simple model has no prop record, so the answer is
    // false although the name matches.
    EXPECT_FALSE(CPAnimModelInfo::IsDoor(*CModelInfo::AddSimpleModel(12, "locker_a")));
}

// The sample disc's locker: a prop description from the level's object
// tables whose model and dictionary the streaming archive holds.
TEST(SampleDiscProp, TheLockerIsAnAnimatedPropWithItsModelInTheArchive) {
    // This test stands outside the fixture and so prepares the stores it needs itself. The
    // streaming archive is added to the level's files before the disc is built from them.
    std::vector<formats::CachedFile> files = formats::BuildSampleLevel();
    const formats::StreamArchive archive = formats::BuildSampleStreamArchive();
    files.push_back({"Stream/World.dir", archive.dir});
    files.push_back({"Stream/world.img", archive.img});
    CacheDisc disc(files);
    // The model, dictionary and streaming tables are emptied before the object tables are read, so
    // what is found at 310 can only come from this disc.
    CModelInfo::Initialise();
    CTxdStore::Initialise();
    InitModelIndices();
    CStreaming::ResetIndex();
    CFileLoader::LoadIDEimage("Config/Ide/world");
    CPAnimModelInfo* locker = CModelInfo::GetPAnimModelInfo(310);
    ASSERT_NE(locker, nullptr);
    EXPECT_TRUE(locker->IsModelName("gym_locker"));
    EXPECT_STREQ(locker->m_animDirectory, "locker");
    EXPECT_TRUE(locker->m_bTargetable);
    EXPECT_FALSE(locker->IsProxyProp());
    EXPECT_EQ(locker->GetPedAnimGroup(), -1);
    // Looks the dictionary up by name without asking for a new slot, so the loader must already
    // have made it.
    EXPECT_EQ(locker->m_txdSlot, CTxdStore::FindTxdSlot("gym_locker", false));

    CClump* clump = CFileLoader::LoadAtomicFile2Return("Models\\gym_locker.dff");
    ASSERT_NE(clump, nullptr);
    // The clump is handed to the description, which then builds instances from it. The test
    // destroys just the instance it asked for.
    locker->SetClump(clump, true);
    auto* instance = static_cast<CClump*>(locker->CreateInstance());
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance->GetFirstAtomic(), nullptr);
    CClump::Destroy(instance);
    // Leaves the model and dictionary tables empty again, so that later tests do not meet the
    // sample level's entries.
    CModelInfo::Initialise();
    CModelInfo::DropIndex();
    CTxdStore::Initialise();
}

}  // namespace
