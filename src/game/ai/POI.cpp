/*
 * Holds peds at a point in a fixed array of slots, optionally together with a group. AddPed fills
 * the first free slot and ties the ped to the point; ClearPed undoes that and may return the ped
 * to the population, while EmptySlot merely unlinks it. AddPed does not ask AvailableToPed, so a
 * caller that wants those rules must ask first. Switching a point off releases its peds before
 * deleting its group. Static points live in a pool and mirror their position in POIPositions under
 * their pool index; dynamic points have their own pool and use the lighter release.
 */
#include "game/ai/POI.h"

#include "game/ai/ObjectiveQueue.h"
#include "game/ai/POIGroup.h"
#include "game/ai/POIPositions.h"
#include "game/ai/SimpleObjectives.h"
#include "game/areas/DATManager.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/streaming/Streaming.h"

CPOI::CPOI() = default;

CPOI::~CPOI() {
    SetActivated(false);
    // During destruction the object counts as a plain CPOI, so for type 3 the cast in SetActivated
    // fails and it returns early. This loop still unlinks the peds in that case.
    for (int i = 0; i < kMaxPeds; ++i) EmptySlot(i);
}

CPOI& CPOI::operator=(const CPOI& other) {
    if (this == &other) return *this;
    SetPosition(other.GetPosition());
    SetHeading(other.GetHeading());
    for (int i = 0; i < kMaxPeds; ++i) {
        // Slots are written directly, without AddPed, so the copied peds are not told of this
        // point.
        m_aSlots[i].ped = other.m_aSlots[i].ped.Get();
        m_aSlots[i].ambientRelease = other.m_aSlots[i].ambientRelease;
    }
    m_fHeading = other.m_fHeading;
    m_pGroup = other.m_pGroup;
    m_nType = other.m_nType;
    m_nGender = other.m_nGender;
    m_nPedType = other.m_nPedType;
    m_nExitObjective = other.m_nExitObjective;
    m_bHasGroup = other.m_bHasGroup;
    m_nMaxPeds = other.m_nMaxPeds;
    m_bActivated = other.m_bActivated;
    m_bNoAmbientPeds = other.m_bNoAmbientPeds;
    return *this;
}

void CPOI::SetPlacedHeading(float radians) {
    SetHeading(radians);
    m_fHeading = radians;
}

int CPOI::SlotOf(const CPed* ped) const {
    // Empty slots read null as well, so a null ped would otherwise match the first free one.
    if (ped == nullptr) return -1;
    for (int i = 0; i < kMaxPeds; ++i) {
        if (m_aSlots[i].ped.Get() == ped) return i;
    }
    return -1;
}

CPed* CPOI::GetPed(int slot) const { return slot >= 0 && slot < kMaxPeds ? m_aSlots[slot].ped.Get() : nullptr; }

bool CPOI::AvailableToPed(CPed* ped) {
    if (ped == nullptr || ped->m_bIsRat || ped->IsDog()) return false;
    // With a group, its size and ped type decide; the point's own ped type and slots are not
    // looked at.
    if (m_pGroup != nullptr) {
        if (m_pGroup->IsFull()) return false;
        const int type = m_pGroup->GetPedType();
        if (type != kAnyPedType && type != ped->GetPedType()) return false;
    } else {
        if (m_nPedType != kAnyPedType && m_nPedType != ped->GetPedType()) return false;
        if (IsFull()) return false;
    }
    // Not back to the spot just left, nor straight to another of its kind.
    if (const auto* previous = static_cast<const CPOI*>(ped->m_pPreviousPOI)) {
        if (previous == this) return false;
        if (previous->m_nType != kNoType && previous->m_nType == m_nType) return false;
    }
    return true;
}

bool CPOI::AddPed(CPed* ped, bool ambientRelease) {
    if (m_pGroup != nullptr && (CPopulation::ms_nFlags & CPopulation::FLAG_POI_GROUPS) == 0) return false;
    if (ped == nullptr) return false;
    if (m_bNoAmbientPeds && ped->m_nCreatedBy == 1) return false;
    // New peds go only into the first Capacity() slots, whereas lookup and release run over all
    // kMaxPeds.
    const int n = Capacity();
    for (int i = 0; i < n; ++i) {
        if (m_aSlots[i].ped.Get() != nullptr) continue;
        m_aSlots[i].ped = ped;
        m_aSlots[i].ambientRelease = ambientRelease;
        if (m_bHasGroup && m_pGroup != nullptr) m_pGroup->AddMember(ped);
        ped->SetPOI(this);
        return true;
    }
    return false;
}

// Does no range check, so the slot must lie between 0 and kMaxPeds - 1. It leaves the ped's
// objectives and created-by value alone.
void CPOI::EmptySlot(int slot) {
    Slot& s = m_aSlots[slot];
    if (CPed* ped = s.ped.Get()) {
        // The ped forgets only this point: another may hold it by now.
        if (ped->m_pCurrentPOI == this || ped->m_pPreviousPOI == this) ped->ClearPOI(false);
    }
    s.ped = nullptr;
    s.ambientRelease = true;
}

void CPOI::ClearPed(int slot) {
    if (slot < 0 || slot >= kMaxPeds) return;
    CPed* ped = m_aSlots[slot].ped.Get();
    if (ped == nullptr) return;
    if (ped->m_nCreatedBy == 1) {
        const Objective* current = ped->m_ObjectiveQueue.GetCurrentObjective();
        // Only the default is replaced. With an empty queue the idle default gives way and the ped
        // wanders at once; an idle objective at the head of the queue stays current, and wandering
        // waits until the queue is empty.
        if (current != nullptr && current->GetKind() == kObjectiveIdle)
            ped->m_ObjectiveQueue.SetDefaultObjective(new WanderObjective(ped, 0.3f));
    }
    ped->ClearPOI(false);
    // A script's ped put here for the population goes back to it.
    if (m_aSlots[slot].ambientRelease && !ped->CanBeDeleted()) {
        CStreaming::SetModelIsDeletable(ped->m_nModelIndex);
        ped->SetCharCreatedBy(1, false, false);
    }
    // Written last, because the test above still reads ambientRelease. The flag returns to true,
    // the value EmptySlot leaves too.
    m_aSlots[slot].ped = nullptr;
    m_aSlots[slot].ambientRelease = true;
}

void CPOI::ReleasePed(CPed* ped) {
    const int slot = SlotOf(ped);
    if (slot < 0) return;
    // ReleaseAllPeds has no such step: it goes straight to ClearPed and does not call RemoveMember
    // itself.
    if (m_bHasGroup && m_pGroup != nullptr) m_pGroup->RemoveMember(ped);
    ClearPed(slot);
}

void CPOI::ReleaseAllPeds() {
    for (int i = 0; i < kMaxPeds; ++i) {
        if (m_aSlots[i].ped.Get() != nullptr) ClearPed(i);
    }
}

void CPOI::SetAmbientReleaseStatus(CPed* ped, bool release) {
    const int slot = SlotOf(ped);
    if (slot >= 0) m_aSlots[slot].ambientRelease = release;
}

int CPOI::GetCurrentPedCount() const {
    int n = 0;
    for (const Slot& s : m_aSlots) n += s.ped.Get() != nullptr ? 1 : 0;
    return n;
}

// With a capacity of 2 and only slot 0 taken this is false. A capacity of 0 counts as full, which
// agrees with AddPed finding no slot.
bool CPOI::IsFull() const {
    const int n = Capacity();
    for (int i = 0; i < n; ++i) {
        if (m_aSlots[i].ped.Get() == nullptr) return false;
    }
    return true;
}

void CPOI::PlugInPedGroup(CPOIGroup* group) {
    // The peds go before the group is set, even when the argument is null; a null group thus
    // empties the point and leaves m_pGroup as it was.
    ReleaseAllPeds();
    if (group == nullptr) return;
    group->RemoveAllMembers();
    m_pGroup = group;
    m_bHasGroup = true;
}

void CPOI::DeletePOIGroup() {
    if (m_pGroup == nullptr) return;
    CPOIGroup* group = m_pGroup;
    // Both sides let go of each other before the group is deleted, so neither holds a pointer to
    // the other while it is being taken down.
    m_pGroup = nullptr;
    m_bHasGroup = false;
    group->m_pPOI = nullptr;
    CPopulation::RemovePOIGroup(group);
    delete group;
}

void CPOI::SetActivated(bool on) {
    if (on) {
        m_bActivated = true;
        return;
    }
    // The manager's scenario copy is switched off by the manager alone.
    if (m_nType == 3) {
        // A type 3 point goes on only if it is a static point inside the pool. Any other type 3
        // object returns here with its peds, group and flag unchanged.
        const auto* self = dynamic_cast<const CStaticPOI*>(this);
        if (self == nullptr || !self->IsPooled()) return;
    }
    // Peds are released while the group still exists; DeletePOIGroup then destroys it.
    ReleaseAllPeds();
    DeletePOIGroup();
    m_bHasGroup = false;
    m_bActivated = false;
}

// Static points.

void* CStaticPOI::operator new(size_t) noexcept {
    // The operator is noexcept, so returning null makes the new expression give null without
    // running the constructor. Creators must check for it when the pool is missing or has no slot
    // to give.
    auto* pool = DATManager::ms_pStaticPOIPool;
    if (pool == nullptr) return nullptr;
    auto* poi = pool->New();
    if (poi == nullptr) return nullptr;
    // A new point stands at the origin until it is placed.
    POIPositions::Cover(pool->GetSize());
    POIPositions::Set(pool->GetIndexFromPool(poi), CVector());
    return poi;
}

void CStaticPOI::operator delete(void* p) {
    auto* pool = DATManager::ms_pStaticPOIPool;
    if (pool == nullptr || p == nullptr) return;
    auto* poi = static_cast<CStaticPOI*>(p);
    // Reset while the slot still belongs to this point; after Delete another point could be given
    // the same index.
    POIPositions::Set(pool->GetIndexFromPool(poi), CVector());
    pool->Delete(poi);
}

void CStaticPOI::SetPosition(float x, float y, float z) {
    CPlaceable::SetPosition(x, y, z);
    // Readers of POIPositions do not look at the point itself, so each move has to be copied
    // there.
    KeepPositionInStep();
}

void CStaticPOI::KeepPositionInStep() const {
    auto* pool = DATManager::ms_pStaticPOIPool;
    if (pool != nullptr) POIPositions::Set(pool->GetIndexFromPool(this), CPlaceable::GetPosition());
}

CStaticPOI::~CStaticPOI() = default;

bool CStaticPOI::IsPooled() const {
    return DATManager::ms_pStaticPOIPool != nullptr && DATManager::ms_pStaticPOIPool->GetIsValid(this);
}

CStaticPOI& CStaticPOI::operator=(const CStaticPOI& other) {
    if (this == &other) return *this;
    CPOI::operator=(other);
    // Writes the copied position under this point's own pool index, not that of the source.
    KeepPositionInStep();
    m_nName = other.m_nName;
    for (int i = 0; i < kNumPeriods; ++i) m_abPeriods[i] = other.m_abPeriods[i];
    m_fRadius = other.m_fRadius;
    m_nPlacementSlot = other.m_nPlacementSlot;
    m_nOverrideLimit = other.m_nOverrideLimit;
    m_bUseRadius = other.m_bUseRadius;
    m_bIgnorePopulation = other.m_bIgnorePopulation;
    return *this;
}

bool CStaticPOI::AvailableToPed(CPed* ped) {
    // Scripted points are filled by group placement and scripts only.
    if (ped == nullptr || m_nType == -1 || Scripted()) return false;
    return CPOI::AvailableToPed(ped);
}

// Dynamic points.

void* CDynamicPOI::operator new(size_t) noexcept {
    return DATManager::ms_pDynamicPOIPool != nullptr ? DATManager::ms_pDynamicPOIPool->New() : nullptr;
}

void CDynamicPOI::operator delete(void* p) {
    if (DATManager::ms_pDynamicPOIPool != nullptr)
        DATManager::ms_pDynamicPOIPool->Delete(static_cast<CDynamicPOI*>(p));
}

CDynamicPOI::~CDynamicPOI() {
    // Emptying the slots here leaves the base destructor nothing to release, so its steps for
    // objectives and population do not run for these peds.
    for (int i = 0; i < kMaxPeds; ++i) ClearPed(i);
}

void CDynamicPOI::ClearPed(int slot) {
    if (slot < 0 || slot >= kMaxPeds || m_aSlots[slot].ped.Get() == nullptr) return;
    EmptySlot(slot);
}

void CDynamicPOI::Update(float seconds) {
    // The lifetime runs down only while the group has at most one member; a second member pauses
    // it without resetting it. With 0.05 left and a step of 0.1 it ends at -0.05 and then stays
    // there.
    if (m_pGroup != nullptr && m_pGroup->GetCurrentSize() <= 1 && m_fLifetime > 0.0f) m_fLifetime -= seconds;
}

void CDynamicPOI::RemoveAll() {
    if (m_pGroup != nullptr) m_pGroup->RemoveAllMembers();
}
