// The lockers used in the story chapter and their saved form.
#include <gtest/gtest.h>

#include <string>

#include "base/ByteReader.h"
#include "game/weapons/PropLocker.h"

namespace {

using NSaveDataStructures::SLockerSaveData;

// Both ids lie outside the run 0x2001 to 0x204A that fills the table below, so neither can be
// taken for a filler.
constexpr uint32_t kHallLocker = 0x10C4E401u;
constexpr uint32_t kGymLocker = 0x10C4E402u;

// The locker table is static and outlives a test, so it is emptied on both sides.
class Lockers : public testing::Test {
protected:
    void SetUp() override { CLockerStates::Clear(); }
    void TearDown() override { CLockerStates::Clear(); }
};

TEST_F(Lockers, ALockerIsStoredOnceAndTheSeventySixthNotAtAll) {
    EXPECT_TRUE(CLockerStates::Save(kHallLocker));
    EXPECT_FALSE(CLockerStates::Save(kHallLocker));
    uint32_t state = 0;
    ASSERT_TRUE(CLockerStates::Find(kHallLocker, &state));
    EXPECT_EQ(state, CLockerStates::kLocked);
    EXPECT_FALSE(CLockerStates::Find(kGymLocker, &state));
    // The hall locker already holds one entry, so starting at 1 adds 74 more and fills all 75.
    for (uint32_t i = 1; i < CLockerStates::kMaxLockers; ++i) EXPECT_TRUE(CLockerStates::Save(0x2000u + i));
    // Save returns false both for a locker already stored and for a full table; the Find below
    // shows that this one was not stored.
    EXPECT_FALSE(CLockerStates::Save(kGymLocker));
    EXPECT_EQ(CLockerStates::GetCount(), CLockerStates::kMaxLockers);
    EXPECT_FALSE(CLockerStates::Find(kGymLocker, &state));
}

TEST_F(Lockers, TheRecordComesBackInItsOwnChapterOnly) {
    CLockerStates::Save(kHallLocker);
    CLockerStates::Save(kGymLocker);
    SLockerSaveData saved;
    CLockerStates::SaveToMemoryCard(saved, 3);
    // The record opens with four big-endian words: version, total size, capacity and chapter.
    // Entries of eight bytes follow at offset 16, the id first and then the state, so the second
    // id sits at 24.
    EXPECT_EQ(ByteReader::BE32(saved.bytes), 1u);
    EXPECT_EQ(ByteReader::BE32(saved.bytes + 4), 816u);
    EXPECT_EQ(ByteReader::BE32(saved.bytes + 8), 75u);
    EXPECT_EQ(ByteReader::BE32(saved.bytes + 12), 3u);
    EXPECT_EQ(ByteReader::BE32(saved.bytes + 16 + 8), kGymLocker);

    CLockerStates::Clear();
    ASSERT_TRUE(CLockerStates::LoadFromMemoryCard(saved, 3));
    uint32_t state = 0;
    EXPECT_TRUE(CLockerStates::Find(kHallLocker, &state));
    EXPECT_TRUE(CLockerStates::Find(kGymLocker, &state));
    EXPECT_EQ(CLockerStates::GetCount(), 2);

    // Saved in another chapter: no locker counts as used.
    ASSERT_TRUE(CLockerStates::LoadFromMemoryCard(saved, 4));
    // The load reports success and still empties the table of the two lockers restored just
    // before.
    EXPECT_EQ(CLockerStates::GetCount(), 0);
    EXPECT_FALSE(CLockerStates::Find(kHallLocker, &state));
}

TEST_F(Lockers, ADamagedRecordIsNamedAndChangesNothing) {
    CLockerStates::Save(kGymLocker);
    SLockerSaveData good;
    CLockerStates::SaveToMemoryCard(good, 0);
    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Each case overwrites one big-endian word at a byte offset. The good record uses entry 0
    // alone, so the state written into entry 3 has no id beside it.
    const Damage cases[] = {
        {"a newer version", 0, 2},
        {"a wrong size", 4, 800},
        {"a wrong capacity", 8, 76},
        {"a padding word", SLockerSaveData::kPadding + 4 * 49, 7},
        {"an unknown state", SLockerSaveData::kEntries + 4, 2},
        {"a state without a locker", SLockerSaveData::kEntries + 8 * 3 + 4, 1},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        SLockerSaveData bad = good;
        ByteReader::PutBE32(bad.bytes + d.at, d.value);
        // The table holds the hall locker and the record the gym locker. Finding the first and not
        // the second afterwards proves that a refused load neither cleared nor partly filled the
        // table.
        CLockerStates::Clear();
        CLockerStates::Save(kHallLocker);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(CLockerStates::LoadFromMemoryCard(bad, 0));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("SaveData"), std::string::npos);
        uint32_t state = 0;
        EXPECT_TRUE(CLockerStates::Find(kHallLocker, &state));
        EXPECT_FALSE(CLockerStates::Find(kGymLocker, &state));
    }
}

}  // namespace
