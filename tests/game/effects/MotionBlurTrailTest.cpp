// Ribbon trails: slots and ids, the ring of samples, narrowing and fading,
// and the points a trail is drawn from.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/effects/EffectRenderManager.h"
#include "game/effects/MotionBlurManager.h"

namespace {

// Drives the one shared MotionBlurManager through its calls and reads the slots back. A test
// creates a trail, feeds it samples by the id it got, runs Update where ageing or narrowing
// matters, then looks at the slot or at the points BuildDrawnPoints makes of it. The manager
// outlives each test, so the fixture clears it before and after; otherwise trails left by one test
// could take slots in the next.
class Trails : public ::testing::Test {
protected:
    void SetUp() override { MotionBlurManager::getInstance()->Clear(); }
    void TearDown() override { MotionBlurManager::getInstance()->Clear(); }
    static MotionBlurManager& M() { return *MotionBlurManager::getInstance(); }
    // The lookup's pointer is dereferenced unchecked, so pass only an id that a slot still holds.
    // An id whose slot was taken over gives null.
    static const MotionBlur& Slot(int id) { return *M().GetMotionBlurWithID(id); }
    static void Pair(int id, float x) { M().AddPointPairToMotionBlur(id, CVector(x, 0, 1), CVector(x, 0, -1)); }
};

TEST_F(Trails, TheRingKeepsTheLastSamplesOldestFirst) {
    const int id = M().CreateMotionBlur(5, 1.0f, RGBA{255, 255, 255, 255}, 2);
    // Seven pairs go into a ring of five: x 1 and 2 are overwritten, so index 0 reads 3 and index
    // 4 reads 7.
    for (int i = 1; i <= 7; ++i) Pair(id, static_cast<float>(i));
    const MotionBlur& t = Slot(id);
    ASSERT_EQ(t.m_nPointCount, 5);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(t.Sample(i).first.x, static_cast<float>(i + 3)) << i;
}

TEST_F(Trails, IdsAreNeverReusedAndTheTwentyFirstTakesOverTheOldest) {
    std::vector<int> ids;
    for (int i = 0; i < MotionBlurManager::kTrails; ++i) ids.push_back(M().CreateMotionBlur(5, 1.0f, RGBA{}, 2));
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]);
    M().Update();
    // All kTrails slots are in use here, so this call has to evict the trail with the lowest id.
    const int later = M().CreateMotionBlur(5, 1.0f, RGBA{}, 2);
    EXPECT_GT(later, ids.back());
    EXPECT_EQ(M().GetMotionBlurWithID(ids[0]), nullptr);
    ASSERT_NE(M().GetMotionBlurWithID(later), nullptr);
    // The old id reaches nothing: the new trail is not fed through it.
    Pair(ids[0], 1.0f);
    EXPECT_EQ(Slot(later).m_nPointCount, 0);
}

TEST_F(Trails, KilledTrailsFadeForOneUpdateThenGo) {
    const int id = M().CreateMotionBlur(5, 1.0f, RGBA{}, 2);
    for (int i = 0; i < 3; ++i) Pair(id, static_cast<float>(i));
    M().KillFadeMotionBlur(id);
    EXPECT_TRUE(Slot(id).IsFading());
    M().Update();
    EXPECT_FALSE(Slot(id).m_bFree);
    EXPECT_EQ(Slot(id).m_nFadeCountdown, 1);
    M().KillFadeMotionBlur(id);  // already fading: no new count-down
    EXPECT_EQ(Slot(id).m_nFadeCountdown, 1);
    M().Update();
    // The slot is free by now, yet the lookup still finds it by its id, so the flag can be read
    // through Slot.
    EXPECT_TRUE(Slot(id).m_bFree);
    M().Update();
    EXPECT_FALSE(M().AnyActive()) << "nothing left to draw";
}

TEST_F(Trails, EdgesNarrowByTheWidthPersistence) {
    const int thin = M().CreateMotionBlur(5, 0.0f, RGBA{}, 2);  // w 0.97
    const int kept = M().CreateMotionBlur(5, 1.0f, RGBA{}, 2);  // w 1
    Pair(thin, 0.0f);
    Pair(kept, 0.0f);
    M().Update();
    // The first edge moves from 1 to 0.94. The second is then narrowed towards that new value, not
    // the old 1: -0.97 + 0.03 * 0.94 = -0.9418, so the order of the two matters.
    const float first = 0.97f * 1.0f + 0.03f * -1.0f;
    EXPECT_FLOAT_EQ(Slot(thin).Sample(0).first.z, first);
    EXPECT_FLOAT_EQ(Slot(thin).Sample(0).second.z, 0.97f * -1.0f + 0.03f * first);
    EXPECT_FLOAT_EQ(Slot(kept).Sample(0).first.z, 1.0f);
}

TEST_F(Trails, StepsFillInCatmullRomPointsWithinTheBuffer) {
    const int id = M().CreateMotionBlur(5, 1.0f, RGBA{}, 2);
    MotionPoint drawn[MotionBlurManager::kMostDrawnPoints];
    Pair(id, 0.0f);
    Pair(id, 1.0f);
    EXPECT_EQ(MotionBlurManager::BuildDrawnPoints(Slot(id), drawn), 0);  // under three samples
    Pair(id, 2.0f);
    M().SetInterpolatedSteps(id, 2);
    // Two steps halve each of the two gaps: (3 - 1) * 2 + 1 = 5 points.
    ASSERT_EQ(MotionBlurManager::BuildDrawnPoints(Slot(id), drawn), 5);
    // Through the samples, with a point filled in between each two.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(drawn[2 * i].first.x, static_cast<float>(i), 1e-5f) << i;
    EXPECT_GT(drawn[1].first.x, 0.0f);
    EXPECT_LT(drawn[1].first.x, 1.0f);
    EXPECT_GT(drawn[3].first.x, 1.0f);
    EXPECT_LT(drawn[3].first.x, 2.0f);
    // 31 samples in 5 steps would draw 151 points: refused, the steps kept.
    const int longest = M().CreateMotionBlur(31, 1.0f, RGBA{}, 2);
    M().SetInterpolatedSteps(longest, 4);
    M().SetInterpolatedSteps(longest, 5);
    EXPECT_EQ(Slot(longest).m_nInterpolatedSteps, 4);
    for (int i = 0; i < 31; ++i) Pair(longest, static_cast<float>(i));
    // The 4 steps still in force give 30 gaps * 4 + 1 = 121 points.
    EXPECT_EQ(MotionBlurManager::BuildDrawnPoints(Slot(longest), drawn), 121);
    // A ring longer than a slot holds is refused.
    EXPECT_EQ(M().CreateMotionBlur(32, 1.0f, RGBA{}, 2), -1);
}

TEST_F(Trails, AStillOwnerFillsTheTrailWithItsNewestSampleAndCentredTrailsMoveWithIt) {
    EffectRenderManager::SetCameraPosition(CVector(0.0f, -10.0f, 0.0f));
    const int id = M().CreateMotionBlur(5, 1.0f, RGBA{}, 2);
    M().AddPointToMotionBlur(id, CVector(0, 0, 0), 0.5f);
    M().AddPointToMotionBlur(id, CVector(1, 0, 0), 0.5f);
    // Across the motion (x) and facing the camera (along y): the edges
    // stand apart in z.
    EXPECT_NEAR(std::fabs(Slot(id).Sample(1).first.z - Slot(id).Sample(1).second.z), 1.0f, 1e-5f);
    // A move of 0.05 counts as standing still. The count grows to 3, but sample 1, which stood at
    // x 1, becomes 1.05 as well.
    M().AddPointToMotionBlur(id, CVector(1.05f, 0, 0), 0.5f);
    ASSERT_EQ(Slot(id).m_nPointCount, 3);
    EXPECT_FLOAT_EQ(Slot(id).Sample(1).first.x, 1.05f);
    EXPECT_FLOAT_EQ(Slot(id).Sample(2).first.x, 1.05f);

    const int carried = M().CreateMotionBlur(5, 1.0f, RGBA{}, 2);
    M().MotionBlurSetCenterPosition(carried, CVector(10, 0, 0));
    for (int i = 0; i < 3; ++i) Pair(carried, 10.0f + static_cast<float>(i));
    // The samples were taken around a centre at x 10; moving it to 20 carries the newest from 12
    // to 22 when drawn.
    M().MotionBlurSetCenterPosition(carried, CVector(20, 0, 0));
    MotionPoint drawn[MotionBlurManager::kMostDrawnPoints];
    ASSERT_EQ(MotionBlurManager::BuildDrawnPoints(Slot(carried), drawn), 3);
    EXPECT_FLOAT_EQ(drawn[2].first.x, 22.0f);
    EffectRenderManager::Reset();
}

}  // namespace
