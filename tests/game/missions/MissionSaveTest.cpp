/*
 * Checks that mission progress survives being saved and loaded, and that a record which does not
 * fit the current table is left alone. The manager copies its states into an SMissionSaveData,
 * Write turns that into a byte image of fixed size, Read fills a record from such an image, and
 * LoadFromMemoryCard decides whether to accept it. Read looks at the image's length, while wrong
 * header fields, padding or names are refused only at the load. A table must be in place before
 * states are filled, saved or loaded, because the states belong to its missions by index.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "game/missions/MissionSaveData.h"
#include "game/missions/MissionTestFixture.h"

namespace {

using NSaveDataStructures::SMissionSaveData;
using MissionSave = MissionFixture;

// The entries carry no properties and no condition. The order of the names matters, since it sets
// each mission's index and is part of what a load compares.
std::vector<missiontest::MissionEntry> Chapter(const std::vector<std::string>& names) {
    std::vector<missiontest::MissionEntry> entries;
    for (const std::string& name : names) entries.push_back({name, "", ""});
    return entries;
}

// The table's states as a comparable list.
std::vector<int> States() {
    std::vector<int> out;
    for (int i = 0; i < g_MissionMgr.GetMissionsNum(); ++i) {
        const CMissionState& s = g_MissionMgr.State(i);
        // Three values per mission put mission 2's flags at index 3 * 2 + 2 = 8, the element the
        // round-trip test adjusts.
        out.insert(out.end(), {s.m_nAttempts, s.m_nSuccesses, s.m_nFlags});
    }
    return out;
}

// Gives every mission different values, so that swapped or shifted states show up. The first three
// become 3, 0, 0x12, then 4, 1, 0x24, then 5, 0, 0x48. The mask 0x7E keeps the active flag, 0x80,
// out.
void FillStates() {
    for (int i = 0; i < g_MissionMgr.GetMissionsNum(); ++i) {
        CMissionState& s = g_MissionMgr.State(i);
        s.m_nAttempts = uint16_t(3 + i);
        s.m_nSuccesses = uint16_t(i % 2);
        s.m_nFlags = uint8_t(0x7E & (0x12 << i));
    }
}

TEST_F(MissionSave, TheRecordRoundTripsThroughItsImage) {
    Use(Chapter({"Dock", "Mill", "Tower"}));
    FillStates();
    g_MissionMgr.State(2).Set(CMissionState::kActive, true);
    SMissionSaveData saved;
    g_MissionMgr.SaveToMemoryCard(saved);
    std::vector<uint8_t> image(SMissionSaveData::kSize);
    saved.Write(image.data());
    // Fields are stored high byte first, so a small value sits in the last byte of its word. A
    // 16-byte header and 510 states of six bytes end at 3076, and 128 bytes of padding bring the
    // record to 3204.
    EXPECT_EQ(image[3], 1);
    EXPECT_EQ(image[6] << 8 | image[7], 3204);
    EXPECT_EQ(image[10] << 8 | image[11], 510);
    // Mission 1: attempts 4, successes 1, flag 0x24 in bits 9 to 14.
    const uint8_t* state1 = image.data() + 16 + 6;
    EXPECT_EQ(state1[1], 4);
    EXPECT_EQ(state1[3], 1);
    EXPECT_EQ(state1[4] << 8 | state1[5], 0x24 << 8);
    const std::vector<int> before = States();

    // The states are wiped so that a match afterwards can only come from the record.
    for (int i = 0; i < 3; ++i) g_MissionMgr.State(i) = CMissionState();
    SMissionSaveData loaded;
    ASSERT_TRUE(loaded.Read(image.data(), uint32_t(image.size())));
    g_MissionMgr.LoadFromMemoryCard(loaded);
    std::vector<int> expected = before;
    expected[8] &= ~0x80;  // the active flag is not kept
    EXPECT_EQ(States(), expected);
    EXPECT_EQ(g_MissionMgr.GetTotalSuccessCount(), 1);
    // An image one byte short is refused by Read itself.
    EXPECT_FALSE(loaded.Read(image.data(), uint32_t(image.size() - 1)));
}

TEST_F(MissionSave, ARecordWrongInAnyHeaderFieldPaddingOrNamesIsIgnored) {
    Use(Chapter({"Dock", "Mill", "Tower"}));
    FillStates();
    SMissionSaveData good;
    g_MissionMgr.SaveToMemoryCard(good);
    std::vector<uint8_t> image(SMissionSaveData::kSize);
    good.Write(image.data());
    struct Case {
        const char* what;
        uint32_t offset;
    };
    // Flipping the lowest bit of these bytes makes the version 0, the size 3205 and the count 511.
    // The last offset is the first byte of the final padding word, so the check must reach the end
    // of the record.
    const Case cases[] = {{"version", 3}, {"size", 7}, {"count", 11}, {"names hash", 15},
                          {"first padding word", 3076 + 3}, {"last padding word", 3200}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = image;
        bad[c.offset] ^= 0x01;
        SMissionSaveData record;
        ASSERT_TRUE(record.Read(bad.data(), uint32_t(bad.size())));
        for (int i = 0; i < 3; ++i) g_MissionMgr.State(i) = CMissionState();
        // The marker 77 differs from the saved 4, so a refused load leaves it standing, and
        // mission 2 stays at 0 instead of becoming 5.
        g_MissionMgr.State(1).m_nAttempts = 77;
        g_MissionMgr.LoadFromMemoryCard(record);
        EXPECT_EQ(g_MissionMgr.State(1).m_nAttempts, 77) << c.what;
        EXPECT_EQ(g_MissionMgr.State(2).m_nAttempts, 0) << c.what;
    }
}

TEST_F(MissionSave, ATableWithOtherNamesOrOrderRejectsTheRecordButDebugMissionsDoNot) {
    std::vector<uint8_t> image(SMissionSaveData::kSize);
    {
        Use(Chapter({"Dock", "Mill", "Tower"}));
        FillStates();
        SMissionSaveData saved;
        g_MissionMgr.SaveToMemoryCard(saved);
        saved.Write(image.data());
    }
    // The debug mission sits in a nested bank after the three others and must not affect the
    // match. Renaming or reordering keeps the count at three, so only the comparison of names can
    // refuse those tables.
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
    };
    const std::string head = "track mark Print s32 8 1\ntrack md MissionData\nbank MissionBank {\n";
    const Case cases[] = {
        {"same", head + "playable Dock play md\nplayable Mill play md\nplayable Tower play md\n}\n", true},
        {"debug appended",
         head + "playable Dock play md\nplayable Mill play md\nplayable Tower play md\nbank Debug {\nplayable Probe play md\n}\n}\n",
         true},
        {"renamed", head + "playable Dock play md\nplayable Mills play md\nplayable Tower play md\n}\n", false},
        {"reordered", head + "playable Mill play md\nplayable Dock play md\nplayable Tower play md\n}\n", false},
    };
    for (const Case& c : cases) {
        // Each case gets a new table whose states start at zero, so Tower's attempts read 5, which
        // is 3 + 2, only if the record was accepted.
        m_Table = std::make_unique<missiontest::MissionTable>(c.text);
        SMissionSaveData record;
        ASSERT_TRUE(record.Read(image.data(), uint32_t(image.size())));
        g_MissionMgr.LoadFromMemoryCard(record);
        EXPECT_EQ(g_MissionMgr.State(2).m_nAttempts, c.accepted ? 5 : 0) << c.what;
    }
}

TEST_F(MissionSave, LoadingEndsOfferedMissionsWithoutTellingThemTheyWereMissed) {
    Use(Chapter({"Dock", "Mill"}));
    g_MissionMgr.UpdateActivations(true);
    ASSERT_NE(g_MissionMgr.FindMissionInstSlot(0), -1);
    SMissionSaveData saved;
    g_MissionMgr.SaveToMemoryCard(saved);
    // The record comes from this same table and is accepted, and the load takes both missions out
    // of their slots. They are no longer offered until another activation pass.
    g_MissionMgr.LoadFromMemoryCard(saved);
    EXPECT_EQ(g_MissionMgr.FindMissionInstSlot(0), -1);
    EXPECT_EQ(g_MissionMgr.FindMissionInstSlot(1), -1);
    EXPECT_FALSE(g_MissionMgr.State(0).Has(CMissionState::kActive));
}

TEST_F(MissionSave, MissionsPastTheRecordsSizeAreLeftOutAndSaidOnce) {
    std::vector<std::string> names;
    // The record has room for 510 states, so 0 to 509 are kept, and 510 and 511 are left out.
    for (int i = 0; i < 512; ++i) names.push_back("Chore" + std::to_string(i));
    Use(Chapter(names));
    g_MissionMgr.State(509).m_nAttempts = 9;
    g_MissionMgr.State(511).m_nAttempts = 4;
    SMissionSaveData saved;
    // Capturing starts before the first save, and two saves must yield a single line, so the
    // notice is not repeated.
    testing::internal::CaptureStderr();
    g_MissionMgr.SaveToMemoryCard(saved);
    g_MissionMgr.SaveToMemoryCard(saved);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(saved.m_aStates[509].m_nAttempts, 9);
    g_MissionMgr.State(509).m_nAttempts = 0;
    g_MissionMgr.LoadFromMemoryCard(saved);
    EXPECT_EQ(g_MissionMgr.State(509).m_nAttempts, 9);
    EXPECT_EQ(g_MissionMgr.State(511).m_nAttempts, 4) << "not in the record: left as it was";
}

// Working from the last byte, the hash shifts left by four bits and adds the next byte: 3, then
// 0x32, then 0x321, which is 801. With eight 0xFF bytes the fifth step reaches 0x10FFFEF; the 1 in
// bits 24 to 27 is removed and XORed into the lowest bits, giving 0x0FFFEE.
TEST_F(MissionSave, TheHashFoldsBits24To27BackAndFitsIn24Bits) {
    // Worked out by hand from the last byte to the first.
    const uint8_t small[] = {1, 2, 3};
    EXPECT_EQ(SMissionSaveData::HashData(small, 3), 801u);
    const uint8_t ff[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(SMissionSaveData::HashData(ff, 8), 16772848u);
    const uint8_t mixed[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11};
    EXPECT_EQ(SMissionSaveData::HashData(mixed, 9), 6420920u);
    // A length of zero yields 0 whatever the pointer refers to.
    EXPECT_EQ(SMissionSaveData::HashData(small, 0), 0u);
    const uint8_t a[] = {0x41};
    EXPECT_EQ(SMissionSaveData::HashData(a, 1), 0x41u);
    const uint8_t two[] = {0x01, 0x02};
    EXPECT_EQ(SMissionSaveData::HashData(two, 2), 0x21u);
}

}  // namespace
