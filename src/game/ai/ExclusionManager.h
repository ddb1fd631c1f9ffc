#pragma once
// Exclusion zones: trigger volumes, listed by name and zone type in
// "data/excluder.dat", that keep kinds of peds out while their trigger is
// loaded; the restricted types also mark trespassing.
#include <cstdint>

#include "base/containers/DynamicSizeVector.h"
#include "base/containers/FixedSizedVector.h"
#include "game/peds/PedEnums.h"

class CPed;
class CVector;
class Trigger;

class ExclusionManager {
public:
    static constexpr int kNumTypes = ExcluderTypeEnum::kCount;
    static constexpr uint32_t kMaxZonesPerType = 32;

    struct NODE {
        uint32_t nameHash;
        int32_t type;  // -1 for a type name not known
    };

    // Forgets the zone names and reads them again from the file (the game
    // reads "data/excluder.dat"). A missing, oversize or empty file leaves
    // no zone names, with a message naming the file.
    void Init(const char* fileName = "data/excluder.dat");
    // The zone names from the file's text.
    void ReadNames(const char* text, uint32_t length);
    // Every listed name of this trigger adds it to its type's zones; a zone
    // type already holding 32 loaded triggers refuses it with a message.
    void OnTriggerLoad(Trigger* trigger);
    void OnTriggerRemove(Trigger* trigger);

    static bool ShouldThisPedBeExcluded(const CPed* ped, int type);
    // Whether the ped may not go to the point. Unless simple, a ped inside
    // the zone may move within it, and an authority may follow its target in.
    bool IsPointExcluded(CPed* ped, const CVector& point, bool simple);
    // Whether the point lies in a zone restricted for the ped (trespassing).
    bool IsPointRestricted(CPed* ped, const CVector& point) const;

    uint32_t GetNumNames() const { return m_Names.GetSize(); }
    const NODE& GetName(uint32_t i) const { return m_Names[i]; }
    uint32_t GetNumZones(int type) const {
        return type >= 0 && type < kNumTypes ? m_Zones[type].GetSize() : 0u;
    }
    // Drops every name and zone (tests and shutdown).
    void Reset();

private:
    static bool IgnoresZones(const CPed* ped);
    // A ped kept out while it or its target is inside gives up the chase:
    // its attack on a ped and its social exchange end, and it turns
    // dispassionate towards a player.
    static void StandDown(CPed* ped, CPed* target);
    DynamicSizeVector<NODE> m_Names;
    FixedSizedVector<Trigger*, kMaxZonesPerType> m_Zones[kNumTypes];
};

extern ExclusionManager gExclusionManager;
