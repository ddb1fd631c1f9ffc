#pragma once
// Reads triggers from DAT files, finds them by slot, name or name hash,
// removes them by kind, owner or placement slot, and tells scripts when
// peds and projectiles enter, occupy and leave watched triggers.
#include <cstdint>

#include "base/containers/FixedSizedVector.h"
#include "game/areas/Trigger.h"

class Archive;
class CPed;
class CProjectile;
class CPropAnim;

class TriggerManager {
public:
    static constexpr uint32_t kMaxPedRecords = 100;
    static constexpr uint32_t kMaxProjectileRecords = 10;

    struct CPedRecord {
        Trigger* trigger = nullptr;
        CPed* ped = nullptr;
        bool operator==(const CPedRecord&) const = default;
    };
    struct CProjectileRecord {
        Trigger* trigger = nullptr;
        CProjectile* projectile = nullptr;
        bool operator==(const CProjectileRecord&) const = default;
    };

    Trigger* GetTrigger(int index) const;
    Trigger* GetTrigger(const char* name) const { return GetTrigger(GetTriggerIndex(name)); }
    int GetTriggerIndex(const char* name) const;
    int GetTriggerIndexFromHash(uint32_t hash) const;
    int GetTriggerIndex(const Trigger* trigger) const;
    int GetNTriggers() const;
    CPropAnim* GetProp(int index) const;
    bool IsPointInATriggerOfType(int8_t kind, const CVector& p) const;
    void Reset() {}

    // False when a "PERIMETER" or "TRIGGER" block is missing (the file is cut
    // short); what was read before stays.
    bool LoadDAT(Archive& archive, int groups, int triggers);
    void UnloadDAT(int kind, bool all);
    void Remove(int8_t slot);
    // Every trigger, the placeholder too, as an unload takes them: for the
    // world data's shutdown.
    void RemoveAll();

    void GenerateEvents(CPed* ped);
    void GenerateEvents(CProjectile* projectile);
    void ClearEvents(CPed* ped);
    void ClearEvents(CProjectile* projectile);
    void ClearEvents(Trigger* trigger);
    void ClearAllEvents();

    // Takes a prop out of the world and deletes it; its trigger forgets it.
    static void DeleteProp(CPropAnim* prop);

    uint32_t GetNumPedRecords() const { return m_PedRecords.GetSize(); }
    uint32_t GetNumProjectileRecords() const { return m_ProjectileRecords.GetSize(); }

private:
    void RemoveTrigger(Trigger* trigger, bool clearAudio);

    FixedSizedVector<CPedRecord, kMaxPedRecords> m_PedRecords;
    FixedSizedVector<CProjectileRecord, kMaxProjectileRecords> m_ProjectileRecords;
};

inline TriggerManager g_TriggerManager;
