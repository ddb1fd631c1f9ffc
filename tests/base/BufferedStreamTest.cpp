#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/AlignedBufferFactory.h"
#include "base/BufferedStream.h"
#include "base/WiiBufferedStream.h"
#include "host/Disc.h"
#include "support/TempDir.h"
#include "formats/ByteWriter.h"
#include "formats/FileCache.h"

namespace {

std::vector<std::string> Lines(const std::string& text, uint32_t size) {
    BufferedStream* s = BufferedStream::OpenFromMemory(text.data(), static_cast<int32_t>(text.size()));
    std::vector<std::string> lines;
    std::vector<char> buffer(size + 1, '#');
    while (char* line = s->ReadLine(buffer.data(), size)) {
        lines.emplace_back(line);
        if (lines.size() > 20) break;
    }
    s->Close();
    return lines;
}

TEST(BufferedStream, ReadLineRules) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        uint32_t size;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"AB\r\nCD", 256, {"AB\n", "CD"}},
        {"AB\r\nCD", 2, {"A", "C"}},  // cut to size - 1, the rest of the line consumed
        {"AB\r\nCD", 1, {"", ""}},
        {"ABC\n", 4, {"ABC"}},        // the line feed does not fit
        {"ABC\n", 5, {"ABC\n"}},
        {"\r\r\n\n", 8, {"\n", "\n"}},
        {"A\0B\n"s, 8, {"A", "B\n"}},  // a zero byte ends the line like the end of the data
        {"", 8, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.text, c.size), c.lines) << "text " << c.text << " size " << c.size;
    }
}

TEST(BufferedStream, ReadLineSizeZeroAndEnd) {
    const char text[] = "xy";
    BufferedStream* s = BufferedStream::OpenFromMemory(text, 2);
    char buffer[4] = "zzz";
    EXPECT_EQ(s->ReadLine(buffer, 0), nullptr);
    EXPECT_STREQ(s->ReadLine(buffer, 4), "xy");
    EXPECT_EQ(s->ReadLine(buffer, 4), nullptr);
    s->Close();
}

TEST(BufferedStream, MemoryReadStopsAtTheEnd) {
    const char text[] = "0123456789";
    BufferedStream* s = BufferedStream::OpenFromMemory(text, 10);
    char out[16] = {};
    EXPECT_EQ(s->Read(out, 4), 4);
    EXPECT_FALSE(s->IsAtEOF());
    EXPECT_EQ(s->Read(out, 16), 6);
    EXPECT_EQ(std::string(out, 6), "456789");
    EXPECT_TRUE(s->IsAtEOF());
    EXPECT_EQ(s->Read(out, 16), 0);
    s->Seek(-5);  // kept inside the data
    EXPECT_EQ(s->GetPos(), 0u);
    s->Seek(50);
    EXPECT_EQ(s->Read(out, 1), 0);
    EXPECT_TRUE(s->IsAtEOF());
    s->Close();
}

// Bytes taken where they lie: only within the data, and the position moves
// as a read's would; a disc stream offers none.
TEST(BufferedStream, ReadInPlaceStaysInsideTheData) {
    const char text[] = "0123456789";
    BufferedStream* s = BufferedStream::OpenFromMemory(text, 10);
    const uint8_t* at = s->ReadInPlace(4);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(reinterpret_cast<const char*>(at), text);
    EXPECT_EQ(s->GetPos(), 4u);
    EXPECT_EQ(s->ReadInPlace(7), nullptr);  // one past the end: nothing taken
    EXPECT_EQ(s->ReadInPlace(-1), nullptr);
    EXPECT_EQ(s->GetPos(), 4u);
    EXPECT_EQ(reinterpret_cast<const char*>(s->ReadInPlace(6)), text + 4);
    EXPECT_NE(s->ReadInPlace(0), nullptr);
    s->Seek(50);
    EXPECT_EQ(s->ReadInPlace(0), nullptr);
    s->Close();
}

TEST(FileCache, LookupIsCaseBlindButNotSeparatorBlind) {
    AlignedBufferFactory& cache = AlignedBufferFactory::Instance();
    std::vector<uint8_t> first = {'o', 'n', 'e'};
    std::vector<uint8_t> second = {'t', 'w', 'o', '!'};
    ASSERT_TRUE(cache.AdoptCache(
        formats::BuildFileCache({{"Config/Dat/Test.dat", first}, {"Stream/b.bin", second}}), "test"));

    BufferedStream* s = BufferedStream::OpenForRead("CONFIG/dat/test.DAT", 0x20000);
    ASSERT_NE(s, nullptr);
    char out[8] = {};
    EXPECT_EQ(s->GetFileSize(), 3u);
    EXPECT_EQ(s->Read(out, 8), 3);
    EXPECT_EQ(std::string(out), "one");
    s->Close();
    EXPECT_EQ(cache.GetCachedFile("Config\\Dat\\Test.dat"), nullptr);
    ASSERT_NE(cache.GetCachedFile("stream/B.bin"), nullptr);
    EXPECT_EQ(cache.GetCachedFile("stream/B.bin")->size, 4u);
    cache.ReleaseCacheFile();
    EXPECT_EQ(cache.GetCachedFile("Stream/b.bin"), nullptr);
}

TEST(FileCache, MalformedCacheIsRefused) {
    AlignedBufferFactory& cache = AlignedBufferFactory::Instance();
    std::vector<uint8_t> good = formats::BuildFileCache({{"a", {1, 2, 3, 4}}});
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header only", {0, 0, 0, 0, 0, 0}});
    std::vector<uint8_t> huge = good;
    huge[4] = 0x40;  // entry count far beyond the file
    cases.push_back({"count", huge});
    std::vector<uint8_t> past = good;
    past[19] = 0x30;  // the entry's offset points past the end
    cases.push_back({"offset", past});
    std::vector<uint8_t> longer = good;
    longer[15] = 0x05;  // the entry's size reaches past the end
    cases.push_back({"size", longer});
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    for (Case& c : cases) {
        EXPECT_FALSE(cache.AdoptCache(c.image, c.what)) << c.what;
        EXPECT_FALSE(cache.HasCache()) << c.what;
    }
    EXPECT_TRUE(cache.AdoptCache(good, "good"));
    cache.ReleaseCacheFile();
}

TEST(BufferedStream, FormatForFilesys) {
    char path[] = "Sound\\Banks\\a.bnk";
    FormatForFilesys(path);
    EXPECT_STREQ(path, "Sound/Banks/a.bnk");
}

}  // namespace


#include <filesystem>

#include "base/WiiBufferedStream.h"
#include "host/Disc.h"
#include "support/TempDir.h"

namespace {

class DiscStream : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test runs in its own process, in parallel with the others: its own folder.
        m_root = m_dir.Path();
        ASSERT_FALSE(m_root.empty());
        for (int i = 0; i < 1000; ++i) m_bytes.push_back(static_cast<uint8_t>(i * 7 + i / 256));
        ASSERT_TRUE(formats::WriteHostFile((m_root / "Data/Numbers.bin").string(), m_bytes));
        ASSERT_TRUE(platform::DiscMount(m_root.string()));
    }
    TempDir m_dir;
    std::filesystem::path m_root;
    std::vector<uint8_t> m_bytes;
};

TEST_F(DiscStream, ReadsAcrossBufferRefillsAndLargeReads) {
    BufferedStream* s = BufferedStream::OpenForRead("data/numbers.BIN", 64);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetFileSize(), 1000u);
    std::vector<uint8_t> out(1000);
    // Odd-sized pieces, one larger than the buffer, then past the end.
    const int32_t pieces[] = {3, 61, 1, 200, 5, 700, 100};
    uint32_t at = 0;
    for (int32_t n : pieces) {
        int32_t expect = std::min<int32_t>(n, static_cast<int32_t>(1000 - at));
        ASSERT_EQ(s->Read(out.data() + at, n), expect);
        at += static_cast<uint32_t>(expect);
    }
    EXPECT_EQ(out, m_bytes);
    EXPECT_TRUE(s->IsAtEOF());
    EXPECT_EQ(s->Read(out.data(), 1), 0);
    s->Seek(0);
    EXPECT_EQ(s->ReadInPlace(10), nullptr);  // a disc file is read, not lent
    s->Close();
    EXPECT_EQ(BufferedStream::OpenForRead("Data/Missing.bin", 64), nullptr);
}

TEST_F(DiscStream, SeekInsideTheBufferDoesNotReadTheDisc) {
    BufferedStream* s = BufferedStream::OpenForRead("Data/Numbers.bin", 128);
    ASSERT_NE(s, nullptr);
    uint8_t b[16];
    s->Seek(301);  // unaligned: the disc read starts at 300
    ASSERT_EQ(s->Read(b, 10), 10);
    EXPECT_EQ(b[0], m_bytes[301]);
    const uint32_t reads = WiiBufferedStream::ms_nDiscReads;
    s->Seek(303);
    ASSERT_EQ(s->Read(b, 4), 4);
    EXPECT_EQ(b[0], m_bytes[303]);
    s->Seek(300);
    ASSERT_EQ(s->Read(b, 1), 1);
    EXPECT_EQ(b[0], m_bytes[300]);
    EXPECT_EQ(WiiBufferedStream::ms_nDiscReads, reads);
    s->Seek(299);  // before the buffer origin
    ASSERT_EQ(s->Read(b, 2), 2);
    EXPECT_EQ(b[0], m_bytes[299]);
    EXPECT_EQ(WiiBufferedStream::ms_nDiscReads, reads + 1);
    s->Seek(0);
    ASSERT_EQ(s->Read(b, 1), 1);
    EXPECT_EQ(b[0], m_bytes[0]);
    s->Close();
}

TEST_F(DiscStream, CacheLoadsFromTheDisc) {
    ASSERT_TRUE(formats::WriteHostFile((m_root / kFileCachePath).string(),
                                       formats::BuildFileCache({{"Config/a.txt", {'h', 'i'}}})));
    AlignedBufferFactory& cache = AlignedBufferFactory::Instance();
    ASSERT_TRUE(cache.LoadCacheFile());
    ASSERT_TRUE(cache.HasCache());
    BufferedStream* s = BufferedStream::OpenForRead("config/A.TXT", 0x20000);
    ASSERT_NE(s, nullptr);
    char line[8];
    EXPECT_STREQ(s->ReadLine(line, 8), "hi");
    s->Close();
    cache.ReleaseCacheFile();
}


// A blocking read waits through the disc-error hook (the game's disc-error
// screen) while the drive has no disc, and goes on once the disc is back.
namespace discwait {
int gCalls = 0;
void Hook() {
    if (++gCalls == 3) platform::DiscInjectDriveStatus(std::nullopt);
}
}  // namespace discwait

TEST(WiiBufferedStream, BlockingReadWaitsThroughTheDiscErrorHook) {
    TempDir disc;
    disc.Write("Data/Note.txt", "fen water\n");
    ASSERT_TRUE(platform::DiscMount(disc.Path().string()));
    BufferedStream* stream = BufferedStream::OpenForRead("Data/Note.txt", 64);
    ASSERT_NE(stream, nullptr);
    discwait::gCalls = 0;
    WiiBufferedStream::SetDiscWaitHook(&discwait::Hook);
    platform::DiscInjectDriveStatus(DVD_STATE_NO_DISK);
    char line[32] = {};
    ASSERT_NE(stream->ReadLine(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "fen water\n");
    EXPECT_GE(discwait::gCalls, 4);  // three while the disc was out, one after the read
    WiiBufferedStream::SetDiscWaitHook(nullptr);
    platform::DiscInjectDriveStatus(std::nullopt);
    stream->Close();
    platform::DiscShutdown();
}

// Two threads read two files at once: each read ends with its own read, never
// with the other's. The second thread is held in its wait until the first
// thread's read has finished and the drive has lost its disc again; its own
// read can only be carried out once its next wait brings the disc back.
namespace twothreads {
std::mutex gLock;
std::condition_variable gChanged;
bool gSecondQueued = false;
bool gFirstDone = false;
std::thread::id gSecond;
void Hook() {
    if (std::this_thread::get_id() != gSecond) return;
    std::unique_lock<std::mutex> lock(gLock);
    if (gFirstDone) {
        platform::DiscInjectDriveStatus(std::nullopt);
        return;
    }
    gSecondQueued = true;
    gChanged.notify_all();
    gChanged.wait_for(lock, std::chrono::seconds(5), [] { return gFirstDone; });
}
}  // namespace twothreads

TEST(WiiBufferedStream, EachReadWaitsForItsOwnCompletion) {
    TempDir disc;
    disc.Write("Data/Reeds.txt", "reeds by the sluice\n");
    disc.Write("Data/Heron.txt", "a heron on the weir\n");
    ASSERT_TRUE(platform::DiscMount(disc.Path().string()));
    BufferedStream* first = BufferedStream::OpenForRead("Data/Reeds.txt", 64);
    BufferedStream* second = BufferedStream::OpenForRead("Data/Heron.txt", 64);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    twothreads::gSecondQueued = twothreads::gFirstDone = false;
    WiiBufferedStream::SetDiscWaitHook(&twothreads::Hook);
    // The second read stays queued while the drive has no disc.
    platform::DiscInjectDriveStatus(DVD_STATE_NO_DISK);
    char secondLine[32] = {};
    bool secondRead = false;
    std::thread reader([&] {
        {
            std::lock_guard<std::mutex> lock(twothreads::gLock);
            twothreads::gSecond = std::this_thread::get_id();
        }
        secondRead = second->ReadLine(secondLine, sizeof secondLine) != nullptr;
    });
    {
        std::unique_lock<std::mutex> lock(twothreads::gLock);
        ASSERT_TRUE(twothreads::gChanged.wait_for(lock, std::chrono::seconds(5),
                                                  [] { return twothreads::gSecondQueued; }));
    }
    platform::DiscInjectDriveStatus(std::nullopt);
    char firstLine[32] = {};
    EXPECT_NE(first->ReadLine(firstLine, sizeof firstLine), nullptr);
    platform::DiscInjectDriveStatus(DVD_STATE_NO_DISK);
    {
        std::lock_guard<std::mutex> lock(twothreads::gLock);
        twothreads::gFirstDone = true;
    }
    twothreads::gChanged.notify_all();
    reader.join();
    EXPECT_STREQ(firstLine, "reeds by the sluice\n");
    EXPECT_TRUE(secondRead);
    EXPECT_STREQ(secondLine, "a heron on the weir\n");
    WiiBufferedStream::SetDiscWaitHook(nullptr);
    platform::DiscInjectDriveStatus(std::nullopt);
    first->Close();
    second->Close();
    platform::DiscShutdown();
}

}  // namespace
