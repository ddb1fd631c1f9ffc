/*
 * Checks that pointers registered with an entity are cleared when it dies, and that the entries
 * recording them return to a shared stock. Each entity heads a chain of entries holding the
 * addresses of such pointers; the tests compare chain lengths and the free count before and after
 * assigning, pruning, deleting or initialising again. The pools are set up once for the suite,
 * while the references are initialised before each test. The last test covers a separate counter
 * that keeps reference counts under names.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/Building.h"
#include "game/physics/Object.h"
#include "game/streaming/RefCounter.h"
#include "game/world/References.h"

namespace {

class References : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CPools::Initialise(); }
    void SetUp() override { CReferences::Init(); }
    static int Chain(const CEntity* e) {
        int n = 0;
        for (const CReference* r = e->m_pFirstReference; r != nullptr; r = r->m_pNext) ++n;
        return n;
    }
};

TEST_F(References, ClearedOnDeathButNotAfterAssign) {
    auto* a = new CBuilding();
    auto* b = new CBuilding();
    ASSERT_TRUE(a != nullptr && b != nullptr);
    CEntityPtr held(a), moved(a);
    CEntity* raw = a;
    // The chain stores the address of raw, not its value, so the variable has to stay in place
    // while it is registered.
    a->RegisterReference(&raw);
    a->RegisterReference(&raw);  // once only
    EXPECT_EQ(Chain(a), 3);
    moved.Assign(b);
    EXPECT_EQ(Chain(a), 2);
    // Counted after the move, when a's chain holds only held and raw. Those two entries come back
    // when a dies; the one for moved now belongs to b and stays in use.
    const int freeBefore = CReferences::CountFree();
    delete a;
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(moved.Get(), b);
    EXPECT_EQ(CReferences::CountFree(), freeBefore + 2);
    delete b;
    EXPECT_EQ(moved.Get(), nullptr);
}

TEST_F(References, OverwrittenRawPointerIsLeftAloneAndPruned) {
    auto* a = new CBuilding();
    auto* other = new CBuilding();
    CEntity* raw = a;
    a->RegisterReference(&raw);
    CEntityPtr kept(a);
    raw = other;  // overwritten without unregistering
    // Pruning compares what each registered pointer holds now with the entity itself. raw holds
    // other, so its entry goes, while kept still matches.
    a->PruneReferences();
    EXPECT_EQ(Chain(a), 1);
    // The cast works because the registered address is that of the CEntityPtr object itself, its
    // pointer lying at the very start.
    EXPECT_EQ(a->m_pFirstReference->m_ppEntity, reinterpret_cast<CEntity**>(&kept));
    delete a;
    EXPECT_EQ(raw, other);
    EXPECT_EQ(kept.Get(), nullptr);
    a = nullptr;
    CEntity* unknown = nullptr;
    other->CleanUpOldReference(&unknown);  // not registered: nothing
    delete other;
}

// Pruning the world walks the ped, vehicle and object pools only: each of
// their entities drops the references that no longer point to it and keeps
// the rest; a building is left as it was.
TEST_F(References, PruneAllReferencesInWorldWalksThePedVehicleAndObjectPools) {
    auto* ped = new CPed;
    auto* vehicle = new CAutomobile;
    auto* object = new CObject;
    auto* building = new CBuilding();
    ASSERT_TRUE(ped != nullptr && vehicle != nullptr && object != nullptr && building != nullptr);
    CEntity* entities[] = {ped, vehicle, object, building};
    CEntity* stale[4];
    // Each holder sits in its own allocation, so its registered address stays valid when the
    // vector grows.
    std::vector<std::unique_ptr<CEntityPtr>> kept;
    for (int i = 0; i < 4; ++i) {
        stale[i] = entities[i];
        entities[i]->RegisterReference(&stale[i]);
        kept.push_back(std::make_unique<CEntityPtr>(entities[i]));
        stale[i] = nullptr;  // overwritten without unregistering
        ASSERT_EQ(Chain(entities[i]), 2);
    }
    const int freeBefore = CReferences::CountFree();
    CReferences::PruneAllReferencesInWorld();
    // One stale entry each from the ped, the vehicle and the object; the building, last in the
    // array, gives back none.
    EXPECT_EQ(CReferences::CountFree(), freeBefore + 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Chain(entities[i]), 1) << i;
        EXPECT_EQ(entities[i]->m_pFirstReference->m_ppEntity, reinterpret_cast<CEntity**>(kept[i].get())) << i;
    }
    EXPECT_EQ(Chain(building), 2);
    // The sweep left this entry in the building's chain, so it is unregistered by hand.
    building->CleanUpOldReference(&stale[3]);
    delete ped;
    delete vehicle;
    delete object;
    delete building;
    for (const auto& k : kept) EXPECT_EQ(k->Get(), nullptr);
}

// A second initialisation (a new level) while an entity lives on keeps its
// registrations: its chain is not freed under it, pruning and its death
// still walk it, and the entries it holds are not handed out again.
TEST_F(References, ASecondInitialisationKeepsTheChainsOfLiveEntities) {
    auto* survivor = new CBuilding();
    CEntityPtr held(survivor);
    CEntity* stale = survivor;
    survivor->RegisterReference(&stale);
    stale = nullptr;  // overwritten without unregistering
    const int freeWithChain = CReferences::CountFree();

    CReferences::Init();
    EXPECT_EQ(CReferences::CountFree(), freeWithChain) << "the two entries stay in the survivor's chain";
    ASSERT_EQ(Chain(survivor), 2);
    auto* newcomer = new CBuilding();
    std::vector<std::unique_ptr<CEntityPtr>> others;
    // Eight new registrations draw on the stock just rebuilt. Had the survivor's two entries been
    // put back in it, they could be linked into the newcomer's chain here.
    for (int i = 0; i < 8; ++i) others.push_back(std::make_unique<CEntityPtr>(newcomer));
    EXPECT_EQ(Chain(survivor), 2) << "no entry of the survivor's chain was taken";

    survivor->PruneReferences();
    EXPECT_EQ(Chain(survivor), 1);
    delete survivor;
    EXPECT_EQ(held.Get(), nullptr);
    // The survivor's death walks only its own chain, so the newcomer's eight entries are
    // untouched.
    EXPECT_EQ(Chain(newcomer), 8);
    delete newcomer;
    for (const auto& other : others) EXPECT_EQ(other->Get(), nullptr);
}

TEST_F(References, StockGrowsInsteadOfDroppingTheTwelveHundredAndFirst) {
    auto* a = new CBuilding();
    const int grownBefore = CReferences::ms_nGrownBlocks;
    std::vector<std::unique_ptr<CEntityPtr>> holders;
    for (int i = 0; i < CReferences::kNumRefs + 1; ++i) holders.push_back(std::make_unique<CEntityPtr>(a));
    // A grown block outlasts Init. The first run goes from 0 to 1, but a repeat in the same
    // process starts at 1 and finds enough entries without growing again.
    EXPECT_EQ(CReferences::ms_nGrownBlocks, grownBefore + (grownBefore == 0 ? 1 : 0));
    EXPECT_EQ(Chain(a), CReferences::kNumRefs + 1);
    delete a;
    for (const auto& h : holders) ASSERT_EQ(h->Get(), nullptr);
}

TEST(RefCounterTest, CountsAndAnswersWithoutAPool) {
    // Without Init there are no slots, so lookups and counts answer -1 and a removal reports
    // false.
    RefCounter none;
    EXPECT_EQ(none.Create("tree"), -1);
    EXPECT_EQ(none.GetSlotIndex("tree"), -1);
    EXPECT_EQ(none.GetNumRefs(0), -1);
    EXPECT_FALSE(none.RemoveRef(0));

    RefCounter c;
    c.Init(2, "TestRefPool");
    const int a = c.Create("swing");
    const int b = c.Create("gate");
    EXPECT_EQ(c.Create("third"), -1);  // full
    EXPECT_EQ(c.GetSlotIndex("gate"), b);
    EXPECT_EQ(c.GetSlotIndex("never"), -1);
    c.AddRef(a);
    c.AddRef(a);
    // Create itself counts nothing: two AddRefs give 2, the first removal leaves 1 and returns
    // false, and the second reaches 0 and returns true.
    EXPECT_FALSE(c.RemoveRef(a));
    EXPECT_TRUE(c.RemoveRef(a));
    EXPECT_EQ(c.GetNumRefs(a), 0);  // the slot stays
}

}  // namespace
