// Seasonal texture dictionaries: the marks set at start-up from the season
// letters of the dictionary names, and the swap of the marked models.
#include <gtest/gtest.h>

#include "game/progress/SeasonManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/TxdStore.h"
#include "game/core/ModelIndices.h"
#include "support/StreamingRecords.h"
#include "support/StandIns.h"

namespace {

constexpr int kTxd = 12200;
// Mask of the season marks. A W variant carries the third mark and an S variant the fourth, while
// a base dictionary with either variant gets both.
constexpr uint8_t kBoth = STREAMFLAGS_SEASON_MARKS;

class StreamingSeasons : public ::testing::Test {
protected:
    void SetUp() override {
        SetStreamingStores(nullptr);
        CTxdStore::Initialise();
        CModelInfo::Initialise();
        standins::SetChapter(0);
        StartStreamingRecords();
        // SeasonSwapTxd changes nothing while this is false.
        CStreaming::initialized = true;

        // The trailing letter makes a variant of the base name: W for winter, S for spring. The
        // slots are added before the models that name them.
        lawn_ = Slot("lawn");
        lawnWinter_ = Slot("lawnW");
        fence_ = Slot("fence");
        hedge_ = Slot("hedge");
        hedgeSpring_ = Slot("hedgeS");
        Model(500, "lawn");
        Model(501, "fence");
        Model(502, "lawn");
        Model(503, "hedge");
        Model(200, "lawn");  // too low an index to take part
    }
    void TearDown() override {
        CModelInfo::Initialise();
        // The models that refer to these slots have been reset just before.
        for (int slot : slots_) CTxdStore::RemoveTxdSlot(slot);
        CTxdStore::DropIndex();
        CStreaming::ResetIndex();
        CStreaming::initialized = false;
        standins::SetChapter(0);
        // A global that one test switches on. Left set, it would change how the following tests
        // mark their records.
        Loading::SkipTaggingSeasonalModels = false;
    }
    int Slot(const char* name) {
        const int slot = CTxdStore::AddTxdSlot(name);
        slots_.push_back(slot);
        return slot;
    }
    static void Model(int index, const char* txd) {
        CModelInfo::AddSimpleModel(index, ("seasonal" + std::to_string(index)).c_str())->SetTexDictionary(txd, false);
    }
    // Masks out the other flags, so requests do not disturb the comparison.
    static uint8_t Marks(int index) { return CStreaming::GetStreamingInfo(index)->m_flags & kBoth; }
    static int TxdOf(int model) { return CModelInfo::GetModelInfo(model)->m_txdSlot; }

    int lawn_ = -1, lawnWinter_ = -1, fence_ = -1, hedge_ = -1, hedgeSpring_ = -1;
    std::vector<int> slots_;
};

TEST_F(StreamingSeasons, VariantsMarkTheirBaseTheirOwnRecordAndTheModelsUsingThem) {
    // Differs from the 0 of SetUp, so a chapter not restored after the scan would show.
    standins::SetChapter(5);
    CStreaming::InitSeasonSwap();
    EXPECT_EQ(standins::Chapter(), 5) << "the chapter is given back";
    EXPECT_EQ(g_SeasonManager.m_bScanning, 0);

    // Lawn has only a winter variant and still gets both marks; the variant itself gets just its
    // own.
    EXPECT_EQ(Marks(kTxd + lawn_), kBoth);
    EXPECT_EQ(Marks(kTxd + lawnWinter_), STREAMFLAGS_SEASON_MARK3);
    EXPECT_EQ(Marks(kTxd + hedge_), kBoth);
    EXPECT_EQ(Marks(kTxd + hedgeSpring_), STREAMFLAGS_SEASON_MARK4);
    EXPECT_EQ(Marks(kTxd + fence_), 0);
    EXPECT_EQ(Marks(500), kBoth);
    EXPECT_EQ(Marks(502), kBoth);
    EXPECT_EQ(Marks(503), kBoth);
    EXPECT_EQ(Marks(501), 0);
    // Uses the marked lawn dictionary, but its index is too low.
    EXPECT_EQ(Marks(200), 0);

    // The marks survive a request and its cancellation.
    CStreaming::RequestModel(500, STREAMFLAGS_NOFADEIN);
    CStreaming::RemoveModel(500);
    EXPECT_EQ(Marks(500), kBoth);
}

TEST_F(StreamingSeasons, SwapPointsMarkedModelsAtTheSeasonsVariantAndBack) {
    CStreaming::InitSeasonSwap();
    g_SeasonManager.SetChapter(2);  // winter: the change of season swaps
    EXPECT_EQ(TxdOf(500), lawnWinter_);
    EXPECT_EQ(TxdOf(502), lawnWinter_);
    EXPECT_EQ(TxdOf(503), hedge_) << "no winter hedge";
    EXPECT_EQ(TxdOf(501), fence_);
    EXPECT_EQ(TxdOf(200), lawn_);

    g_SeasonManager.SetChapter(3);  // spring
    // There is no spring lawn, so the model goes back from the winter variant to the base.
    EXPECT_EQ(TxdOf(500), lawn_);
    EXPECT_EQ(TxdOf(503), hedgeSpring_);
    g_SeasonManager.SetChapter(4);  // still spring: no swap
    EXPECT_EQ(TxdOf(503), hedgeSpring_);
    g_SeasonManager.SetChapter(0);  // fall
    EXPECT_EQ(TxdOf(500), lawn_);
    EXPECT_EQ(TxdOf(503), hedge_);
}

TEST_F(StreamingSeasons, NothingIsSwappedBeforeStartUpHasFinished) {
    CStreaming::InitSeasonSwap();
    // The marks and the winter variant are in place, so only this flag keeps the swap from
    // happening.
    CStreaming::initialized = false;
    standins::SetChapter(2);
    CStreaming::SeasonSwapTxd();
    EXPECT_EQ(TxdOf(500), lawn_);
}

TEST_F(StreamingSeasons, WithoutTaggingEveryDictionaryIsMarkedAndDecides) {
    Loading::SkipTaggingSeasonalModels = true;
    CStreaming::InitSeasonSwap();
    // Samples every 97th slot across the whole range, used or not.
    for (int slot = 0; slot < StreamIndex::kNumTxdSlots; slot += 97) EXPECT_EQ(Marks(kTxd + slot), kBoth) << slot;
    EXPECT_EQ(Marks(500), 0) << "models carry no marks of their own";
    standins::SetChapter(2);
    CStreaming::SeasonSwapTxd();
    // Model 500 has no mark, so the mark on its dictionary decides. Fence is marked too but has no
    // winter variant and stays.
    EXPECT_EQ(TxdOf(500), lawnWinter_);
    EXPECT_EQ(TxdOf(501), fence_);
}

}  // namespace
