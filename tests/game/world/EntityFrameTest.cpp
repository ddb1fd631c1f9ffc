#include <gtest/gtest.h>

#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/core/Pools.h"
#include "game/world/Building.h"
#include "game/world/Placeable.h"

namespace {

class EntityFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
    }
};

// An entity's scene-graph object hangs on a frame: the entity takes the
// frame's place when attached and moves it afterwards.
TEST_F(EntityFrames, EntityMovesReachTheFrameOnItsNextRead) {
    auto* clump = new CClump;
    auto* root = new CFrame;
    auto* child = new CFrame;
    root->AddChild(child);
    const CVector offset(0, 0, 1);
    child->PostConcatTranslation(&offset);
    root->m_local.pos = CVector(3, 4, 5);
    clump->SetFrame(root);

    auto* e = new CBuilding();
    e->AttachToQvlObject(clump);
    EXPECT_EQ(e->GetPosition().x, 3.0f);
    EXPECT_EQ(e->GetPosition().z, 5.0f);
    EXPECT_EQ(child->GetLTM().pos.z, 6.0f);

    e->SetPosition(7, 0, 0);
    e->UpdateQvlMatrix();
    EXPECT_EQ(root->GetLTM().pos.x, 7.0f);
    EXPECT_EQ(child->GetLTM().pos.z, 1.0f);
    e->DetachFromQvlObject();
    delete e;
    CClump::Destroy(clump);

    // An atomic without a frame gives the entity nothing to move.
    CAtomic atomic;
    auto* f = new CBuilding();
    f->AttachToQvlObject(&atomic);
    f->SetPosition(1, 1, 1);
    f->UpdateQvlMatrix();
    EXPECT_EQ(atomic.GetFrame(), nullptr);
    f->DetachFromQvlObject();
    delete f;
}

}  // namespace
