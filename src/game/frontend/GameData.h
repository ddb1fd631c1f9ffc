#pragma once
// The saved game as one fixed big-endian image of 22,260 bytes: a checksum
// over the rest, a version (21), the size, then one block per system in a
// fixed order, each opening with its version, size and counts and closing
// with reserved zero words, and 512 reserved words at the end. A slot file
// is the image and a 12-byte tail (a tag, a CRC-32 of the image and the
// completion percentage at the save, so the slot table can be rebuilt from
// the slots; all zero in a file that predates the tail).
//
// Filling asks every system for its block. Distributing checks the image
// whole first (checksum, every header and reserved word, the mission
// table's name hash, the values of the blocks kept here) and restores every
// system only when all of it is sound: a saved game comes back whole or not
// at all.
#include <cstddef>
#include <cstdint>

namespace NSaveDataStructures {

class GameData {
public:
    static constexpr uint32_t kVersion = 21;
    static constexpr uint32_t kSize = 22260;
    static constexpr uint32_t kFileSize = 22272;
    static constexpr uint32_t kReserve = 20212;
    static constexpr uint32_t kReserveWords = 512;
    static constexpr uint32_t kTail = kSize;
    static constexpr uint32_t kTailTag = 0x4D465347;  // "MFSG"

    enum Block : int {
        kGeneral,
        kWeapons,
        kScript,
        kItems,
        kGarages,
        kMissions,
        kClothing,
        kStats,
        kCollectibles,
        kDoors,
        kUpgrades,
        kSettings,
        kMinigames,
        kBulletinBoard,
        kLockers,
        kErrands,
        kMiniObjectives,
        kBlocks
    };
    struct Layout {
        const char* name;
        uint32_t offset;
        uint32_t size;
        uint32_t header[6];  // version, size, then the counts
        uint32_t headerWords;
        uint32_t reserved;  // from the start of the image
        uint32_t reservedWords;
    };
    static const Layout kLayout[kBlocks];

    // The loaded game, read from a slot and waiting to be distributed.
    static GameData& getInstance();

    uint8_t* At(Block b) { return m_Bytes + kLayout[b].offset; }
    const uint8_t* At(Block b) const { return m_Bytes + kLayout[b].offset; }
    uint32_t Word(uint32_t offset) const;
    void SetWord(uint32_t offset, uint32_t value);

    uint32_t StoredChecksum() const { return Word(0); }
    uint32_t ComputedChecksum() const;
    void StoreChecksum() { SetWord(0, ComputedChecksum()); }
    // The tail of a slot file: written with every save; a zero tail is
    // accepted, anything else must carry the tag and the image's CRC-32.
    void WriteTail();
    bool TailSound() const;
    float TailCompletion() const;
    void SetTailCompletion(float pct);

    uint8_t m_Bytes[kFileSize] = {};
};

// What a check of a loaded image found.
enum class Verdict {
    kSound,
    kDamaged,             // checksum, tail, a header, a reserved word or a value
    kOtherMissionTable,   // sound, but saved with another mission table
};
struct CheckResult {
    Verdict verdict = Verdict::kSound;
    const char* block = nullptr;  // the block at fault, or null
};

// Builds the image of the running game (checksum and tail included).
void FillGameDataStructure(GameData& data);
// Checks the image and, when it is sound, restores every system from it;
// otherwise says why on stderr and changes nothing.
CheckResult DistributeGameDataStructure(GameData& data);

// Brings older block versions up to date (the checksum is stored again
// after a change); true when anything changed.
bool Convert(GameData& data);
// The header, reserved-word and mission-table checks (no checksum).
CheckResult CheckValidity(const GameData& data);
// Convert, then the checksum and CheckValidity: the whole test a read slot
// passes before it may be distributed. The values of the blocks kept here
// are checked too.
CheckResult CheckCompatibility(GameData& data);
// The hash of the running mission table's names.
uint32_t CalculateMissionNamesHash();

// The settings block lives with the game's start-up; it installs how its
// fields go into and come out of their block (196 bytes).
struct SettingsRecordHooks {
    void (*save)(uint8_t* block) = nullptr;
    // False: a value out of range; nothing is changed then.
    bool (*check)(const uint8_t* block) = nullptr;
    void (*load)(const uint8_t* block) = nullptr;
};
void SetSettingsRecordHooks(const SettingsRecordHooks& hooks);

}  // namespace NSaveDataStructures
