#pragma once
// The six kinds of collectible, each found once: the table read from
// "Config/Dat/colctbls.dat" (at most 200), which exist and where the
// numbered ones lie, which are available and which collected, the pickup
// standing for each in the world and its map blip. Collecting marks the
// collectible, tells the scripts through their callback and goes into the
// saved game.
#include <cstddef>
#include <cstdint>

#include "base/Vector.h"
#include "game/core/SaveRecord.h"
#include "game/core/ScriptFunction.h"

struct CollectibleTypeEnum {
    enum Value : int { Gnome, Radio, RubberBand, GG_Card, Pumpkin, Tombstone };
    static constexpr int kCount = 6;
    static const char* const* const CollectibleTypeStrings;
    static int GetType(const char* name);
};

struct SCollectible {
    uint8_t collected = 0;
    uint8_t available = 0;
};

namespace NSaveDataStructures {

// 540 bytes, big-endian: version 1, size, 200 entries, the 200 flag pairs
// (collected, available), 32 words of zero padding.
struct SCollectiblesSaveData : SaveRecordImage<540> {
    static constexpr uint32_t kEntries = 200;
    static constexpr size_t kFlags = 12;
    static constexpr size_t kPadding = 412;
    static constexpr size_t kPaddingWords = 32;
    static constexpr SaveRecordForm kForm = {1, kSize, kEntries, kPadding, kPaddingWords};
};

}  // namespace NSaveDataStructures

// What the manager asks of the radar and the HUD's small text; the HUD's
// by default, a test's double otherwise.
struct CollectibleHud {
    // A pickup blip for a handle and name key (colour, style, radar icon):
    // its id, 0 when none is made.
    int (*setPickupBlip)(int pickup, unsigned int key, int colour, int style, int icon);
    void (*changeBlipScale)(int blip, int scale);
    void (*clearBlip)(int blip);
    // The "collected so many of so many" message of a type's key.
    void (*showCollected)(int collected, int total, const char* key);
};

class CCollectiblesMgr {
public:
    static constexpr int kMaxCollectibles = 200;

    struct Record {
        int type = 0;
        uint32_t key = 0;
        int pickup = -1;
        CVector position{0.0f, 0.0f, 0.0f};
    };

    CCollectiblesMgr() = default;
    CCollectiblesMgr(const CCollectiblesMgr&) = delete;
    CCollectiblesMgr& operator=(const CCollectiblesMgr&) = delete;
    // Releases the callback.
    virtual ~CCollectiblesMgr();

    // Game start and re-initialisation: everything cleared, the file read
    // again, the callback released.
    void Initialise();
    // The same over a table's text (file names it in messages).
    void InitialiseFromText(const char* text, size_t size, const char* file);
    // At the next index: not collected, available, no pickup; a numbered
    // type takes the position its name's number gives. Nothing once 200
    // exist or for an unknown type.
    void AddCollectible(int type, const char* name);

    void SetCollected(short index, bool collected);
    bool IsCollected(short index) const;
    bool IsAvailable(short index) const;
    void SetAllTypeCollected(int type, bool collected);
    void SetAllTypeAvailable(int type, bool available);
    int GetNumCollected(int type) const;
    int GetMaxCollectable(int type) const;
    int GetCount() const { return m_nCount; }

    // The collectible of a name hash, -1 when none.
    short GetCollectibleIndex(unsigned int key) const;
    void SetPickupID(short index, int pickup);
    int GetPickupID(short index) const;
    CVector GetCollectiblePosition(short index) const;
    int GetType(short index) const;
    bool IsGardenGnome(short index) const { return GetType(index) == CollectibleTypeEnum::Gnome; }
    bool IsPumpkin(short index) const { return GetType(index) == CollectibleTypeEnum::Pumpkin; }
    bool IsTombstone(short index) const { return GetType(index) == CollectibleTypeEnum::Tombstone; }
    // The icon model of a type, -1 for an unknown one.
    static int GetTextureModelIndex(int type);
    // Blips for the type's collectibles not yet collected, or none.
    void CollectibleOnMapEnable(int type, bool enable);
    int GetBlip(short index) const;
    void ShowCollectedMessage(short index) const;

    // The script function called with six integers on every collecting.
    void SetCollectedCallback(ScriptFunction&& callback);

    void SaveToMemoryCard(NSaveDataStructures::SCollectiblesSaveData& data) const;
    // A record whose header or padding is wrong is ignored whole.
    void LoadFromMemoryCard(const NSaveDataStructures::SCollectiblesSaveData& data);

    static const char* const ms_CollectiblesTextKeys[CollectibleTypeEnum::kCount];
    static CollectibleHud ms_Hud;

private:
    bool InRange(short index) const { return index >= 0 && index < m_nCount; }
    void LoadCollectiblesFromDAT();
    void LoadCollectiblesFromText(const char* text, size_t size, const char* file);
    void ClearTable();

    SCollectible m_aFlags[kMaxCollectibles];
    Record m_aRecords[kMaxCollectibles];
    int16_t m_anTypeCounts[CollectibleTypeEnum::kCount] = {};
    int16_t m_nCount = 0;
    int m_anBlips[kMaxCollectibles] = {};
    ScriptFunction m_Callback;
};

extern CCollectiblesMgr g_CollectiblesMgr;
