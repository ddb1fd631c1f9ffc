// The disc-reader thread: queueing, status, waiting, failures, the idle state
// while a reset is pending, and reads of the world image through the file
// layer.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "CdStreamTestSupport.h"
#include "game/flow/GameMain.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/Streaming.h"
#include "support/CacheDisc.h"
#include "support/TempDir.h"
#include "formats/ByteWriter.h"
#include "host/Disc.h"
#include "formats/ArchiveDirectory.h"
#include "host/OSTime.h"

namespace {

class CdStream : public ::testing::Test {
protected:
    void SetUp() override { FakeDisc::Install(64); }
    void TearDown() override {
        g_bIsReset = false;
        FakeDisc::hold = false;
        // Nothing may stay pending for the next test.
        WithinSeconds(10, [] {
            for (int c = 0; c < 5; ++c) {
                CdStreamSync(c);
                CdStreamGetStatus(c);
            }
        });
        CdStreamSetReader(nullptr);
    }
    std::vector<uint8_t> buffer = std::vector<uint8_t>(8 * 2048, 0xEE);
};

TEST_F(CdStream, AReadDeliversItsSectorsAndReportsSuccess) {
    WithinSeconds(10, [&] {
        ASSERT_TRUE(CdStreamRead(2, buffer.data(), 5, 3));
        EXPECT_EQ(CdStreamSync(2), CDSTREAM_STATUS_OK);
    });
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(buffer[2 * 2048 + 7], 7);
    EXPECT_EQ(buffer[3 * 2048], 0xEE);  // nothing past the read
    EXPECT_EQ(CdStreamGetStatus(2), CDSTREAM_STATUS_OK);
    EXPECT_EQ(CdStreamGetLastPosn(), 8u);
    // Nothing pending: the stored status at once.
    WithinSeconds(10, [] { EXPECT_EQ(CdStreamSync(2), CDSTREAM_STATUS_OK); });
}

TEST_F(CdStream, WhileAResetIsPendingReadsStayQueued) {
    g_bIsReset = true;
    std::vector<uint8_t> other(2048);
    ASSERT_TRUE(CdStreamRead(0, buffer.data(), 10, 2));
    ASSERT_TRUE(Eventually([] { return gStreamingThreadEnabled == 0; }));
    EXPECT_FALSE(CdStreamRead(0, other.data(), 20, 1));  // one read per channel
    ASSERT_TRUE(CdStreamRead(1, other.data(), 30, 1));
    EXPECT_EQ(CdStreamGetLastPosn(), 31u);  // behind the last queued read
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(CdStreamGetStatus(0), CDSTREAM_STATUS_QUEUED);
    EXPECT_EQ(FakeDisc::reads, 0);

    g_bIsReset = false;
    WithinSeconds(10, [&] {
        EXPECT_EQ(CdStreamSync(0), CDSTREAM_STATUS_OK);
        EXPECT_EQ(CdStreamSync(1), CDSTREAM_STATUS_OK);
    });
    EXPECT_EQ(buffer[2048], 11);
    EXPECT_EQ(other[0], 30);
    EXPECT_EQ(FakeDisc::reads, 2);
    EXPECT_EQ(gStreamingThreadEnabled.load(), 1);
}

TEST_F(CdStream, AReadInProgressReportsSoAndRefusesASecondRead) {
    FakeDisc::hold = true;
    ASSERT_TRUE(CdStreamRead(3, buffer.data(), 1, 1));
    ASSERT_TRUE(Eventually([] { return FakeDisc::holding.load(); }));
    EXPECT_EQ(CdStreamGetStatus(3), CDSTREAM_STATUS_READING);
    EXPECT_FALSE(CdStreamRead(3, buffer.data(), 2, 1));
    FakeDisc::hold = false;
    WithinSeconds(10, [] { EXPECT_EQ(CdStreamSync(3), CDSTREAM_STATUS_OK); });
    EXPECT_EQ(buffer[0], 1);
}

// Headless runs are on the fixed clock: there a poll must not see a read
// still under way, or a slow reader thread would change what a frame loads.
TEST_F(CdStream, OnTheFixedClockAPollWaitsForTheReadToEnd) {
    struct FixedClock {
        FixedClock() { OSSetFixedClock(true); }
        ~FixedClock() { OSSetFixedClock(false); }
    } fixed;
    FakeDisc::hold = true;
    ASSERT_TRUE(CdStreamRead(1, buffer.data(), 6, 1));
    std::thread release([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        FakeDisc::hold = false;
    });
    int status = -1;
    WithinSeconds(10, [&] { status = CdStreamGetStatus(1); });
    release.join();
    EXPECT_EQ(status, CDSTREAM_STATUS_OK);
    EXPECT_EQ(buffer[0], 6);
    EXPECT_EQ(CdStreamGetStatus(1), CDSTREAM_STATUS_OK);
}

TEST_F(CdStream, AFailedReadIsReportedOnce) {
    FakeDisc::failuresLeft = 1;
    ASSERT_TRUE(CdStreamRead(0, buffer.data(), 4, 1));
    WithinSeconds(10, [] { EXPECT_EQ(CdStreamSync(0), CDSTREAM_STATUS_FAILED); });
    EXPECT_EQ(CdStreamGetStatus(0), CDSTREAM_STATUS_FAILED);
    EXPECT_EQ(CdStreamGetStatus(0), CDSTREAM_STATUS_OK);
    // The channel is free again.
    ASSERT_TRUE(CdStreamRead(0, buffer.data(), 4, 1));
    WithinSeconds(10, [] { EXPECT_EQ(CdStreamSync(0), CDSTREAM_STATUS_OK); });
}

TEST_F(CdStream, CallsOnChannelsThatDoNotExistAreRefused) {
    EXPECT_FALSE(CdStreamRead(5, buffer.data(), 0, 1));
    EXPECT_FALSE(CdStreamRead(-1, buffer.data(), 0, 1));
    EXPECT_FALSE(CdStreamRead(0, buffer.data(), 0, 0));
    EXPECT_FALSE(CdStreamRead(0, nullptr, 0, 1));
    EXPECT_EQ(CdStreamSync(7), CDSTREAM_STATUS_FAILED);
    EXPECT_EQ(CdStreamGetStatus(7), CDSTREAM_STATUS_OK);
    // A second start-up keeps the one reader.
    EXPECT_TRUE(CdStreamInit(5));
    ASSERT_TRUE(CdStreamRead(4, buffer.data(), 9, 1));
    WithinSeconds(10, [] { EXPECT_EQ(CdStreamSync(4), CDSTREAM_STATUS_OK); });
    EXPECT_EQ(buffer[0], 9);
}

// The reader's own path: the world image through the file layer.
TEST_F(CdStream, TheDefaultReaderReadsTheWorldImageAndZeroFillsItsShortEnd) {
    std::vector<uint8_t> tail(3000, 0x5A);
    const formats::StreamArchive archive =
        formats::BuildStreamArchive({{"first.txd", std::vector<uint8_t>(2048, 0x11), 0}, {"tail.dff", tail, 0}});
    std::vector<uint8_t> image = archive.img;
    image.resize(2048 + tail.size());  // the image ends inside its last sector
    CacheDisc disc({{"Stream/world.img", image}});
    CdStreamSetReader(nullptr);
    const int saved = CStreaming::sm_WorldImgFileId;
    CStreaming::sm_WorldImgFileId = CFileMgr::OpenFile("Stream/world.img", "r", 0x28000);
    ASSERT_GT(CStreaming::sm_WorldImgFileId, 0);
    WithinSeconds(10, [&] {
        ASSERT_TRUE(CdStreamRead(1, buffer.data(), 0, 3));
        EXPECT_EQ(CdStreamSync(1), CDSTREAM_STATUS_OK);
    });
    EXPECT_EQ(buffer[0], 0x11);
    EXPECT_EQ(buffer[2048 + 2999], 0x5A);
    EXPECT_EQ(buffer[2048 + 3000], 0);
    EXPECT_EQ(buffer[3 * 2048 - 1], 0);
    EXPECT_EQ(buffer[3 * 2048], 0xEE);
    // Past the end of the image: a failure, not stale bytes.
    WithinSeconds(10, [&] {
        ASSERT_TRUE(CdStreamRead(1, buffer.data(), 40, 1));
        EXPECT_EQ(CdStreamSync(1), CDSTREAM_STATUS_FAILED);
    });
    CFileMgr::CloseFile(CStreaming::sm_WorldImgFileId);
    CStreaming::sm_WorldImgFileId = saved;
}

// A read the disc fails part-way through is a failed read, not the image's
// short end: its missing part must not be handed on as zeros.
TEST_F(CdStream, AReadTheDiscFailsPartWayIsAFailureNotAShortEnd) {
    TempDir dir;
    std::vector<uint8_t> image(120 * 2048);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(1 + i / 2048);
    ASSERT_TRUE(formats::WriteHostFile((dir.Path() / "Stream/world.img").string(), image));
    ASSERT_TRUE(platform::DiscMount(dir.Path().string()));
    CdStreamSetReader(nullptr);
    const int saved = CStreaming::sm_WorldImgFileId;
    CStreaming::sm_WorldImgFileId = CFileMgr::OpenFile("Stream/world.img", "r", 0x28000);
    ASSERT_GT(CStreaming::sm_WorldImgFileId, 0);
    // The first read leaves sectors 0 to 63 in the file's buffer.
    WithinSeconds(10, [&] {
        ASSERT_TRUE(CdStreamRead(1, buffer.data(), 0, 1));
        EXPECT_EQ(CdStreamSync(1), CDSTREAM_STATUS_OK);
    });
    EXPECT_EQ(buffer[0], 1);
    // Sectors 62 to 65: two from the buffer, two from a disc that fails.
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    platform::DiscInjectDriveStatus(DVD_STATE_FATAL_ERROR);
    WithinSeconds(10, [&] {
        ASSERT_TRUE(CdStreamRead(1, buffer.data(), 62, 4));
        EXPECT_EQ(CdStreamSync(1), CDSTREAM_STATUS_FAILED);
    });
    platform::DiscInjectDriveStatus(std::nullopt);
    // Read again with the disc sound, all four arrive.
    WithinSeconds(10, [&] {
        ASSERT_TRUE(CdStreamRead(1, buffer.data(), 62, 4));
        EXPECT_EQ(CdStreamSync(1), CDSTREAM_STATUS_OK);
    });
    EXPECT_EQ(buffer[0], 63);
    EXPECT_EQ(buffer[4 * 2048 - 1], 66);
    CFileMgr::CloseFile(CStreaming::sm_WorldImgFileId);
    CStreaming::sm_WorldImgFileId = saved;
    platform::DiscShutdown();
}

}  // namespace
