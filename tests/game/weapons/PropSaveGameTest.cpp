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
    EXPECT_EQ(ByteReader::BE32(data.m_DoorSaveData.bytes + SDoorSaveData::kCount), 2u);
    EXPECT_EQ(ByteReader::BE32(data.m_LockerSaveData.bytes + SLockerSaveData::kChapter), 1u);

    Reset();
    NSaveDataStructures::DistributeGameDataStructure(data);
    EXPECT_TRUE(doors.GetLocked(kFrontDoor));
    EXPECT_TRUE(doors.GetOpened(kYardGate));
    EXPECT_FALSE(doors.GetLocked(kYardGate));
    EXPECT_TRUE(LockerUsed(kHallLocker));
    EXPECT_TRUE(LockerUsed(kGymLocker));
    EXPECT_EQ(CLockerStates::GetCount(), 2);
}

// Each damaged record is named by its own name; its table stays as it was,
// and the other record is still read.
TEST_F(PropSaveGame, ADamagedRecordIsNamedAndTheOtherStillLoads) {
    Play();
    NSaveDataStructures::FillGameDataStructure(data);
    const struct {
        const char* name;
        void (*damage)(GameData&);
    } cases[] = {
        {"DoorSaveData",
         [](GameData& g) { ByteReader::PutBE32(g.m_DoorSaveData.bytes + SDoorSaveData::kPadding, 0x0BADu); }},
        {"SaveData", [](GameData& g) { ByteReader::PutBE32(g.m_LockerSaveData.bytes + 4, 0x0BADu); }},
    };
    for (const auto& d : cases) {
        SCOPED_TRACE(d.name);
        GameData bad = data;
        d.damage(bad);
        Reset();
        doors.SetLockedToPeds(0x6A7E0FFFu, true);
        CLockerStates::Save(0x6A7E1FFFu);
        testing::internal::CaptureStderr();
        NSaveDataStructures::DistributeGameDataStructure(bad);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.rfind(std::string(d.name) + ":", 0), 0u) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "only the damaged record is named: " << said;
        const bool doorsBad = std::string(d.name) == "DoorSaveData";
        EXPECT_EQ(doors.GetLockedToPeds(0x6A7E0FFFu), doorsBad) << "a damaged record leaves its table";
        EXPECT_EQ(doors.GetLocked(kFrontDoor), !doorsBad);
        EXPECT_EQ(LockerUsed(0x6A7E1FFFu), !doorsBad);
        EXPECT_EQ(LockerUsed(kHallLocker), doorsBad);
    }
}

// A change of chapter empties the lockers; a game saved in the old chapter
// read in the new one brings none back, read in its own chapter it does.
TEST_F(PropSaveGame, LockersComeBackInTheirOwnChapterOnly) {
    Play();
    NSaveDataStructures::FillGameDataStructure(data);
    g_SeasonManager.SetChapter(0);
    EXPECT_EQ(CLockerStates::GetCount(), 0);
    NSaveDataStructures::DistributeGameDataStructure(data);
    EXPECT_EQ(CLockerStates::GetCount(), 0);
    EXPECT_TRUE(doors.GetLocked(kFrontDoor)) << "the doors do not follow the chapter";
    g_SeasonManager.SetChapter(1);
    NSaveDataStructures::DistributeGameDataStructure(data);
    EXPECT_TRUE(LockerUsed(kHallLocker));
}

}  // namespace prop_save_game
