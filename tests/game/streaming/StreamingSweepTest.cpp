// The sector sweeps over world entities.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/scenegraph/Atomic.h"
#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/world/World.h"
#include "support/WorldTestSupport.h"

namespace {

// A scene-graph object as the model loaders hand it out: held once.
CAtomic* SceneObject() {
    auto* atomic = new CAtomic();
    atomic->m_nRefCount = 1;
    return atomic;
}

constexpr int kModel = 9002;

class StreamingSweeps : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
    }
    void SetUp() override {
        CModelInfo::Initialise();
        col_.m_boundingBox.Set({-1, -1, 0}, {1, 1, 1});
        col_.m_boundingSphere.Set(1.5f, CVector());
        CModelInfo::AddSimpleModel(kModel, "fence_post")->SetColModel(col_, false);
    }
    void TearDown() override {
        for (CBuilding* e : placed_) {
            CWorld::Remove(e);
            delete e;
        }
        CModelInfo::Initialise();
        CStreaming::ms_oldSectorX = CStreaming::ms_oldSectorY = 0;
    }
    // A building with an object in the middle of sector (x, y).
    CBuilding* Place(int x, int y) {
        auto* e = new CBuilding();
        e->SetModelIndexNoCreate(kModel);
        e->SetPosition((x - 18) * 50.0f + 25.0f, (y - 18) * 50.0f + 25.0f, 0);
        e->m_pQvlObject = SceneObject();
        CWorld::Add(e);
        placed_.push_back(e);
        return e;
    }
    CColModel col_;
    std::vector<CBuilding*> placed_;
};

TEST_F(StreamingSweeps, MovingOneSectorTowardXTakesTheWedgeLeftBehind) {
    CBuilding* near = Place(16, 20);     // two columns back, within two rows
    CBuilding* wide = Place(16, 21);     // two columns back, three rows off
    CBuilding* far = Place(8, 28);       // ten columns back, ten rows off
    CBuilding* beyond = Place(7, 18);    // eleven columns back
    CBuilding* close = Place(17, 18);    // one column back
    CBuilding* exempt = Place(15, 18);
    exempt->SetFlag(EF_BIG_BUILDING_SET, true);
    CStreaming::ms_oldSectorX = CStreaming::ms_oldSectorY = 18;
    CStreaming::DeleteFarAwayQvlObjects(CVector(1 * 50.0f + 25.0f, 25.0f, 0.0f));
    EXPECT_EQ(CStreaming::ms_oldSectorX, 19);
    EXPECT_EQ(near->m_pQvlObject, nullptr);
    EXPECT_NE(wide->m_pQvlObject, nullptr);
    EXPECT_EQ(far->m_pQvlObject, nullptr);
    EXPECT_NE(beyond->m_pQvlObject, nullptr);
    EXPECT_NE(close->m_pQvlObject, nullptr);
    EXPECT_NE(exempt->m_pQvlObject, nullptr);
}

TEST_F(StreamingSweeps, AfterDeathKeepsTheBandsAroundThePosition) {
    CBuilding* sameRow = Place(2, 18);
    CBuilding* nearColumn = Place(21, 2);
    CBuilding* away = Place(22, 22);
    CStreaming::DeleteQvlObjectsAfterDeath(CVector(25.0f, 25.0f, 0.0f));  // sector (18, 18)
    EXPECT_NE(sameRow->m_pQvlObject, nullptr);
    EXPECT_NE(nearColumn->m_pQvlObject, nullptr);
    EXPECT_EQ(away->m_pQvlObject, nullptr);
}

}  // namespace
