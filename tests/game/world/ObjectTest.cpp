#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "game/tuning/GameButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/camera/CameraManager.h"
#include "game/render/VisibilityPlugins.h"
#include "game/streaming/Streaming.h"
#include "game/weapons/PropAnim.h"
#include "game/core/ModelIndices.h"
#include "base/Trace.h"
#include "engine/actiontree/GlobalName.h"
#include "game/core/Pools.h"
#include "game/core/ScriptEvents.h"
#include "game/peds/Ped.h"
#include "game/progress/PlayerInfo.h"
#include "game/streaming/ModelInfo.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/world/BikeAttachment.h"
#include "game/anim/CutsceneObject.h"
#include "game/world/Dummy.h"
#include "game/world/PtrNode.h"
#include "game/physics/Object.h"
#include "game/physics/ObjectData.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/Weapon.h"
#include "game/world/World.h"
#include "game/core/GameEffects.h"
#include "support/StageHooks.h"
#include "game/flow/EngineHooks.h"
#include "support/CacheDisc.h"
#include "formats/ObjectData.h"
#include "support/ModelInfoTestSupport.h"
#include "game/streaming/StreamingInfo.h"
#include "support/StreamingRecords.h"
#include "support/WorldTestSupport.h"
#include "support/StandIns.h"

namespace {

// The gap before kPane is taken: the weapon request test uses 2205 and 2206.
constexpr int kBench = 2201, kVase = 2202, kStatue = 2203, kPlain = 2204, kPane = 2207;

class Objects : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        GlobalNameInit();
        // A broken object tells the scripts; a cutscene character's shadow
        // and detail distance go through the stages' services.
        InstallGameHooks();
    }
    static void TearDownTestSuite() {
        stage_hooks::RemoveServices();
        SetScriptEvents(nullptr);
        SetGameEffects(nullptr);
    }
    void SetUp() override {
        // Models first, then the table: a record finds its model by name while the table is read.
        CModelInfo::Initialise();
        AddTestModel(kBench, "parkbench", MODELINFO_SIMPLE);
        AddTestModel(kVase, "vase", MODELINFO_SIMPLE);
        AddTestModel(kStatue, "statue", MODELINFO_SIMPLE);
        AddTestModel(kPlain, "plainrock", MODELINFO_SIMPLE);
        AddTestModel(kPane, "leadpane", MODELINFO_SIMPLE);
        // plainrock has no record here, which makes it the object that takes no damage.
        std::vector<formats::ObjectDataRecord> records(4);
        records[0].model = "parkbench";
        records[0].hitPoints = 100;
        records[0].breakEffect[0] = "Splinters";  // no effects are defined: none
        records[1].model = "vase";
        records[1].hitPoints = 10;
        records[1].bankRadius = 15;
        records[1].loopSound = "AttachToEmitter";
        records[2].model = "statue";
        records[2].hitPoints = CObject::kInvulnerableHitPoints;
        records[3].model = "leadpane";
        records[3].hitPoints = 50;
        records[3].playerWeaponOnly = 1;
        CacheDisc disc({{"Config/Dat/OBJECT.DAT", Bytes(formats::BuildObjectData(records, {}))}});
        CObjectData::Initialise("Config/Dat/OBJECT.DAT");
        // Time stands still unless a test advances it, so two hits on one object count as
        // simultaneous until the clock is moved.
        CTimer::m_snTimeInMillisecondsPauseMode = 5000;
        trace::Enable(true);
        trace::Clear();
    }
    void TearDown() override {
        // Must come before the peds are deleted, because it writes through g_Controller0Ped. It
        // also drops the ped's pointer to ride_.
        SetPlayerMovingTooFast(false);
        for (CEntity* e : made_) {
            // Remove runs for entities that never entered the world as well, since Make and Player
            // do not add them.
            CWorld::Remove(e);
            delete e;
        }
        made_.clear();
        g_Controller0Ped = nullptr;
        CModelInfo::Initialise();
        trace::Enable(false);
        trace::Clear();
    }
    // The object is not in the world yet; a test that needs it in a sector adds it itself. The
    // fixture owns it from here on.
    CObject* Make(int model, const CVector& at = CVector(0, 0, 0)) {
        auto* o = new CObject(model, false);
        o->SetPosition(at);
        made_.push_back(o);
        return o;
    }
    // Also makes the new ped the one on controller 0. A second call replaces that pointer, while
    // the earlier ped stays in made_ until TearDown.
    CPed* Player(const CVector& at) {
        auto* p = new CPed();
        p->SetPosition(at);
        made_.push_back(p);
        g_Controller0Ped = p;
        return p;
    }
    // The player ped of the record rides a vehicle that moved this frame:
    // that is moving too fast.
    void SetPlayerMovingTooFast(bool fast) {
        CPed* player = g_Controller0Ped;
        if (player != nullptr) {
            player->m_nPedType = 13;
            player->m_pMyVehicle = fast ? &ride_ : nullptr;
        }
        CWorld::Player.m_pPed = fast ? player : nullptr;
        CWorld::Player.m_fMoveAmount = fast ? 1.0f : 0.0f;
    }
    // A member of the fixture, so the player's vehicle pointer stays valid for the whole test.
    CAutomobile ride_;
    // Strikes with the given damage and attacker and fixed values for the rest. The result says
    // whether the hit was accepted, not whether points were lost: a weapon-only object accepts the
    // player's punch and keeps its points.
    static bool Hit(CObject* o, float damage, CPed* by = nullptr) {
        return o->PlayHitReaction(damage, 0.0f, by, -1, nullptr, nullptr, nullptr, false, nullptr, false, 0, 0, false,
                                  false, false, 0, 0, COLLISION_TYPE_NONE);
    }
    static bool Traced(const std::vector<std::string>& entries, const std::string& what) {
        return std::find(entries.begin(), entries.end(), what) != entries.end();
    }

    // Entities to remove and delete in TearDown. A test that deletes one earlier must also take it
    // out of here, or it would be deleted twice.
    std::vector<CEntity*> made_;
};

TEST_F(Objects, InitTakesTheRecord) {
    CObject* bench = Make(kBench);
    EXPECT_EQ(bench->m_nObjectKind, OBJECT_KIND_WORLD);
    EXPECT_EQ(bench->GetHitPoints(), 100.0f);
    EXPECT_TRUE(bench->GetFlag(EF_STATIC));
    EXPECT_TRUE(bench->IsDamageable());
    EXPECT_EQ(bench->GetClassHashName(), GlobalName::DAMAGEABLE.GetValue());
    EXPECT_TRUE(Make(kStatue)->m_nObjectFlags & OBJECT_INVULNERABLE);
    CObject* rock = Make(kPlain);
    EXPECT_FALSE(rock->IsDamageable());
    EXPECT_FALSE(Hit(rock, 50.0f));
}

TEST_F(Objects, HitsCloserThan101MsApartCountOnce) {
    CObject* bench = Make(kBench);
    ASSERT_TRUE(Hit(bench, 10.0f));
    // 100 ms after the counted hit is still too soon. The next step brings the clock to 201 ms
    // after that hit and 101 ms after the refused one, so the third hit counts whichever of the
    // two the gap is measured from.
    CTimer::m_snTimeInMillisecondsPauseMode += 100;
    EXPECT_FALSE(Hit(bench, 10.0f));
    EXPECT_EQ(bench->GetHitPoints(), 90.0f);
    CTimer::m_snTimeInMillisecondsPauseMode += 101;
    EXPECT_TRUE(Hit(bench, 10.0f));
    EXPECT_EQ(bench->GetHitPoints(), 80.0f);
}

TEST_F(Objects, DamageBreaksAtZeroOrBelowAndNeverBreaksTheInvulnerable) {
    struct Case {
        int model;
        float damage;
        bool accepted;
        bool broken;
        float left;
    };
    // Points are kept whole, so 100 - 99.5 = 0.5 becomes 0 and breaks the bench, while 100 - 99 =
    // 1 leaves it standing. Damage of 250 ends at 0 and not at -150. Zero and negative damage are
    // refused, so a hit cannot add points.
    const Case cases[] = {
        {kBench, 99.0f, true, false, 1.0f},
        {kBench, 100.0f, true, true, 0.0f},  // exactly 0 left
        {kBench, 99.5f, true, true, 0.0f},   // 0.5 left, truncated to 0
        {kBench, 250.0f, true, true, 0.0f},
        {kBench, 1e9f, true, true, 0.0f},  // far beyond 16 bits
        {kBench, 0.0f, false, false, 100.0f},
        {kBench, -5.0f, false, false, 100.0f},
        {kStatue, 1e6f, false, false, 30000.0f},
    };
    for (const Case& c : cases) {
        // A new object for each case, because the clock does not move and a second hit on the same
        // one would be refused.
        CObject* o = Make(c.model);
        SCOPED_TRACE(c.damage);
        EXPECT_EQ(Hit(o, c.damage), c.accepted);
        EXPECT_EQ(o->IsDestroyed(), c.broken);
        EXPECT_EQ(o->GetHitPoints(), c.left);
    }
}

// An object only the player's weapons damage: his fists leave it whole, any
// weapon in his hand takes its points; anyone else damages it as usual.
TEST_F(Objects, OnlyAWeaponInThePlayersHandDamagesAWeaponOnlyObject) {
    const int savedFirst = MI_FIRSTWEAPON, savedLast = MI_LASTWEAPON;
    // The weapon range is global, so it gets known limits here and its old ones back at the end.
    MI_FIRSTWEAPON = 300;
    MI_LASTWEAPON = 340;
    CPed* player = Player(CVector(0, 0, 0));
    auto* other = new CPed();
    made_.push_back(other);
    struct Case {
        const char* what;
        CPed* by;
        int held;
        float left;
    };
    // Both ends of the range 300 to 340 count as weapons; 341 lies just past it and is treated
    // like bare hands. A pane starts with 50 points, so a hit of 10 that counts leaves 40.
    const Case cases[] = {
        {"the player's fists", player, -1, 50.0f},
        {"the player's first weapon", player, 300, 40.0f},
        {"the player's last weapon", player, 340, 40.0f},
        {"an item past the weapons", player, 341, 50.0f},
        {"another ped's fists", other, -1, 40.0f},
        {"no one", nullptr, -1, 40.0f},
    };
    for (const Case& c : cases) {
        CObject* pane = Make(kPane);
        if (c.by != nullptr) c.by->m_pWeapon->SetModelIndex(c.held);
        CTimer::m_snTimeInMillisecondsPauseMode += 200;
        EXPECT_TRUE(Hit(pane, 10.0f, c.by)) << c.what;
        EXPECT_EQ(pane->GetHitPoints(), c.left) << c.what;
    }
    player->m_pWeapon->SetModelIndex(-1);
    MI_FIRSTWEAPON = savedFirst;
    MI_LASTWEAPON = savedLast;
}

TEST_F(Objects, BreakingLeavesADestroyedObjectAndTellsTheScripts) {
    CPed* player = Player(CVector(3, 0, 0));
    standins::SetUniqueId(*player, 77);
    CObject* vase = Make(kVase);
    // The vase is set moving first, so the checks below can see breaking undo it: static again,
    // off the moving list, speed zero.
    vase->SetIsStatic(false);
    vase->m_vecMoveSpeed = CVector(1, 2, 3);
    vase->AddToMovingList();
    trace::Clear();
    ASSERT_TRUE(Hit(vase, 20.0f, player));
    const std::vector<std::string> got = trace::Take();
    EXPECT_TRUE(Traced(got, "CStimulusBuffer::AddStimulus(2)"));
    EXPECT_TRUE(Traced(got, "EmitterQueue::ToggleObjectEmitter(true)"));
    EXPECT_TRUE(Traced(got, "EventTriggers::TriggerOnObjectBroken"));
    EXPECT_TRUE(vase->IsDestroyed());
    EXPECT_TRUE(vase->GetFlag(EF_STATIC));
    EXPECT_TRUE(vase->GetFlag(10));
    EXPECT_EQ(vase->m_pMovingListNode, nullptr);
    EXPECT_EQ(vase->m_vecMoveSpeed.MagnitudeSqr(), 0.0f);
    EXPECT_EQ(vase->m_nBrokenBy, 77u);
    // A broken object takes no more hits.
    CTimer::m_snTimeInMillisecondsPauseMode += 1000;
    EXPECT_FALSE(Hit(vase, 20.0f, player));

    CObject* bench = Make(kBench);
    trace::Clear();
    // Break(true) breaks an undamaged bench without telling the scripts. Further down,
    // Break(false) leaves the statue whole, so a direct call does not bypass invulnerability
    // either.
    bench->Break(true);
    EXPECT_TRUE(bench->IsDestroyed());
    EXPECT_FALSE(Traced(trace::Take(), "EventTriggers::TriggerOnObjectBroken"));
    CObject* statue = Make(kStatue);
    statue->Break(false);
    EXPECT_FALSE(statue->IsDestroyed());
}

TEST_F(Objects, SoundBankLoadsInsideTheRadiusAndUnloadsBeyondTwiceItPlusAMargin) {
    struct Case {
        int radius;
        float unloadBeyond;  // squared distance
    };
    // The limits are squared distances. Radius 15 gives 2 * 225 + 25 = 475 and radius 16 gives 2 *
    // 256 + 100 = 612, so the margin is larger for the greater radius.
    const Case cases[] = {{15, 475.0f}, {16, 612.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        CObjectData* data = CObjectData::GetObjectData(kVase);
        ASSERT_NE(data, nullptr);
        // Objects of one model share this record, so writing to it sets up the vase made below.
        // The next SetUp reads the table again and undoes the change.
        data->m_soundBank = 3;
        data->m_bankRadiusSquared = c.radius * c.radius;
        CObject* vase = Make(kVase);
        CPed* player = Player(CVector(0, 0, 0));
        const float r2 = static_cast<float>(c.radius * c.radius);
        // Positions are 0.01 to either side of a limit: with radius 15 the bank is not loaded at
        // 15.01 but is at 14.99.
        player->SetPosition(CVector(std::sqrt(r2) + 0.01f, 0, 0));
        vase->CheckSoundBank();
        EXPECT_FALSE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK) << "not inside the radius";
        player->SetPosition(CVector(std::sqrt(r2) - 0.01f, 0, 0));
        vase->CheckSoundBank();
        EXPECT_TRUE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK);
        // Between the two limits a held bank stays held, which keeps a player who wanders around
        // the radius from loading and unloading it again and again.
        player->SetPosition(CVector(std::sqrt(c.unloadBeyond) - 0.01f, 0, 0));
        vase->CheckSoundBank();
        EXPECT_TRUE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK);
        // Moving too fast doubles the distance.
        player->SetPosition(CVector(std::sqrt(c.unloadBeyond) + 0.01f, 0, 0));
        // With radius 15 the player stands at about 21.80, just past the square root of 475. There
        // a fast player keeps the bank, and slowing down on the same spot unloads it.
        SetPlayerMovingTooFast(true);
        vase->CheckSoundBank();
        EXPECT_TRUE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK);
        SetPlayerMovingTooFast(false);
        trace::Clear();
        vase->CheckSoundBank();
        EXPECT_FALSE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK);
        EXPECT_TRUE(Traced(trace::Take(), "cSfxBankManager::UnLoadManualBank(3)"));
    }
}

TEST_F(Objects, AFastPlayerLoadsTheBankOnlyWhenHeadingForTheObject) {
    CObjectData* data = CObjectData::GetObjectData(kVase);
    data->m_soundBank = 3;
    // Radius 10 with the vase 10 away. The fast player's reach is 20, so distance allows loading
    // in both halves and the direction of travel decides.
    data->m_bankRadiusSquared = 100;
    CObject* vase = Make(kVase, CVector(10, 0, 0));
    CPed* player = Player(CVector(0, 0, 0));
    SetPlayerMovingTooFast(true);
    player->m_vecMoveSpeed = CVector(0, 1, 0);  // across: never
    vase->CheckSoundBank();
    EXPECT_FALSE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK);
    player->m_vecMoveSpeed = CVector(2, 0, 0);  // straight at it: within 2R
    vase->CheckSoundBank();
    EXPECT_TRUE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK);
    // Deleted while it still holds the bank. The erase compares pointer values and does not touch
    // the object; without it TearDown would delete the vase again.
    delete vase;
    made_.erase(std::find(made_.begin(), made_.end(), vase));
    // The bank goes with the object.
}

TEST_F(Objects, PointerValidityFollowsThePoolAndTheWorld) {
    CObject* bench = Make(kBench);
    // Coming from the pool is enough for this check. The next one also wants the object in the
    // world, and Make does not put it there.
    EXPECT_TRUE(CObject::IsObjectPointerValid_NotInWorld(bench));
    EXPECT_FALSE(CObject::IsObjectPointerValid(bench));
    EXPECT_FALSE(CObject::IsObjectPointerValid_NotInWorld(nullptr));
    // An object on the stack did not come from the pool, so its address is refused although the
    // object itself is alive.
    CObject stack;
    EXPECT_FALSE(CObject::IsObjectPointerValid_NotInWorld(&stack));
}

TEST_F(Objects, DummiesBeyondTheEdgeTakeTheEdgeSectorsAndLeaveOnRemove) {
    auto* dummy = new CDummyObject();
    // Far outside the map both ways: x is clamped to the last column and y to row 0.
    dummy->SetPosition(CVector(5000.0f, -5000.0f, 0.0f));
    EXPECT_TRUE(CDummy::IsDummyPointerValid_NotInWorld(dummy));
    EXPECT_FALSE(CDummy::IsDummyPointerValid(dummy));
    dummy->Add();
    ASSERT_TRUE(CDummy::IsDummyPointerValid(dummy));
    // The dummy's entry list remembers the sector it was filed in, and list 4 of that sector holds
    // the dummy in turn. After Remove that list must be empty again.
    EXPECT_EQ(dummy->m_entryInfoList.m_pFirst->m_pSector, CWorld::GetSector(CWorld::kSectorsX - 1, 0));
    EXPECT_FALSE(CWorld::GetSector(CWorld::kSectorsX - 1, 0)->m_lists[4].IsEmpty());
    dummy->Remove();
    EXPECT_FALSE(CDummy::IsDummyPointerValid(dummy));
    EXPECT_TRUE(CWorld::GetSector(CWorld::kSectorsX - 1, 0)->m_lists[4].IsEmpty());
    delete dummy;
}

TEST_F(Objects, ObjectAndDummyHandOverModelAreaAndPlacementId) {
    auto* dummy = new CDummyObject();
    dummy->SetModelIndexNoCreate(kBench);
    dummy->SetPosition(CVector(4, 5, 6));
    dummy->m_nAreaCode = 9;
    dummy->m_nPlacementId = 1234;
    auto* object = new CObject(dummy);
    made_.push_back(object);
    EXPECT_EQ(object->m_nModelIndex, kBench);
    EXPECT_EQ(object->m_nAreaCode, 9);
    EXPECT_EQ(object->m_nPlacementId, 1234u);
    EXPECT_EQ(object->GetPosition().y, 5.0f);
    EXPECT_EQ(object->m_placementMatrix.pos.z, 6.0f);
    // The object has taken over what it needs, so the first dummy can go. The way back then reads
    // the area and id from the object alone.
    delete dummy;
    auto* back = new CDummyObject(object);
    EXPECT_EQ(back->m_nPlacementId, 1234u);
    EXPECT_EQ(back->m_nAreaCode, 9);
    delete back;
}

}  // namespace

namespace {

// How often the entity is on the object list of the sector at (x, y).
int OnObjectList(CEntity* e, float x, float y) {
    const uint32_t key = CPtrNode::KeyOf(e);
    // World zero maps to sector 18 on both axes. Nothing is clamped here, unlike when a dummy is
    // added, so pass points inside the map.
    CSector* s = CWorld::GetSector(static_cast<int>(x / CWorld::kSectorSize + 18),
                                   static_cast<int>(y / CWorld::kSectorSize + 18));
    int count = 0;
    // Counts to the end of the list instead of stopping at the first match, because being filed
    // twice must show up too.
    for (CPtrNode* n = s->m_lists[1].GetFirst(); n != nullptr; n = n->GetNextPtr()) {
        if (n->GetKey() == key) ++count;
    }
    return count;
}

TEST_F(Objects, CutsceneObjectsFollowTheirFrameOrAreRefiledEachFrame) {
    // Not handed to made_: the actor is deleted at the end of the test, while the local frame it
    // points to still exists.
    auto* actor = new CCutsceneObject();
    EXPECT_EQ(actor->m_nObjectKind, OBJECT_KIND_CUTSCENE);
    EXPECT_FALSE(actor->CanBeDeleted());
    EXPECT_FALSE(actor->GetFlag(EF_USES_COLLISION));
    EXPECT_EQ(actor->GetStatus(), 2);
    EXPECT_EQ(actor->m_pAnimInstance, &actor->m_animObject);
    const uint32_t bounds = AM_RenObj::kKeepVisSphere | AM_RenObj::kEnlargeVisSphere;
    EXPECT_EQ(actor->m_animObject.m_nFlags & bounds, bounds) << "its bounds follow the figure";
    actor->SetPosition(CVector(10, 10, 0));
    CWorld::Add(actor);
    ASSERT_EQ(OnObjectList(actor, 10, 10), 1);
    // Without a frame it leaves the world and enters it again: once listed.
    actor->ProcessControl();
    EXPECT_EQ(OnObjectList(actor, 10, 10), 1);

    CFrame frame;
    frame.GetLocal().pos = CVector(210, 10, 0);
    frame.UpdateElements();
    // With a frame attached the position follows the frame but the sector lists do not: at x = 210
    // the actor is still filed under 10.
    actor->m_pAttachedFrame = &frame;
    actor->ProcessControl();
    EXPECT_EQ(actor->GetPosition().x, 210.0f);
    EXPECT_EQ(OnObjectList(actor, 10, 10), 1);  // never re-filed while it follows
    EXPECT_EQ(OnObjectList(actor, 210, 10), 0);
    // Brings the position back in line with the sector the actor is still filed in before it is
    // removed.
    actor->SetPosition(CVector(10, 10, 0));
    CWorld::Remove(actor);
    delete actor;
}

TEST_F(Objects, BikeAttachmentsDetachFromTheBikeBeforeTheyGo) {
    auto* basket = new CBikeAttachment();
    EXPECT_EQ(basket->m_pAnimInstance, &basket->m_animObject);
    basket->Initialise(-1);
    EXPECT_EQ(basket->m_nModelIndex, -1);
    AM_RenObj bike;
    AM_Attachment handle;
    basket->m_pBikeAnimObject = &bike;
    basket->m_pAttachment = &handle;
    trace::Clear();
    // Detach must clear its pointer, or the second call would remove the same attachment again.
    // The whole trace is compared below, so two calls have to give exactly one removal.
    basket->Detach();
    EXPECT_EQ(basket->m_pAttachment, nullptr);
    basket->Detach();  // once only
    EXPECT_EQ(trace::Take(), std::vector<std::string>{"RV_AnimationManager::RemoveAttachment"});
    delete basket;
}

TEST_F(Objects, TheDodgeballIsDampedBySpeedAndStopsBelowTheRestSpeed) {
    DodgeballPhysicsButes butes;
    butes.Reset();  // rest 0.0015, slow 0.05, air 0.99, slow damping 0.985
    DodgeballPhysicsButes* saved = DodgeballPhysicsButes::s_pDodgeballPhysicsButes;
    // The tuning is reached through a static pointer, which has to be put back before butes goes
    // out of scope.
    DodgeballPhysicsButes::s_pDodgeballPhysicsButes = &butes;
    const float step = CTimer::ms_fTimeStep;
    // With a time step of 1 the damping factors apply as they stand, which gives the plain
    // products expected below.
    CTimer::ms_fTimeStep = 1.0f;
    struct Case {
        float speed;
        float factor;
    };
    // 0.05 is exactly the slow limit and still gets 0.99; 0.04 is below it and gets 0.985; 0.001
    // is below the rest speed and stops. The spin starts at 0.5 in each case and takes the same
    // factor, for example 0.5 * 0.985 = 0.4925, so the move speed alone picks the factor.
    const Case cases[] = {{0.2f, 0.99f}, {0.05f, 0.99f}, {0.04f, 0.985f}, {0.001f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        CObject* ball = Make(kPlain);
        ball->m_nObjectType = CObject::kTypeDodgeball;
        ball->SetFlag(CPhysical::kEfRestSuspend, true);  // no rest test
        ball->m_fAirResistance = 1.0f;                    // no air resistance
        ball->m_vecMoveSpeed = CVector(c.speed, 0.0f, 0.0f);
        ball->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.5f);
        ball->ProcessControl();
        EXPECT_FLOAT_EQ(ball->m_vecMoveSpeed.x, c.speed * c.factor);
        EXPECT_FLOAT_EQ(ball->m_vecTurnSpeed.z, 0.5f * c.factor);
    }
    // Any other object keeps its speed; a ball held until hit does nothing.
    CObject* rock = Make(kPlain);
    rock->SetFlag(CPhysical::kEfRestSuspend, true);
    rock->m_fAirResistance = 1.0f;
    rock->m_vecMoveSpeed = CVector(0.04f, 0.0f, 0.0f);
    rock->ProcessControl();
    EXPECT_FLOAT_EQ(rock->m_vecMoveSpeed.x, 0.04f);
    CObject* held = Make(kPlain);
    held->m_nObjectType = CObject::kTypeDodgeball;
    // Static is what marks the ball as held. Without it the speed of 0.04 would be damped to 0.04
    // * 0.985 = 0.0394.
    held->SetIsStatic(true);
    held->m_vecMoveSpeed = CVector(0.04f, 0.0f, 0.0f);
    held->ProcessControl();
    EXPECT_FLOAT_EQ(held->m_vecMoveSpeed.x, 0.04f);
    CTimer::ms_fTimeStep = step;
    DodgeballPhysicsButes::s_pDodgeballPhysicsButes = saved;
}

TEST_F(Objects, TheDodgeballMovesByItsSpeedsWithoutASweep) {
    const float step = CTimer::ms_fTimeStep;
    CTimer::ms_fTimeStep = 1.0f;
    CObject* ball = Make(kPlain, CVector(10, 10, 1));
    ball->m_nObjectType = CObject::kTypeDodgeball;
    ball->SetIsStatic(false);
    ball->m_nPhysicsFlagsA &= static_cast<uint8_t>(~CPhysical::kPfaGravity);  // over no ground here
    CWorld::Add(ball);
    // A wall in its path is not swept against: the match handles contacts.
    CObject* wall = Make(kBench, CVector(10.5f, 10, 1));
    CWorld::Add(wall);
    // With a step of 1 the ball moves by (3, 4), a distance of 5.
    ball->m_vecMoveSpeed = CVector(3.0f, 4.0f, 0.0f);
    ball->ProcessShift(false);
    EXPECT_FLOAT_EQ(ball->GetPosition().x, 13.0f);
    EXPECT_FLOAT_EQ(ball->GetPosition().y, 14.0f);
    EXPECT_FLOAT_EQ(ball->m_fDistanceMoved, 5.0f);
    EXPECT_TRUE(ball->GetFlag(CPhysical::kEfShifted));
    // Held until hit: it stays, and has moved nothing.
    ball->SetIsStatic(true);
    // The distance must be set to 0 on this call too, or the 5 of the last step would still be
    // read.
    ball->ProcessShift(false);
    EXPECT_FLOAT_EQ(ball->GetPosition().x, 13.0f);
    EXPECT_EQ(ball->m_fDistanceMoved, 0.0f);
    CTimer::ms_fTimeStep = step;
}

uint8_t Status(int index) { return CStreaming::GetStreamingInfo(index)->m_status; }

// Puts a streaming record back to not loaded, so that a later status shows a new request and not
// the old one. It leaves its list before the status changes, and the check is needed because it
// may not be in one.
void Forget(int index) {
    CStreamingInfo* info = CStreaming::GetStreamingInfo(index);
    if (info->InList()) info->RemoveFromList();
    info->m_status = STREAMSTATE_NOTLOADED;
    info->m_flags = 0;
}

TEST_F(Objects, AWeaponModelIsRequestedForANearPlayer) {
    constexpr int kWeapon = 2205, kFurther = 2206;
    StartStreamingRecords(3000);
    CObjectData* data = CObjectData::GetObjectData(kBench);
    data->m_weaponModel = kWeapon;
    ObjectButes weaponButes;
    weaponButes.Reset();
    // A chain of two: the bench's record names the weapon, 2205, and the weapon's own butes name a
    // further model, 2206.
    weaponButes.m_nWeaponModel = kFurther;
    AddTestModel(kWeapon, "slingshot", MODELINFO_SIMPLE)->m_pButes = &weaponButes;
    CObject* bench = Make(kBench);
    // Just beyond the weapon distance of 5; exactly 5.0 counts as near.
    CPed* player = Player(CVector(5.01f, 0, 0));

    // Too far for the weapon: only the further model is asked for.
    bench->CheckForWeapon();
    EXPECT_EQ(Status(kWeapon), STREAMSTATE_NOTLOADED);
    EXPECT_EQ(Status(kFurther), STREAMSTATE_REQUESTED);
    // Within 5: the weapon, and nothing else that frame.
    Forget(kFurther);
    player->SetPosition(CVector(5.0f, 0, 0));
    bench->CheckForWeapon();
    EXPECT_EQ(Status(kWeapon), STREAMSTATE_REQUESTED);
    EXPECT_EQ(Status(kFurther), STREAMSTATE_NOTLOADED);
    // Requested (or loaded): the weapon is not asked for again, and the
    // further model is.
    bench->CheckForWeapon();
    EXPECT_EQ(Status(kFurther), STREAMSTATE_REQUESTED);
    // No weapon in the record: nothing.
    Forget(kWeapon);
    Forget(kFurther);
    data->m_weaponModel = -1;
    bench->CheckForWeapon();
    EXPECT_EQ(Status(kWeapon), STREAMSTATE_NOTLOADED);
    EXPECT_EQ(Status(kFurther), STREAMSTATE_NOTLOADED);
    // The model info outlives the local weaponButes, so its pointer to them is cleared here.
    CModelInfo::GetModelInfo(kWeapon)->m_pButes = nullptr;
    CStreaming::ResetIndex();
}

TEST_F(Objects, ABrokenObjectDropsItsPickupsAboveIt) {
    PickupListButes list;
    list.m_sModel0 = ActionTreeString("plainrock");
    list.m_fChance0 = 1.0f;  // always the rock
    CObjectData* data = CObjectData::GetObjectData(kBench);
    data->m_pPickupList = &list;
    // Heights are in 256ths, 128 / 256 = 0.5, so for a bench at z = 2 the pickup appears at 2.5.
    data->m_pickupHeight = 128;  // half a metre
    CObject* bench = Make(kBench, CVector(0, 0, 2));
    // The counter may already be above zero, so the test compares the change and not the total.
    const int generated = standins::GeneratedPickups();
    ASSERT_TRUE(Hit(bench, 500.0f));
    EXPECT_EQ(standins::GeneratedPickups(), generated + 1);
    EXPECT_EQ(standins::LastGeneratedPickupModel(), kPlain);
    EXPECT_EQ(standins::LastGeneratedPickupPosition(), CVector(0, 0, 2.5f));
    // The list is a local, and the record would otherwise still point to it when TearDown deletes
    // the bench.
    data->m_pPickupList = nullptr;
}

TEST_F(Objects, CutsceneObjectsTakeTheirAnimationsPosition) {
    AM_Animation animations[2];
    animations[1].m_nFlags = AM_Animation::kMovingRoot;  // its root is joint 2
    CMatrix joints[3];
    // A position that must not be used: if joint 1 were read instead of joint 2, x would come out
    // as 30 and not 20.
    joints[1].pos = CVector(30, 40, 1);
    joints[2].pos = CVector(20, 25, 2);
    AM_Hierarchy hierarchy;
    hierarchy.m_pAnimations = animations;
    hierarchy.m_numAnimations = 2;
    hierarchy.m_numJoints = 64;
    CFrame root;
    root.GetLocal().pos = CVector(-5, -6, 3);
    root.UpdateElements();
    AM_Model model;
    model.m_pHierarchy = &hierarchy;
    auto* actor = new CCutsceneObject();
    made_.push_back(actor);
    actor->m_animObject.m_pModel = &model;
    standins::SetJoints(actor->m_animObject, joints, 3);
    CWorld::Add(actor);

    // The position comes from joint 2 while a moving-root animation plays, otherwise from the root
    // frame, and with neither it stays as it is. The steps below go through these cases in turn.
    actor->ProcessControl();  // no animation, no root frame: stays
    EXPECT_EQ(actor->GetPosition().x, 0.0f);
    actor->m_animObject.m_pRootFrame = &root;
    actor->ProcessControl();
    EXPECT_EQ(actor->GetPosition().x, -5.0f);
    actor->m_nAnimId = 0;  // not a moving root: still the root frame
    actor->ProcessControl();
    EXPECT_EQ(actor->GetPosition().y, -6.0f);
    actor->m_nAnimId = 1;
    actor->ProcessControl();
    EXPECT_EQ(actor->GetPosition().x, 20.0f);
    EXPECT_EQ(OnObjectList(actor, 20, 25), 1);
    EXPECT_EQ(actor->GetShadowPosition().y, 25.0f);
    // The hierarchy has 2 animations, so 7 must not be used as an index into them; the actor falls
    // back to the root frame.
    actor->m_nAnimId = 7;  // outside the hierarchy
    actor->ProcessControl();
    EXPECT_EQ(actor->GetPosition().x, -5.0f);
    // The actor lives until TearDown, when these locals are gone, so its pointers to them are
    // cleared.
    actor->m_animObject.m_pRootFrame = nullptr;
    actor->m_animObject.m_pModel = nullptr;
    standins::SetJoints(actor->m_animObject, nullptr, 0);
}

TEST_F(Objects, CutsceneCharactersCastShadowsAndKeepTheirDetailFarther) {
    AM_Animation walk;
    walk.m_nFlags = AM_Animation::kMovingRoot;
    AM_Hierarchy hierarchy;
    hierarchy.m_pAnimations = &walk;
    hierarchy.m_numAnimations = 1;
    const int32_t savedFirst = MI_FIRSTPED, savedLast = MI_LASTPED;
    // Makes 2201 and 2202 the ped models; kStatue, 2203, falls just outside.
    MI_FIRSTPED = kBench;
    MI_LASTPED = kVase;
    AM_Model model;
    model.m_pHierarchy = &hierarchy;
    auto* actor = new CCutsceneObject();
    made_.push_back(actor);
    actor->SetModelIndexNoCreate(kVase);
    actor->m_animObject.m_pModel = &model;
    actor->m_nAnimId = 0;
    struct Case {
        int model;
        int joints;
        uint32_t flags;
        bool shadow;
    };
    // A shadow needs three things together: a ped model, 64 joints and a moving root. Each of the
    // false cases takes away one of them.
    const Case cases[] = {
        {kVase, 64, AM_Animation::kMovingRoot, true},
        {kVase, 63, AM_Animation::kMovingRoot, false},
        {kVase, 64, 0, false},
        {kStatue, 64, AM_Animation::kMovingRoot, false},  // not a ped model
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joints);
        actor->SetModelIndexNoCreate(static_cast<unsigned int>(c.model));
        hierarchy.m_numJoints = c.joints;
        walk.m_nFlags = c.flags;
        trace::Clear();
        actor->PreRender();
        const std::string added = "CProjectedShadows::addEntity(" + std::to_string(c.model) + ")";
        EXPECT_EQ(Traced(trace::Take(), added), c.shadow);
    }
    MI_FIRSTPED = savedFirst;
    MI_LASTPED = savedLast;

    // The detail distance is shared and kept squared: with the multiplier at 2 the default is 120,
    // stored as 120 * 120 = 14400.
    g_CameraManager.m_fLODDistMultiplier = 2.0f;
    actor->Render();
    EXPECT_FLOAT_EQ(CVisibilityPlugins::ms_pedLodDist, 120.0f * 120.0f);  // restored after the draw
    // The multiplier goes back first, so that the default distance set next is not the doubled
    // one.
    g_CameraManager.m_fLODDistMultiplier = 1.0f;
    CVisibilityPlugins::SetPedDefaultLodDist();
    actor->m_animObject.m_pModel = nullptr;
}

TEST_F(Objects, AnAreaChangeFreesTheBanksOfObjectsAndProps) {
    CObjectData* data = CObjectData::GetObjectData(kVase);
    data->m_soundBank = 4;
    data->m_bankRadiusSquared = 100;
    CObject* vase = Make(kVase);
    Player(CVector(1, 0, 0));
    vase->CheckSoundBank();
    ASSERT_TRUE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK);
    auto* prop = new CPropAnim();
    prop->SetModelIndexNoCreate(kPlain);
    prop->SetPropFlag(PropFlag::kSoundBank, true);  // it loaded its model's bank
    made_.push_back(prop);
    trace::Clear();
    // Neither the vase nor the prop was added to the world, so freeing the banks cannot depend on
    // the sector lists to find them.
    CObject::FreeAllSoundBanks();
    const std::vector<std::string> got = trace::Take();
    EXPECT_FALSE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK);
    EXPECT_TRUE(Traced(got, "cSfxBankManager::UnLoadManualBank(4)"));
    EXPECT_FALSE(prop->GetPropFlag(PropFlag::kSoundBank));
    data->m_soundBank = -1;
}

}  // namespace
