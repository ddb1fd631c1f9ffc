/*
 * Pins the saved-game record to the bytes that stored games hold: where the blocks lie, how the
 * hash folds, and which damage is refused under which name. The record tests share a fixture that
 * fills a record from the live game; they then alter words, seal the record again as far as the
 * case needs, and pass it to the compatibility check or distribute it back into the game. Clock,
 * chapter and save locations are global state, so a test that changes them puts them back or
 * clears them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "base/ByteReader.h"
#include "game/core/SaveRecord.h"
#include "game/frontend/GameData.h"
#include "game/frontend/SaveLocationRegistry.h"
#include "game/progress/Clock.h"
#include "game/progress/SeasonManager.h"
#include "game/world/World.h"

namespace {

using NSaveDataStructures::GameData;
using NSaveDataStructures::Verdict;

// Each block's place, size, header and reserved words as stored games have
// them; the blocks follow one another and the reserve ends the record.
TEST(GameDataLayout, BlocksLieWhereStoredGamesHaveThem) {
    // Offsets count from the start of the record, those of the reserved words too. The first row
    // shows both rules: 12 + 364 = 376, where the next block starts, and 256 + 4 x 30 = 376, where
    // its own reserved words end.
    const struct {
        GameData::Block block;
        uint32_t offset, size, version, reserved, reservedWords;
    } rows[] = {
        {GameData::kGeneral, 12, 364, 3, 256, 30},           {GameData::kWeapons, 376, 324, 1, 636, 16},
        {GameData::kScript, 700, 188, 1, 828, 15},           {GameData::kItems, 888, 396, 1, 1220, 16},
        {GameData::kGarages, 1284, 40, 1, 1308, 4},          {GameData::kMissions, 1324, 3204, 1, 4400, 32},
        {GameData::kClothing, 4528, 7564, 2, 11068, 256},    {GameData::kStats, 12092, 1468, 1, 13300, 65},
        {GameData::kCollectibles, 13560, 540, 1, 13972, 32}, {GameData::kDoors, 14100, 3344, 2, 17316, 32},
        {GameData::kUpgrades, 17444, 148, 1, 17528, 16},     {GameData::kSettings, 17592, 196, 2, 17660, 32},
        {GameData::kMinigames, 17788, 1004, 1, 18408, 96},   {GameData::kBulletinBoard, 18792, 120, 1, 18848, 16},
        {GameData::kLockers, 18912, 816, 1, 19528, 50},      {GameData::kErrands, 19728, 412, 1, 19940, 50},
        {GameData::kMiniObjectives, 20140, 72, 2, 20172, 10},
    };
    // The first block starts at 12, behind the leading words; those at 4 and 8 are checked in a
    // later test.
    uint32_t next = 12;
    for (const auto& r : rows) {
        const GameData::Layout& l = GameData::kLayout[r.block];
        SCOPED_TRACE(l.name);
        EXPECT_EQ(l.offset, r.offset);
        EXPECT_EQ(l.offset, next) << "blocks follow one another";
        EXPECT_EQ(l.size, r.size);
        EXPECT_EQ(l.header[0], r.version);
        EXPECT_EQ(l.header[1], r.size);
        EXPECT_EQ(l.reserved, r.reserved);
        EXPECT_EQ(l.reservedWords, r.reservedWords);
        EXPECT_EQ(l.reserved + 4 * l.reservedWords, l.offset + l.size) << "the reserved words end the block";
        next = l.offset + l.size;
    }
    // The last block ends at 20140 + 72 = 20212, so the record's own reserve has to begin there. A
    // block that grew by one word would move this sum and fail here even if its row were changed
    // with it.
    EXPECT_EQ(next, GameData::kReserve);
    EXPECT_EQ(GameData::kReserve + 4 * GameData::kReserveWords, GameData::kSize);
}

// The two-byte case shows the direction: 0x02 goes in first, moves up four bits, and 0x01 joins
// below it to give 0x21. Folding from the front would give 0x12.
TEST(GameDataHash, FoldsFromTheLastByteAndFitsIn24Bits) {
    const uint8_t a[] = {0x41};
    const uint8_t two[] = {0x01, 0x02};
    EXPECT_EQ(NSaveDataStructures::HashData(a, 0), 0u);
    EXPECT_EQ(NSaveDataStructures::HashData(a, 1), 0x41u);
    EXPECT_EQ(NSaveDataStructures::HashData(two, 2), 0x21u);
    // Enough full bytes to push bits far past the top if the hash did not fold them back in.
    std::vector<uint8_t> big(5000, 0xFF);
    EXPECT_LT(NSaveDataStructures::HashData(big.data(), big.size()), 1u << 24);
}

// The values stored in saved games: records with runs of zero bytes of
// every length between their bytes (byte k is (k + 1) x step when k is a
// multiple of the period, else 0) keep the hashes they always had.
TEST(GameDataHash, ZeroRunsKeepTheStoredValues) {
    // The products wrap to a byte: with period 5 and step 0xEF, byte 5 is 6 x 0xEF = 0x59A, stored
    // as 0x9A. In the 23, 23 row only byte 0 is set; the 22 zeros behind it are folded first and
    // leave the hash at 0, so the result is plain 0xFF.
    const struct {
        int size, period, step;
        uint32_t hash;
    } cases[] = {
        {64, 1, 0x25, 0x005150D9u},   {64, 7, 0x5B, 0x0010C78Du},   {300, 13, 0xFF, 0x00F10CE0u},
        {1000, 1, 0xFF, 0x0070B2EAu}, {257, 9, 0xF1, 0x0067E7FFu},  {4096, 100, 0x5A, 0x0079E853u},
        {23, 23, 0xFF, 0x000000FFu},  {19, 5, 0xEF, 0x00EA00E6u},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes(size_t(c.size), 0);
        for (int k = 0; k < c.size; k += c.period) bytes[size_t(k)] = uint8_t((k + 1) * c.step);
        EXPECT_EQ(NSaveDataStructures::HashData(bytes.data(), bytes.size()), c.hash) << c.size << " " << c.period;
    }
}

// Gives each test a freshly filled record and puts the global chapter back afterwards, since
// distributing a record changes it.
class GameDataRecord : public ::testing::Test {
protected:
    void SetUp() override {
        savedChapter = g_SeasonManager.GetChapter();
        NSaveDataStructures::FillGameDataStructure(*data);
    }
    void TearDown() override { g_SeasonManager.SetChapter(uint8_t(savedChapter)); }
    // The checksum goes in first, so that the tail is written over a record that no longer
    // changes.
    static void Reseal(GameData& g) {
        g.StoreChecksum();
        g.WriteTail();
    }
    std::unique_ptr<GameData> data = std::make_unique<GameData>();
    int savedChapter = 0;
};

TEST_F(GameDataRecord, AFilledRecordIsSoundAndEveryRefusalIsNamed) {
    EXPECT_EQ(data->Word(4), 21u);
    EXPECT_EQ(data->Word(8), 22260u);
    EXPECT_EQ(data->StoredChecksum(), data->ComputedChecksum());
    EXPECT_EQ(NSaveDataStructures::CheckCompatibility(*data).verdict, Verdict::kSound);

    // The reseal value decides which check a case reaches. Without new seals the tail or the
    // checksum would be refused first and the block's own fault never named; with both renewed,
    // only the check of the contents can object. Some values sit just outside what is accepted:
    // size 323 against 324, count 19 against 20, clock 24. 0x7FC00000 is a NaN when read as a
    // float.
    const struct {
        const char* what;
        uint32_t offset;
        uint32_t value;
        int reseal;  // 0 nothing, 1 the tail, 2 the checksum and the tail
        const char* named;
    } cases[] = {
        {"a changed byte", 3000, 0x01020304, 1, "the checksum"},
        {"the record's version", 4, 20, 2, "GameData"},
        {"the reserve", GameData::kReserve + 100, 1, 2, "GameData"},
        {"a block's size", 376 + 4, 323, 2, "WeaponSaveData"},
        {"a count", 4528 + 16, 376, 2, "ClothingSaveData"},
        {"a reserved word", 17660, 1, 2, "SettingsSaveData"},
        {"the mini-objectives' header", 20140 + 8, 19, 2, "MiniObjectiveSaveData"},
        {"a mini-objective flag", 20140 + 12, 0x02000000, 2, "MiniObjectiveSaveData"},
        {"the clock", 12 + 76, 24, 2, "GeneralSaveData"},
        {"the health", 12 + 20, 0x7FC00000, 2, "GeneralSaveData"},
        {"the tail", GameData::kTail + 4, 0xDEAD, 0, "the slot's tail"},
        {"a byte under the tail's CRC", 9000, 0x01020304, 0, "the slot's tail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so that one case's damage cannot be what refuses the next.
        auto bad = std::make_unique<GameData>(*data);
        bad->SetWord(c.offset, c.value);
        if (c.reseal == 1) bad->WriteTail();
        if (c.reseal == 2) Reseal(*bad);
        const auto result = NSaveDataStructures::CheckCompatibility(*bad);
        EXPECT_EQ(result.verdict, Verdict::kDamaged);
        ASSERT_NE(result.block, nullptr);
        EXPECT_STREQ(result.block, c.named);
    }
    // A file written before the tail carried anything is read.
    auto zeroTail = std::make_unique<GameData>(*data);
    // Twelve zero bytes count as no tail at all, not as a wrong one, unlike the 0xDEAD in the
    // table above.
    std::memset(zeroTail->m_Bytes + GameData::kTail, 0, 12);
    EXPECT_EQ(NSaveDataStructures::CheckCompatibility(*zeroTail).verdict, Verdict::kSound);
}

TEST_F(GameDataRecord, AGameOfAnotherMissionTableIsRefusedByName) {
    // Flipping the lowest bit gives a hash that differs from this game's whatever its value is.
    // The seals are renewed below so that the record is not refused as damaged before the mission
    // table is compared.
    data->SetWord(GameData::kLayout[GameData::kMissions].offset + 12,
                  NSaveDataStructures::CalculateMissionNamesHash() ^ 1);
    Reseal(*data);
    testing::internal::CaptureStderr();
    const auto result = NSaveDataStructures::DistributeGameDataStructure(*data);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result.verdict, Verdict::kOtherMissionTable);
    EXPECT_NE(said.find("another mission table"), std::string::npos) << said;
}

TEST_F(GameDataRecord, OlderVersionsAreConvertedButTheStoredChecksumMustHold) {
    const uint32_t mini = GameData::kLayout[GameData::kMiniObjectives].offset;
    const uint32_t general = GameData::kLayout[GameData::kGeneral].offset;
    // Makes an old record by hand: mini-objectives of version 1 with 18 entries and a general
    // block of version 2. The flags set at places 18 and 19 lie beyond the old count, so the
    // conversion to 20 entries must clear them instead of taking them for finished objectives.
    data->SetWord(mini, 1);
    data->SetWord(mini + 8, 18);
    data->m_Bytes[mini + 12 + 18] = 1;
    data->m_Bytes[mini + 12 + 19] = 1;
    data->SetWord(general, 2);
    Reseal(*data);
    // Copied before the check, because the check converts the record in place and seals it anew.
    auto changed = std::make_unique<GameData>(*data);
    EXPECT_EQ(NSaveDataStructures::CheckCompatibility(*data).verdict, Verdict::kSound);
    EXPECT_EQ(data->Word(mini), 2u);
    EXPECT_EQ(data->Word(mini + 8), 20u);
    EXPECT_EQ(data->m_Bytes[mini + 12 + 18], 0);
    EXPECT_EQ(data->m_Bytes[mini + 12 + 19], 0);
    EXPECT_EQ(data->Word(general), 3u);

    // A byte changed in an old record is not hidden by the conversion's new
    // checksum.
    changed->m_Bytes[5000] ^= 0x40;
    // Only the tail is renewed, which leaves the old stored checksum as the one thing that can
    // show the change.
    changed->WriteTail();
    EXPECT_EQ(NSaveDataStructures::CheckCompatibility(*changed).verdict, Verdict::kDamaged);
}

TEST_F(GameDataRecord, TheClockAndChapterComeBackAndASavePointGivesThePlace) {
    const uint8_t hour = Clock::ms_nGameClockHours, minute = Clock::ms_nGameClockMinutes;
    Clock::ms_nGameClockHours = 17;
    Clock::ms_nGameClockMinutes = 42;
    g_SeasonManager.SetChapter(2);
    // The record from SetUp holds the earlier time, so it is filled again. The clock and chapter
    // are then set to other values, so that 17:42 and chapter 2 can only come from the record.
    NSaveDataStructures::FillGameDataStructure(*data);
    Clock::ms_nGameClockHours = 3;
    Clock::ms_nGameClockMinutes = 5;
    g_SeasonManager.SetChapter(0);
    EXPECT_EQ(NSaveDataStructures::DistributeGameDataStructure(*data).verdict, Verdict::kSound);
    EXPECT_EQ(Clock::ms_nGameClockHours, 17);
    EXPECT_EQ(Clock::ms_nGameClockMinutes, 42);
    EXPECT_EQ(g_SeasonManager.GetChapter(), 2);
    Clock::ms_nGameClockHours = hour;
    Clock::ms_nGameClockMinutes = minute;
}

// The registry is static, so the test clears it at both ends. An id already held keeps its first
// position, heading and camera, and an unknown id answers with zeros.
TEST(SaveLocations, TheFirstRegistrationWinsAndTenAreHeld) {
    using NSaveLoad::CSaveLocationRegistry;
    CSaveLocationRegistry::Clear();
    const uint32_t base = 0x5A7E0000u;
    CSaveLocationRegistry::RegisterSaveLocation(base, CVector(1, 2, 3), 0.5f, 4, CVector(7, 8, 9));
    CSaveLocationRegistry::RegisterSaveLocation(base, CVector(9, 9, 9), 1.5f, 5, CVector(0, 0, 0));
    EXPECT_EQ(CSaveLocationRegistry::GetPosition(base).x, 1.0f);
    EXPECT_EQ(CSaveLocationRegistry::GetHeadingInRadians(base), 0.5f);
    EXPECT_EQ(CSaveLocationRegistry::GetCameraPosition(base).z, 9.0f);
    EXPECT_EQ(CSaveLocationRegistry::GetPosition(base + 99).x, 0.0f);
    EXPECT_EQ(CSaveLocationRegistry::GetHeadingInRadians(base + 99), 0.0f);
    testing::internal::CaptureStderr();
    // With base already held this makes thirteen different ids, more than fit. The surplus is
    // dropped with a message and pushes out no earlier entry, so base + 12 must be absent.
    for (uint32_t i = 1; i <= 12; ++i)
        CSaveLocationRegistry::RegisterSaveLocation(base + i, CVector(float(i), 0, 0), 0.0f, 0, CVector());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CSaveLocationRegistry::m_sSaveLocationRegistry.Count(), CSaveLocationRegistry::kMaxLocations);
    EXPECT_FALSE(CSaveLocationRegistry::HasRegisteredSaveLocation(base + 12));
    EXPECT_NE(said.find("ignored"), std::string::npos);
    CSaveLocationRegistry::Clear();
}

}  // namespace
