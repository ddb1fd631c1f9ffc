// The manager's frame over many lists against the same test asked of each
// point on its own, and the packed positions the frame reads kept in step
// with the points from making to going.
#include <gtest/gtest.h>

#include <vector>

#include "POITestSupport.h"
#include "game/ai/POIList.h"
#include "game/ai/POIPositions.h"

namespace {

class POIFrame : public POITest {
protected:
    // A small fixed sequence, so every run builds the same field.
    float Next() {
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
    }

    // count lists of two to four points: every kind, on in most periods,
    // some with a use radius, spread out to beyond the cull distance.
    void Build(int count) {
        for (int l = 0; l < count; ++l) {
            auto* list = new POIList(-2);
            ASSERT_NE(list, nullptr);
            lists_.push_back(list);
            Fill(list, 2 + l % 3);
        }
    }

    void Fill(POIList* list, int points) {
        for (int p = 0; p < points; ++p) {
            auto* poi = new CStaticPOI();
            ASSERT_NE(poi, nullptr);
            Scatter(poi);
            poi->m_nType = static_cast<int>(Next() * 17.0f) - 1;  // -1 to 15
            for (bool& on : poi->m_abPeriods) on = Next() < 0.8f;
            poi->m_bUseRadius = Next() < 0.3f;
            poi->m_fRadius = 20.0f * Next();
            ASSERT_TRUE(list->PushPointBack(poi));
        }
    }

    void Scatter(CStaticPOI* poi) {
        const float x = 140.0f * Next() - 70.0f, y = 140.0f * Next() - 70.0f;
        poi->SetPosition(CVector(x, y, 12.0f * Next() - 6.0f));
    }

    std::vector<CStaticPOI*> Points() const {
        std::vector<CStaticPOI*> all;
        for (POIList* list : lists_) {
            for (CStaticPOI* poi = list->Begin(); poi != nullptr; poi = list->Next()) all.push_back(poi);
        }
        return all;
    }

    // Every point switched on, one frame, and each point's state against
    // the test asked of it alone.
    void ExpectFrameAgreesWithEachPoint(const char* when) {
        const std::vector<CStaticPOI*> all = Points();
        std::vector<bool> stays;
        for (CStaticPOI* poi : all) {
            poi->SetActivated(true);
            stays.push_back(!(poi->Scripted() && POIManager::CanDeactivateStaticPOI(poi, CVector())));
        }
        POIManager::Update();
        int off = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i]->m_bActivated, stays[i]) << when << ", point " << i;
            off += stays[i] ? 0 : 1;
        }
        // The field is meant to have points going both ways.
        EXPECT_GT(off, 0) << when;
        EXPECT_LT(off, static_cast<int>(all.size())) << when;
    }

    uint32_t seed_ = 8861;
    std::vector<POIList*> lists_;
};

TEST_F(POIFrame, TheFrameSwitchesOffWhatEachPointsOwnTestWould) {
    Build(40);
    ExpectFrameAgreesWithEachPoint("as built");
    for (int period : {3, 17}) {
        progress_.period = period;
        ExpectFrameAgreesWithEachPoint("another period");
    }
    progress_.period = 0;
    CGameState::currArea = 2;
    ExpectFrameAgreesWithEachPoint("indoors");
    CGameState::currArea = 0;
    // Points moved after they were listed are judged where they stand now.
    for (CStaticPOI* poi : Points()) Scatter(poi);
    ExpectFrameAgreesWithEachPoint("moved");
    // Lists emptied and filled again reuse the freed slots.
    for (size_t l = 0; l < lists_.size(); l += 3) {
        lists_[l]->RemoveAllPoints();
        Fill(lists_[l], 3);
    }
    ExpectFrameAgreesWithEachPoint("refilled");
}

TEST_F(POIFrame, APointsPackedPositionFollowsItFromMakingToGoing) {
    auto* pool = DATManager::ms_pStaticPOIPool;
    auto* poi = new CStaticPOI();
    ASSERT_NE(poi, nullptr);
    const int slot = pool->GetIndexFromPool(poi);
    EXPECT_GE(POIPositions::Count(), pool->GetSize()) << "every slot has its entry from the first point on";
    const CVector origin;
    const CVector placed(4.0f, -7.0f, 2.0f);
    const auto expectAt = [&](const CVector& at, const char* when) {
        const CVector& entry = POIPositions::At(slot);
        EXPECT_EQ(entry.x, at.x) << when;
        EXPECT_EQ(entry.y, at.y) << when;
        EXPECT_EQ(entry.z, at.z) << when;
    };
    expectAt(origin, "made");
    poi->SetPosition(placed);
    expectAt(placed, "placed");

    // A copy takes the other point's place; a point outside the pool, or a
    // dynamic one in its own pool, writes no entry.
    CStaticPOI loose;
    loose.SetPosition(CVector(9.0f, 9.0f, 0.0f));
    *poi = loose;
    expectAt(CVector(9.0f, 9.0f, 0.0f), "copied onto");
    poi->SetPosition(placed);
    loose = *poi;
    loose.SetPosition(CVector(1.0f, 1.0f, 1.0f));
    CDynamicPOI* dynamic = POIManager::CreateDynamicPOI(5.0f, CVector(-3.0f, -3.0f, 0.0f), 0.0f);
    ASSERT_NE(dynamic, nullptr);
    dynamic->SetPosition(CVector(-8.0f, 0.0f, 0.0f));
    expectAt(placed, "others moved");

    // Gone, and the slot's next point starts at the origin again.
    delete poi;
    expectAt(origin, "destroyed");
    poi = new CStaticPOI();
    ASSERT_EQ(pool->GetIndexFromPool(poi), slot);
    expectAt(origin, "made again");
    delete poi;
}

}  // namespace
