// The story chapter and its season: what a change of chapter or of season
// swaps, and the start-up scan's chapters that swap only the textures.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/Trace.h"
#include "game/progress/SeasonManager.h"

namespace {

// Checks which calls a change of chapter or season sets off, by counting names in the call trace.
// The fixture puts a fresh SeasonManager in the global's place, turns the trace on, and undoes
// both afterwards. A test writes m_nChapter directly to choose its starting point, then goes
// through SetChapter or SetSeasonalPedModels and takes the trace.
int Count(const std::vector<std::string>& calls, const std::string& call) {
    return int(std::count(calls.begin(), calls.end(), call));
}

class SeasonManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_SeasonManager;
        g_SeasonManager = SeasonManager();
        trace::Enable(true);
        trace::Clear();
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        g_SeasonManager = saved_;
    }
    SeasonManager saved_;
};

TEST_F(SeasonManagerTest, ChaptersGiveTheirSeasons) {
    const int seasons[] = {SeasonManager::FALL,   SeasonManager::FALL,   SeasonManager::WINTER, SeasonManager::SPRING,
                           SeasonManager::SPRING, SeasonManager::SPRING, SeasonManager::ALL,    SeasonManager::ALL};
    for (int chapter = 0; chapter < 8; ++chapter) {
        EXPECT_EQ(SeasonManager::SeasonOfChapter(chapter), seasons[chapter]) << chapter;
    }
    EXPECT_EQ(SeasonManager::SeasonOfChapter(255), SeasonManager::ALL);
    EXPECT_EQ(SeasonManager().GetChapter(), 0);
    EXPECT_EQ(SeasonManager().m_nSeasonalPedModelSet, -1);
}

TEST_F(SeasonManagerTest, AChangeOfChapterClearsLockersAndAChangeOfSeasonSwaps) {
    // Each row starts from a new manager, so a pedSet of -1 means the ped models were not touched.
    // From 1 to 2 fall turns to winter: one locker clear, one texture swap, set 1. Chapters 3 and
    // 4 are both spring, so only the lockers are cleared.
    const struct {
        int from, to;
        int lockers, swaps;
        int pedSet;  // after the change
    } cases[] = {
        {1, 2, 1, 1, 1},   // into winter: the winter ped models
        {3, 4, 1, 0, -1},  // spring to spring: only the lockers
        {2, 3, 1, 1, 0},   // out of winter
        {4, 4, 0, 0, -1},  // no change at all
        {5, 6, 1, 1, 0},   // spring to no season
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        g_SeasonManager = SeasonManager();
        g_SeasonManager.m_nChapter = uint8_t(c.from);
        trace::Clear();
        g_SeasonManager.SetChapter(uint8_t(c.to));
        const std::vector<std::string> calls = trace::Take();
        EXPECT_EQ(g_SeasonManager.GetChapter(), c.to);
        EXPECT_EQ(Count(calls, "CPropAnim::ClearLockerStates"), c.lockers);
        EXPECT_EQ(Count(calls, "CStreaming::SeasonSwapTxd"), c.swaps);
        EXPECT_EQ(g_SeasonManager.m_nSeasonalPedModelSet, c.pedSet);
    }
}

TEST_F(SeasonManagerTest, PedModelsAreReloadedOnlyForANewSet) {
    g_SeasonManager.SetSeasonalPedModels(1);
    // The first call finds -1 in place and reloads; this one finds set 1 already there and must
    // not flush the request list again.
    g_SeasonManager.SetSeasonalPedModels(1);
    const std::vector<std::string> calls = trace::Take();
    EXPECT_EQ(Count(calls, "CStreaming::FlushRequestList"), 1);
    EXPECT_EQ(g_SeasonManager.m_nSeasonalPedModelSet, 1);
}

TEST_F(SeasonManagerTest, TheStartUpScanSwapsOnlyTheTextures) {
    // With the scan flag set, the step from 1 to 2 still swaps the textures but skips the lockers
    // and leaves the ped set at -1.
    g_SeasonManager.m_bScanning = 1;
    g_SeasonManager.m_nChapter = 1;
    g_SeasonManager.SetChapter(2);
    const std::vector<std::string> calls = trace::Take();
    EXPECT_EQ(Count(calls, "CStreaming::SeasonSwapTxd"), 1);
    EXPECT_EQ(Count(calls, "CPropAnim::ClearLockerStates"), 0);
    EXPECT_EQ(g_SeasonManager.m_nSeasonalPedModelSet, -1);
}

}  // namespace
