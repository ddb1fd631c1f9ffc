/*
 * Keeps a ped's weapons in fixed slots of plain pointers, where null means free. SetLegacyWeapon
 * puts the held weapon in slot 0, others take the first free slot, and searching, drawing, fading
 * and deleting pass over the held one by comparing pointers. A weapon knocked off goes to
 * WeaponAccessoryManager, which throws and deletes it.
 */
#include "game/weapons/WeaponAccessoryContainer.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/Trace.h"
#include "game/core/PropEffects.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAccessoryManager.h"

// Overwrites slot 0 without deleting what was there, so call it before other weapons are added.
void CWeaponAccessoryContainer::SetLegacyWeapon(CWeapon* weapon) {
    m_slots[0] = weapon;
    m_legacySlot = 0;
    m_pLegacyWeapon = weapon;
}

// When all slots are full the weapon stays the caller's to delete.
int CWeaponAccessoryContainer::AddWeaponAccessoryToEntity(CWeapon* weapon) {
    for (int i = 0; i < kNumSlots; ++i) {
        if (m_slots[i] == nullptr) {
            m_slots[i] = weapon;
            return i;
        }
    }
    return kNumSlots;
}

bool CWeaponAccessoryContainer::HasRoomForOneMore() const {
    return std::find(std::begin(m_slots), std::end(m_slots), nullptr) != std::end(m_slots);
}

int CWeaponAccessoryContainer::GetNumberOfWeaponAccessories() const {
    return static_cast<int>(kNumSlots - std::count(std::begin(m_slots), std::end(m_slots), nullptr));
}

int CWeaponAccessoryContainer::FindByWeaponType(int model) const {
    for (int i = 0; i < kNumSlots; ++i) {
        if (m_slots[i] != nullptr && !IsLegacy(i) && m_slots[i]->GetModelIndex() == model) return i;
    }
    return -1;
}

int CWeaponAccessoryContainer::FindBySocketIndex(int socket) const {
    // A weapon attached without a ped socket holds -1 too, and would otherwise match here.
    if (socket == -1) return -1;
    for (int i = 0; i < kNumSlots; ++i) {
        if (m_slots[i] != nullptr && !IsLegacy(i) && m_slots[i]->m_parentSocket == socket) return i;
    }
    return -1;
}

// Gives up the pointer only; the weapon is not detached from the ped here.
CWeapon* CWeaponAccessoryContainer::Remove(int i) {
    if (i < 0 || i >= kNumSlots || m_slots[i] == nullptr || IsLegacy(i)) return nullptr;
    return std::exchange(m_slots[i], nullptr);
}

void CWeaponAccessoryContainer::KnockWeaponAccessories(float force) {
    const float f = std::clamp(force, 0.0f, 1.0f);
    MARROWFEN_TRACE("CWeaponAccessoryContainer::KnockWeaponAccessories", f);
    // Written as a negation so that a NaN force, which clamp lets through, also stops here.
    if (!(f > 0.0f)) return;
    for (int i = 0; i < kNumSlots; ++i) {
        if (m_slots[i] == nullptr || IsLegacy(i)) continue;
        // One draw per carried weapon: at force 0.25 a draw of 0.2 drops it and 0.3 leaves it.
        if (PropEffects().EffectRandomFloat() > f) continue;
        WeaponAccessoryManager::AddWeaponAccessoryToDropped(m_slots[i]);
        // The manager has already deleted the weapon, so the pointer must go.
        m_slots[i] = nullptr;
        if (i == m_legacySlot) m_legacySlot = -1;
    }
}

void CWeaponAccessoryContainer::KillAllWeaponAccessories() {
    for (int i = 0; i < kNumSlots; ++i) {
        if (m_slots[i] != nullptr && !IsLegacy(i)) delete m_slots[i];
        // The held weapon's pointer is cleared too, but the object lives on.
        m_slots[i] = nullptr;
    }
}

void CWeaponAccessoryContainer::SetAllAlpha(int alpha) {
    for (int i = 0; i < kNumSlots; ++i) {
        if (m_slots[i] != nullptr && !IsLegacy(i)) m_slots[i]->SetQvlObjectAlpha(alpha);
    }
}

void CWeaponAccessoryContainer::PreRenderAll() {
    for (int i = 0; i < kNumSlots; ++i) {
        if (m_slots[i] != nullptr && !IsLegacy(i)) m_slots[i]->PreRender();
    }
}

void CWeaponAccessoryContainer::RenderAll() {
    for (int i = 0; i < kNumSlots; ++i) {
        if (m_slots[i] != nullptr && !IsLegacy(i)) m_slots[i]->Render();
    }
}
