/*
 * Packs the running game into one fixed byte image and, after checking it, hands the image back to
 * the systems it came from. kLayout drives both ways: it gives the place, header and reserved
 * words that WriteForm lays down and FormSound tests. Filling goes from a zeroed image through the
 * headers and the systems' records to the checksum and last the tail's CRC-32. Distributing runs
 * the tail, checksum, conversion, form and value checks before the first system is touched. The
 * settings block passes through installed hooks.
 */
#include "game/frontend/GameData.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/ByteReader.h"
#include "base/Trace.h"
#include "game/core/SaveRecord.h"
#include "game/frontend/FEOptions.h"
#include "game/frontend/FEUpgrades.h"
#include "game/frontend/GeneralSaveData.h"
#include "game/frontend/UpgradesSaveData.h"
#include "game/hud/HUDItems.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/minigames/MinigameSaveData.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionSaveData.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/peds/clothing/ClothingSaveData.h"
#include "game/progress/BulletinBoardMgr.h"
#include "game/progress/CollectiblesMgr.h"
#include "game/progress/PlayerSaveRecords.h"
#include "game/progress/SeasonManager.h"
#include "game/progress/Stats.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/vehicles/Garages.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropLocker.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/World.h"

namespace NSaveDataStructures {

// Rows stand in the order of GameData::Block, because the enumerator is the index. The blocks lie
// end to end from byte 12: GeneralSaveData ends at 12 + 364 = 376, where WeaponSaveData begins,
// and the last block ends at 20140 + 72 = 20212, which is kReserve. The reserved words close their
// block, as in 256 + 4 * 30 = 376. A changed size moves every later row, and images already saved
// no longer match.
const GameData::Layout GameData::kLayout[kBlocks] = {
    {"GeneralSaveData", 12, 364, {3, 364, 10, 15, 4}, 5, 256, 30},
    {"WeaponSaveData", 376, 324, {1, 324, 30}, 3, 636, 16},
    {"ScriptSaveData", 700, 188, {1, 188, 29}, 3, 828, 15},
    {"ItemsSaveData", 888, 396, {1, 396, 80}, 3, 1220, 16},
    {"GarageSaveData", 1284, 40, {1, 40, 2}, 3, 1308, 4},
    {"MissionSaveData", 1324, 3204, {1, 3204, 510}, 3, 4400, 32},
    {"ClothingSaveData", 4528, 7564, {2, 7564, 6, 375, 35, 40}, 6, 11068, 256},
    {"StatsSaveData", 12092, 1468, {1, 1468, 260, 38}, 4, 13300, 65},
    {"CollectiblesSaveData", 13560, 540, {1, 540, 200}, 3, 13972, 32},
    {"DoorSaveData", 14100, 3344, {2, 3344, 400}, 3, 17316, 32},
    {"UpgradesSaveData", 17444, 148, {1, 148, 72}, 3, 17528, 16},
    {"SettingsSaveData", 17592, 196, {2, 196}, 2, 17660, 32},
    {"MinigameSaveData", 17788, 1004, {1, 1004, 10, 5, 3}, 5, 18408, 96},
    {"BulletinBoardSaveData", 18792, 120, {1, 120, 40}, 3, 18848, 16},
    {"SaveData", 18912, 816, {1, 816, 75}, 3, 19528, 50},
    {"ErrandSaveData", 19728, 412, {1, 412, 50}, 3, 19940, 50},
    {"MiniObjectiveSaveData", 20140, 72, {2, 72, 20}, 3, 20172, 10},
};

namespace {

// A null hook is skipped: without save the settings block goes out as header and zeroes, without
// check its values are not tested, and without load nothing is taken from it.
SettingsRecordHooks g_settingsHooks;

// The block's header words and reserved words; the rest left as it is.
void WriteForm(GameData& data, GameData::Block b) {
    // l.reserved counts from the start of the image but the helper is handed the block, so the
    // offset comes off: for GeneralSaveData 256 - 12 = 244 bytes into the block.
    const GameData::Layout& l = GameData::kLayout[b];
    WriteSaveRecordWords(data.At(b), l.header, l.headerWords, l.reserved - l.offset, l.reservedWords);
}

// Hands the test the same kLayout figures that WriteForm hands the writer, so a changed row
// changes both together.
bool FormSound(const GameData& data, GameData::Block b) {
    const GameData::Layout& l = GameData::kLayout[b];
    return SaveRecordWordsValid(data.At(b), l.size, l.header, l.headerWords, l.reserved - l.offset,
                                l.reservedWords);
}

// Copies the whole block, header and reserved words included, over what WriteForm put there, so
// the record has to carry its own header. The length comes from kLayout, and record.bytes must
// hold at least that many.
template <typename Record>
void Put(GameData& data, GameData::Block b, const Record& record) {
    static_assert(sizeof(record.bytes) >= 1);
    std::memcpy(data.At(b), record.bytes, GameData::kLayout[b].size);
}

// The way back from Put: the caller pairs the record type with the block, and the length again
// comes from kLayout.
template <typename Record>
Record Take(const GameData& data, GameData::Block b) {
    Record record;
    std::memcpy(record.bytes, data.At(b), GameData::kLayout[b].size);
    return record;
}

// Null without a player ped or when the ped has no inventory. Both users then pass the weapons
// over, so a fill leaves that block as header and zeroes.
CWeaponInventory* PlayerWeapons() {
    CPed* ped = FindPlayerPed();
    return ped != nullptr ? ped->m_pWeaponInventory : nullptr;
}

// Covers kSize bytes, the checksum word included but the tail left out, so the tail can hold the
// result. The inner call with Z_NULL gives zlib's starting value.
uint32_t ImageCrc(const GameData& data) {
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), data.m_Bytes, GameData::kSize));
}

}  // namespace

GameData& GameData::getInstance() {
    static GameData data;
    return data;
}

// Offsets count bytes from the start of the image, not words; the caller keeps offset + 4 within
// kFileSize.
uint32_t GameData::Word(uint32_t offset) const { return ByteReader::BE32(m_Bytes + offset); }
void GameData::SetWord(uint32_t offset, uint32_t value) { ByteReader::PutBE32(m_Bytes + offset, value); }

// Starts past the stored checksum, which cannot be part of its own sum: bytes 4 to 22,259 are
// covered, the tail is not.
uint32_t GameData::ComputedChecksum() const { return HashData(m_Bytes + 4, kSize - 4); }

// Has to come after StoreChecksum, because the CRC-32 takes in the checksum word. The completion
// percentage at kTail + 8 is left alone.
void GameData::WriteTail() {
    SetWord(kTail, kTailTag);
    SetWord(kTail + 4, ImageCrc(*this));
}

// Anything but a finite number from 0 to 100 reads as 0, so a stored NaN or 250.0 does not reach
// the caller. The tag and CRC-32 are TailSound's business and are not looked at here.
float GameData::TailCompletion() const {
    const float pct = std::bit_cast<float>(Word(kTail + 8));
    return std::isfinite(pct) && pct >= 0.0f && pct <= 100.0f ? pct : 0.0f;
}

// The percentage lies at byte 22,268, outside the CRC-32, so it can be set after WriteTail without
// making the tail unsound.
void GameData::SetTailCompletion(float pct) { SetWord(kTail + 8, std::bit_cast<uint32_t>(pct)); }

bool GameData::TailSound() const {
    // All three words must be zero to count as a file without a tail; a zero tag beside a nonzero
    // percentage fails the test below.
    if (Word(kTail) == 0 && Word(kTail + 4) == 0 && Word(kTail + 8) == 0) return true;
    return Word(kTail) == kTailTag && Word(kTail + 4) == ImageCrc(*this);
}

void SetSettingsRecordHooks(const SettingsRecordHooks& hooks) { g_settingsHooks = hooks; }

uint32_t CalculateMissionNamesHash() { return g_MissionMgr.MissionNamesHash(); }

void FillGameDataStructure(GameData& data) {
    MARROWFEN_TRACE("NSaveDataStructures::FillGameDataStructure");
    // Clears the tail too, so the completion percentage is 0 after a fill until SetTailCompletion
    // is called.
    std::memset(data.m_Bytes, 0, sizeof(data.m_Bytes));
    data.SetWord(4, GameData::kVersion);
    data.SetWord(8, GameData::kSize);
    // Every block's header first: a system with nothing to say still leaves
    // a sound block.
    for (int b = 0; b < GameData::kBlocks; ++b) WriteForm(data, GameData::Block(b));

    SaveGeneralInfoToMemoryCard(data.At(GameData::kGeneral));
    if (CWeaponInventory* weapons = PlayerWeapons()) {
        SWeaponSaveData record;
        weapons->SaveToMemoryCard(record);
        Put(data, GameData::kWeapons, record);
    }
    playersave::SaveScript(CWorld::Player, data.At(GameData::kScript), playersave::kScriptSize);
    {
        SItemsSaveData record;
        cHUDItems::SaveToMemoryCard(record);
        Put(data, GameData::kItems, record);
    }
    {
        SGarageSaveData record;
        CGarages::SaveToMemoryCard(record);
        Put(data, GameData::kGarages, record);
    }
    {
        SMissionSaveData record;
        g_MissionMgr.SaveToMemoryCard(record);
        record.Write(data.At(GameData::kMissions));
    }
    if (const CClothingManager* clothing = CClothingManager::getInstance()) {
        SClothingSaveData record;
        clothing->SaveToMemoryCard(record);
        Put(data, GameData::kClothing, record);
    }
    {
        SStatsSaveData record;
        CStats::SaveToMemoryCard(record);
        Put(data, GameData::kStats, record);
    }
    {
        SCollectiblesSaveData record;
        g_CollectiblesMgr.SaveToMemoryCard(record);
        Put(data, GameData::kCollectibles, record);
    }
    {
        SDoorSaveData record;
        Doors::GetInstance().SaveToMemoryCard(record);
        Put(data, GameData::kDoors, record);
    }
    {
        SLockerSaveData record;
        CLockerStates::SaveToMemoryCard(record, g_SeasonManager.GetChapter());
        Put(data, GameData::kLockers, record);
    }
    // With no rewards screen made yet the block keeps its header and zeroes.
    if (const FEUpgrades* upgrades = TheUpgradesScreen()) {
        SUpgradesSaveData record;
        upgrades->SaveToMemoryCard(record);
        Put(data, GameData::kUpgrades, record);
    }
    if (g_settingsHooks.save != nullptr) g_settingsHooks.save(data.At(GameData::kSettings));
    {
        SMinigameSaveData record;
        WriteMinigameSaveData(record);
        Put(data, GameData::kMinigames, record);
    }
    {
        SBulletinBoardSaveData record;
        CBulletinBoardMgr::SaveToMemoryCard(record);
        Put(data, GameData::kBulletinBoard, record);
    }
    playersave::SaveErrands(CWorld::Player, data.At(GameData::kErrands), playersave::kErrandSize);
    playersave::SaveMiniObjectives(CWorld::Player, data.At(GameData::kMiniObjectives),
                                   playersave::kMiniObjectiveSize);
    // A writer that wrote nothing leaves its header; the reserve stays zero.
    for (int b = 0; b < GameData::kBlocks; ++b) {
        // CheckValidity wants these words zero, whatever a record or a writer working in the image
        // left there. l.reserved already counts from the image's start, so no offset comes off
        // here.
        const GameData::Layout& l = GameData::kLayout[b];
        std::memset(data.m_Bytes + l.reserved, 0, 4 * l.reservedWords);
    }
    // No byte of the image may change after this line, or the checksum and the CRC-32 no longer
    // fit it.
    data.StoreChecksum();
    data.WriteTail();
}

// Each step is taken only when the block's version word asks for it and raises that word, so a
// second call finds nothing to do and returns false.
bool Convert(GameData& data) {
    bool changed = false;
    const uint32_t mini = GameData::kLayout[GameData::kMiniObjectives].offset;
    // Version 1 becomes 2 with a count of 20. Values 18 and 19 are cleared: they are the bytes at
    // 20140 + 12 + 18 = 20170 and 20171, just before the reserved words at 20172.
    if (data.Word(mini) == 1) {
        data.SetWord(mini, 2);
        data.SetWord(mini + 8, 20);
        data.m_Bytes[mini + 12 + 18] = 0;
        data.m_Bytes[mini + 12 + 19] = 0;
        changed = true;
    }
    const uint32_t general = GameData::kLayout[GameData::kGeneral].offset;
    // Only the version word is raised; the size and counts must already be those in kLayout for
    // the block to pass CheckValidity.
    if (data.Word(general) == 2) {
        data.SetWord(general, 3);
        changed = true;
    }
    if (changed) data.StoreChecksum();
    return changed;
}

// The first failure is returned, so the result names one block even when several are bad.
CheckResult CheckValidity(const GameData& data) {
    if (data.Word(4) != GameData::kVersion || data.Word(8) != GameData::kSize)
        return {Verdict::kDamaged, "GameData"};
    for (uint32_t i = 0; i < GameData::kReserveWords; ++i)
        if (data.Word(GameData::kReserve + 4 * i) != 0) return {Verdict::kDamaged, "GameData"};
    // The mini-objectives are checked too: a game comes back whole or not
    // at all.
    for (int b = 0; b < GameData::kBlocks; ++b)
        if (!FormSound(data, GameData::Block(b))) return {Verdict::kDamaged, GameData::kLayout[b].name};
    // The hash follows the three header words, at 1324 + 12 = 1336. It is compared only once the
    // form of every block has passed, so a damaged image is reported as damaged and not as one
    // from another mission table.
    const uint32_t missionHash = data.Word(GameData::kLayout[GameData::kMissions].offset + 12);
    if (missionHash != CalculateMissionNamesHash())
        return {Verdict::kOtherMissionTable, GameData::kLayout[GameData::kMissions].name};
    return {};
}

CheckResult CheckCompatibility(GameData& data) {
    // The CRC-32 was taken of the image as it was saved, so it is compared before Convert can
    // change a byte.
    if (!data.TailSound()) return {Verdict::kDamaged, "the slot's tail"};
    // The checksum is the stored one's, before a conversion stores a new
    // one over whatever the bytes hold.
    if (data.StoredChecksum() != data.ComputedChecksum()) return {Verdict::kDamaged, "the checksum"};
    // Has to run before CheckValidity, which accepts only the block versions in kLayout. The image
    // may therefore come back changed even when the verdict is a refusal.
    Convert(data);
    const CheckResult valid = CheckValidity(data);
    if (valid.verdict != Verdict::kSound) return valid;
    if (!CheckGeneralInfo(data.At(GameData::kGeneral)))
        return {Verdict::kDamaged, GameData::kLayout[GameData::kGeneral].name};
    // The 20 values follow the 12 header bytes, one byte each, and only 0 and 1 are accepted.
    const uint8_t* mini = data.At(GameData::kMiniObjectives) + 12;
    for (int i = 0; i < 20; ++i)
        if (mini[i] > 1) return {Verdict::kDamaged, GameData::kLayout[GameData::kMiniObjectives].name};
    if (g_settingsHooks.check != nullptr && !g_settingsHooks.check(data.At(GameData::kSettings)))
        return {Verdict::kDamaged, GameData::kLayout[GameData::kSettings].name};
    return {};
}

// Past the two early returns no step can refuse the game any more, so a new block whose values may
// be out of range needs its test in CheckCompatibility.
CheckResult DistributeGameDataStructure(GameData& data) {
    MARROWFEN_TRACE("NSaveDataStructures::DistributeGameDataStructure");
    const CheckResult result = CheckCompatibility(data);
    if (result.verdict == Verdict::kOtherMissionTable) {
        std::fprintf(stderr, "saved game: saved with another mission table; not loaded\n");
        return result;
    }
    if (result.verdict != Verdict::kSound) {
        std::fprintf(stderr, "saved game: %s is damaged; not loaded\n", result.block);
        return result;
    }

    // Goes first because it sets the chapter, and the lockers further down are given
    // g_SeasonManager.GetChapter().
    LoadGeneralInfoFromMemoryCard(data.At(GameData::kGeneral));
    if (CWeaponInventory* weapons = PlayerWeapons())
        weapons->LoadFromMemoryCard(Take<SWeaponSaveData>(data, GameData::kWeapons));
    playersave::LoadScript(CWorld::Player, data.At(GameData::kScript), playersave::kScriptSize);
    cHUDItems::LoadFromMemoryCard(Take<SItemsSaveData>(data, GameData::kItems));
    CGarages::LoadFromMemoryCard(Take<SGarageSaveData>(data, GameData::kGarages));
    {
        SMissionSaveData record;
        record.Read(data.At(GameData::kMissions), SMissionSaveData::kSize);
        g_MissionMgr.LoadFromMemoryCard(record);
    }
    if (CClothingManager* clothing = CClothingManager::getInstance())
        clothing->LoadFromMemoryCard(Take<SClothingSaveData>(data, GameData::kClothing));
    CStats::LoadFromMemoryCard(Take<SStatsSaveData>(data, GameData::kStats));
    g_CollectiblesMgr.LoadFromMemoryCard(Take<SCollectiblesSaveData>(data, GameData::kCollectibles));
    Doors::GetInstance().LoadFromMemoryCard(Take<SDoorSaveData>(data, GameData::kDoors));
    CLockerStates::LoadFromMemoryCard(Take<SLockerSaveData>(data, GameData::kLockers), g_SeasonManager.GetChapter());
    if (FEUpgrades* upgrades = TheUpgradesScreen())
        upgrades->LoadFromMemoryCard(Take<SUpgradesSaveData>(data, GameData::kUpgrades));
    if (g_settingsHooks.load != nullptr) g_settingsHooks.load(data.At(GameData::kSettings));
    ReadMinigameSaveData(Take<SMinigameSaveData>(data, GameData::kMinigames));
    CBulletinBoardMgr::LoadFromMemoryCard(Take<SBulletinBoardSaveData>(data, GameData::kBulletinBoard));
    playersave::LoadErrands(CWorld::Player, data.At(GameData::kErrands), playersave::kErrandSize);
    playersave::LoadMiniObjectives(CWorld::Player, data.At(GameData::kMiniObjectives),
                                   playersave::kMiniObjectiveSize);
    // The player wears what the restored wardrobe says.
    CClothingManager::LoadClothingOverlay();
    // Needs both the clothing implementation and the player's ped. The overlay is loaded around
    // this step and unloaded whether or not the player was built.
    if (ClothingManagerImpl* impl = CClothingManager::GetImpl(); impl != nullptr && CWorld::Player.m_pPed != nullptr)
        impl->BuildPlayer(CWorld::Player.m_pPed);
    CClothingManager::UnloadClothingOverlay();
    HUDRadar::ChangeSeason();
    // The options screen shows and applies what the game brought back.
    InitialiseOptionsAndApply();
    // The main script hears of the load (a script without the function
    // ignores it).
    if (LuaScript* main = ScriptManager::GetScript(0)) {
        main->ExecuteFunctionCall("F_HandleLoadGame", 0, false);
        ScriptManager::Update();
        ScriptManager::GarbageCollect();
    }
    return result;
}

}  // namespace NSaveDataStructures
