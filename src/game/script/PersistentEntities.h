#pragma once
// Special object instances of the placement files that exist only at some
// points of the story: the placement loader asks ShouldBeCreated for each.
// Keys are upper-case name hashes of a mission (the mission kinds) or of a
// set that scripts allow (AllowedSet).
#include <cstdint>

#include "base/containers/FixedSizedVector.h"

namespace SpecialEntityTypeEnum {
enum Enum : int32_t {
    Never = 0,
    BeforeMission = 1,
    DuringMission = 2,
    DuringOrAfterMission = 3,
    AfterMission = 4,
    AllowedSet = 5,
    UntilPassed = 6,
    NotDuringMission = 7,
};
}  // namespace SpecialEntityTypeEnum

class PersistentEntities {
public:
    static constexpr uint32_t kMaxAllowedSets = 4;
    static constexpr uint32_t kNoOverride = 0xFFFFFFFFu;
    static constexpr int kSettleFrames = 4;

    bool ShouldBeCreated(int kind, unsigned int key) const;
    // A null name ends the override.
    void EntityOverride(const char* name, SpecialEntityTypeEnum::Enum kind);
    // A fifth set is ignored; a set already allowed changes nothing.
    void AllowSpecialEntities(unsigned int key);
    void DontAllowSpecialEntities(unsigned int key);
    // Empties the allowed sets only.
    void Clear();
    // Reloads the placements around the player at once and freezes every
    // ped for the frames the new collision and models take to settle.
    void EnsureSpecialEntitiesInMemory();
    // Each unpaused frame.
    void Update();

    uint32_t AllowedCount() const { return m_AllowedSets.GetSize(); }
    unsigned int AllowedSet(uint32_t i) const { return m_AllowedSets[i]; }
    int SettleFrames() const { return m_nSettleCounter; }

    // The render list built from the camera and its requests loaded with
    // priority; the render folder stands above this one, so flow installs it.
    static inline void (*ms_pfnBuildRenderListWithPriority)() = nullptr;

private:
    FixedSizedVector<unsigned int, kMaxAllowedSets> m_AllowedSets;
    int32_t m_nSettleCounter = 0;
    unsigned int m_nOverrideKey = kNoOverride;
    SpecialEntityTypeEnum::Enum m_eOverrideKind = SpecialEntityTypeEnum::Never;
};

extern PersistentEntities g_PersistentEntities;
