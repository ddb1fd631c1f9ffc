// The index blocks, the record lookup and the streaming directory.
#include <gtest/gtest.h>

#include "game/streaming/Streaming.h"
#include "game/streaming/Directory.h"
#include "StreamingTestStores.h"
#include "support/CacheDisc.h"
#include "formats/ArchiveDirectory.h"

namespace {

// The index is static, so it is reset on both sides of a test. The fake stores stand in for the
// model and texture dictionary stores, and tests read the names bound during a load from them.
class StreamingIndex : public ::testing::Test {
protected:
    void SetUp() override {
        CStreaming::ResetIndex();
        FakeStores::Install();
    }
    void TearDown() override {
        CStreaming::ResetIndex();
        FakeStores::Uninstall();
    }
};

TEST_F(StreamingIndex, BlocksCloserThanTenIndexesShareOneEntry) {
    CStreaming::NewStreamingInfoBlock(100, 5);
    // The first block covers 100 to 104 and this one starts at 114, which leaves 105 to 113
    // between them. They join into one entry of 5 + 9 + 3 = 17 records.
    CStreaming::NewStreamingInfoBlock(114, 3);  // gap of 9
    ASSERT_EQ(CStreaming::ms_StreamingInfoBlocksCount, 1);
    EXPECT_EQ(CStreaming::ms_StreamingInfoBlocks[0].count, 17);
    EXPECT_EQ(CStreaming::GetStreamingInfoArrayIndex(110), 10);  // the gap has records too
    CStreaming::NewStreamingInfoBlock(127, 2);                  // gap of 10
    EXPECT_EQ(CStreaming::ms_StreamingInfoBlocksCount, 2);
    EXPECT_EQ(CStreaming::GetStreamingInfoArrayIndex(126), -1);
    // Records are handed out in sequence, so the second entry starts right after the 17 of the
    // first, whatever the distance between the indexes.
    EXPECT_EQ(CStreaming::GetStreamingInfoArrayIndex(127), 17);
    EXPECT_EQ(CStreaming::GetStreamingInfoArrayIndex(99), -1);
}

TEST_F(StreamingIndex, OverlappingBlocksAreTrimmedToWhatIsNotCovered) {
    CStreaming::NewStreamingInfoBlock(200, 10);
    CStreaming::NewStreamingInfoBlock(300, 10);
    const int used = CStreaming::ms_StreamingInfoCount;
    CStreaming::NewStreamingInfoBlock(202, 5);  // wholly inside
    EXPECT_EQ(CStreaming::ms_StreamingInfoCount, used);
    // The range 180 to 329 has 150 indexes, of which 20 already have records. New ones are needed
    // for 180 to 199, 210 to 299 and 310 to 329: 20 + 90 + 20 = 130.
    CStreaming::NewStreamingInfoBlock(180, 150);  // before, between and after
    EXPECT_EQ(CStreaming::ms_StreamingInfoCount, used + 130);
    for (int i = 180; i < 330; ++i) {
        const int a = CStreaming::GetStreamingInfoArrayIndex(i);
        ASSERT_GE(a, 0) << i;
        // The way back from record to index must agree as well, across all the pieces the range
        // was cut into.
        EXPECT_EQ(CStreaming::GetModelIndex(&CStreaming::ms_aStreamingInfo[a]), i);
    }
    // Every index its own record.
    EXPECT_NE(CStreaming::GetStreamingInfo(209), CStreaming::GetStreamingInfo(210));
    // Index 205 still has the sixth record, so adding the wider block did not move records already
    // given out.
    EXPECT_EQ(CStreaming::GetStreamingInfo(205), &CStreaming::ms_aStreamingInfo[5]);
}

TEST_F(StreamingIndex, MoreIndexesThanRecordsAreRefused) {
    CStreaming::NewStreamingInfoBlock(0, 11000);
    // The two blocks would need 17124 records together. The request is refused as a whole, not
    // filled as far as it goes, so the count stays at 11000.
    CStreaming::NewStreamingInfoBlock(12200, 6124);  // no room: nothing covered
    EXPECT_EQ(CStreaming::GetStreamingInfoOrNull(12200), nullptr);
    EXPECT_EQ(CStreaming::ms_StreamingInfoCount, 11000);
}

// A directory served with its image.
struct StreamDisc {
    explicit StreamDisc(const std::vector<uint8_t>& dir, uint32_t imageSectors = 64)
        : disc({{"Stream/World.dir", dir},
                {"Stream/world.img", std::vector<uint8_t>(size_t(imageSectors) * formats::kSectorSize)}}) {}
    CacheDisc disc;
};

// Prepares by hand what LoadCdDirectory relies on when a test calls it without Init: the lists,
// records for the dictionaries from index 12200 on, and a directory for extra objects. The texture
// size starts very high, so the 8 expected after the binding test must come from the load.
void StartIndex() {
    CStreaming::SetLists();
    CStreaming::NewStreamingInfoBlock(12200, 6124);
    CStreaming::ms_pExtraObjectsDir = new CDirectory(CStreaming::kExtraObjectsCapacity);
    CStreaming::ms_streamingBufferSize = 0;
    CStreaming::g_uBigTextureSize = 10000000;
}

TEST_F(StreamingIndex, DirectoryBindsEntriesAndChainsThemInDiscOrder) {
    FakeStores::models[7] = {};
    FakeStores::modelNames["lamp"] = 7;
    // Model 7 needs a record of its own, as the block made by StartIndex begins at 12200.
    CStreaming::NewStreamingInfoBlock(0, 10);
    StartIndex();
    StreamDisc disc(formats::BuildStreamDirectory({
        {0, 4, "lamp.dff"},
        {4, 8, "street.txd"},
        {12, 3, "street__1.txd"},  // second part: no index, chain kept
        {15, 2, "parks.TXD"},
        {17, 33, "ghost.dff"},   // no description: extra object, chain broken
        {50, 1, "lamps.txd"},
        {51, 1, "street.txd"},  // a second entry: the first stands
        {52, 1, "notes.xyz"},
    }));
    ASSERT_TRUE(CStreaming::LoadCdDirectory("Stream/World.dir", 0));
    // A dictionary's streaming index is 12200 plus its slot. The slot is read from the fake store
    // because the load itself adds the name.
    const int street = 12200 + FakeStores::txdNames.at("street");
    const int parks = 12200 + FakeStores::txdNames.at("parks");
    const int lamps = 12200 + FakeStores::txdNames.at("lamps");
    EXPECT_EQ(CStreaming::GetStreamingInfo(7)->m_nextOnCd, street);
    // The second part of street lies between the two on the disc but is passed over without
    // breaking the chain.
    EXPECT_EQ(CStreaming::GetStreamingInfo(street)->m_nextOnCd, parks);
    // The later street.txd at sector 51 must not replace this position.
    EXPECT_EQ(CStreaming::GetStreamingInfo(street)->m_position, 4u);
    EXPECT_EQ(CStreaming::GetStreamingInfo(street)->m_size, 8u);
    // The next entry on the disc is ghost, which has no model, so the chain stops here and lamps
    // starts anew.
    EXPECT_EQ(CStreaming::GetStreamingInfo(parks)->m_nextOnCd, -1);
    EXPECT_EQ(CStreaming::GetStreamingInfo(lamps)->m_nextOnCd, -1);
    EXPECT_FALSE(FakeStores::txdNames.count("street__1"));
    EXPECT_EQ(CStreaming::g_uBigTextureSize, 8u);
    // 33 is the size of ghost, which was bound to no index.
    EXPECT_EQ(CStreaming::ms_streamingBufferSize, 33u);  // skipped entries count too
    uint32_t position = 0, size = 0;
    EXPECT_TRUE(CStreaming::ms_pExtraObjectsDir->FindItem("ghost", position, size));
    EXPECT_EQ(position, 17u);
    EXPECT_EQ(size, 33u);
}

// A record stored as given, for the records the writer refuses to write.
std::vector<uint8_t> RawRecordThenGood(uint32_t position, uint32_t size, std::string_view name) {
    // A good record follows the raw one, so that a test can tell one refused record from a load
    // that gave up.
    formats::ByteWriter w;
    w.u32(position);
    w.u32(size);
    w.fixed(name, formats::kDirNameSize);
    w.append(formats::BuildStreamDirectory({{1, 1, "good.txd"}}));
    return w.data();
}

TEST_F(StreamingIndex, CorruptDirectoryRecordsAreRefusedOneByOne) {
    struct Case {
        const char* what;
        std::vector<uint8_t> dir;
    };
    std::vector<uint8_t> partial = formats::BuildStreamDirectory({{0, 1, "good.txd"}});
    // Twenty bytes are too few for a further record, so the load must ignore them and keep the
    // whole record before them.
    partial.resize(partial.size() + 20, 0x41);
    // Two cases turn on arithmetic. 60 + 5 = 65 is one sector past the image's 64. 0xFFFFFFF0 +
    // 0x20 wraps to 0x10 in 32 bits, so an end worked out that way would seem to lie inside the
    // image.
    const std::vector<Case> cases = {
        {"no name", RawRecordThenGood(0, 1, "")},
        {"control character", RawRecordThenGood(0, 1, "bad\x01.txd")},
        {"delete character", RawRecordThenGood(0, 1, "bad\x7F.txd")},
        {"past the image", formats::BuildStreamDirectory({{60, 5, "bad.txd"}, {1, 1, "good.txd"}})},
        {"huge size", formats::BuildStreamDirectory({{0, 0xFFFFFFFFu, "bad.txd"}, {1, 1, "good.txd"}})},
        {"huge position", formats::BuildStreamDirectory({{0xFFFFFFF0u, 0x20, "bad.txd"}, {1, 1, "good.txd"}})},
        {"trailing piece", partial},
    };
    for (const Case& c : cases) {
        // Each case needs fresh stores; otherwise the name good bound by the case before would
        // satisfy the check below.
        CStreaming::ResetIndex();
        FakeStores::Install();
        StartIndex();
        StreamDisc disc(c.dir);
        ASSERT_TRUE(CStreaming::LoadCdDirectory("Stream/World.dir", 0)) << c.what;
        EXPECT_FALSE(FakeStores::txdNames.count("bad")) << c.what;
        ASSERT_TRUE(FakeStores::txdNames.count("good")) << c.what;
        // A refused record must not count towards the buffer size either, or the huge size would
        // end up in it.
        EXPECT_LE(CStreaming::ms_streamingBufferSize, 64u) << c.what;
    }
}

TEST_F(StreamingIndex, NameThatFillsTheFieldBinds) {
    StartIndex();
    // Twenty letters and the extension make 24 characters, which leaves no room in the field for a
    // terminating zero.
    StreamDisc disc(formats::BuildStreamDirectory({{0, 1, "abcdefghijklmnopqrst.txd"}}));
    ASSERT_TRUE(CStreaming::LoadCdDirectory("Stream/World.dir", 0));
    EXPECT_TRUE(FakeStores::txdNames.count("abcdefghijklmnopqrst"));
}

TEST_F(StreamingIndex, MissingDirectoryIsReported) {
    StartIndex();
    CacheDisc disc({{"Stream/world.img", std::vector<uint8_t>(2048)}});
    // Called directly, the load just returns false; it is Init that ends the program over a
    // missing directory.
    EXPECT_FALSE(CStreaming::LoadCdDirectory("Stream/World.dir", 0));
}

TEST_F(StreamingIndex, InitSizesTheBufferFromTheLargestEntryAndKeepsEarlyDictionariesLoaded) {
    FakeStores::txdLoaded[3] = true;
    StreamDisc disc(formats::BuildStreamDirectory({{0, 33, "big.txd"}, {33, 2, "small.txd"}}));
    CStreaming::Init();
    // The largest entry has 33 sectors, rounded up to 34 and split into two halves of 17. Without
    // the rounding the halves together would be a sector short.
    EXPECT_EQ(CStreaming::ms_streamingBufferSize, 17u);
    if (CStreaming::ms_pStreamingBuffer[0] != nullptr) {
        EXPECT_EQ(CStreaming::ms_pStreamingBuffer[1] - CStreaming::ms_pStreamingBuffer[0], 17 * 2048);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(CStreaming::ms_pStreamingBuffer[0]) % 64, 0u);
    } else {
        // Without heaps there is no buffer, and no second half made up from it.
        EXPECT_EQ(CStreaming::ms_pStreamingBuffer[1], nullptr);
    }
    // Dictionary slot 3 was marked as loaded before Init, and its record must say so. Slot 4 was
    // not, and serves as the contrast.
    EXPECT_EQ(CStreaming::GetStreamingInfo(12203)->m_status, STREAMSTATE_LOADED);
    EXPECT_EQ(CStreaming::GetStreamingInfo(12204)->m_status, STREAMSTATE_NOTLOADED);
    // An empty request list is its two end markers linked to each other.
    EXPECT_EQ(CStreaming::ms_pStartRequestedList->GetNext(), CStreaming::ms_pEndRequestedList);
    EXPECT_TRUE(CStreaming::initialized);
}

// Without a usable directory or image the game cannot stream: a start-up
// error (status 2) in one line naming the file at fault.
TEST_F(StreamingIndex, UnusableDirectoryOrImageEndsTheStartUpNamingIt) {
    struct Case {
        const char* what;
        std::vector<formats::CachedFile> files;
        // Matched as a regular expression, hence the escaped dots; [^;]* leaves the wording after
        // "missing" open.
        const char* line;
    };
    const std::vector<uint8_t> oneSector(2048);
    const std::vector<uint8_t> good = formats::BuildStreamDirectory({{0, 1, "moss.txd"}});
    const std::vector<uint8_t> garbled = RawRecordThenGood(0, 1, "bad\x02.txd");
    // Cuts off the good record that follows, so that no usable one is left.
    const std::vector<uint8_t> onlyGarbled(garbled.begin(), garbled.begin() + formats::kDirRecordSize);
    // Three bytes do not make one record, so that directory counts as empty. In the last case the
    // image has one sector and the only file starts at sector 1, exactly at its end.
    const std::vector<Case> cases = {
        {"directory missing", {{"Stream/world.img", oneSector}},
         "Stream/World\\.dir: missing[^;]*; the game cannot stream its models"},
        {"directory empty", {{"Stream/World.dir", {}}, {"Stream/world.img", oneSector}},
         "Stream/World\\.dir: empty; the game cannot stream its models"},
        {"directory of a piece of a record", {{"Stream/World.dir", {1, 2, 3}}, {"Stream/world.img", oneSector}},
         "Stream/World\\.dir: empty; the game cannot stream its models"},
        {"directory garbled", {{"Stream/World.dir", onlyGarbled}, {"Stream/world.img", oneSector}},
         "Stream/World\\.dir: no usable record; the game cannot stream its models"},
        {"image missing", {{"Stream/World.dir", good}},
         "Stream/world\\.img: missing[^;]*; the game cannot stream its models"},
        {"image empty", {{"Stream/World.dir", good}, {"Stream/world.img", {}}},
         "Stream/world\\.img: empty; the game cannot stream its models"},
        {"image cut before its first file",
         {{"Stream/World.dir", formats::BuildStreamDirectory({{1, 1, "moss.txd"}})}, {"Stream/world.img", oneSector}},
         "Stream/world\\.img: cut short at 1 sector, before any file of Stream/World\\.dir; the game cannot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CacheDisc disc(c.files);
        // The exit happens in a child process, so the parent's index stays as it was and the next
        // case needs no reset.
        EXPECT_EXIT(CStreaming::Init(), ::testing::ExitedWithCode(2), std::string("marrowfen: ") + c.line);
    }
}

// An image cut short is blamed on the image, not on the directory.
TEST_F(StreamingIndex, ImageCutShortIsBlamedOnTheImage) {
    StartIndex();
    // The image has two sectors. good ends at 1 and fits, far would end at 3 and farther starts at
    // 3, so two files are reported and far is named as the first.
    StreamDisc disc(formats::BuildStreamDirectory({{0, 1, "good.txd"}, {1, 2, "far.txd"}, {3, 1, "farther.txd"}}),
                    2);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(CStreaming::LoadCdDirectory("Stream/World.dir", 0));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Stream/world.img: cut short at 2 sectors: 2 files of Stream/World.dir lie beyond its end "
                        "(first: far.txd)\n"),
              std::string::npos)
        << said;
    // The directory's name does occur in the image's message, but not followed by a colon. With
    // the colon the search finds just a line that blames the directory.
    EXPECT_EQ(said.find("Stream/World.dir: "), std::string::npos) << said;
    EXPECT_TRUE(FakeStores::txdNames.count("good"));
    EXPECT_FALSE(FakeStores::txdNames.count("far"));
}

}  // namespace
