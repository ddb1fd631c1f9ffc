// The placement slot file: written slots read back field for field, a
// short record size leaves the cut-off fields at their defaults, and a
// damaged header is refused with the records left empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Hash.h"
#include "formats/IplStoreFile.h"

namespace {

// The third bound lies 50 right of the first and the fourth 75 below the second: harbour_east
// spans -300 to -250 and 120.5 down to 45.5. These values are exact in a float, so the tests can
// compare them with EXPECT_EQ.
formats::IplSlotRecord Slot(const std::string& name, float left, float top, int32_t area, bool gone) {
    formats::IplSlotRecord s;
    s.name = name;
    s.bounds[0] = left;
    s.bounds[1] = top;
    s.bounds[2] = left + 50.0f;
    s.bounds[3] = top - 75.0f;
    s.area = area;
    s.removeForGood = gone;
    return s;
}

TEST(IplStoreFile, WrittenSlotsReadBackFieldForField) {
    const std::vector<formats::IplSlotRecord> slots = {Slot("harbour_east", -300.0f, 120.5f, 0, false),
                                                        Slot("mill_lane", 40.0f, -8.0f, 12, true)};
    const std::vector<uint8_t> file = formats::BuildIplStore(slots);
    std::vector<formats::IplStoreRecord> read;
    uint32_t count = 0, recordSize = 0;
    // A null return means success; otherwise the return is the reason for the refusal. The 100 is
    // the most slots the caller accepts.
    ASSERT_EQ(formats::ReadIplStore(file.data(), file.size(), 100, count, recordSize, read), nullptr);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(recordSize, formats::kIplRecordSize);
    // Fatal, because the loop below indexes both records.
    ASSERT_EQ(read.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(slots[i].name);
        EXPECT_EQ(std::string(read[i].name), slots[i].name);
        EXPECT_EQ(read[i].nameHash, HashUCstring(slots[i].name.c_str()));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(read[i].bounds[k], slots[i].bounds[k]);
        EXPECT_EQ(read[i].areaCode, slots[i].area);
        EXPECT_EQ(read[i].removeForGood, slots[i].removeForGood ? 1 : 0);
        // Slot sets neither spare field, so these are the values the writer puts in by itself.
        EXPECT_EQ(read[i].spare, -1);
        EXPECT_EQ(read[i].spareFlag2, 0);
    }

    // 26 bytes a record: the rectangle, then 10 of the name's 32 bytes.
    const std::vector<uint8_t> cut = formats::BuildIplStore(slots, 26);
    ASSERT_EQ(formats::ReadIplStore(cut.data(), cut.size(), 100, count, recordSize, read), nullptr);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].bounds[3], slots[1].bounds[3]);
    EXPECT_EQ(std::string(read[1].name), "mill_lane");
    // Ten bytes hold mill_lane and a zero, but only the first ten letters of harbour_east. The
    // name still ends properly because the 22 bytes not read stay zero.
    EXPECT_EQ(std::string(read[0].name), "harbour_ea");
    EXPECT_EQ(read[0].nameHash, 0u);
    // The earlier read left 0 here, so -1 shows that records are started afresh and not written
    // over old ones.
    EXPECT_EQ(read[0].areaCode, -1);
    EXPECT_EQ(read[0].spare, -1);
}

TEST(IplStoreFile, DamagedHeadersAreRefused) {
    const std::vector<formats::IplSlotRecord> two = {Slot("quay", 0, 0, 0, false), Slot("weir", 1, 1, 1, false)};
    std::vector<uint8_t> truncated = formats::BuildIplStore(two);
    // One byte less leaves the header intact and the second record incomplete.
    truncated.pop_back();
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* reason;
    };
    // The second argument of BuildIplStore sets the record size and the third the count written in
    // the header, whatever is stored. Three counted slots are under the limit of 4, so that case
    // gets as far as the length check; 0xFFFFFFFF is stopped by the limit first.
    const Case cases[] = {
        {"shorter than the counts", {0, 0, 0, 1, 0, 0, 0}, "too short"},
        {"record size 0", formats::BuildIplStore(two, 0), "record size out of 1 to 112"},
        {"record size past the layout", formats::BuildIplStore(two, 113), "record size out of 1 to 112"},
        {"last record cut", truncated, "run past the end"},
        {"count past the records", formats::BuildIplStore(two, 112, 3), "run past the end"},
        {"count beyond any size", formats::BuildIplStore(two, 112, 0xFFFFFFFF), "more slots"},
        {"more slots than allowed", formats::BuildIplStore(std::vector<formats::IplSlotRecord>(5)), "more slots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with one record, so the emptiness check below fails if a refusal leaves the list
        // alone.
        std::vector<formats::IplStoreRecord> read(1);
        uint32_t count = 0, recordSize = 0;
        const char* why = formats::ReadIplStore(c.file.data(), c.file.size(), 4, count, recordSize, read);
        // Fatal, because building a std::string from a null pointer is undefined.
        ASSERT_NE(why, nullptr);
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << why;
        EXPECT_TRUE(read.empty());
    }
}

}  // namespace
