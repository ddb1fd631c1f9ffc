// The load pipeline over the disc-reader thread: disc order and batches,
// dependencies, files without disc data, priority, big files, two-part
// dictionaries, conversion failures and the bounded retry of a failed read.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "CdStreamTestSupport.h"
#include "StreamingTestStores.h"
#include "base/BufferedStream.h"
#include "base/Timer.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/Streaming.h"
#include "game/world/World.h"
#include "game/streaming/detail/StreamingLoadInternal.h"
#include "game/streaming/Directory.h"

namespace {

constexpr int kTxd = 12200;
constexpr int kCol = 16460;
constexpr int kIpl = 17540;
constexpr uint32_t kHalf = 8;  // sectors per channel

// Conversions seen by the stores: the index and the first byte of its data
// (sector s of the fake disc is filled with s).
struct Converted {
    static inline std::vector<std::pair<int, int>> log;
    static inline std::vector<std::pair<int, int>> finished;
    static inline std::set<int> failing;
    static inline std::set<int> twoPart;

    static int First(BufferedStream* stream) {
        uint8_t byte = 0;
        return stream != nullptr && stream->Read(&byte, 1) == 1 ? byte : -1;
    }
    static bool Model(int index, BufferedStream* stream, const char* = nullptr) {
        log.push_back({index, First(stream)});
        return failing.count(index) == 0;
    }
    static bool Txd(int slot, BufferedStream* stream) {
        log.push_back({kTxd + slot, First(stream)});
        if (failing.count(kTxd + slot)) return false;
        FakeStores::txdLoaded[slot] = true;
        FakeStores::txdRefCounts[slot] = 1;  // kept while the test runs
        return true;
    }
    static bool Bytes(int index, const uint8_t* data) {
        log.push_back({index, data[0]});
        return failing.count(index) == 0;
    }

    static void Install();
};

// The fake stores, converting as Converted records.
class ConvertingStores : public FakeStores {
public:
    bool modelLoadAtomic(int i, BufferedStream* st, const char*) override { return Converted::Model(i, st); }
    bool modelLoadClump(int i, BufferedStream* st, const char*) override { return Converted::Model(i, st); }
    bool modelStartLoadClump(int i, BufferedStream* st, const char*, bool* second) override {
        *second = false;
        return Converted::Model(i, st);
    }
    void modelShowFully(int) override {}
    void modelStartFadeIn(int) override {}
    void txdAddRef(int) override {}
    void txdRemoveRefWithoutDelete(int) override {}
    void txdSetCurrent(int) override {}
    bool txdLoad(int slot, BufferedStream* st) override { return Converted::Txd(slot, st); }
    bool txdStartLoad(int slot, BufferedStream* st, bool* more) override {
        *more = Converted::twoPart.count(kTxd + slot) != 0;
        return Converted::Txd(slot, st);
    }
    bool txdFinishLoad(int slot, BufferedStream* st) override {
        Converted::finished.push_back({kTxd + slot, Converted::First(st)});
        return true;
    }
    bool colLoad(int slot, uint8_t* d, int) override { return Converted::Bytes(kCol + slot, d); }
    bool iplLoad(int slot, uint8_t* d, int, bool) override { return Converted::Bytes(kIpl + slot, d); }
};

void Converted::Install() {
    log.clear();
    finished.clear();
    failing.clear();
    twoPart.clear();
    static ConvertingStores stores;
    SetStreamingStores(&stores);
}

class StreamingLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // No heap in this program: every load runs the whole clean-up, which
        // walks each sector of a world another test left; this one has none.
        savedSectors = CWorld::ms_aSectors;
        CWorld::ms_aSectors = nullptr;
        CStreaming::ResetIndex();
        FakeStores::Install();
        Converted::Install();
        CStreaming::NewStreamingInfoBlock(0, 1000);
        CStreaming::SetLists();
        CStreaming::NewStreamingInfoBlock(kTxd, 6124);
        for (CStreamingInfo* start : {CStreaming::ms_pStartLoadedList, CStreaming::ms_pStartRequestedList}) {
            start->m_next = start + 1;
            (start + 1)->m_prev = start;
        }
        CStreaming::ms_pExtraObjectsDir = new CDirectory(CStreaming::kExtraObjectsCapacity);
        for (int& v : CStreaming::ms_vehiclesLoaded) v = -1;
        CStreaming::ms_numVehiclesLoaded = 0;
        CStreaming::ms_lastVehicleDeleted = 0;
        CStreaming::desiredNumVehiclesLoaded = 12;
        for (CStreamingChannel& channel : CStreaming::ms_channel) channel = CStreamingChannel{};
        CStreaming::ms_channelError = -1;
        CStreaming::ms_bLoadingBigModel = false;
        CStreaming::g_uBigTextureSize = 10000000;
        CStreaming::ms_streamingBufferSize = kHalf;
        CStreaming::ms_pStreamingBuffer[0] = buffer.data();
        CStreaming::ms_pStreamingBuffer[1] = buffer.data() + kHalf * 2048;
        CTimer::m_CodePause = false;
        FakeDisc::Install(256);
        StreamingForgetReports();
        // The reader goes on from behind its last read: start at sector 1.
        WithinSeconds(10, [this] {
            CdStreamRead(0, buffer.data(), 0, 1);
            CdStreamSync(0);
            CdStreamGetStatus(0);
        });
        FakeDisc::reads = 0;
    }
    void TearDown() override {
        FakeDisc::failuresLeft = 0;
        FakeDisc::hold = false;
        WithinSeconds(10, [] {
            for (int c = 0; c < 2; ++c) {
                CdStreamSync(c);
                CdStreamGetStatus(c);
            }
        });
        CdStreamSetReader(nullptr);
        CStreaming::ms_pStreamingBuffer[0] = CStreaming::ms_pStreamingBuffer[1] = nullptr;
        CStreaming::ms_channelError = -1;
        CTimer::m_CodePause = false;
        CStreaming::ResetIndex();
        FakeStores::Uninstall();
        CWorld::ms_aSectors = savedSectors;
        // The other tests of this program find the channels as start-up
        // leaves them.
        for (CStreamingChannel& channel : CStreaming::ms_channel) channel = CStreamingChannel{};
        CStreaming::ms_channelError = -1;
        CStreaming::ms_bLoadingBigModel = false;
    }

    // A file of the image; next is the file behind it on the disc.
    static CStreamingInfo* File(int index, uint32_t position, uint32_t size, int next = -1) {
        CStreamingInfo* info = CStreaming::GetStreamingInfo(index);
        info->SetCdPosnAndSize(position, size);
        info->m_nextOnCd = static_cast<int16_t>(next);
        return info;
    }
    static FakeModel& Model(int index, int type = 1, int txd = -1) {
        FakeModel& m = FakeStores::models[index];
        m.type = type;
        m.txd = txd;
        m.refs = 1;  // in use: making space leaves it alone
        return m;
    }
    static void LoadedTxd(int slot) {
        FakeStores::txdLoaded[slot] = true;
        FakeStores::txdRefCounts[slot] = 1;
        CStreaming::GetStreamingInfo(kTxd + slot)->m_status = STREAMSTATE_LOADED;
    }
    static std::vector<int> Ids(int c) {
        const CStreamingChannel& ch = CStreaming::ms_channel[c];
        return {ch.ids[0], ch.ids[1], ch.ids[2], ch.ids[3]};
    }
    // Waits for the channel's read and converts it.
    static bool Finish(int c) {
        bool ok = false;
        WithinSeconds(10, [&] {
            CdStreamSync(c);
            ok = CStreaming::ProcessLoadingChannel(c, true);
        });
        return ok;
    }
    static int Status(int index) { return CStreaming::GetStreamingInfo(index)->m_status; }

    std::vector<uint8_t> buffer = std::vector<uint8_t>(2 * kHalf * 2048);
    CSector* savedSectors = nullptr;
};

TEST_F(StreamingLoad, BackToBackFilesShareOneReadAndTheNextGoesToTheOtherChannel) {
    for (int i : {1, 2, 3, 4}) Model(i);
    File(1, 10, 2, 2);
    File(2, 12, 1, 3);
    File(3, 13, 3, 5);  // the next on the disc is not requested
    File(4, 40, 1);
    for (int i : {4, 3, 2, 1}) CStreaming::RequestModel(i, 0);

    CStreaming::RequestModelStream(0);
    EXPECT_EQ(Ids(0), (std::vector<int>{1, 2, 3, -1}));
    EXPECT_EQ(CStreaming::ms_channel[0].state, ChannelReading);
    EXPECT_EQ(CStreaming::ms_channel[0].position, 10);
    EXPECT_EQ(CStreaming::ms_channel[0].size, 6);
    EXPECT_EQ(CStreaming::ms_numModelsRequested, 1);
    EXPECT_EQ(Status(2), STREAMSTATE_READING);
    EXPECT_TRUE(CStreaming::IsInLoadingList(3));

    CStreaming::RequestModelStream(1);
    EXPECT_EQ(Ids(1), (std::vector<int>{4, -1, -1, -1}));

    ASSERT_TRUE(Finish(0));
    ASSERT_TRUE(Finish(1));
    // Each file converted from its own place in its channel's buffer.
    EXPECT_EQ(Converted::log, (std::vector<std::pair<int, int>>{{1, 10}, {2, 12}, {3, 13}, {4, 40}}));
    for (int i : {1, 2, 3, 4}) EXPECT_EQ(Status(i), STREAMSTATE_LOADED) << i;
    EXPECT_EQ(CStreaming::ms_channel[0].state, ChannelIdle);
    EXPECT_EQ(Ids(0), (std::vector<int>{-1, -1, -1, -1}));
}

TEST_F(StreamingLoad, ABatchStopsWhereTheRulesSay) {
    struct Case {
        const char* what;
        int firstType, secondType;
        bool secondIsIpl;
        bool secondTxdLoaded;
        int expected;  // files in the batch
    };
    const Case cases[] = {
        {"two plain models", 1, 1, false, true, 2},
        {"two ped models", 8, 8, false, true, 1},
        {"two vehicles", 7, 7, false, true, 1},
        {"a vehicle and a placement file", 7, 0, true, true, 1},
        {"a model whose dictionary is not loaded", 1, 1, false, false, 1},
        {"a ped and a vehicle", 8, 7, false, true, 2},
    };
    uint32_t base = 100;  // each case further on than the last read
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        base += 10;
        LoadedTxd(1);
        File(kTxd + 2, 250, 1);  // requested with the second model, not read yet
        Model(10, c.firstType, 1);
        File(10, base, 1, c.secondIsIpl ? kIpl + 3 : 11);
        const int second = c.secondIsIpl ? kIpl + 3 : 11;
        if (!c.secondIsIpl) Model(11, c.secondType, c.secondTxdLoaded ? 1 : 2);
        File(second, base + 1, 1);
        CStreaming::RequestModel(second, 0);
        CStreaming::RequestModel(10, 0);
        CStreaming::RequestModelStream(0);
        EXPECT_EQ(Ids(0)[0], 10);
        EXPECT_EQ(Ids(0)[1], c.expected == 2 ? second : -1);
    }
}

TEST_F(StreamingLoad, AModelWaitsForItsDictionaryWhichIsReadFirst) {
    Model(5, 1, 3);
    File(5, 4, 1);
    File(kTxd + 3, 30, 2);  // further on the disc than the model
    CStreaming::RequestModel(5, STREAMFLAGS_REQUIRED);
    ASSERT_EQ(Status(kTxd + 3), STREAMSTATE_REQUESTED);
    // Passed over while its dictionary is only requested.
    EXPECT_EQ(CStreaming::GetNextFileOnCd(0, false), kTxd + 3);

    // A dictionary given up meanwhile is asked for again by the walk.
    CStreaming::RemoveModel(kTxd + 3);
    EXPECT_EQ(CStreaming::GetNextFileOnCd(0, false), kTxd + 3);
    EXPECT_EQ(Status(kTxd + 3), STREAMSTATE_REQUESTED);

    WithinSeconds(10, [] { CStreaming::LoadAllRequestedModels(false); });
    EXPECT_EQ(Converted::log, (std::vector<std::pair<int, int>>{{kTxd + 3, 30}, {5, 4}}));
    EXPECT_EQ(Status(5), STREAMSTATE_LOADED);
    EXPECT_EQ(Status(kTxd + 3), STREAMSTATE_LOADED);
    EXPECT_EQ(CStreaming::ms_numModelsRequested, 0);
}

TEST_F(StreamingLoad, FilesWithoutDiscDataAreLoadedWithoutARead) {
    Model(6);
    File(6, 0, 0);
    Model(7);
    File(7, 50, 1);
    CStreaming::RequestModel(6, 0);
    CStreaming::RequestModel(7, 0);
    EXPECT_EQ(CStreaming::GetNextFileOnCd(0, false), 7);
    EXPECT_EQ(Status(6), STREAMSTATE_LOADED);
    EXPECT_EQ(CStreaming::ms_numModelsRequested, 1);

    // The same through the synchronous load, with nothing else to read.
    Model(8);
    File(8, 0, 0);
    CStreaming::RemoveModel(7);
    CStreaming::RequestModel(8, STREAMFLAGS_PRIORITY);
    WithinSeconds(10, [] { CStreaming::LoadAllRequestedModels(true); });
    EXPECT_EQ(Status(8), STREAMSTATE_LOADED);
    EXPECT_EQ(FakeDisc::reads, 0);
    EXPECT_EQ(CStreaming::ms_numPriorityRequests, 0);
}

TEST_F(StreamingLoad, PriorityFilesGoFirstAndAPriorityThatCannotBeReadGivesWay) {
    for (int i : {20, 21, 22}) Model(i, 1, i == 22 ? 4 : -1);
    File(20, 5, 1);
    File(21, 60, 1);
    File(22, 70, 1);
    File(kTxd + 4, 80, 1);
    CStreaming::RequestModel(20, 0);
    CStreaming::RequestModel(21, STREAMFLAGS_PRIORITY);
    EXPECT_EQ(CStreaming::GetNextFileOnCd(0, true), 21);
    EXPECT_EQ(CStreaming::GetNextFileOnCd(0, false), 20);
    // From past the end of the disc the walk wraps to the lowest.
    EXPECT_EQ(CStreaming::GetNextFileOnCd(100, true), 21);

    // A priority model waiting for its dictionary cannot be chosen; the
    // dictionary was requested with the model's flags, so it goes first.
    CStreaming::RemoveModel(21);
    CStreaming::RequestModel(22, STREAMFLAGS_PRIORITY);
    EXPECT_EQ(CStreaming::GetNextFileOnCd(0, true), kTxd + 4);
    // Once nothing of the priority files can be chosen, the count gives way.
    CStreaming::GetStreamingInfo(kTxd + 4)->m_flags = 0;
    CStreaming::ms_numPriorityRequests = 1;
    EXPECT_EQ(CStreaming::GetNextFileOnCd(0, true), 20);
    EXPECT_EQ(CStreaming::ms_numPriorityRequests, 0);
    EXPECT_EQ(CStreaming::GetStreamingInfo(22)->m_flags & STREAMFLAGS_PRIORITY, 0);
    // And the count stays true to the records from then on.
    CStreaming::RemoveModel(22);
    EXPECT_EQ(CStreaming::ms_numPriorityRequests, 0);
}

TEST_F(StreamingLoad, AFileLargerThanAChannelTakesTheWholeBuffer) {
    Model(30);
    File(30, 100, kHalf + 3);
    CStreaming::RequestModel(30, 0);
    CStreaming::RequestModelStream(1);  // never on channel 1
    EXPECT_EQ(CStreaming::ms_channel[1].state, ChannelIdle);
    CStreaming::ms_channel[1].state = ChannelReading;
    CStreaming::RequestModelStream(0);  // not while channel 1 is busy
    EXPECT_EQ(CStreaming::ms_channel[0].state, ChannelIdle);
    CStreaming::ms_channel[1].state = ChannelIdle;
    CStreaming::RequestModelStream(0);
    EXPECT_TRUE(CStreaming::ms_bLoadingBigModel);
    EXPECT_EQ(Ids(0), (std::vector<int>{30, -1, -1, -1}));
    ASSERT_TRUE(Finish(0));
    EXPECT_EQ(Converted::log, (std::vector<std::pair<int, int>>{{30, 100}}));
    EXPECT_FALSE(CStreaming::ms_bLoadingBigModel);

    // One larger than the whole buffer is dropped, never read over it.
    File(30, 120, 2 * kHalf + 1);
    CStreaming::RemoveModel(30);
    CStreaming::RequestModel(30, 0);
    testing::internal::CaptureStderr();
    CStreaming::RequestModelStream(0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Status(30), STREAMSTATE_NOTLOADED);
    EXPECT_NE(err.find("Stream/world.img: model 30"), std::string::npos) << err;
}

TEST_F(StreamingLoad, ABigDictionaryReadsItsSecondPartAndCompletesOnTheNextCall) {
    CStreaming::g_uBigTextureSize = 3;
    File(kTxd + 7, 40, 3);  // its second part lies at 43
    Converted::twoPart.insert(kTxd + 7);
    CStreaming::RequestModel(kTxd + 7, STREAMFLAGS_REQUIRED);
    CStreaming::RequestModelStream(1);
    WithinSeconds(10, [] { CdStreamSync(1); });
    ASSERT_TRUE(CStreaming::ProcessLoadingChannel(1, false));
    EXPECT_EQ(Status(kTxd + 7), STREAMSTATE_READINGSECONDPART);
    EXPECT_EQ(CStreaming::ms_channel[1].state, ChannelSecondPart);
    EXPECT_EQ(CStreaming::ms_numPriorityRequests, 1);

    WithinSeconds(10, [] { CdStreamSync(1); });
    ASSERT_TRUE(CStreaming::ProcessLoadingChannel(1, false));
    EXPECT_EQ(Converted::finished, (std::vector<std::pair<int, int>>{{kTxd + 7, 43}}));
    EXPECT_EQ(Status(kTxd + 7), STREAMSTATE_LOADED);
    EXPECT_EQ(CStreaming::ms_channel[1].state, ChannelIdle);
    EXPECT_EQ(CStreaming::ms_numPriorityRequests, 0);
}

TEST_F(StreamingLoad, ADamagedFileIsNamedAndAskedForAgain) {
    Model(40);
    File(40, 9, 1, kCol + 2);
    File(kCol + 2, 10, 1);
    Converted::failing = {40, kCol + 2};
    CStreaming::RequestModel(kCol + 2, STREAMFLAGS_REQUIRED);
    CStreaming::RequestModel(40, STREAMFLAGS_REQUIRED);
    CStreaming::RequestModelStream(0);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Finish(0));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Stream/world.img: model 40"), std::string::npos) << err;
    EXPECT_NE(err.find("Stream/world.img: collision file 2"), std::string::npos) << err;
    EXPECT_EQ(Status(40), STREAMSTATE_REQUESTED);
    EXPECT_EQ(Status(kCol + 2), STREAMSTATE_REQUESTED);
    EXPECT_EQ(Ids(0), (std::vector<int>{-1, -1, -1, -1}));

    // The synchronous load tries a bounded number of times and returns.
    WithinSeconds(10, [] { CStreaming::LoadAllRequestedModels(false); });
    EXPECT_EQ(Status(40), STREAMSTATE_REQUESTED);
    EXPECT_LE(FakeDisc::reads.load(), 1 + 2 * 6);
}

TEST_F(StreamingLoad, AFailedReadIsRetriedAndReportedAfterThreeRetries) {
    Model(50);
    File(50, 33, 1);
    CStreaming::RequestModel(50, STREAMFLAGS_REQUIRED);
    FakeDisc::failuresLeft = -1;
    CStreaming::RequestModelStream(0);
    WithinSeconds(10, [] { CdStreamSync(0); });
    EXPECT_FALSE(CStreaming::ProcessLoadingChannel(0, false));
    EXPECT_EQ(CStreaming::ms_channelError, 0);
    EXPECT_EQ(CStreaming::ms_channel[0].state, ChannelError);
    EXPECT_FALSE(CStreaming::IsError());

    int rounds = 0;
    WithinSeconds(20, [&] {
        while (!CStreaming::IsError() && rounds < 20) {
            CStreaming::RetryLoadFile(0);  // the retry issues the read again
            ++rounds;
            CdStreamSync(0);
            CStreaming::RetryLoadFile(0);  // sees it fail
        }
    });
    EXPECT_TRUE(CStreaming::IsError());
    EXPECT_EQ(CStreaming::ms_channel[0].retries, CStreaming::kRetriesBeforeError);
    CStreaming::RetryLoadFile(0);
    EXPECT_TRUE(CTimer::m_CodePause.load());
    // Nothing else streams meanwhile.
    WithinSeconds(10, [] { CStreaming::LoadAllRequestedModels(false); });
    EXPECT_EQ(Status(50), STREAMSTATE_READING);

    // The disc reads again: the file loads and the game goes on.
    FakeDisc::failuresLeft = 0;
    WithinSeconds(10, [] {
        for (int i = 0; i < 10 && CStreaming::ms_channelError != -1; ++i) {
            CdStreamSync(0);
            CStreaming::RetryLoadFile(0);
        }
    });
    EXPECT_EQ(CStreaming::ms_channelError, -1);
    EXPECT_FALSE(CTimer::m_CodePause.load());
    EXPECT_EQ(Status(50), STREAMSTATE_LOADED);
    EXPECT_EQ(Converted::log, (std::vector<std::pair<int, int>>{{50, 33}}));
}

TEST_F(StreamingLoad, AReadThatNeverEndsTimesOutAsAnErrorAtOnce) {
    Model(51);
    File(51, 3, 1);
    CStreaming::RequestModel(51, 0);
    FakeDisc::hold = true;
    CStreaming::RequestModelStream(0);
    ASSERT_TRUE(Eventually([] { return FakeDisc::holding.load(); }));
    for (int poll = 0; poll < CStreaming::kMaxBusyPolls; ++poll) EXPECT_FALSE(CStreaming::ProcessLoadingChannel(0, false));
    EXPECT_EQ(CStreaming::ms_channelError, -1);
    EXPECT_FALSE(CStreaming::ProcessLoadingChannel(0, false));
    EXPECT_EQ(CStreaming::ms_channelError, 0);
    EXPECT_TRUE(CStreaming::IsError());
    EXPECT_EQ(CStreaming::ms_channel[0].lastStatus, CDSTREAM_STATUS_FAILED);
    FakeDisc::hold = false;
    WithinSeconds(10, [] { CdStreamSync(0); });
    CStreaming::RetryLoadFile(0);  // issues it again
    EXPECT_TRUE(CTimer::m_CodePause.load());
    EXPECT_EQ(CStreaming::ms_channel[0].busyPolls, -600);
    EXPECT_EQ(CStreaming::ms_channel[0].state, ChannelReading);
}

TEST_F(StreamingLoad, TheSynchronousLoadGivesAnUnreadableDiscToTheRetry) {
    Model(52);
    File(52, 7, 1);
    CStreaming::RequestModel(52, STREAMFLAGS_REQUIRED);
    FakeDisc::failuresLeft = -1;
    testing::internal::CaptureStderr();
    WithinSeconds(10, [] { CStreaming::LoadAllRequestedModels(false); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(CStreaming::IsError());
    EXPECT_EQ(CStreaming::ms_channelError, 0);
    EXPECT_EQ(Ids(0)[0], 52);
    EXPECT_NE(err.find("model 52"), std::string::npos) << err;
    FakeDisc::failuresLeft = 0;
    WithinSeconds(10, [] {
        for (int i = 0; i < 10 && CStreaming::ms_channelError != -1; ++i) {
            CStreaming::RetryLoadFile(0);
            CdStreamSync(0);
        }
    });
    EXPECT_EQ(Status(52), STREAMSTATE_LOADED);
}

TEST_F(StreamingLoad, TheFrameStepAlternatesChannelsUntilEverythingIsLoaded) {
    for (int i = 60; i < 70; ++i) {
        Model(i);
        File(i, 10 + uint32_t(i - 60) * 3, 3, i + 1 < 70 ? i + 1 : -1);  // two fit a channel
        CStreaming::RequestModel(i, 0);
    }
    WithinSeconds(20, [] {
        for (int frame = 0; frame < 200 && (CStreaming::ms_numModelsRequested > 0 ||
                                            CStreaming::ms_channel[0].state != ChannelIdle ||
                                            CStreaming::ms_channel[1].state != ChannelIdle);
             ++frame) {
            CStreaming::LoadRequestedModels();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int i = 60; i < 70; ++i) EXPECT_EQ(Status(i), STREAMSTATE_LOADED) << i;
    ASSERT_EQ(Converted::log.size(), 10u);
    for (const auto& [index, first] : Converted::log) EXPECT_EQ(first, 10 + (index - 60) * 3) << index;
}

TEST_F(StreamingLoad, FlushingTheRequestListFinishesWhatTheChannelsHold) {
    Model(70);
    File(70, 15, 1);
    Model(71);
    File(71, 90, 1);
    CStreaming::RequestModel(70, 0);
    CStreaming::RequestModelStream(0);
    CStreaming::RequestModel(71, 0);
    WithinSeconds(10, [] { CStreaming::FlushRequestList(); });
    EXPECT_EQ(Status(70), STREAMSTATE_LOADED);
    EXPECT_EQ(Status(71), STREAMSTATE_NOTLOADED);
    EXPECT_EQ(CStreaming::ms_channel[0].state, ChannelIdle);
}

TEST_F(StreamingLoad, AVehicleBeyondTheRingIsDroppedOrKeptByItsProtection) {
    // Twelve vehicles loaded, none of them free to go.
    for (int i = 0; i < 12; ++i) {
        Model(100 + i, 7);
        CStreaming::GetStreamingInfo(100 + i)->m_status = STREAMSTATE_LOADED;
        CStreaming::ms_vehiclesLoaded[i] = 100 + i;
    }
    CStreaming::ms_numVehiclesLoaded = 12;
    Model(120, 7);
    Model(121, 7);
    File(120, 60, 1);
    File(121, 61, 1);

    CStreaming::RequestModel(120, 0);
    CStreaming::RequestModelStream(0);
    ASSERT_TRUE(Finish(0));
    EXPECT_EQ(Status(120), STREAMSTATE_NOTLOADED);  // dropped unconverted
    EXPECT_TRUE(Converted::log.empty());

    // A protected one takes a free ring entry.
    CStreaming::RequestModel(121, STREAMFLAGS_MISSION_REQUIRED);
    CStreaming::RequestModelStream(0);
    ASSERT_TRUE(Finish(0));
    EXPECT_EQ(Status(121), STREAMSTATE_LOADED);
    EXPECT_EQ(CStreaming::ms_numVehiclesLoaded, 13);

    // With the ring full it is asked for again instead.
    for (int i = 13; i < CStreaming::kNumVehicleSlots; ++i) CStreaming::ms_vehiclesLoaded[i] = 100 + i % 12;
    CStreaming::RemoveModel(120);
    CStreaming::RequestModel(120, STREAMFLAGS_DONT_DELETE);
    CStreaming::RequestModelStream(0);
    ASSERT_TRUE(Finish(0));
    EXPECT_EQ(Status(120), STREAMSTATE_REQUESTED);
}

TEST_F(StreamingLoad, TheSynchronousLoadCalledFromAConversionReturnsAtOnce) {
    static std::vector<int> nestedRequests;
    nestedRequests.clear();
    Model(80);
    File(80, 20, 1);
    Model(81);
    File(81, 90, 1);
    // A conversion that asks for a synchronous load on the way.
    static class : public ConvertingStores {
        bool modelLoadAtomic(int index, BufferedStream* stream, const char*) override {
            CStreaming::LoadAllRequestedModels(false);  // nothing happens
            nestedRequests.push_back(CStreaming::ms_numModelsRequested);
            return Converted::Model(index, stream);
        }
    } nesting;
    SetStreamingStores(&nesting);
    CStreaming::RequestModel(80, STREAMFLAGS_REQUIRED);
    CStreaming::RequestModel(81, STREAMFLAGS_REQUIRED);
    WithinSeconds(10, [] { CStreaming::LoadAllRequestedModels(false); });
    // The second file still waited while the first converted.
    EXPECT_EQ(nestedRequests, (std::vector<int>{1, 0}));
    EXPECT_EQ(Converted::log, (std::vector<std::pair<int, int>>{{80, 20}, {81, 90}}));
}

}  // namespace
