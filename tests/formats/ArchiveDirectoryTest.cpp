// Archive pairs: what the writer stores the reader reads back, and the
// records the one rule set refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/ArchiveDirectory.h"

namespace {

using formats::DirectoryContents;

// Builds archives with the writer or single records by hand and passes them to ReadDirectory,
// which judges each record against the name rules and the image length. RawRecord bypasses the
// writer and its checks, so it can produce the damaged records the writer refuses: position, size,
// then the name field, 32 bytes together. Positions and sizes count sectors, not bytes.
std::vector<uint8_t> RawRecord(uint32_t position, uint32_t size, std::string_view name) {
    formats::ByteWriter w;
    w.u32(position);
    w.u32(size);
    w.fixed(name, formats::kDirNameSize);
    return w.data();
}

TEST(ArchiveDirectory, WrittenArchiveReadsBack) {
    const std::vector<formats::StreamFile> files = {
        {"marsh_hut.dff", std::vector<uint8_t>(3000, 0x5A), 0},
        {"abcdefghijklmnopqrst.txd", std::vector<uint8_t>(10, 0x21), 0},  // fills the field
        {"reeds.col", std::vector<uint8_t>(2048, 0x33), 3},               // room to spare
        {"tail.ipb", std::vector<uint8_t>(5, 0x44), 0},
    };
    const formats::DirImage archive = formats::BuildStreamArchive(files);
    ASSERT_TRUE(archive.error.empty()) << archive.error;
    ASSERT_EQ(archive.dir.size(), files.size() * formats::kDirRecordSize);
    EXPECT_EQ(archive.img.size() % formats::kSectorSize, 0u);

    const DirectoryContents read = formats::ReadDirectory(archive.dir, formats::ImageSectors(archive.img.size()));
    EXPECT_EQ(read.refused, 0) << read.firstRefusal;
    EXPECT_EQ(read.trailingBytes, 0u);
    ASSERT_EQ(read.entries.size(), files.size());
    // 3000 bytes round up to two sectors, and 10 or 5 bytes still take one. The 2048 bytes of
    // reeds.col would fit in fewer, but its entry asks for 3, and the larger number is stored. The
    // last member therefore starts at 2 + 1 + 3 = 6.
    const uint32_t expectedSectors[] = {2, 1, 3, 1};
    for (size_t i = 0; i < files.size(); ++i) {
        const formats::DirRecord& r = read.entries[i].record;
        EXPECT_EQ(r.Name(), files[i].name);
        EXPECT_EQ(r.size, expectedSectors[i]) << files[i].name;
        EXPECT_EQ(r.position, archive.records[i].position);
        // This has to stop the test, because the memcmp below reads the image at that place. The
        // sum is widened before it is multiplied, so that large record values do not wrap in 32
        // bits.
        ASSERT_LE((size_t(r.position) + r.size) * formats::kSectorSize, archive.img.size());
        EXPECT_EQ(std::memcmp(archive.img.data() + size_t(r.position) * formats::kSectorSize, files[i].bytes.data(),
                              files[i].bytes.size()),
                  0)
            << files[i].name;
    }
    // Members follow each other from the start.
    EXPECT_EQ(read.entries[0].record.position, 0u);
    EXPECT_EQ(read.entries[3].record.position, 6u);
}

TEST(ArchiveDirectory, WriterRefusesWhatTheReaderWouldRefuse) {
    // The second name has 25 characters, one more than the 24-byte field holds. The last two carry
    // the control characters 0x01 and 0x7F.
    const char* names[] = {"", "abcdefghijklmnopqrstu.txd", "bad\x01.txd", "bad\x7F.txd"};
    for (const char* name : names) {
        // The bad file comes second, so the error must count records from 0 and say "record 1",
        // and the good file before it must not leave a partial archive behind.
        const formats::DirImage archive = formats::BuildStreamArchive({{"good.dff", {1, 2, 3}, 0}, {name, {4}, 0}});
        EXPECT_FALSE(archive.error.empty()) << name;
        EXPECT_NE(archive.error.find("record 1"), std::string::npos) << archive.error;
        EXPECT_TRUE(archive.dir.empty()) << name;
        EXPECT_TRUE(archive.img.empty()) << name;
    }
}

TEST(ArchiveDirectory, ReaderRefusesDamagedRecordsOneByOne) {
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        const char* fault;  // null: accepted
    };
    // The image is 100 bytes short of ten sectors, and the length is rounded up to 10, which is
    // why a record at sector 9 of size 1 is accepted below.
    const uint64_t imageSectors = formats::ImageSectors(10 * formats::kSectorSize - 100);  // short last sector
    // Position 8 with size 3 ends at 11, past the 10 sectors. The huge size at position 1 would
    // wrap to 0 in a 32-bit sum and seem to fit, so the end has to be worked out more widely.
    const std::vector<Case> cases = {
        {"no name", RawRecord(0, 1, ""), "no name"},
        {"control character", RawRecord(0, 1, "bad\x01.txd"), "control character in the name"},
        {"delete character", RawRecord(0, 1, "bad\x7F.txd"), "control character in the name"},
        {"past the image", RawRecord(8, 3, "far.dff"), "file lies past the end of the image"},
        {"huge size", RawRecord(1, 0xFFFFFFFFu, "huge.dff"), "file lies past the end of the image"},
        {"huge position", RawRecord(0xFFFFFFF0u, 0x20, "wrap.dff"), "file lies past the end of the image"},
        {"name fills the field", RawRecord(0, 1, "abcdefghijklmnopqrstuvwx"), nullptr},
        {"ends in the short last sector", RawRecord(9, 1, "last.dff"), nullptr},
        {"garbage after the terminator", [] {
             std::vector<uint8_t> r = RawRecord(0, 1, "ok.dff");
             // The name starts at byte 8 and "ok.dff" ends it with a zero at byte 14, so byte 20
             // is inside the field but behind the terminator.
             r[20] = 0x01;
             return r;
         }(), nullptr},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> dir = c.record;
        const std::vector<uint8_t> good = RawRecord(2, 1, "good.txd");
        // The good record behind the tested one shows that a refusal does not stop the reader:
        // both entries are listed and only the first carries a fault. With the 7 extra bytes the
        // directory is 2 * 32 + 7 = 71 bytes long.
        dir.insert(dir.end(), good.begin(), good.end());
        dir.resize(dir.size() + 7, 0x41);  // a trailing piece is no record
        const DirectoryContents read = formats::ReadDirectory(dir, imageSectors);
        ASSERT_EQ(read.entries.size(), 2u) << c.what;
        EXPECT_EQ(read.trailingBytes, 7u) << c.what;
        EXPECT_EQ(read.entries[1].fault, nullptr) << c.what;
        if (c.fault == nullptr) {
            EXPECT_EQ(read.entries[0].fault, nullptr) << c.what << ": " << read.entries[0].fault;
            EXPECT_EQ(read.refused, 0) << c.what;
        } else {
            ASSERT_NE(read.entries[0].fault, nullptr) << c.what;
            EXPECT_STREQ(read.entries[0].fault, c.fault) << c.what;
            EXPECT_EQ(read.refused, 1) << c.what;
            EXPECT_EQ(read.firstRefusal, std::string("record 0: ") + c.fault) << c.what;
        }
    }
    // Without an image length only the name is judged.
    EXPECT_EQ(formats::DirRecordFault(formats::ReadDirRecord(std::span<const uint8_t, 32>(
                  RawRecord(0xFFFFFFF0u, 0x20, "wrap.dff").data(), 32))),
              nullptr);
}

}  // namespace
