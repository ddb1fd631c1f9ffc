#pragma once
// A group of peds that act together (a gang's crew, a prefect and his
// charges).
#include <cstdint>

#include "game/world/References.h"

class CPed;

// interim(game/ai): only the member slots, filled by whoever forms the
// group, and the queries read from them; forming, leading and breaking up
// groups come with the AI. A ped's group is the one its m_pPedGroup points
// at.
class CPedGroup {
public:
    static constexpr int kMaxMembers = 10;

    // The members held (empty slots are not counted).
    int GetCurrentSize() const {
        int n = 0;
        for (const CPedPtr& member : m_apMembers) n += member.Get() != nullptr ? 1 : 0;
        return n;
    }
    int GetSlotCount() const { return kMaxMembers; }
    // Null for an empty slot or one out of range.
    CPed* GetMember(int slot) const { return slot >= 0 && slot < kMaxMembers ? m_apMembers[slot].Get() : nullptr; }

    CPedPtr m_apMembers[kMaxMembers];
};
