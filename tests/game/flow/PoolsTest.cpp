/*
 * Checks the fixed-size pools that hold the game's entities, sound items and other objects: how
 * many slots each has, how a pointer, a type-and-slot pair or a handle leads back to an object,
 * and what happens when a pool is full or cleared. One base fixture creates the pools once and
 * empties them around each test, so the expected slot numbers and used counts start from zero. A
 * derived fixture adds a model description, a collision slot and the world data's triggers, which
 * the prop creation tests need. The pools are static and shared by the whole process, so nothing
 * here may rely on objects from an earlier test.
 */
#include <gtest/gtest.h>

#include "game/ai/StimulusBuffer.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/PropAnim.h"
#include "game/peds/Accessory.h"
#include "game/world/Building.h"
#include "game/world/ColStore.h"
#include "game/anim/CutsceneObject.h"
#include "game/world/Dummy.h"
#include "game/physics/Object.h"
#include "game/physics/Projectile.h"
#include "game/world/PtrNode.h"
#include "game/world/TempColModels.h"
#include "game/world/Treadable.h"
#include "game/areas/DATManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"

namespace {

// Tests may leave their objects undeleted, because clearing the pools on both sides of a test
// removes them.
class PoolsTest : public ::testing::Test {
protected:
    // The pools are built once for the suite and reused. The derived fixture's suite calls this
    // again, which is harmless because a repeated Initialise keeps the pools that exist.
    static void SetUpTestSuite() { CPools::Initialise(); }
    // A booted game or a loaded level in the same process keeps entities
    // of its own (the main script's player among them, and the stimuli
    // they gave), and its models their collision models: the tests start
    // from pools cleared as for a restart and no model information.
    void SetUp() override {
        CStimulusBuffer::Flush();
        // As a restart does: sounds a game left playing go before the pools
        // are cleared (their items live in a pool too).
        if (gpScreamer != nullptr) gpScreamer->PrepareForRestart();
        CPools::ClearForRestart();
        CModelInfo::Initialise();
        // Slot numbers such as 0 for the first ped or 3 for the fourth object hold only from empty
        // pools, so a leftover stops the test here instead of failing further on.
        ASSERT_EQ(CPools::CheckEmpty(), 0);
    }
    void TearDown() override { CPools::ClearForRestart(); }
};

TEST_F(PoolsTest, PoolSetShape) {
    struct Row {
        const CBasePool* pool;
        int count;
    };
    // Other tests repeat some of these sizes as plain numbers: 24 peds and 260 props to fill a
    // pool, slot 29 as the last cutscene object, 15 as the first slot past the vehicles, and 280
    // in the object chain. Changing a size means changing those too.
    const Row rows[] = {
        {CPools::ms_pPedPool, 24}, {CPools::ms_pColModelPool, 4150}, {CPools::ms_pLuaScriptPool, 8},
        {CPools::ms_pPropAnimPool, 260}, {CPools::ms_pDummyPool, 364}, {CPools::ms_pObjectPool, 275},
        {CPools::ms_pPtrNodePool, CPtrNode::kMaxNodes}, {CPools::ms_pEntryInfoNodePool, 2000},
        {CPools::ms_pPedActionTreePool, 24}, {CPools::ms_pObstaclePool, 200}, {CPools::ms_pVehiclePool, 15},
        {CPools::ms_pStimulusPool, 87}, {CPools::ms_pProjectilePool, 35}, {CPools::ms_pCutScenePool, 30},
        {CPools::ms_pSFXItemPool, 48}, {CPools::ms_pEntityEffectKeeperPool, 24},
        {CPools::ms_pAccessoryContainerPool, 24}, {CPools::ms_pAttitudeSetPool, 24},
        {CPools::ms_pTargetingSystemPool, 24}, {CPools::ms_pWeaponAccessoryContainerPool, 24},
        {CPools::ms_pMotionControllerPool, 24}, {CPools::ms_pJointConstraintPool, 72},
        {CPools::ms_pFloorMotionDriverPool, 24}, {CPools::ms_pReachDriverPool, 48},
        {CPools::ms_pWeaponInventoryItemPool, 57}, {CPools::ms_pBuildingPool, 2250},
        {CPools::ms_pTreadablePool, 1}, {CPools::ms_pAccessoryPool, 48},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.pool, nullptr);
        EXPECT_EQ(row.pool->GetSize(), row.count);
    }
    // Slots fit the largest class sharing the pool.
    EXPECT_EQ(CPools::ms_pPedPool->GetSlotSize(), static_cast<int>(sizeof(CPlayerPed)));
    EXPECT_EQ(CPools::ms_pVehiclePool->GetSlotSize(), static_cast<int>(sizeof(CAutomobile)));
    EXPECT_EQ(CPtrNode::s_PtrNodeBase, CPools::ms_pPtrNodePool->GetStorage(0));
    // The object pool chains to the projectiles and the cutscene objects, so its derived slots are
    // the sum of the three: 275 + 35 + 30 = 340.
    EXPECT_EQ(CPools::ms_pObjectPool->GetNumSlotsDerived(), 340);

    // A second call keeps the pools that exist.
    const CBasePool* peds = CPools::ms_pPedPool;
    CPools::Initialise();
    EXPECT_EQ(CPools::ms_pPedPool, peds);
}

TEST_F(PoolsTest, ProjectileSeenThroughTheObjectChain) {
    CProjectile* projectiles[6];
    for (CProjectile*& p : projectiles) p = new CProjectile;
    // Derived slots continue past the object pool's own 275, so 280 is projectile slot 280 - 275 =
    // 5, the last one made. Slot 281 would be projectile 6, which is free and gives null.
    EXPECT_EQ(CPools::ms_pObjectPool->GetSlotDerived(280, true), projectiles[5]);
    EXPECT_EQ(CPools::ms_pObjectPool->GetSlotDerived(281, true), nullptr);
    // The pool's own count leaves out the chained pools: six projectiles are live, yet no object
    // slot is used.
    EXPECT_EQ(CPools::ms_pObjectPool->GetNoOfUsedSpaces(), 0);
    delete projectiles[5];
    EXPECT_EQ(CPools::ms_pObjectPool->GetSlotDerived(280, true), nullptr);
}

// The pools are empty here, yet a slot in range still gives its storage address. A caller
// therefore can't take a non-null result as proof of a live entity. Null comes back only for an
// unknown pool type, such as 10 or -1, or for a slot past the end, such as 15 of the 15 vehicles.
TEST_F(PoolsTest, EntityFromPoolIgnoresTheFreeBit) {
    EXPECT_EQ(CPools::GetEntityFromPool(0, 0), CPools::ms_pPedPool->GetStorage(0));
    EXPECT_EQ(CPools::GetEntityFromPool(8, 0), CPools::ms_pTreadablePool->GetStorage(0));
    EXPECT_EQ(CPools::GetEntityFromPool(4, 29), CPools::ms_pCutScenePool->GetStorage(29));
    EXPECT_EQ(CPools::GetEntityFromPool(10, 0), nullptr);
    EXPECT_EQ(CPools::GetEntityFromPool(-1, 0), nullptr);
    EXPECT_EQ(CPools::GetEntityFromPool(1, 15), nullptr);
}

TEST_F(PoolsTest, IndexFromPoolForEveryEntityKind) {
    // A few objects first so that the slots are not all 0.
    CObject* filler[3] = {new CObject, new CObject, new CObject};
    struct Row {
        CEntity* entity;
        int poolType;
        int slot;
    };
    // The braces are evaluated from top to bottom, so the order of the rows decides the slots: the
    // player ped shares the ped pool and gets slot 1 after the plain ped, and the object gets slot
    // 3 after the three fillers.
    const Row rows[] = {
        {new CPed, 0, 0},
        {new CPlayerPed, 0, 1},
        {new CAutomobile, 1, 0},
        {new CObject, 2, 3},
        {new CProjectile, 3, 0},
        {new CCutsceneObject, 4, 0},
        {new CDummy, 5, 0},
        {new CPropAnim, 6, 0},
        {new CBuilding, 7, 0},
        {new CTreadable, 8, 0},
        {new CAccessory, 9, 0},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.entity, nullptr);
        // Neither output is ever expected to be -7, so a value the call failed to write shows up
        // as a mismatch.
        int poolType = -7;
        int slot = -7;
        CPools::GetIndexFromPool(row.entity, &poolType, &slot);
        EXPECT_EQ(poolType, row.poolType);
        EXPECT_EQ(slot, row.slot);
        // The pair must lead back to the same entity, which ties the type numbering of the two
        // lookups together.
        EXPECT_EQ(CPools::GetEntityFromPool(poolType, slot), row.entity);
    }
    (void)filler;

    CEntity plain;  // type none
    int poolType = 3;
    int slot = 42;
    // For an entity with no pool type only the type is written, as -1. The slot keeps the caller's
    // 42, so callers must test the type before using the slot.
    CPools::GetIndexFromPool(&plain, &poolType, &slot);
    EXPECT_EQ(poolType, -1);
    EXPECT_EQ(slot, 42);
}

TEST_F(PoolsTest, HandleLookups) {
    CPed* ped = new CPed;
    CVehicle* vehicle = new CAutomobile;
    CObject* object = new CObject;
    CPropAnim* prop = new CPropAnim;
    CBuilding* building = new CBuilding;

    EXPECT_EQ(CPools::GetPed(CPools::ms_pPedPool->GetIndex(ped)), ped);
    EXPECT_EQ(CPools::GetVehicle(CPools::GetVehicleIndex(vehicle)), vehicle);
    EXPECT_EQ(CPools::GetObject(CPools::GetObjectIndex(object)), object);
    EXPECT_EQ(CPools::GetProp(CPools::GetPropIndex(prop)), prop);

    // The second argument selects the kind of entity: 0 looks among objects, 4 among buildings and
    // 5 among props. The other values tried give null whatever the handle.
    EXPECT_EQ(CPools::GetEntity(CPools::GetObjectIndex(object), 0), object);
    EXPECT_EQ(CPools::GetEntity(CPools::ms_pBuildingPool->GetIndex(building), 4), building);
    EXPECT_EQ(CPools::GetEntity(CPools::GetPropIndex(prop), 5), prop);
    for (int kind : {1, 2, 3, 6, -1}) EXPECT_EQ(CPools::GetEntity(1, kind), nullptr) << kind;

    const int oldHandle = CPools::GetVehicleIndex(vehicle);
    delete vehicle;
    EXPECT_EQ(CPools::GetVehicle(oldHandle), nullptr);
    // The new vehicle lands in the slot just freed, at the same address, but the old handle still
    // finds nothing. A handle therefore identifies one use of a slot, not merely the slot.
    CVehicle* again = new CAutomobile;
    EXPECT_EQ(static_cast<void*>(again), static_cast<void*>(vehicle));
    EXPECT_EQ(CPools::GetVehicle(oldHandle), nullptr);
    EXPECT_EQ(CPools::GetVehicle(-1), nullptr);
    EXPECT_EQ(CPools::GetVehicleIndex(nullptr), -1);
}

TEST_F(PoolsTest, PropByHashIdFindsTheFirstLiveProp) {
    CPropAnim* a = new CPropAnim;
    CPropAnim* b = new CPropAnim;
    CPropAnim* c = new CPropAnim;
    a->m_nHashID = 11;
    b->m_nHashID = 22;
    c->m_nHashID = 22;
    // Two props share hash 22, and the one in the lower slot wins. Once it is deleted the search
    // goes on to the next live match.
    EXPECT_EQ(CPools::GetPropByHashID(22), b);
    EXPECT_EQ(CPools::GetPropByHashID(33), nullptr);
    delete b;
    EXPECT_EQ(CPools::GetPropByHashID(22), c);
    delete a;
    EXPECT_EQ(CPools::GetPropByHashID(11), nullptr) << "a freed slot keeps its bytes but is not live";
}

TEST_F(PoolsTest, SoundItemIndex) {
    SFXItem* item = CPools::ms_pSFXItemPool->New();
    SFXItem* second = CPools::ms_pSFXItemPool->New();
    // The index is the item's plain position in the pool, so the second item is 1. An item outside
    // the pool's storage gives -1.
    EXPECT_EQ(CPools::GetSFXItemIndex(second), 1);
    SFXItem stray{};
    EXPECT_EQ(CPools::GetSFXItemIndex(&stray), -1);
    EXPECT_TRUE(CPools::ms_pSFXItemPool->GetIsValid(item));
    CPools::ms_pSFXItemPool->Delete(item);
    CPools::ms_pSFXItemPool->Delete(second);
}

TEST_F(PoolsTest, FullPoolMakesNewGiveNull) {
    CPed* peds[24];
    for (CPed*& p : peds) {
        p = new CPed;
        ASSERT_NE(p, nullptr);
    }
    // With all 24 slots taken, new yields null instead of throwing, so code that creates entities
    // has to check the result. The player ped fails too, since it draws on the same pool.
    EXPECT_EQ(new CPed, nullptr);
    EXPECT_EQ(new CPlayerPed, nullptr);
    EXPECT_NE(new CTreadable, nullptr);
    EXPECT_EQ(new CTreadable, nullptr);
    delete peds[5];
    // The only free slot is the one just given up, so the player ped must appear at that address.
    EXPECT_EQ(new CPlayerPed, static_cast<CPed*>(peds[5]));
}

TEST_F(PoolsTest, ClearForRestartDeletesEveryEntity) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(new CObject, nullptr);
        EXPECT_NE(new CProjectile, nullptr);
        EXPECT_NE(new CCutsceneObject, nullptr);
    }
    EXPECT_NE(new CAutomobile, nullptr);
    EXPECT_NE(new CPlayerPed, nullptr);
    EXPECT_NE(new CBuilding, nullptr);
    EXPECT_NE(new CTreadable, nullptr);
    EXPECT_NE(new CDummy, nullptr);
    EXPECT_NE(new CPropAnim, nullptr);
    EXPECT_NE(new CAccessory, nullptr);
    // The ped holds ten companions from their pools too.
    EXPECT_EQ(CPools::CheckEmpty(), 32);

    // Only entity pools are walked.
    CPools::Clear(CPools::ms_pObjectPool, 1);
    // With 1 as the second argument the call deletes nothing, while 0 below empties the object
    // pool and those chained to it, taking away the 15 entities from the loop: 32 - 15 = 17.
    EXPECT_EQ(CPools::CheckEmpty(), 32);
    CPools::Clear(CPools::ms_pObjectPool, 0);
    EXPECT_EQ(CPools::ms_pProjectilePool->GetNoOfUsedSpaces(), 0);
    EXPECT_EQ(CPools::ms_pCutScenePool->GetNoOfUsedSpaces(), 0);
    EXPECT_EQ(CPools::CheckEmpty(), 17);

    CPools::ClearForRestart();
    EXPECT_EQ(CPools::CheckEmpty(), 0);
}

class CreatePropAnimTest : public PoolsTest {
protected:
    // No description may be added for the next number up, because a test uses kModel + 1 as a
    // model without one.
    static constexpr int kModel = 4321;
    void SetUp() override {
        PoolsTest::SetUp();
        info_ = CModelInfo::AddPAnimModel(kModel, "test_prop");
        slot_ = CColStore::AddColSlot("prop_test");
        colModel_.m_colSlot = static_cast<int16_t>(slot_);
        // Both bounds start out empty, so a point inside slot_ or a valid box in slot 0 can only
        // come from the prop creation under test.
        CColStore::GetBoundingBox(slot_).Init();
        CColStore::GetBoundingBox(0).Init();
        matrix_.pos = CVector(12.0f, -3.0f, 1.0f);
        // The world data's placeholder trigger (no archive on this disc).
        testing::internal::CaptureStderr();
        DATManager::Init();
        testing::internal::GetCapturedStderr();
    }
    void TearDown() override {
        // The props go before the triggers they point back to.
        CPools::ClearForRestart();
        DATManager::Shutdown();
        // The model description may still point at colModel_, a member of this fixture, so it has
        // to go before the fixture is destroyed.
        CModelInfo::Initialise();
        PoolsTest::TearDown();
    }
    CBaseModelInfo* info_ = nullptr;
    int slot_ = 0;
    CColModel colModel_;
    CMatrix matrix_;
};

TEST_F(CreatePropAnimTest, PlacesThePropAndFilesItByHash) {
    info_->SetColModel(colModel_, false);
    CPropAnim* prop = CPools::CreatePropAnim(kModel, 3, matrix_, 0.5f, nullptr, true, 0xBEEF);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->GetType(), ENTITY_TYPE_PROPANIM);
    EXPECT_EQ(prop->m_nModelIndex, kModel);
    EXPECT_EQ(prop->m_nAreaCode, 3);
    EXPECT_FLOAT_EQ(prop->m_fValue, 0.5f);
    EXPECT_TRUE(prop->HasObstacle());
    EXPECT_EQ(prop->GetPosition().x, 12.0f);
    EXPECT_EQ(CPools::GetPropByHashID(0xBEEF), prop);
    // Without a trigger the prop stands on the placeholder, which does not
    // record it.
    Trigger* placeholder = g_TriggerManager.GetTrigger(0);
    EXPECT_EQ(prop->m_pTrigger, placeholder);
    EXPECT_EQ(placeholder->m_pProp, nullptr);
    // The model's own collision model is kept; its slot's bounds take the prop.
    EXPECT_EQ(info_->GetColModel(), &colModel_);
    EXPECT_TRUE(CColStore::GetBoundingBox(slot_).IsInside(CVector2D(12.0f, -3.0f)));
}

TEST_F(CreatePropAnimTest, TriggerRecordsThePropAndLendsItsDoorBit) {
    for (uint8_t flags : {uint8_t{0x18}, uint8_t{0x08}}) {
        Trigger trigger;
        trigger.m_nFlags = flags;
        CPropAnim* prop = CPools::CreatePropAnim(kModel, 0, matrix_, 0.0f, &trigger, false, 1);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(trigger.m_pProp, prop);
        EXPECT_EQ(prop->m_pTrigger, &trigger);
        // Bit 0x10 of the trigger's flags becomes prop flag 13: 0x18 contains it and sets the
        // flag, 0x08 does not.
        EXPECT_EQ(prop->GetPropFlag(13), (flags & 0x10) != 0);
        // The trigger lives only for this pass of the loop, so the prop that points to it is
        // deleted first.
        delete prop;
    }
}

TEST_F(CreatePropAnimTest, ModelWithoutCollisionGetsTheBoxModel) {
    CPropAnim* prop = CPools::CreatePropAnim(kModel, 0, matrix_, 0.0f, nullptr, false, 1);
    ASSERT_NE(prop, nullptr);
    // The model description is given the shared box model without owning it, and the prop's bounds
    // go to collision slot 0 instead of slot_.
    EXPECT_EQ(info_->GetColModel(), &CTempColModels::ms_colModelBBox);
    EXPECT_FALSE(info_->m_bOwnsColModel);
    EXPECT_FALSE(CColStore::GetBoundingBox(0).IsInvalid());

    // No description at all: the prop is still made, without collision set-up.
    for (int model : {kModel + 1, -1, 20000}) {
        EXPECT_NE(CPools::CreatePropAnim(model, 0, matrix_, 0.0f, nullptr, false, 2), nullptr) << model;
    }
}

TEST_F(CreatePropAnimTest, FullPropPoolGivesNull) {
    Trigger trigger;
    for (int i = 0; i < 260; ++i) ASSERT_NE(new CPropAnim, nullptr);
    // When no prop can be made, nothing else may change: the trigger records no prop and the hash
    // finds none.
    EXPECT_EQ(CPools::CreatePropAnim(kModel, 0, matrix_, 0.0f, &trigger, false, 9), nullptr);
    EXPECT_EQ(trigger.m_pProp, nullptr);
    EXPECT_EQ(CPools::GetPropByHashID(9), nullptr);
}

}  // namespace
