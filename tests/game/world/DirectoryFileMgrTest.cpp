/*
 * Checks how directories, file handles and streams read small files that the tests build in memory
 * and offer through a CacheDisc. A directory is read through a file handle, either one it opens
 * for itself when given -1 or one the caller keeps. Handles come from a small table numbered from
 * 1, with 0 as the answer for failure, and an InStream made from a handle takes it over and closes
 * it. Most expectations concern the edges: full tables, cut records, reads past the end and
 * missing files.
 */
#include <gtest/gtest.h>

#include "support/CacheDisc.h"
#include "base/Hash.h"
#include "formats/ArchiveWriters.h"
#include "formats/ByteWriter.h"
#include "host/Disc.h"
#include "support/TempDir.h"
#include "game/streaming/Directory.h"
#include "game/world/InStream.h"

namespace {

// The third name repeats the first in other letters. Both records are kept, as the count of 3
// shows, and a lookup by name stops at the first.
TEST(Directory, RecordsInFileOrderAndCaseBlindLookups) {
    formats::DirImage pair = formats::BuildDirImage({{"First.dff", std::vector<uint8_t>(10, 1)},
                                                     {"abcdefghijklmnopqrstuvwx", std::vector<uint8_t>(3000, 2)},
                                                     {"first.DFF", std::vector<uint8_t>(1, 3)}});
    CacheDisc disc({{"Stream/World.DIR", pair.dir}, {"Empty.DIR", {}}});
    CDirectory dir(8);
    dir.ReadDirFile("Stream/World.DIR", -1);
    ASSERT_EQ(dir.GetCount(), 3);
    uint32_t offset = 99, size = 99;
    ASSERT_TRUE(dir.FindItem("FIRST.dff", offset, size));
    EXPECT_EQ(offset, 0u);  // the first of two names that hash alike wins
    EXPECT_EQ(size, 1u);
    // A 24-character name without terminator hashes as exactly those 24.
    EXPECT_EQ(dir.FindItem(HashUCstring("ABCDEFGHIJKLMNOPQRSTUVWX")), 1);
    // Positions and sizes count sectors of 2048 bytes. The 10 bytes before this record fill one
    // sector, so it starts at 1, and its 3000 bytes take two.
    dir.GetPositionSize(1, offset, size);
    EXPECT_EQ(offset, 1u);
    EXPECT_EQ(size, 2u);
    // The value 77 shows that a failed lookup leaves both outputs as they were.
    offset = size = 77;
    EXPECT_FALSE(dir.FindItem("missing", offset, size));
    EXPECT_EQ(offset, 77u);
    EXPECT_EQ(dir.FindItem(HashUCstring("missing")), -1);
    dir.SetPositionSize(2, 5, 6);
    dir.SetPositionSize(40, 5, 6);  // out of range: ignored
    dir.GetPositionSize(2, offset, size);
    EXPECT_EQ(offset, 5u);

    CDirectory empty(4);
    empty.ReadDirFile("Empty.DIR", -1);
    EXPECT_EQ(empty.GetCount(), 0);
    CDirectory small(2);  // fuller than its room: the surplus is dropped
    small.ReadDirFile("Stream/World.DIR", -1);
    EXPECT_EQ(small.GetCount(), 2);
    // Given -1, ReadDirFile opens the file itself and must close it again, so no handle may be
    // left in use.
    for (int i = 0; i < CFileMgr::kNumHandles; ++i) EXPECT_EQ(CFileMgr::m_pStream[i], nullptr);
}

TEST(Directory, TrailingPartialRecordIsDropped) {
    formats::DirImage pair = formats::BuildDirImage({{"a", {1}}, {"b", {2}}});
    // Two records of 32 bytes less 5 leave 59 bytes: one whole record and 27 bytes of the next.
    std::vector<uint8_t> cut(pair.dir.begin(), pair.dir.end() - 5);
    CacheDisc disc({{"cut.DIR", cut}});
    int handle = CFileMgr::OpenFile("cut.DIR", "rb");
    CDirectory dir(8);
    dir.ReadDirFile("cut.DIR", handle);  // an open handle stays open
    EXPECT_EQ(dir.GetCount(), 1);
    EXPECT_NE(CFileMgr::GetStream(handle), nullptr);
    CFileMgr::CloseFile(handle);
}

// A directory of zeros says so once, however many records it has; one that
// does not open says why.
TEST(Directory, DamagedOrMissingFilesAreReportedOnce) {
    formats::DirImage pair = formats::BuildDirImage({{"a", {1}}});
    std::vector<uint8_t> mixed = pair.dir;
    // One good record is followed by two of zeros, so the report has to name 2 of 3 and give
    // record 1 as the first.
    mixed.resize(mixed.size() + 2 * 32, 0);
    CacheDisc disc({{"zeros.DIR", std::vector<uint8_t>(600 * 32, 0)}, {"mixed.DIR", mixed}});
    TempDir emptyDisc;
    // An empty folder serves as the disc, so missing.DIR is found neither there nor in the cache.
    ASSERT_TRUE(platform::DiscMount(emptyDisc.Path().string()));
    CDirectory zeros(4);
    CDirectory mixedDir(8);
    CDirectory missing(4);
    testing::internal::CaptureStderr();
    zeros.ReadDirFile("zeros.DIR", -1);
    mixedDir.ReadDirFile("mixed.DIR", -1);
    missing.ReadDirFile("missing.DIR", -1);
    // The whole output is compared, so any further message fails the test too. The 600 covers
    // every record in the file, although the directory has room for 4.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zeros.DIR: damaged: 600 of 600 records have no readable name (the first is record 0)\n"
              "mixed.DIR: damaged: 2 of 3 records have no readable name (the first is record 1)\n"
              "missing.DIR: missing; directory left empty\n");
    EXPECT_EQ(zeros.GetCount(), 4);  // the surplus is dropped as ever
    EXPECT_EQ(mixedDir.GetCount(), 3);
    EXPECT_EQ(missing.GetCount(), 0);
}

TEST(FileMgr, HandlesAreReusedAndSeeksFollowTheirOrigin) {
    CacheDisc disc({{"f.bin", std::vector<uint8_t>(100, 0)}});
    int handles[CFileMgr::kNumHandles];
    for (int i = 0; i < CFileMgr::kNumHandles; ++i) {
        handles[i] = CFileMgr::OpenFile("f.bin", "rb");
        EXPECT_EQ(handles[i], i + 1);
    }
    // With every handle taken the answer is 0, the same as for a file that does not exist.
    EXPECT_EQ(CFileMgr::OpenFile("f.bin", "rb"), 0);  // no free handle
    CFileMgr::CloseFile(3);
    EXPECT_EQ(CFileMgr::OpenFile("f.bin", "rb"), 3);
    EXPECT_EQ(CFileMgr::OpenFile("missing", "rb"), 0);

    const int h = handles[0];
    // Origin 1 counts from the current position, so two seeks of 10 end at 20. Origin 2 is refused
    // below and leaves the position at 20.
    EXPECT_TRUE(CFileMgr::Seek(h, 10, 1));
    EXPECT_TRUE(CFileMgr::Seek(h, 10, 1));
    EXPECT_EQ(CFileMgr::Tell(h), 20);
    EXPECT_FALSE(CFileMgr::Seek(h, 0, 2));
    EXPECT_EQ(CFileMgr::Tell(h), 20);
    EXPECT_EQ(CFileMgr::GetFileSize(h), 100);
    char buffer[200];
    // From position 20 of 100 bytes, 80 are left: a read past the end is shortened, and the next
    // one gives 0.
    EXPECT_EQ(CFileMgr::Read(h, buffer, 200), 80);
    EXPECT_EQ(CFileMgr::Read(h, buffer, 200), 0);
    EXPECT_EQ(CFileMgr::Write(static_cast<unsigned short>(h), buffer, 4), -1);
    // Free and invalid handles are harmless.
    EXPECT_EQ(CFileMgr::Read(0, buffer, 4), 0);
    EXPECT_EQ(CFileMgr::Read(9, buffer, 4), 0);
    EXPECT_FALSE(CFileMgr::ReadLine(-1, buffer, 4));
    EXPECT_EQ(CFileMgr::GetFileSize(0), 0);
    EXPECT_FALSE(CFileMgr::Seek(6, 0, 0));

    unsigned char small[50];
    // Every handle is still open at this point, so LoadFile has to work without a free one.
    EXPECT_EQ(CFileMgr::LoadFile("f.bin", small, sizeof small, "rb"), -1);  // does not fit
    unsigned char whole[100];
    // A file exactly as large as the buffer still fits.
    EXPECT_EQ(CFileMgr::LoadFile("f.bin", whole, sizeof whole, "rb"), 100);
    EXPECT_EQ(CFileMgr::LoadFile("missing", whole, sizeof whole, "rb"), -1);
}

TEST(InStream, MemoryReadsStopAtTheEnd) {
    const unsigned char data[6] = {1, 2, 3, 4, 5, 6};
    InStream s(data, 6);
    unsigned char out[8] = {};
    EXPECT_TRUE(s.read(out, 4));
    EXPECT_EQ(s.GetOffset(), 4);
    EXPECT_FALSE(s.read(out, 4));  // only 2 left: nothing copied
    EXPECT_TRUE(s.IsFailed());
    EXPECT_EQ(s.GetOffset(), 4);
    InStream t(data, 6);
    // A second stream is used because s has already failed and would show nothing. Offset 7 lies
    // past the 6 bytes.
    t.SetOffset(7);
    EXPECT_TRUE(t.IsFailed());
}

TEST(InStream, FileStreamsReadThroughTheirHandleAndCloseIt) {
    CacheDisc disc({{"g.bin", {9, 8, 7}}});
    int handle = CFileMgr::OpenFile("g.bin", "rb");
    {
        // The inner block ends the stream's life before the handle is checked. Nothing here calls
        // CloseFile: the stream's destructor does the closing.
        InStream s = InStream::FromFile(handle);
        unsigned char b[2];
        EXPECT_TRUE(s.read(b, 2));
        EXPECT_EQ(b[1], 8);
        EXPECT_EQ(s.GetOffset(), 2);
        EXPECT_FALSE(s.read(b, 2));
    }
    EXPECT_EQ(CFileMgr::GetStream(handle), nullptr);
}

}  // namespace

#include "game/streaming/Streaming.h"

namespace {

TEST(FileMgr, ReadWorldImageReadsWholeSectors) {
    std::vector<uint8_t> image(3 * 2048);
    // Every byte holds its sector number plus 1, so a byte read back tells which sector it came
    // from.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i / 2048 + 1);
    CacheDisc disc({{"Stream/World.img", image}});
    // ReadWorldImage takes no handle but reads through this static one, which must be open before
    // the first call.
    CStreaming::sm_WorldImgFileId = CFileMgr::OpenFile("Stream/World.img", "rb");
    std::vector<char> buffer(2 * 2048);
    // The extra offset of 4 starts the read at byte 2052 and ends it at byte 4099. The first byte
    // thus comes from sector 1 (value 2) and the last from sector 2 (value 3).
    EXPECT_EQ(CFileMgr::ReadWorldImage(buffer.data(), 1, 1, 4), 2048);
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(buffer[2047], 3);
    EXPECT_EQ(CFileMgr::ReadWorldImage(buffer.data(), 2, 2, 0), 2048);  // short at the end
    EXPECT_EQ(CFileMgr::ReadWorldImage(buffer.data(), 1, -1, 0), 0);
    CFileMgr::CloseFile(CStreaming::sm_WorldImgFileId);
    // Set back to 0 so that later code does not read through a closed handle.
    CStreaming::sm_WorldImgFileId = 0;
}

}  // namespace
