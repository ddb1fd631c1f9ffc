// The doors' and the lockers' records through the saved game: filled from
// the live tables, read back into emptied ones; a damaged record is named
// and leaves its own table alone while the other record still loads; the
// lockers come back only in the chapter they were saved in.
#include <gtest/gtest.h>

#include <string>

#include "base/ByteReader.h"
#include "game/frontend/GameData.h"
#include "game/progress/SeasonManager.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropLocker.h"

namespace prop_save_game {

using NSaveDataStructures::GameData;
using NSaveDataStructures::SDoorSaveData;
using NSaveDataStructures::SLockerSaveData;

constexpr uint32_t kFrontDoor = 0x6A7E0001u, kYardGate = 0x6A7E0002u;
constexpr uint32_t kHallLocker = 0x6A7E0101u, kGymLocker = 0x6A7E0102u;

class PropSaveGame : public testing::Test {
protected:
    void SetUp() override {
        savedChapter_ = g_SeasonManager.m_nChapter;
        g_SeasonManager.SetChapter(1);
        Reset();
    }
    void TearDown() override {
        Reset();
        g_SeasonManager.m_nChapter = savedChapter_;
    }
    static void Reset() {
        Doors::Init();
        CLockerStates::Clear();
    }
    // The world as the player left it: a locked door, an opened gate, two
    // lockers used.
    static void Play() {
        Doors& doors = Doors::GetInstance();
        doors.SetLocked(kFrontDoor, true);
        doors.SetOpened(kYardGate, true);
        CLockerStates::Save(kHallLocker);
        CLockerStates::Save(kGymLocker);
    }
    static bool LockerUsed(uint32_t hash) {
        uint32_t state = 0;
        return CLockerStates::Find(hash, &state) && state == CLockerStates::kLocked;
    }
    Doors& doors = Doors::GetInstance();
    GameData data;

private:
    uint8_t savedChapter_ = 0;
};

TEST_F(PropSaveGame, BothRecordsComeBackThroughTheSavedGame) {
    Play();
    NSaveDataStructures::FillGameDataStructure(data);
    EXPECT_EQ(ByteReader::BE32(data.At(GameData::kDoors) + SDoorSaveData::kCount), 2u);
    EXPECT_EQ(ByteReader::BE32(data.At(GameData::kLockers) + SLockerSaveData::kChapter), 1u);

    Reset();
    NSaveDataStructures::DistributeGameDataStructure(data);
    EXPECT_TRUE(doors.GetLocked(kFrontDoor));
    EXPECT_TRUE(doors.GetOpened(kYardGate));
    EXPECT_FALSE(doors.GetLocked(kYardGate));
    EXPECT_TRUE(LockerUsed(kHallLocker));
    EXPECT_TRUE(LockerUsed(kGymLocker));
    EXPECT_EQ(CLockerStates::GetCount(), 2);
}

// A damaged record is named, and the saved game is refused whole: neither
// table changes, though the other record is sound.
TEST_F(PropSaveGame, ADamagedRecordIsNamedAndNothingLoads) {
    Play();
    NSaveDataStructures::FillGameDataStructure(data);
    const struct {
        const char* name;
        void (*damage)(GameData&);
    } cases[] = {
        {"DoorSaveData",
         [](GameData& g) { ByteReader::PutBE32(g.At(GameData::kDoors) + SDoorSaveData::kPadding, 0x0BADu); }},
        {"SaveData", [](GameData& g) { ByteReader::PutBE32(g.At(GameData::kLockers) + 4, 0x0BADu); }},
    };
    for (const auto& d : cases) {
        SCOPED_TRACE(d.name);
        GameData bad = data;
        d.damage(bad);
        bad.StoreChecksum();
        bad.WriteTail();
        Reset();
        doors.SetLockedToPeds(0x6A7E0FFFu, true);
        CLockerStates::Save(0x6A7E1FFFu);
        testing::internal::CaptureStderr();
        const auto result = NSaveDataStructures::DistributeGameDataStructure(bad);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result.verdict, NSaveDataStructures::Verdict::kDamaged);
        EXPECT_NE(said.find(std::string(" ") + d.name + " is damaged"), std::string::npos) << said;
        EXPECT_TRUE(doors.GetLockedToPeds(0x6A7E0FFFu)) << "the doors stay as they were";
        EXPECT_FALSE(doors.GetLocked(kFrontDoor));
        EXPECT_TRUE(LockerUsed(0x6A7E1FFFu)) << "the lockers stay as they were";
        EXPECT_FALSE(LockerUsed(kHallLocker));
    }
}

// A change of chapter empties the lockers. A saved game brings its chapter
// back first, so its lockers return; a locker record of another chapter than
// the game's brings none.
TEST_F(PropSaveGame, LockersComeBackInTheirOwnChapterOnly) {
    Play();
    NSaveDataStructures::FillGameDataStructure(data);
    g_SeasonManager.SetChapter(0);
    EXPECT_EQ(CLockerStates::GetCount(), 0);
    NSaveDataStructures::DistributeGameDataStructure(data);
    EXPECT_EQ(g_SeasonManager.GetChapter(), 1);
    EXPECT_TRUE(LockerUsed(kHallLocker));

    GameData other = data;
    ByteReader::PutBE32(other.At(GameData::kLockers) + SLockerSaveData::kChapter, 2);
    other.StoreChecksum();
    other.WriteTail();
    g_SeasonManager.SetChapter(0);
    NSaveDataStructures::DistributeGameDataStructure(other);
    EXPECT_EQ(CLockerStates::GetCount(), 0);
    EXPECT_TRUE(doors.GetLocked(kFrontDoor)) << "the doors do not follow the chapter";
}

}  // namespace prop_save_game
