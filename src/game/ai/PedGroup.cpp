/*
 * Keeps an array of ped slots and each member's pointer back to its group in step. Joining takes
 * the ped out of its former group before the new slot and pointer are written. Leaving, or the
 * group's destruction, clears the pointer just while it still names this group.
 */
#include "game/ai/PedGroup.h"

#include "game/peds/Ped.h"

CPedGroup::CPedGroup(int size, int groupType, int pedType, int gender)
    : m_nSize(size < 0 ? 0 : (size > kMaxMembers ? kMaxMembers : size)),
      m_nGroupType(groupType),
      m_nPedType(pedType),
      m_nGender(gender) {}

CPedGroup::~CPedGroup() {
    for (CPedPtr& member : m_apMembers) {
        if (CPed* ped = member.Get(); ped != nullptr && ped->m_pPedGroup == this) ped->m_pPedGroup = nullptr;
    }
}

int CPedGroup::SlotOf(const CPed* ped) const {
    if (ped == nullptr) return -1;
    for (int i = 0; i < kMaxMembers; ++i) {
        if (m_apMembers[i].Get() == ped) return i;
    }
    return -1;
}

bool CPedGroup::IsMember(const CPed* ped) const { return SlotOf(ped) >= 0; }

void CPedGroup::AddMember(CPed* ped) {
    if (ped == nullptr || IsFull() || IsMember(ped)) return;
    if (ped->m_pPedGroup != nullptr) static_cast<CPedGroup*>(ped->m_pPedGroup)->RemoveMember(ped);
    // Fills the first gap below m_nSize: a group of size 3 uses slots 0 to 2, and a slot freed by
    // RemoveMember is taken again.
    for (int i = 0; i < m_nSize; ++i) {
        if (m_apMembers[i].Get() != nullptr) continue;
        m_apMembers[i] = ped;
        ped->m_pPedGroup = this;
        return;
    }
}

void CPedGroup::RemoveMember(CPed* ped) {
    const int slot = SlotOf(ped);
    if (slot < 0) return;
    m_apMembers[slot] = nullptr;
    if (ped->m_pPedGroup == this) ped->m_pPedGroup = nullptr;
}

void CPedGroup::RemoveAllMembers() {
    for (CPedPtr& member : m_apMembers) {
        if (CPed* ped = member.Get()) {
            member = nullptr;
            if (ped->m_pPedGroup == this) ped->m_pPedGroup = nullptr;
        }
    }
}

CPed* CPedGroup::GetValidGroupMember(unsigned int i) const {
    unsigned int seen = 0;
    // Empty slots do not advance the count: with peds in slots 0 and 3, i = 1 gives the ped in
    // slot 3.
    for (const CPedPtr& member : m_apMembers) {
        if (member.Get() == nullptr) continue;
        if (seen++ == i) return member.Get();
    }
    return nullptr;
}
