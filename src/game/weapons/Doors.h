#pragma once
// What the world remembers of its doors apart from the door props, which
// stream in and out with their area: one record per door trigger (locked,
// locked to peds, opened), the doors peds push this frame, the doors whose
// collision is switched around the peds' collision processing, and a small
// cache of the shapes of open doors for the peds' avoidance.
#include <cstdint>

#include "base/Vector.h"
#include "base/containers/FixedSizedVector.h"
#include "game/core/RefPtr.h"
#include "game/core/SaveRecord.h"

class CEntity;
class CPed;
class CPropAnim;

namespace NSaveDataStructures {

// The door records in the saved game: 3,344 bytes of big-endian words.
// Version 2, size, capacity 400, then 400 (name hash, flags) pairs, the
// count in use, then 32 words of zero padding.
struct SDoorSaveData : SaveRecordImage<3344> {
    static constexpr uint32_t kVersion = 2;
    static constexpr uint32_t kCapacity = 400;
    static constexpr size_t kEntries = 12;
    static constexpr size_t kCount = 3212;
    static constexpr size_t kPadding = 3216;
    static constexpr size_t kPaddingWords = 32;
    static constexpr SaveRecordForm kForm = {kVersion, kSize, kCapacity, kPadding, kPaddingWords};
};

}  // namespace NSaveDataStructures

// One door's record, under the name hash of its trigger.
struct CDoorData {
    enum EFlags : uint32_t { kLocked = 1, kLockedToPeds = 2, kOpened = 4 };
    CDoorData() = default;
    CDoorData(uint32_t hash, bool locked, bool lockedToPeds, bool opened) : m_nHash(hash) {
        SetFlag(kLocked, locked);
        SetFlag(kLockedToPeds, lockedToPeds);
        SetFlag(kOpened, opened);
    }
    void SetFlag(uint32_t flag, bool on) { m_nFlags = on ? (m_nFlags | flag) : (m_nFlags & ~flag); }
    bool GetFlag(uint32_t flag) const { return (m_nFlags & flag) != 0; }
    uint32_t m_nHash = 0;
    uint32_t m_nFlags = 0;
};

class Doors {
public:
    static constexpr uint32_t kMaxDoors = 400;
    static constexpr uint32_t kMaxListed = 30;
    static constexpr int kObstacles = 10;
    // How far open a pushed door must be for the pusher to pass.
    static constexpr float kBlockedBelow = 0.85f;

    static Doors& GetInstance();
    // Empties the records and the lists (game start and restart).
    static void Init();

    // A hash without a record gets one while fewer than 400 exist; past
    // that, writes do nothing and reads answer false.
    void SetLocked(uint32_t hash, bool on) { SetFlag(hash, CDoorData::kLocked, on); }
    void SetLockedToPeds(uint32_t hash, bool on) { SetFlag(hash, CDoorData::kLockedToPeds, on); }
    void SetOpened(uint32_t hash, bool on) { SetFlag(hash, CDoorData::kOpened, on); }
    bool GetLocked(uint32_t hash) const { return GetFlag(hash, CDoorData::kLocked); }
    bool GetLockedToPeds(uint32_t hash) const { return GetFlag(hash, CDoorData::kLockedToPeds); }
    bool GetOpened(uint32_t hash) const { return GetFlag(hash, CDoorData::kOpened); }
    // A door prop's first build: a new record takes `locked`; then the
    // record's three flags (all false when no record could be made).
    void SetLockedIfFirstTime(uint32_t hash, bool locked, bool& outLocked, bool& outLockedToPeds, bool& outOpened);
    int GetDoorDataVectorIndexByHash(uint32_t hash) const;
    uint32_t GetNumDoorData() const { return m_doorData.GetSize(); }

    // A ped pushes a door this frame (false when the locking rules refuse
    // it). Null ped: the door is listed without one.
    bool AddParaDoor(CPed* ped, CPropAnim* door) { return AddParaDoor(reinterpret_cast<CEntity*>(ped), door); }
    bool AddParaDoor(CEntity* ped, CPropAnim* door);
    bool HasPedBeenTested(const CEntity* ped, const CPropAnim* door) const;
    // Whether anyone pushes the door this frame (its push steps it later).
    bool IsPushed(const CPropAnim* door) const;
    static void SetPedDoorFlags(CEntity* ped, CPropAnim* door, float value);
    // Whether the locking rules let the ped open the door (no ped: yes).
    static bool PedMayOpen(const CEntity* ped, const CPropAnim* door);

    void NeedsCollisionForPlayer(CPropAnim* door);
    void NeedsCollisionOffForPeds(CPropAnim* door);
    // In pairs around the collision processing of the player and of the
    // other peds: true switches, false puts back what true found.
    static void TurnCollisionOnForPlayer(bool on);
    static void TurnCollisionOffForPeds(bool off);
    uint32_t GetNumPlayerDoors() const { return m_playerDoors.GetSize(); }
    uint32_t GetNumPedDoors() const { return m_pedDoors.GetSize(); }

    // Around the world's prop pass.
    static void UpdateAfterPeds();
    static void UpdateAfterProps();

    // The footprint of one box of an open door's secondary collision model,
    // anticlockwise, for the peds' avoidance; kept for the frames it is
    // asked for.
    struct ObstacleData {
        RefPtr<CPropAnim> m_door;
        uint8_t m_nBox = 0;
        CVector2D m_centre;
        float m_fRadius = 0.0f;
        CVector2D m_corners[4];
        uint32_t m_nFrame = 0;
    };
    // Null when the door has no such box.
    static const ObstacleData* GetObstacleDataForDoor(const CPropAnim* door, int box);
    bool GenerateObstacleDataForDoor(const CPropAnim* door, int box, int slot);

    void SaveToMemoryCard(NSaveDataStructures::SDoorSaveData& data) const;
    // The record is checked whole first; a damaged one is named on stderr
    // and changes nothing (false).
    bool LoadFromMemoryCard(const NSaveDataStructures::SDoorSaveData& data);

private:
    struct ParaMetricDoor {
        CEntityPtr m_ped;
        RefPtr<CPropAnim> m_door;
    };
    void SetFlag(uint32_t hash, uint32_t flag, bool on);
    bool GetFlag(uint32_t hash, uint32_t flag) const;
    void ClearAll();
    void UpdateParaDoors();

    ParaMetricDoor m_paraDoors[kMaxListed];
    int m_numParaDoors = 0;
    // Per list position: the door's open flag and collision as found by
    // the switch, shared by the two lists (each switch is undone before
    // the other runs).
    struct Saved {
        bool open = false;
        bool collision = false;
    };
    Saved m_savedCollision[kMaxListed];
    FixedSizedVector<CDoorData, kMaxDoors> m_doorData;
    FixedSizedVector<RefPtr<CPropAnim>, kMaxListed> m_playerDoors;
    FixedSizedVector<RefPtr<CPropAnim>, kMaxListed> m_pedDoors;
    ObstacleData m_obstacles[kObstacles];
};
