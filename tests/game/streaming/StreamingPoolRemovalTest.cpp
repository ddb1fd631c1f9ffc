// Removal through the entity pools: peds and vehicles destroyed when memory
// runs out, buildings and animated props losing their objects, and the
// objects that still use a model taken out before a special model replaces it.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/EngineHooks.h"
#include "engine/render/scenegraph/Atomic.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/streaming/Directory.h"
#include "game/physics/Object.h"
#include "game/world/World.h"
#include "support/StreamingRecords.h"
#include "support/WorldTestSupport.h"

namespace {

// A scene-graph object as the model loaders hand it out: held once.
CAtomic* SceneObject() {
    auto* atomic = new CAtomic();
    atomic->m_nRefCount = 1;
    return atomic;
}

constexpr int kModel = 700;

// Counts the occupied slots, as GetSlot gives null for a free one. The tests compare it with a
// count taken beforehand, because the pools are shared by the whole suite.
template <typename Pool>
int Count(Pool* pool) {
    int n = 0;
    for (int i = 0; i < pool->GetSize(); ++i) n += pool->GetSlot(i) != nullptr;
    return n;
}

class StreamingPoolRemoval : public ::testing::Test {
protected:
    // Runs once for the suite, so pool slots and world lists outlive a single test. Whatever a
    // test adds must be gone again by the end of its TearDown.
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        InstallGameHooks();  // the peds and vehicles the clean-up deletes
    }
    void SetUp() override {
        CModelInfo::Initialise();
        col_.m_boundingBox.Set({-1, -1, 0}, {1, 1, 1});
        col_.m_boundingSphere.Set(1.5f, CVector());
        // The Add helper gives this model to every entity, so it has to be registered with its
        // collision before a test body runs.
        CModelInfo::AddSimpleModel(kModel, "bench")->SetColModel(col_, false);
        StartStreamingRecords();
        CStreaming::ms_numModelsRequested = CStreaming::ms_numPriorityRequests = 0;
    }
    // Entities are taken out of the world before they are deleted, so no sector list keeps a
    // dangling pointer. The global player pointer is cleared first because the ped it names is
    // among them, and the model table is reset only when no kept entity is left.
    void TearDown() override {
        g_Controller0Ped = nullptr;
        for (CEntity* e : kept_) {
            CWorld::Remove(e);
            delete e;
        }
        CModelInfo::Initialise();
        CStreaming::ResetIndex();
    }
    // Marks that decide which world list holds the entity are set before it
    // enters the world.
    template <typename T>
    T* Add(T* e, bool keep, int flag = -1, int area = 0) {
        e->SetModelIndexNoCreate(kModel);
        e->SetPosition(10.0f, 10.0f, 0.0f);
        // A negative flag means none, which leaves every value from 0 up usable as a real flag.
        if (flag >= 0) e->SetFlag(flag, true);
        e->m_nAreaCode = static_cast<uint8_t>(area);
        CWorld::Add(e);
        // With keep set, the fixture owns the entity and deletes it in TearDown. Pass false only
        // where the call under test is expected to delete the entity; keeping it as well would
        // delete it twice.
        if (keep) kept_.push_back(e);
        return e;
    }
    CColModel col_;
    std::vector<CEntity*> kept_;
};

TEST_F(StreamingPoolRemoval, CleanAllDestroysWhatNothingHoldsOnTo) {
    // Baselines for the checks below, which are written as differences from them.
    const int peds = Count(CPools::ms_pPedPool), vehicles = Count(CPools::ms_pVehiclePool);
    CPed* player = Add(new CPed(), true);
    g_Controller0Ped = player;
    player->m_pMyVehicle = Add(new CAutomobile(), true);
    player->m_bInVehicle = true;
    Add(new CPed(), true)->m_nCreatedBy = 2;  // a mission's
    Add(new CPed(), true)->m_nPedState = 13;
    // These two peds have no mission creator, no special state and no tie to the player, so they
    // are the ones expected to go. They are not kept, since CleanAll deletes them.
    Add(new CPed(), false);
    Add(new CPed(), false);
    Add(new CAutomobile(), false)->m_createdBy = CREATOR_AMBIENT;

    CStreaming::CleanAll(false, 0);
    EXPECT_EQ(Count(CPools::ms_pPedPool), peds + 5) << "without deleteEntities nobody goes";
    CStreaming::CleanAll(true, 0);
    // Five peds were added and the two plain ones are deleted: 5 - 2 = 3. The player, the
    // mission's ped and the one in state 13 stay.
    EXPECT_EQ(Count(CPools::ms_pPedPool), peds + 3);
    // Two vehicles were added. The ambient one goes and the player's car stays.
    EXPECT_EQ(Count(CPools::ms_pVehiclePool), vehicles + 1);
}

TEST_F(StreamingPoolRemoval, BuildingRemovalsDropObjectsAndUnusedModels) {
    CStreaming::GetStreamingInfo(kModel)->m_status = STREAMSTATE_LOADED;
    CBuilding* big = Add(new CBuilding(), true, EF_BIG_BUILDING);
    CBuilding* plain = Add(new CBuilding(), true);
    CBuilding* drawn = Add(new CBuilding(), true);
    drawn->SetFlag(EF_BEING_DRAWN, true);
    // The objects are attached by hand without an AddRef on the model, so none of them counts as a
    // user of kModel.
    for (CBuilding* b : {big, plain, drawn}) b->m_pQvlObject = SceneObject();

    // Called before RemoveBuildings so that the plain building can be seen to keep its object. The
    // second call would take that one too.
    CStreaming::RemoveBigBuildings(0);
    EXPECT_EQ(big->m_pQvlObject, nullptr);
    EXPECT_NE(plain->m_pQvlObject, nullptr);
    CStreaming::RemoveBuildings(0);
    EXPECT_EQ(plain->m_pQvlObject, nullptr);
    EXPECT_NE(drawn->m_pQvlObject, nullptr) << "the renderer is drawing it";
    // The building being drawn still has its object, but that object was attached without a model
    // reference, so it does not keep the model loaded.
    EXPECT_EQ(CStreaming::GetStreamingInfo(kModel)->m_status, STREAMSTATE_NOTLOADED) << "no user left";
    drawn->SetFlag(EF_BEING_DRAWN, false);
}

// The objects the level placed go with the buildings; those a mission or a
// script made stay.
TEST_F(StreamingPoolRemoval, LevelObjectsGoWithTheBuildings) {
    CObject* placed = Add(new CObject(), true);
    placed->m_nObjectKind = OBJECT_KIND_WORLD;
    CObject* mission = Add(new CObject(), true);
    mission->m_nObjectKind = OBJECT_KIND_MISSION;
    CObject* elsewhere = Add(new CObject(), true, -1, 3);
    elsewhere->m_nObjectKind = OBJECT_KIND_WORLD;
    for (CObject* o : {placed, mission, elsewhere}) o->m_pQvlObject = SceneObject();
    // Only the area number separates placed (0) from elsewhere (3) here, as both are of the world
    // kind.
    CStreaming::RemoveBuildingsNotInArea(0);
    EXPECT_NE(placed->m_pQvlObject, nullptr);
    EXPECT_EQ(elsewhere->m_pQvlObject, nullptr) << "placed in another area";
    // Now the kind decides: placed and mission share area 0, and only the world object loses its
    // scene object.
    CStreaming::RemoveBuildings(0);
    EXPECT_EQ(placed->m_pQvlObject, nullptr);
    EXPECT_NE(mission->m_pQvlObject, nullptr);
}

// The out-of-view sweep leaves a visible entity its object unless the
// entity is flagged to give it up.
TEST_F(StreamingPoolRemoval, OutOfViewSweepTakesVisibleEntitiesOnlyWhenFlagged) {
    CStreamingInfo* info = CStreaming::GetStreamingInfo(kModel);
    info->m_status = STREAMSTATE_LOADED;
    info->AddToList(CStreaming::ms_pStartLoadedList);
    // Both buildings are always on screen and differ only in EF_SWEEP_TAKES_VISIBLE, so that flag
    // alone explains the different results below.
    CBuilding* kept = Add(new CBuilding(), true, EF_ALWAYS_ON_SCREEN);
    CBuilding* given = Add(new CBuilding(), true, EF_ALWAYS_ON_SCREEN);
    given->SetFlag(EF_SWEEP_TAKES_VISIBLE, true);
    for (CBuilding* b : {kept, given}) b->m_pQvlObject = SceneObject();
    // Add puts every entity at (10, 10), so this one sector's list holds both buildings.
    CPtrList& buildings = CWorld::GetSector(CWorld::GetSectorIndexRaw(10.0f), CWorld::GetSectorIndexRaw(10.0f))->m_lists[0];
    // The second argument is the largest signed 32-bit value. The call returns false even though
    // it takes an object from one of the buildings.
    EXPECT_FALSE(CStreaming::DeleteQvlObjectsNotInFrustumInSectorList(buildings, 0x7FFFFFFF));
    EXPECT_NE(kept->m_pQvlObject, nullptr);
    EXPECT_EQ(given->m_pQvlObject, nullptr);
}

TEST_F(StreamingPoolRemoval, BuildingsOutsideTheAreaGoAndStreamedBigOnesAreAskedFor) {
    CBuilding* outside = Add(new CBuilding(), true, -1, 3);
    CBuilding* inside = Add(new CBuilding(), true);
    CBuilding* bigFar = Add(new CBuilding(), true, EF_BIG_BUILDING, 3);
    // Differs from bigFar only by the near flag set on the next line. Both lie in area 3, yet only
    // this one is expected to lose its object.
    CBuilding* bigNear = Add(new CBuilding(), true, EF_BIG_BUILDING, 3);
    bigNear->SetFlag(EF_BIG_BUILDING_NEAR, true);
    for (CBuilding* b : {outside, inside, bigFar, bigNear}) b->m_pQvlObject = SceneObject();
    CStreaming::RemoveBuildingsNotInArea(0);
    EXPECT_EQ(outside->m_pQvlObject, nullptr);
    EXPECT_NE(inside->m_pQvlObject, nullptr);
    EXPECT_NE(bigFar->m_pQvlObject, nullptr) << "kept whole, never streamed by distance";
    EXPECT_EQ(bigNear->m_pQvlObject, nullptr);
    EXPECT_TRUE(CStreaming::IsInRequestList(kModel));
}

TEST_F(StreamingPoolRemoval, SpecialModelTakesTheObjectsUsingItOutFirst) {
    CStreaming::ms_pExtraObjectsDir = new CDirectory(CStreaming::kExtraObjectsCapacity);
    // Zeroed first, so fields that are not set below hold defined values.
    CDirectory::readDirectoryInfo entry{};
    entry.offset = 40;
    entry.size = 2;
    std::snprintf(entry.name, sizeof entry.name, "janitor");
    CStreaming::ms_pExtraObjectsDir->AddItem(entry);
    const int objects = Count(CPools::ms_pObjectPool);
    for (int i = 0; i < 2; ++i) {
        // Not kept: the successful request further down deletes both objects.
        CObject* o = Add(new CObject(), false);
        o->m_pQvlObject = SceneObject();
        // Stands for the reference a scene object holds on its model. Deleting the object has to
        // give it back, which the reference count of 0 checks at the end.
        CModelInfo::GetModelInfo(kModel)->AddRef();
    }
    CObject* other = Add(new CObject(), true);
    // Moved to the next model after entering the world, so a removal that goes by model index must
    // pass it over.
    other->SetModelIndexNoCreate(kModel + 1);

    CStreaming::RequestSpecialModel(kModel, "nobody", 0);
    EXPECT_EQ(Count(CPools::ms_pObjectPool), objects + 3) << "a name the archive lacks changes nothing";
    CStreaming::RequestSpecialModel(kModel, "janitor", 0);
    // Three objects were added and the two using kModel are gone: 3 - 2 = 1.
    EXPECT_EQ(Count(CPools::ms_pObjectPool), objects + 1);
    EXPECT_EQ(CModelInfo::GetModelInfo(kModel)->m_nRefCount, 0);
    EXPECT_TRUE(CModelInfo::GetModelInfo(kModel)->IsModelName("janitor"));
    // The offset of the janitor entry has become the record's position.
    EXPECT_EQ(CStreaming::GetStreamingInfo(kModel)->m_position, 40u);
    EXPECT_TRUE(CStreaming::IsInRequestList(kModel));
}

}  // namespace
