#pragma once
// A group of peds that act together: up to ten members with the ped type
// and gender the group wants. A ped's group is the one its m_pPedGroup
// points at.
#include <cstdint>

#include "game/world/References.h"

class CPed;

class CPedGroup {
public:
    static constexpr int kMaxMembers = 10;

    CPedGroup() = default;
    CPedGroup(int size, int groupType, int pedType, int gender);
    virtual ~CPedGroup();
    CPedGroup(const CPedGroup&) = delete;
    CPedGroup& operator=(const CPedGroup&) = delete;

    // Occupied slots at least the size.
    virtual bool IsFull() const { return GetCurrentSize() >= m_nSize; }
    // The ped type the group wants.
    virtual int GetPedType() const { return m_nPedType; }
    // Walks the member to its place; a plain group has none.
    virtual bool UpdatePedMovement(CPed* ped) {
        (void)ped;
        return false;
    }

    // Nothing when the group is full or the ped is a member already; a
    // ped of another group leaves that one first.
    void AddMember(CPed* ped);
    void RemoveMember(CPed* ped);
    void RemoveAllMembers();
    bool IsMember(const CPed* ped) const;
    // The i-th occupied slot's ped, or null.
    CPed* GetValidGroupMember(unsigned int i) const;

    // The members held (empty slots are not counted).
    int GetCurrentSize() const {
        int n = 0;
        for (const CPedPtr& member : m_apMembers) n += member.Get() != nullptr ? 1 : 0;
        return n;
    }
    int GetSlotCount() const { return kMaxMembers; }
    int GetSize() const { return m_nSize; }
    int GetGender() const { return m_nGender; }
    // Null for an empty slot or one out of range.
    CPed* GetMember(int slot) const { return slot >= 0 && slot < kMaxMembers ? m_apMembers[slot].Get() : nullptr; }
    int SlotOf(const CPed* ped) const;

    CPedPtr m_apMembers[kMaxMembers];
    int m_nSize = kMaxMembers;
    int m_nGroupType = 0;
    int m_nPedType = 15;
    int m_nGender = 0;
    // The point of interest the group stands at (a CPOI), null when none.
    void* m_pPOI = nullptr;
};
