/*
 * Checks how the world files entities in its grid of 36 by 36 sectors, and the node lists and
 * counters that filing rests on. Adding a building takes a pool node for each sector its box
 * touches, and removing it gives them back, so an empty pool at the end shows that nothing leaked.
 * An entity that was added must be removed before it is deleted, or the lists would keep a pointer
 * to freed memory.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/world/Dummy.h"
#include "game/world/EntryInfoNode.h"
#include "game/world/World.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr int kModel = 9001;

class Sectors : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
    }
    void SetUp() override {
        CModelInfo::Initialise();
        // A 2 x 2 footprint centred on the entity.
        col_.m_boundingBox.Set({-1, -1, 0}, {1, 1, 1});
        col_.m_boundingSphere.Set(1.5f, CVector());
        CModelInfo::AddSimpleModel(kModel, "post")->SetColModel(col_, false);
    }
    void TearDown() override { CModelInfo::Initialise(); }

    // Only builds the entity; the caller adds it, and later removes and deletes it.
    static CBuilding* Place(float x, float y) {
        auto* e = new CBuilding();
        e->SetModelIndexNoCreate(kModel);
        e->SetPosition(x, y, 0);
        return e;
    }
    // Sector (x, y) of the building list holding e.
    static std::vector<int> ColumnsHolding(const CEntity* e) {
        // A sector's index is row * 36 + column. The scan goes upwards, so the results come
        // sorted, and an entity filed twice in one sector would appear twice.
        std::vector<int> found;
        for (int s = 0; s < CWorld::kNumSectors; ++s) {
            for (CPtrNode* n = CWorld::ms_aSectors[s].m_lists[0].GetFirst(); n != nullptr; n = n->GetNextPtr()) {
                if (n->GetEntity() == e) found.push_back(s);
            }
        }
        return found;
    }
    CColModel col_;
};

TEST_F(Sectors, EdgesOfTheGrid) {
    struct Case {
        float x;  // the entity's centre; its right edge is x + 1
        std::vector<int> sectors;
    };
    const int row = 18 * 36;  // y straddles 0 too: rows 17 and 18
    // The expected columns are (x + 900) / 50 cut towards zero. An edge at -950 gives -1 and is
    // outside, -949 gives -0.98 and so column 0, and 949 gives 36.98, so 36, one past the last
    // column.
    const Case cases[] = {
        {-951.0f, {}},                         // right edge at -950
        {-950.0f, {17 * 36, row}},             // right edge at -949: column 0
        {0.0f, {17 * 36 + 17, 17 * 36 + 18, row + 17, row + 18}},
        {950.0f, {}},                          // left edge at 949: column 36
        {1.0e30f, {}},                         // beyond any int
    };
    for (const Case& c : cases) {
        CBuilding* e = Place(c.x, 0.0f);
        CWorld::Add(e);
        EXPECT_EQ(ColumnsHolding(e), c.sectors) << c.x;
        CWorld::Remove(e);
        EXPECT_TRUE(ColumnsHolding(e).empty()) << c.x;
        delete e;
    }
    EXPECT_EQ(CPools::ms_pPtrNodePool->GetNoOfUsedSpaces(), 0);
    EXPECT_FALSE(CWorld::IsPointInWorld(900.0f, 0.0f));
    EXPECT_TRUE(CWorld::IsPointInWorld(899.9f, -899.9f));
    // Indices outside the grid are clamped: column -5 becomes 0 and row 99 becomes 35.
    EXPECT_EQ(CWorld::GetSector(-5, 99), &CWorld::ms_aSectors[35 * 36]);
}

// A building placed while its model has the stand-in box, whose own
// collision comes later with a different footprint (a collision file read
// after the placements), leaves every sector it was filed in.
TEST_F(Sectors, RemovalLeavesTheSectorsFiledInWhateverTheCollisionBecame) {
    CColModel wide;  // 60 across: reaches into the next column
    wide.m_boundingBox.Set({-30, -1, 0}, {30, 1, 1});
    wide.m_boundingSphere.Set(30.0f, CVector());
    const int row = 17 * 36;
    // If removal worked out the sectors from the current box, going from wide to narrow would
    // leave a node in column 19 that points to a deleted building.
    const struct {
        CColModel* filed;
        CColModel* removed;
    } cases[] = {{&wide, &col_}, {&col_, &wide}};
    for (const auto& c : cases) {
        CModelInfo::GetModelInfo(kModel)->SetColModel(*c.filed, false);
        // At x 40 the wide box runs from 10 to 70 and crosses the sector border at 50; the narrow
        // one runs from 39 to 41 and does not.
        CBuilding* e = Place(40.0f, -10.0f);
        CWorld::Add(e);
        EXPECT_EQ(ColumnsHolding(e), (c.filed == &wide ? std::vector<int>{row + 18, row + 19}
                                                        : std::vector<int>{row + 18}));
        CModelInfo::GetModelInfo(kModel)->SetColModel(*c.removed, false);
        CWorld::Remove(e);
        EXPECT_TRUE(ColumnsHolding(e).empty());
        delete e;
    }
    EXPECT_EQ(CPools::ms_pPtrNodePool->GetNoOfUsedSpaces(), 0);
}

TEST_F(Sectors, BigBuildingsStayOutOfTheSectors) {
    CBuilding* big = Place(10, 10);
    // Has to come before Add, which chooses the big building list over the sectors by this state.
    big->SetupBigBuilding();
    EXPECT_TRUE(big->GetFlag(EF_BIG_BUILDING));
    EXPECT_TRUE(big->GetFlag(EF_BIG_BUILDING_NEAR));  // draw distance 0
    CWorld::Add(big);
    EXPECT_TRUE(ColumnsHolding(big).empty());
    ASSERT_NE(CWorld::ms_bigBuildingsList.GetFirst(), nullptr);
    EXPECT_EQ(CWorld::ms_bigBuildingsList.GetFirst()->GetEntity(), big);
    CWorld::Remove(big);
    EXPECT_TRUE(CWorld::ms_bigBuildingsList.IsEmpty());
    delete big;
}

TEST_F(Sectors, NodeListsLinkByIndexAndIgnoreStrangers) {
    CBuilding* a = Place(0, 0);
    CBuilding* b = Place(0, 0);
    CPtrList list;
    CPtrNode* na = CPtrNode::Create(a);
    CPtrNode* nb = CPtrNode::Create(b);
    // Holds the same entity as na but is never linked, so a removal that matched by entity would
    // take out na by mistake.
    CPtrNode* stranger = CPtrNode::Create(a);
    ASSERT_TRUE(na && nb && stranger);
    na->Add(list);
    EXPECT_EQ(na->GetNextIndex(), CPtrNode::kEnd);
    nb->Add(list);
    EXPECT_EQ(list.GetFirst(), nb);
    EXPECT_EQ(nb->GetNextPtr(), na);
    EXPECT_EQ(na->GetEntity(), a);
    // The word packs the link to the next node together with the entity, so unlinking a neighbour
    // must change the link part alone.
    const uint32_t before = nb->m_nWord;
    stranger->Remove(list);
    EXPECT_EQ(nb->m_nWord, before);
    na->Remove(list);
    EXPECT_EQ(nb->GetNextPtr(), nullptr);
    EXPECT_EQ(nb->GetEntity(), b);  // the other 18 bits kept
    delete na;
    delete stranger;
    list.Flush();
    EXPECT_TRUE(list.IsEmpty());
    delete a;
    delete b;
}

TEST_F(Sectors, FullNodePoolSkipsMemberships) {
    std::vector<CPtrNode*> taken;
    CBuilding* a = Place(0, 0);
    // Create returns null once the pool is used up. Getting all kMaxNodes also shows that earlier
    // tests gave theirs back.
    for (CPtrNode* n = CPtrNode::Create(a); n != nullptr; n = CPtrNode::Create(a)) taken.push_back(n);
    EXPECT_EQ(static_cast<int>(taken.size()), CPtrNode::kMaxNodes);
    // Every node the pool can hand out is nameable by the next field.
    for (CPtrNode* n : taken) ASSERT_LT(n->GetIndex(), CPtrNode::kEnd);
    CWorld::Add(a);  // no room: added nowhere, and nothing breaks
    EXPECT_TRUE(ColumnsHolding(a).empty());
    CWorld::Remove(a);
    for (CPtrNode* n : taken) delete n;
    delete a;
}

TEST_F(Sectors, ScanCodeWrapClearsSectorCodesOnly) {
    CBuilding* inSector = Place(0, 0);
    CBuilding* big = Place(0, 0);
    big->SetupBigBuilding();
    CWorld::Add(inSector);
    CWorld::Add(big);
    // Stepping on from 0xFFFF gives 1, not 0. Stamps from old scans must be cleared at that point,
    // or the entity stamped 1 here would look already visited in the new scan numbered 1.
    CWorld::ms_nCurrentScanCode = 0xFFFF;
    inSector->m_nScanCode = 1;
    big->m_nScanCode = 1;
    CWorld::AdvanceCurrentScanCode();
    EXPECT_EQ(CWorld::ms_nCurrentScanCode, 1);
    EXPECT_EQ(inSector->m_nScanCode, 0);
    EXPECT_EQ(big->m_nScanCode, 1);  // in no sector
    CWorld::AdvanceCurrentScanCode();
    EXPECT_EQ(CWorld::ms_nCurrentScanCode, 2);
    CWorld::ms_nCurrentRenderScanCode = 0xFFFF;
    inSector->m_nRenderScanCode = 1;
    CWorld::AdvanceCurrentRenderScanCode();
    EXPECT_EQ(inSector->m_nRenderScanCode, 0);
    CWorld::Remove(inSector);
    CWorld::Remove(big);
    delete inSector;
    delete big;
}

TEST_F(Sectors, IgnoredModelsHoldSeven) {
    CBuilding* e = Place(0, 0);
    for (int i = 0; i < 7; ++i) CWorld::AddModelIndexToIgnore(100 + i);
    CWorld::AddModelIndexToIgnore(kModel);  // the eighth is ignored
    EXPECT_FALSE(CWorld::IgnoreModelIndex(e));
    // 106 is the last index that fitted. Only the number is compared, so no such model has to
    // exist.
    e->m_nModelIndex = 106;
    EXPECT_TRUE(CWorld::IgnoreModelIndex(e));
    CWorld::ClearModelIndex();
    EXPECT_FALSE(CWorld::IgnoreModelIndex(e));
    delete e;
}

// Runs without the fixture, so it starts the pools itself and compares with the count at the start
// instead of with zero.
TEST(EntryInfo, ListLinksBothWaysAndFlushFrees) {
    CPools::Initialise();
    const int before = CPools::ms_pEntryInfoNodePool->GetNoOfUsedSpaces();
    CEntryInfoList list;
    auto* a = new CEntryInfoNode();
    auto* b = new CEntryInfoNode();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->m_pSector, nullptr);
    a->Add(list);
    b->Add(list);
    EXPECT_EQ(list.m_pFirst, b);
    EXPECT_EQ(a->m_pPrev, b);
    b->Remove(list);
    EXPECT_EQ(list.m_pFirst, a);
    EXPECT_EQ(a->m_pPrev, nullptr);
    delete b;
    list.Flush();
    EXPECT_EQ(CPools::ms_pEntryInfoNodePool->GetNoOfUsedSpaces(), before);
}

}  // namespace
