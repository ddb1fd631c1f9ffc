/*
 * Feeds the perimeter and trigger loaders by hand, without a file, and checks what they leave in
 * the managers. The two loaders are linked through g_pPerimeter: a perimeter that has been read
 * becomes the current one, and a trigger read after it takes it as its own. BeginFile and the
 * removal of a slot both clear that link, so the order of reads, file starts and removals decides
 * the results.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "game/areas/DATManager.h"
#include "game/placement/detail/IplWorldDataLoaders.h"
#include "game/areas/Perimeter.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "WorldDataFixture.h"

namespace {

class PlacedWorldDataTest : public WorldDataTest {
protected:
    void SetUp() override {
        Mount({});
        // g_pPerimeter is global and outlives a test, so it is cleared here; otherwise a trigger
        // could pick up a perimeter from an earlier test.
        PerimeterLoaderImpl::BeginFile();
    }
    // One perimeter element of n values (x = i, y = 2i for each pair).
    Perimeter* ReadPerimeter(uint32_t n, int8_t slot = 3, std::string* said = nullptr) {
        PerimeterLoaderImpl loader;
        loader.m_nSlot = slot;
        testing::internal::CaptureStderr();
        loader.Begin("", 0, 0, 2.0f, 0.5f, n);
        loader.BeginPointsArray(n);
        // Even indexes carry x and odd ones y: n = 6 gives 0, 0, 2, 4, 4, 8, which are the corners
        // (0,0), (2,4) and (4,8).
        for (uint32_t i = 0; i < n; ++i) loader.SetPointsElement(int(i), i % 2 == 0 ? float(i) : float(2 * (i - 1)));
        loader.EndPointsArray();
        loader.End();
        const std::string text = testing::internal::GetCapturedStderr();
        if (said != nullptr) *said = text;
        return g_pPerimeter;
    }
    Trigger* ReadTrigger(const char* name, int8_t slot = 3) {
        TriggerLoaderImpl loader;
        loader.m_nSlot = slot;
        loader.Begin(name, int(std::strlen(name)), 0);
        loader.SetPosn(1.0f, 2.0f, 0.0f);
        loader.SetYaw(90.0f);
        loader.SetZheight(1.0f);
        loader.SetIsMissionSpecific(1.0f);
        loader.SetIsLocked(0.0f);
        loader.End(0, 0, 0, 0, 0);
        return loader.GetTrigger();
    }
};

TEST_F(PlacedWorldDataTest, PerimeterValuesArePairsOfAtMostTenCorners) {
    const struct {
        uint32_t n;
        int corners;
        bool reported;
    } cases[] = {{6, 3, false}, {0, 0, false}, {20, 10, false}, {7, 3, true}, {21, 10, true}, {400, 10, true}};
    for (const auto& c : cases) {
        std::string said;
        Perimeter* p = ReadPerimeter(c.n, 3, &said);
        ASSERT_NE(p, nullptr) << c.n;
        EXPECT_EQ(p->GetNumPoints(), c.corners) << c.n;
        EXPECT_EQ(!said.empty(), c.reported) << c.n << ": " << said;
        EXPECT_EQ(p->m_nPlacementSlot, 3);
        EXPECT_EQ(p->m_fHeight, 2.0f);
        // Corner k has y = 4k, so 3 corners reach 8 and 10 reach 36; with none there is no highest
        // y to compare.
        if (c.corners > 0) {
            EXPECT_EQ(p->m_fMaxY, float(2 * 2 * (c.corners - 1))) << c.n;
        }
    }
}

TEST_F(PlacedWorldDataTest, TriggersTakeTheLastPerimeterOfTheirOwnFile) {
    Perimeter* first = ReadPerimeter(6);
    Trigger* a = ReadTrigger("sv_gate");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_pPerimeter, first);
    // The name is hashed with an underscore in front, so lookups need it too.
    EXPECT_EQ(a->m_nNameHash, HashUCstring("_SV_GATE"));
    EXPECT_EQ(a->m_nKind, 5);
    EXPECT_EQ(a->m_nOwner, -2);
    EXPECT_EQ(a->m_nPlacementSlot, 3);
    EXPECT_EQ(a->m_nFlags, Trigger::kFlagPropStreaming | Trigger::kFlagMissionSpecific);
    EXPECT_NEAR(a->m_fYaw, 1.5707964f, 1e-6f);

    // The next file starts without one: a trigger before its first
    // perimeter gets none instead of the last file's.
    PerimeterLoaderImpl::BeginFile();
    Trigger* b = ReadTrigger("Loose", 4);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_pPerimeter, nullptr);
    EXPECT_FALSE(b->IsPointWithin3D(CVector(1.0f, 2.0f, 0.5f)));

    // Dropping a slot's perimeter leaves nothing pointing at it.
    ReadPerimeter(6, 5);
    g_TriggerManager.Remove(5);
    EXPECT_EQ(g_pPerimeter, nullptr);
    Trigger* c = ReadTrigger("After", 5);
    EXPECT_EQ(c->m_pPerimeter, nullptr);
    // Slot 3 holds the gate and slot 4 the loose trigger, so the first goes and the second stays.
    g_TriggerManager.Remove(3);
    EXPECT_EQ(g_TriggerManager.GetTriggerIndex("_SV_GATE"), -1);
    EXPECT_NE(g_TriggerManager.GetTrigger("_LOOSE"), nullptr);
}

}  // namespace
