// The park's rails as the placement puts them in the town: the beam along
// the pond's south edge and the hand rail along its north edge, each a
// prop of the rails' model with its point list, standing in nobody's way.
#include <gtest/gtest.h>

#include <vector>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "game/core/Pools.h"
#include "game/peds/PedStatsManager.h"
#include "game/tuning/GlobalButes.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/RailPointList.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "game/streamdisc/StreetView.h"

namespace {

const CVector kPond(62.0f, -336.0f, 0.1f);

class PondRails : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet([] {
            GlobalNameInit();
            StreetView::StartTuningTree();
            CPedStatsManager::Initialise();
        }));
        CIplStore::LoadIpls(kPond, false);
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
    }
    void TearDown() override {
        // The rails go before the tuning their props' descriptions read.
        for (int i = 0; i < CPools::ms_pPropAnimPool->GetSize(); ++i) {
            if (CPropAnim* p = CPools::ms_pPropAnimPool->GetSlot(i)) {
                CWorld::Remove(p);
                delete p;
            }
        }
        CPedStatsManager::Shutdown();
        GlobalButes::Shutdown();
        StreetView::TearDown();
        ActionNode::Shutdown();
        ActionContext::Init();
    }

    // The rail prop whose list is centred nearest the point, within a metre.
    static CPropAnim* RailAt(const CVector& centre) {
        for (int i = 0; i < CPools::ms_pPropAnimPool->GetSize(); ++i) {
            CPropAnim* p = CPools::ms_pPropAnimPool->GetSlot(i);
            if (p == nullptr || static_cast<int>(p->m_nModelIndex) != CPropAnim::kRailModel) continue;
            if ((p->GetPosition() - centre).Magnitude() < 1.0f) return p;
        }
        return nullptr;
    }
};

TEST_F(PondRails, EachRailHasItsPointsInOrderAndNoCollision) {
    const struct {
        const char* what;
        CVector centre;
        bool beam;
        std::vector<CVector> points;
    } rails[] = {
        {"the beam", {62.5f, -347.0f, 0.23f}, true, {{58.5f, -347.0f, 0.23f}, {66.5f, -347.0f, 0.23f}}},
        {"the hand rail",
         {62.0f, -324.0f, 0.5f},
         false,
         {{56.0f, -324.0f, 0.5f}, {62.0f, -324.0f, 0.5f}, {68.0f, -324.0f, 0.5f}}},
    };
    for (const auto& r : rails) {
        SCOPED_TRACE(r.what);
        CPropAnim* rail = RailAt(r.centre);
        ASSERT_NE(rail, nullptr) << "placed with its list's centre as its position";
        EXPECT_EQ(rail->GetPropFlag(12), r.beam) << "a beam by its name";
        EXPECT_FALSE(rail->GetUsesCollision()) << "met through the player's probe, never a box";
        RailPointList* list = rail->GetRailPointList();
        ASSERT_NE(list, nullptr);
        std::vector<CVector> walked;
        for (Point* p = list->Begin(); p != nullptr && walked.size() < 10; p = list->Next())
            walked.push_back(p->GetPosition());
        ASSERT_EQ(walked.size(), r.points.size());
        for (size_t i = 0; i < walked.size(); ++i) {
            EXPECT_NEAR(walked[i].x, r.points[i].x, 1e-4f) << "point " << i;
            EXPECT_NEAR(walked[i].y, r.points[i].y, 1e-4f) << "point " << i;
            EXPECT_NEAR(walked[i].z, r.points[i].z, 1e-4f) << "point " << i;
        }
        EXPECT_GT(list->GetBoundingRadius(), 0.0f);
    }
}

}  // namespace
