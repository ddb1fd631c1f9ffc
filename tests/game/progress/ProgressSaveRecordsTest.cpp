// The statistics' and the bulletin board's records in the saved game.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FakeStatsSources.h"
#include "base/ByteReader.h"
#include "game/progress/BulletinBoardMgr.h"
#include "game/progress/Stats.h"

using NSaveDataStructures::SBulletinBoardSaveData;
using NSaveDataStructures::SStatsSaveData;

namespace {

// Statistics and bulletin board are each saved into a fixed record of bytes, which is checked
// field by field, loaded back, and then damaged in one place at a time to see it refused. Both
// fixtures save in SetUp and set the live state to something else before loading, so a value that
// comes back can have come from the record alone. A refused record must leave the live state as it
// was, which asks the loaders to check everything before they write anything.
class StatsSaveRecord : public ::testing::Test {
protected:
    void SetUp() override {
        CStats::Initialise();
        CStats::SetAsInt(0, 123456);
        CStats::SetAsFloat(5, 2.75f);
        CStats::SetAsInt(259, -4);
        // The principal cells take their values here, so the call comes after the statistics are
        // set and before the save. The round trip relies on it: after loading, adding 6 to
        // statistic 0 must show a difference of 6.
        CStats::UpdatePrincipalStats();
        CStats::SaveToMemoryCard(saved);
    }
    void TearDown() override { CStats::Shutdown(); }
    // Clears the statistics to a known mark, loads the bytes and says
    // whether the record was taken.
    static bool LoadInto(const uint8_t* bytes, size_t size) {
        CStats::Initialise();
        CStats::SetAsInt(0, 77);
        const bool taken = CStats::LoadFromMemoryCard(bytes, size);
        // Checked on both outcomes: a taken record brings 123456, and a refused one must leave the
        // mark of 77.
        EXPECT_EQ(CStats::GetAsInt(0), taken ? 123456 : 77);
        return taken;
    }
    SStatsSaveData saved;
    FakeStatsSources sources;
};

// Four header words fill 16 bytes, and the 260 statistics after them end at 16 + 260 * 4 = 1056.
// The principal cells start there, which puts entry 12 at byte 1104.
TEST_F(StatsSaveRecord, RoundTripIsBigEndianFieldByField) {
    const uint8_t* b = saved.bytes;
    EXPECT_EQ(ByteReader::BE32(b), 1u);
    EXPECT_EQ(ByteReader::BE32(b + 4), 1468u);
    EXPECT_EQ(ByteReader::BE32(b + 8), 260u);
    EXPECT_EQ(ByteReader::BE32(b + 12), 38u);
    EXPECT_EQ(ByteReader::BE32(b + 16), 123456u);
    EXPECT_EQ(ByteReader::BE32(b + 16 + 259 * 4), uint32_t(-4));
    EXPECT_EQ(ByteReader::BE32(b + 1056 + 12 * 4), 123456u) << "principal entry 12 is statistic 0";
    ASSERT_TRUE(LoadInto(saved.bytes, sizeof saved.bytes));
    EXPECT_FLOAT_EQ(CStats::GetAsFloat(5), 2.75f);
    EXPECT_EQ(CStats::GetAsInt(259), -4);
    CStats::AddToInt(0, 6);
    EXPECT_EQ(CStats::GetPrincipalDiffStatAsInt(12), 6) << "the principal cells came back too";
    EXPECT_TRUE(CStats::LoadFromMemoryCard(saved));
}

TEST_F(StatsSaveRecord, WrongHeaderPaddingOrLengthLeavesTheStatistics) {
    for (size_t field = 0; field < 4; ++field) {
        SCOPED_TRACE(field);
        SStatsSaveData bad = saved;
        // One header word at a time is raised by 1 with the rest intact, so each is shown to be
        // checked by itself.
        ByteReader::PutBE32(bad.bytes + field * 4, ByteReader::BE32(bad.bytes + field * 4) + 1);
        EXPECT_FALSE(LoadInto(bad.bytes, sizeof bad.bytes));
    }
    for (size_t word = 0; word < SStatsSaveData::kPaddingWords; ++word) {
        SStatsSaveData bad = saved;
        // Byte 3 is the lowest of a big-endian word, so the padding word becomes 1. Even the
        // smallest value other than zero makes the record refused.
        bad.bytes[SStatsSaveData::kPadding + word * 4 + 3] = 1;
        EXPECT_FALSE(LoadInto(bad.bytes, sizeof bad.bytes)) << word;
    }
    EXPECT_FALSE(LoadInto(saved.bytes, sizeof saved.bytes - 1));
    EXPECT_FALSE(LoadInto(saved.bytes, 0));
    EXPECT_FALSE(LoadInto(nullptr, sizeof saved.bytes));
}

// The messages share one text and are told apart by their index. Messages 1 and 3 are read when
// the record is saved; the board is then posted afresh with nothing read.
class BulletinSaveRecord : public ::testing::Test {
protected:
    void SetUp() override {
        CBulletinBoardMgr::Initialise();
        for (int i = 0; i < 5; ++i) CBulletinBoardMgr::AddBulletinMessage("NOTICE", "None");
        CBulletinBoardMgr::SetBulletinBoardMsgRead(1, true);
        CBulletinBoardMgr::SetBulletinBoardMsgRead(3, true);
        CBulletinBoardMgr::SaveToMemoryCard(saved);
        // Scripts post the messages again after a restart.
        CBulletinBoardMgr::Initialise();
        for (int i = 0; i < 5; ++i) CBulletinBoardMgr::AddBulletinMessage("NOTICE", "None");
    }
    // With messages 1 and 3 read, the list begins 1, 3 and the first unread stands at position 2,
    // so the loop stops there. When no message is new there is no first unread to stop at, and the
    // whole list counts as read.
    static std::vector<int> ReadOnes() {
        int indexes[CBulletinBoardMgr::kMaxMessages];
        int count = 0, firstUnread = 0;
        CBulletinBoardMgr::GetBulletinBoardMsgData(indexes, count, firstUnread);
        std::vector<int> read;
        // Every message is visible here: the read ones come before the first unread.
        const int end = CBulletinBoardMgr::IsNewMessage() ? firstUnread : count;
        for (int i = 0; i < end; ++i) read.push_back(indexes[i]);
        return read;
    }
    SBulletinBoardSaveData saved;
    FakeStatsSources sources;
};

TEST_F(BulletinSaveRecord, RoundTripRestoresTheReadFlags) {
    const uint8_t* b = saved.bytes;
    EXPECT_EQ(ByteReader::BE32(b), 1u);
    EXPECT_EQ(ByteReader::BE32(b + 4), 120u);
    EXPECT_EQ(ByteReader::BE32(b + 8), 40u);
    // A flag of 1 means unread, so the read messages 1 and 3 are the zeros. The 40 flags run from
    // byte 12 to 52, where the count of messages follows.
    EXPECT_EQ(std::vector<uint8_t>(b + 12, b + 17), (std::vector<uint8_t>{1, 0, 1, 0, 1}));
    EXPECT_EQ(b[17], 0);
    EXPECT_EQ(ByteReader::BE32(b + 52), 5u);
    EXPECT_TRUE(ReadOnes().empty());
    ASSERT_TRUE(CBulletinBoardMgr::LoadFromMemoryCard(saved));
    EXPECT_EQ(ReadOnes(), (std::vector<int>{1, 3}));
}

TEST_F(BulletinSaveRecord, SavedCountIsClampedToTheBoardAndTheMessagesPosted) {
    struct Case {
        uint32_t savedCount;
        int posted;
        std::vector<int> read;
    };
    // Flags are applied up to the smallest of the saved count, the messages posted and the board's
    // size. With 5 saved and 2 posted, messages 0 and 1 get theirs; with 2 saved and 5 posted,
    // message 3 stays unread. 0xFFFFFFFF would be -1 as a signed number, so it must be limited
    // before it is treated as one.
    const Case cases[] = {
        {5, 2, {1}},                 // fewer posted again than saved
        {2, 5, {1}},                 // flags past the saved count stay as posted
        {0xFFFFFFFFu, 5, {1, 3}},    // far past the board
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.savedCount);
        SBulletinBoardSaveData record = saved;
        ByteReader::PutBE32(record.bytes + SBulletinBoardSaveData::kCount, c.savedCount);
        CBulletinBoardMgr::Initialise();
        for (int i = 0; i < c.posted; ++i) CBulletinBoardMgr::AddBulletinMessage("NOTICE", nullptr);
        ASSERT_TRUE(CBulletinBoardMgr::LoadFromMemoryCard(record));
        EXPECT_EQ(ReadOnes(), c.read);
    }
}

TEST_F(BulletinSaveRecord, WrongHeaderPaddingOrLengthLeavesTheFlags) {
    for (size_t field = 0; field < 3; ++field) {
        SCOPED_TRACE(field);
        SBulletinBoardSaveData bad = saved;
        ByteReader::PutBE32(bad.bytes + field * 4, ByteReader::BE32(bad.bytes + field * 4) ^ 0x100u);
        EXPECT_FALSE(CBulletinBoardMgr::LoadFromMemoryCard(bad));
        // Nothing was read before the load, so an empty list shows that the refused record changed
        // no flag.
        EXPECT_TRUE(ReadOnes().empty());
    }
    for (size_t word = 0; word < SBulletinBoardSaveData::kPaddingWords; ++word) {
        SBulletinBoardSaveData bad = saved;
        // This sets the top bit of the word, where the statistics test sets the lowest, so padding
        // is refused whichever end of the word is not zero.
        bad.bytes[SBulletinBoardSaveData::kPadding + word * 4] = 0x80;
        EXPECT_FALSE(CBulletinBoardMgr::LoadFromMemoryCard(bad)) << word;
    }
    EXPECT_FALSE(CBulletinBoardMgr::LoadFromMemoryCard(saved.bytes, sizeof saved.bytes - 4));
    EXPECT_FALSE(CBulletinBoardMgr::LoadFromMemoryCard(nullptr, 120));
    EXPECT_TRUE(ReadOnes().empty());
}

}  // namespace
