// The collision store's pack and slot rectangles: what the writers store
// reads back, and damaged tables are refused or their bad entries left out.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "formats/ColStoreFiles.h"

namespace {

// Damage comes in two grades. A header or table that does not fit the file refuses the whole pack,
// while an entry whose body lies outside the file is dropped and counted in refused, and the other
// entries are still returned.
TEST(ColStoreFiles, PackTableReadsBackAndLeavesOutEntriesOutsideTheFile) {
    // The empty dock_b.col takes a table entry but no body bytes, so it and yard.col share one
    // offset.
    const std::vector<formats::ColPackFile> files = {{"dock_a.col", {1, 2, 3, 4, 5}}, {"dock_b.col", {}},
                                                     {"yard.col", std::vector<uint8_t>(40, 7)}};
    std::vector<uint8_t> pack = formats::BuildColPack(files);
    ASSERT_EQ(formats::ColPackTotalSize(pack.data()), pack.size());
    std::vector<formats::ColPackEntry> entries;
    int refused = 0;
    std::string why;
    ASSERT_TRUE(formats::ReadColPackTable(pack.data(), static_cast<uint32_t>(pack.size()), entries, refused, why));
    EXPECT_EQ(refused, 0);
    ASSERT_EQ(entries.size(), files.size());
    // Bodies follow the table without padding: 8 + 12 * 3 = 44 for the first, 44 + 5 = 49 for the
    // second and the third, and 49 + 40 = 89 is the size of the pack.
    uint32_t at = formats::kColPackHeaderSize + formats::kColPackEntrySize * 3;
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(entries[i].hash, HashUCstring(files[i].name.c_str()));
        EXPECT_EQ(entries[i].offset, at);
        EXPECT_EQ(entries[i].size, files[i].bytes.size());
        at += entries[i].size;
    }

    // The second entry's offset pointing into the table, the third's size
    // past the end: both left out and counted.
    std::vector<uint8_t> bad = pack;
    // An entry is hash, offset and size, four bytes each with the high byte first. Byte 3 of the
    // second offset is its lowest, so 49 becomes 4, short of the 44 where bodies start.
    bad[8 + 12 + 4 + 3] = 4;
    // Byte 2 of the third size counts in 256s, so 40 becomes 0x1028 = 4136, far beyond the 89
    // bytes.
    bad[8 + 24 + 8 + 2] = 0x10;
    entries.clear();
    ASSERT_TRUE(formats::ReadColPackTable(bad.data(), static_cast<uint32_t>(bad.size()), entries, refused, why));
    EXPECT_EQ(refused, 2);
    ASSERT_EQ(entries.size(), 1u);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> huge = pack;
    // The high byte of the header word that sizes the table: 0x7F000003 entries of 12 bytes need
    // more than 32 bits, so a bounds check done in 32 bits would wrap.
    huge[4] = 0x7F;
    // The 30-byte cut ends inside the second entry, which spans bytes 20 to 31.
    const Case cases[] = {
        {"shorter than its header", {0, 0, 0, 7, 0, 0, 0}, "shorter than its 8-byte header"},
        {"table past the end", huge, "runs past the end of the file"},
        {"table cut", std::vector<uint8_t>(pack.begin(), pack.begin() + 30), "runs past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied here, so the last check shows that a refused table adds no entries, not that the
        // reader clears the list.
        entries.clear();
        EXPECT_FALSE(
            formats::ReadColPackTable(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), entries, refused, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_TRUE(entries.empty());
    }
}

// The file is a count, then a presence byte for each slot with four floats after it if the slot is
// filled, then a closing word. The reader returns pairs of slot index and rectangle for the filled
// slots, so slots 1 and 3 come back as elements 0 and 1.
TEST(ColStoreFiles, SlotRectanglesReadBackAndDamageIsRefused) {
    const std::vector<std::optional<formats::ColSlotBounds>> slots = {
        std::nullopt, formats::ColSlotBounds{-10.0f, 20.0f, 30.0f, -40.0f}, std::nullopt,
        formats::ColSlotBounds{1.5f, 2.5f, 3.5f, 4.5f}};
    const std::vector<uint8_t> file = formats::BuildColStoreBounds(slots);
    EXPECT_LE(file.size(), formats::ColStoreBoundsMaxSize(4));
    std::vector<std::pair<uint32_t, formats::ColSlotBounds>> read;
    std::string why;
    ASSERT_TRUE(formats::ReadColStoreBounds(file.data(), file.size(), 4, read, why)) << why;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].first, 1u);
    EXPECT_EQ(read[0].second.bottom, -40.0f);
    EXPECT_EQ(read[1].first, 3u);
    EXPECT_EQ(read[1].second.left, 1.5f);

    std::vector<uint8_t> nan = file;
    const float q = std::numeric_limits<float>::quiet_NaN();
    uint32_t bits = 0;
    std::memcpy(&bits, &q, 4);
    // Past the count (4), the presence bytes of slots 0 and 1 (1 + 1) and slot 1's first float
    // (4), byte 10 starts its second float, stored high byte first.
    for (int k = 0; k < 4; ++k) nan[4 + 1 + 1 + 4 + k] = static_cast<uint8_t>(bits >> (24 - 8 * k));
    std::vector<uint8_t> trailing = file;
    trailing.push_back(0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Keeping 4 bytes leaves the count alone, and keeping 10 leaves slot 1 with one float of its
    // four.
    const Case cases[] = {
        {"no count", {0, 0}, "shorter than its 4-byte count"},
        {"count above the slots", formats::BuildColStoreBounds(std::vector<std::optional<formats::ColSlotBounds>>(5)),
         "count 5 is more than the 4 slots"},
        {"cut in a presence byte", std::vector<uint8_t>(file.begin(), file.begin() + 4), "ends at slot 0 of 4"},
        {"cut in a rectangle", std::vector<uint8_t>(file.begin(), file.begin() + 10), "inside the rectangle of slot 1"},
        {"no closing word", std::vector<uint8_t>(file.begin(), file.end() - 2), "closing word is missing"},
        {"rectangle not finite", nan, "slot 1 is not finite"},
        {"bytes after the closing word", trailing, "1 bytes follow the closing word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list still holds the two rectangles of the good read when the first case runs, so
        // the reader itself has to empty it on failure.
        EXPECT_FALSE(formats::ReadColStoreBounds(c.bytes.data(), c.bytes.size(), 4, read, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_TRUE(read.empty());
    }
}

}  // namespace
