#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/GlobalName.h"
#include "game/flow/Pools.h"
#include "game/peds/Ped.h"
#include "game/script/PlayerInfo.h"
#include "game/streaming/ModelInfo.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/world/BikeAttachment.h"
#include "game/world/CutsceneObject.h"
#include "game/world/Dummy.h"
#include "game/world/PtrNode.h"
#include "game/world/Object.h"
#include "game/world/ObjectData.h"
#include "game/world/World.h"
#include "support/CacheDisc.h"
#include "writers/formats/ObjectDataWriter.h"

namespace {

constexpr int kBench = 2201, kVase = 2202, kStatue = 2203, kPlain = 2204;

class Objects : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CWorld::Initialise();
        GlobalNameInit();
    }
    void SetUp() override {
        CModelInfo::ShutDown();
        CModelInfo::AddModel(kBench, "parkbench", MODELINFO_SIMPLE);
        CModelInfo::AddModel(kVase, "vase", MODELINFO_SIMPLE);
        CModelInfo::AddModel(kStatue, "statue", MODELINFO_SIMPLE);
        CModelInfo::AddModel(kPlain, "plainrock", MODELINFO_SIMPLE);
        std::vector<formats::ObjectDataRecord> records(3);
        records[0].model = "parkbench";
        records[0].hitPoints = 100;
        records[0].breakEffect[0] = "Splinters";  // no effects are defined: none
        records[1].model = "vase";
        records[1].hitPoints = 10;
        records[1].bankRadius = 15;
        records[1].loopSound = "AttachToEmitter";
        records[2].model = "statue";
        records[2].hitPoints = CObject::kInvulnerableHitPoints;
        CacheDisc disc({{"Config/Dat/OBJECT.DAT", Bytes(formats::BuildObjectData(records, {}))}});
        CObjectData::Initialise("Config/Dat/OBJECT.DAT");
        CTimer::m_snTimeInMillisecondsPauseMode = 5000;
        trace::Enable(true);
        trace::Clear();
    }
    void TearDown() override {
        for (CEntity* e : made_) {
            CWorld::Remove(e);
            delete e;
        }
        made_.clear();
        g_Controller0Ped = nullptr;
        g_bInterimPlayerMovingTooFast = false;
        CModelInfo::ShutDown();
        trace::Enable(false);
        trace::Clear();
    }
    CObject* Make(int model, const CVector& at = CVector(0, 0, 0)) {
        auto* o = new CObject(model, false);
        o->SetPosition(at);
        made_.push_back(o);
        return o;
    }
    CPed* Player(const CVector& at) {
        auto* p = new CPed();
        p->SetPosition(at);
        made_.push_back(p);
        g_Controller0Ped = p;
        return p;
    }
    static bool Hit(CObject* o, float damage, CPed* by = nullptr) {
        return o->PlayHitReaction(damage, 0.0f, by, -1, nullptr, nullptr, nullptr, false, nullptr, false, 0, 0, false,
                                  false, false, 0, 0, COLLISION_TYPE_NONE);
    }
    static bool Traced(const std::vector<std::string>& entries, const std::string& what) {
        return std::find(entries.begin(), entries.end(), what) != entries.end();
    }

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
        CObject* o = Make(c.model);
        SCOPED_TRACE(c.damage);
        EXPECT_EQ(Hit(o, c.damage), c.accepted);
        EXPECT_EQ(o->IsDestroyed(), c.broken);
        EXPECT_EQ(o->GetHitPoints(), c.left);
    }
}

TEST_F(Objects, BreakingLeavesADestroyedObjectAndTellsTheScripts) {
    CPed* player = Player(CVector(3, 0, 0));
    player->m_nInterimUniqueId = 77;
    CObject* vase = Make(kVase);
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
    const Case cases[] = {{15, 475.0f}, {16, 612.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        CObjectData* data = CObjectData::GetObjectData(kVase);
        ASSERT_NE(data, nullptr);
        data->m_soundBank = 3;
        data->m_bankRadiusSquared = c.radius * c.radius;
        CObject* vase = Make(kVase);
        CPed* player = Player(CVector(0, 0, 0));
        const float r2 = static_cast<float>(c.radius * c.radius);
        player->SetPosition(CVector(std::sqrt(r2) + 0.01f, 0, 0));
        vase->CheckSoundBank();
        EXPECT_FALSE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK) << "not inside the radius";
        player->SetPosition(CVector(std::sqrt(r2) - 0.01f, 0, 0));
        vase->CheckSoundBank();
        EXPECT_TRUE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK);
        player->SetPosition(CVector(std::sqrt(c.unloadBeyond) - 0.01f, 0, 0));
        vase->CheckSoundBank();
        EXPECT_TRUE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK);
        // Moving too fast doubles the distance.
        player->SetPosition(CVector(std::sqrt(c.unloadBeyond) + 0.01f, 0, 0));
        g_bInterimPlayerMovingTooFast = true;
        vase->CheckSoundBank();
        EXPECT_TRUE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK);
        g_bInterimPlayerMovingTooFast = false;
        trace::Clear();
        vase->CheckSoundBank();
        EXPECT_FALSE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK);
        EXPECT_TRUE(Traced(trace::Take(), "cSfxBankManager::UnLoadManualBank(3)"));
    }
}

TEST_F(Objects, AFastPlayerLoadsTheBankOnlyWhenHeadingForTheObject) {
    CObjectData* data = CObjectData::GetObjectData(kVase);
    data->m_soundBank = 3;
    data->m_bankRadiusSquared = 100;
    g_bInterimPlayerMovingTooFast = true;
    CObject* vase = Make(kVase, CVector(10, 0, 0));
    CPed* player = Player(CVector(0, 0, 0));
    player->m_vecMoveSpeed = CVector(0, 1, 0);  // across: never
    vase->CheckSoundBank();
    EXPECT_FALSE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK);
    player->m_vecMoveSpeed = CVector(2, 0, 0);  // straight at it: within 2R
    vase->CheckSoundBank();
    EXPECT_TRUE(vase->m_nObjectFlags & OBJECT_HOLDS_BANK);
    delete vase;
    made_.erase(std::find(made_.begin(), made_.end(), vase));
    // The bank goes with the object.
}

TEST_F(Objects, PointerValidityFollowsThePoolAndTheWorld) {
    CObject* bench = Make(kBench);
    EXPECT_TRUE(CObject::IsObjectPointerValid_NotInWorld(bench));
    EXPECT_FALSE(CObject::IsObjectPointerValid(bench));
    EXPECT_FALSE(CObject::IsObjectPointerValid_NotInWorld(nullptr));
    CObject stack;
    EXPECT_FALSE(CObject::IsObjectPointerValid_NotInWorld(&stack));
}

TEST_F(Objects, DummiesBeyondTheEdgeTakeTheEdgeSectorsAndLeaveOnRemove) {
    auto* dummy = new CDummyObject();
    dummy->SetPosition(CVector(5000.0f, -5000.0f, 0.0f));
    EXPECT_TRUE(CDummy::IsDummyPointerValid_NotInWorld(dummy));
    EXPECT_FALSE(CDummy::IsDummyPointerValid(dummy));
    dummy->Add();
    ASSERT_TRUE(CDummy::IsDummyPointerValid(dummy));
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
    CSector* s = CWorld::GetSector(static_cast<int>(x / CWorld::kSectorSize + 18),
                                   static_cast<int>(y / CWorld::kSectorSize + 18));
    int count = 0;
    for (CPtrNode* n = s->m_lists[1].GetFirst(); n != nullptr; n = n->GetNextPtr()) {
        if (n->GetKey() == key) ++count;
    }
    return count;
}

TEST_F(Objects, CutsceneObjectsFollowTheirFrameOrAreRefiledEachFrame) {
    auto* actor = new CCutsceneObject();
    EXPECT_EQ(actor->m_nObjectKind, OBJECT_KIND_CUTSCENE);
    EXPECT_FALSE(actor->CanBeDeleted());
    EXPECT_FALSE(actor->GetFlag(EF_USES_COLLISION));
    EXPECT_EQ(actor->GetStatus(), 2);
    EXPECT_EQ(actor->m_pAnimInstance, &actor->m_animObject);
    actor->SetPosition(CVector(10, 10, 0));
    CWorld::Add(actor);
    ASSERT_EQ(OnObjectList(actor, 10, 10), 1);
    // Without a frame it leaves the world and enters it again: once listed.
    actor->ProcessControl();
    EXPECT_EQ(OnObjectList(actor, 10, 10), 1);

    CFrame frame;
    frame.GetLocal().pos = CVector(210, 10, 0);
    frame.UpdateElements();
    actor->m_pAttachedFrame = &frame;
    actor->ProcessControl();
    EXPECT_EQ(actor->GetPosition().x, 210.0f);
    EXPECT_EQ(OnObjectList(actor, 10, 10), 1);  // never re-filed while it follows
    EXPECT_EQ(OnObjectList(actor, 210, 10), 0);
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
    basket->Detach();
    EXPECT_EQ(basket->m_pAttachment, nullptr);
    basket->Detach();  // once only
    EXPECT_EQ(trace::Take(), std::vector<std::string>{"RV_AnimationManager::RemoveAttachment"});
    delete basket;
}

}  // namespace
