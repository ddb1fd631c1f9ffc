// The speech database and the lip-sync block: written by their writers,
// read back, and refused with a reason when damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "formats/LipSyncBlock.h"
#include "formats/SpeechDatabase.h"

using namespace formats;

namespace {

// One package with three items, two of which share their first number and differ in line, and one
// package with none. Event 488 is also the highest number the reader accepts, which the event 489
// case below depends on.
SpeechDatabase TwoPackageDatabase() {
    SpeechDatabase db;
    SpeechPackage greet;
    greet.event = 144;
    greet.flags = kSpeechPackageReuse;
    greet.lastIndex = 0xFFFF;
    greet.items = {{40, 0, 7}, {41, 0, 8}, {41, 2, 9}};
    SpeechPackage empty;
    empty.event = 488;
    db.packages = {greet, empty};
    return db;
}

}  // namespace

TEST(SpeechDatabaseFile, WritesAndReadsBack) {
    const std::vector<uint8_t> bytes = WriteSpeechDatabase(TwoPackageDatabase());
    // A 4-byte package count, an 8-byte header for each package and 4 bytes for each item: 4 + 8 +
    // 12 + 8 = 32. Items directly follow their own package's header, so the second header starts
    // at byte 24.
    ASSERT_EQ(bytes.size(), 4u + 8 + 3 * 4 + 8);
    SpeechDatabase back;
    std::string error;
    ASSERT_TRUE(ReadSpeechDatabase("SpeechDB.bin", bytes.data(), bytes.size(), back, error)) << error;
    // Fatal, because the lines below index into the packages.
    ASSERT_EQ(back.packages.size(), 2u);
    EXPECT_EQ(back.packages[0].event, 144);
    EXPECT_EQ(back.packages[0].flags, kSpeechPackageReuse);
    EXPECT_EQ(back.packages[0].lastIndex, 0xFFFF);
    ASSERT_EQ(back.packages[0].items.size(), 3u);
    EXPECT_EQ(back.packages[0].items[2].line, 2);
    EXPECT_EQ(back.packages[0].items[2].sample, 9);
    EXPECT_TRUE(back.packages[1].items.empty());
}

TEST(SpeechDatabaseFile, DamagedFilesAreRefusedWithTheFileNamed) {
    const std::vector<uint8_t> good = WriteSpeechDatabase(TwoPackageDatabase());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* expect;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "truncated"});
    // The items start at byte 12 and take 4 bytes each, so 18 bytes end halfway through the second
    // one.
    cases.push_back({"cut inside an item", std::vector<uint8_t>(good.begin(), good.begin() + 18), "past the end"});
    // Dropping 3 of the 32 bytes leaves 29, which cuts into the second header at bytes 24 to 31.
    // The first package is complete, so the reader has already taken in good data when it fails.
    cases.push_back({"cut inside a package header",
                     std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size()) - 3),
                     "truncated"});
    std::vector<uint8_t> hugeCount = good;
    // The high byte of the big-endian package count, which turns 2 into 0x7F000002.
    hugeCount[0] = 0x7F;
    cases.push_back({"package count past the end", hugeCount, "package count"});
    std::vector<uint8_t> hugeItems = good;
    // The count was 3 and becomes 0xFF03, or 65283 items.
    hugeItems[6] = 0xFF;  // the first package's item count, high byte
    cases.push_back({"item count past the end", hugeItems, "items run past the end"});
    std::vector<uint8_t> badEvent = good;
    // The event is a 16-bit number at bytes 4 and 5, and 0x01E9 is the first one out of range.
    badEvent[4] = 0x01;
    badEvent[5] = 0xE9;  // 489
    cases.push_back({"event out of range", badEvent, "event 489"});
    std::vector<uint8_t> trailing = good;
    // A single extra byte is refused here. The lip-sync reader differs: it accepts padding after
    // its data.
    trailing.push_back(0);
    cases.push_back({"bytes left over", trailing, "left over"});
    for (const Case& c : cases) {
        SpeechDatabase db;
        std::string error;
        EXPECT_FALSE(ReadSpeechDatabase("audio/CONFIG/SpeechDB.bin", c.bytes.data(), c.bytes.size(), db, error))
            << c.what;
        EXPECT_NE(error.find("audio/CONFIG/SpeechDB.bin"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
        // No packages may be kept from a refused file, not even those read before the fault.
        EXPECT_TRUE(db.packages.empty()) << c.what;
    }
}

TEST(LipSyncBlockFile, WritesAndReadsBackAndToleratesSectorPadding) {
    LipSyncBlock block;
    // Samples are packed in two bits each, four to a byte with the first in the highest bits.
    // Seven samples therefore need two bytes.
    block.samples = PackLipSyncSamples({0, 3, 3, 0, 0, 1, 2});
    ASSERT_EQ(block.samples.size(), 2u);
    EXPECT_EQ(block.samples[0], 0x3C);  // 00 11 11 00
    // The second entry's stream offset is 4000, where the 4000 bytes of the first one end.
    block.entries = {{12, 2.0f, 5, 0, 0, 4000}, {13, 0.5f, 2, 1, 4000, 900}};
    std::vector<uint8_t> bytes = WriteLipSyncBlock(block);
    // A 4-byte header, two entries of 24 bytes and the two sample bytes, 54 in all.
    ASSERT_EQ(bytes.size(), 4u + 2 * 24 + 2);
    // The reader gets the padded size, so it can't take the buffer's length for the block's length
    // or treat the zeros that follow as an error.
    bytes.resize(2048, 0);  // as streaming hands it over
    LipSyncBlock back;
    std::string error;
    ASSERT_TRUE(ReadLipSyncBlock(bytes.data(), bytes.size(), back, error)) << error;
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[1].key, 13);
    EXPECT_FLOAT_EQ(back.entries[1].length, 0.5f);
    EXPECT_EQ(back.entries[1].streamOffset, 4000u);
    EXPECT_EQ(back.entries[1].streamSize, 900u);
    const unsigned expect[] = {0, 3, 3, 0, 0};
    // Index 4 is the first sample of the second byte, so the loop also checks the step from one
    // byte to the next.
    for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(LipSyncSample(back.samples.data(), i), expect[i]) << i;
}

TEST(LipSyncBlockFile, DamagedBlocksAreRefused) {
    LipSyncBlock block;
    block.samples = PackLipSyncSamples({1, 2, 3, 1});
    block.entries = {{5, 1.0f, 4, 0, 0, 100}};
    // One entry and one byte of samples: 4 + 24 + 1 = 29 bytes.
    const std::vector<uint8_t> good = WriteLipSyncBlock(block);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"shorter than its header", {0x00, 0x01}});
    // The byte removed is the only one holding samples.
    cases.push_back({"entries past the end", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    std::vector<uint8_t> samplesPast = good;
    // The entry starts at byte 4 and its 16-bit sample count is 8 bytes in. Nine samples of two
    // bits are 18 bits, which takes three bytes.
    samplesPast[4 + 8] = 0x00;
    samplesPast[4 + 9] = 0x09;  // nine samples need three bytes of one
    cases.push_back({"samples past the sample data", samplesPast});
    std::vector<uint8_t> nanLength = good;
    // The length is a float 4 bytes into the entry. Putting 7F C0 in place of its first two bytes
    // turns 1.0, stored as 3F 80 00 00, into a NaN.
    nanLength[4 + 4] = 0x7F;
    nanLength[4 + 5] = 0xC0;
    cases.push_back({"length not a number", nanLength});
    for (const Case& c : cases) {
        LipSyncBlock out;
        std::string error;
        EXPECT_FALSE(ReadLipSyncBlock(c.bytes.data(), c.bytes.size(), out, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(out.entries.empty()) << c.what;
    }
}
