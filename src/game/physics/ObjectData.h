#pragma once
// The per-model table of object properties read at the level start from the
// object data file: hit points, break and hit effects and sounds, the sound
// bank, the looping sound or stream, the pickups dropped on breaking and the
// action-tree class. A model without a record cannot be damaged.
#include <cstdint>

class PickupListButes;
class TextParser;

struct CObjectData {
    // Bits 15 to 1 hit points, bit 0 targetable.
    uint16_t m_hitPointsAndTargetable = 0;
    // Bit 15: only a player's weapon allowed to can damage the object.
    uint16_t m_playerWeaponOnly = 0;
    uint16_t m_breakEffect[2] = {0xFFFF, 0xFFFF};
    int16_t m_breakEffectHeight[2] = {};  // 8.8 fixed point, metres above the object
    uint16_t m_hitEffect = 0xFFFF;
    int16_t m_soundBank = -1;
    int32_t m_bankRadiusSquared = 0;
    uint32_t m_loopSound = 0;  // sound id, or the stream's name hash
    uint32_t m_breakSound = 0;
    uint32_t m_hitSound = 0;
    uint8_t m_volumeTables = 0;  // high nibble loop, low nibble break and hit
    uint8_t m_streamFlags = 0;   // bit 7 stream, bits 6 to 0 share in percent
    uint8_t m_emitterFlags = 0;  // bit 7 toggles a world sound emitter
    uint32_t m_className = 0;
    int32_t m_modelIndex = -1;
    PickupListButes* m_pPickupList = nullptr;
    int16_t m_pickupHeight = 51;  // 8.8 fixed point
    int32_t m_weaponModel = -1;

    int GetHitPoints() const { return m_hitPointsAndTargetable >> 1; }
    bool IsTargetable() const { return (m_hitPointsAndTargetable & 1) != 0; }
    bool IsPlayerWeaponOnly() const { return (m_playerWeaponOnly & 0x8000) != 0; }
    bool IsStream() const { return (m_streamFlags & 0x80) != 0; }
    int GetStreamShare() const { return m_streamFlags & 0x7F; }
    bool AttachesToEmitter() const { return (m_emitterFlags & 0x80) != 0; }
    int GetLoopVolumeTable() const { return m_volumeTables >> 4; }
    int GetBreakVolumeTable() const { return m_volumeTables & 0x0F; }

    struct Reuse {
        int16_t m_model = -1;
        int16_t m_record = -1;  // read as the model whose record is reused
    };

    static constexpr int kNumRecords = 335;
    static constexpr int kNumReuseRecords = 170;
    static constexpr int kMaxLine = 512;

    static CObjectData* ms_aObjectInfo;
    static int ms_nObjectIndex;
    static Reuse* ms_aReuseObjectInfo;
    static int ms_nReuseObjectIndex;

    // Reads the file into the tables. Lines that cannot be records (a
    // column count other than 6 or 18 to 21, or a table already full) are
    // skipped with a message naming the file and line.
    static void Initialise(const char* fileName);
    static CObjectData* GetObjectData(int model);
    static bool IsSimpleDamageable(int model);
    static void RelinkModelInfo();

    // The loader's field readers: "None" (any case) gives none.
    static uint16_t GetEffectID(const char* name);
    static uint32_t GetSFXID(TextParser& parser);
    static int16_t GetSoundBankIndex(TextParser& parser);
    static int GetVolumeTable(TextParser& parser);
};
