/*
 * Keeps one wearer's accessories in a fixed array where a null pointer marks a free slot. The same
 * accessories stand in g_AccessoryManager's list, so a knocked off one just leaves its slot here
 * and the manager deletes it later, while KillAllAccessories deletes those still worn.
 */
#include "game/peds/AccessoryContainer.h"

#include "game/core/PropEffects.h"
#include "game/peds/Accessory.h"
#include "game/peds/AccessoryManager.h"

void CAccessoryContainer::AddAccessoryToEntity(CAccessory* accessory) {
    for (CAccessory*& slot : m_apAccessories) {
        if (slot == nullptr) {
            slot = accessory;
            return;
        }
    }
}

bool CAccessoryContainer::HasRoomForOneMore() const { return GetNumberOfAccessories() < kNumSlots; }

int CAccessoryContainer::GetNumberOfAccessories() const {
    int n = 0;
    for (const CAccessory* a : m_apAccessories) n += a != nullptr ? 1 : 0;
    return n;
}

void CAccessoryContainer::KnockAccessories(float strength) {
    const float p = strength < 0.0f ? 0.0f : (strength > 1.0f ? 1.0f : strength);
    // Written this way round so that a strength that is not a number also stops here.
    if (!(p > 0.0f)) return;
    for (CAccessory*& slot : m_apAccessories) {
        if (slot == nullptr) continue;
        // With a strength of 0.25 a draw of 0.1 lets it fall and 0.4 keeps it on.
        if (PropEffects().EffectRandomFloat() > p) continue;
        const AccessoryPedPair* pair = slot->GetAccessoryPedPair();
        if (pair != nullptr && pair->IsWinterOnly()) continue;
        slot->DropFromEntity();
        slot = nullptr;
    }
}

void CAccessoryContainer::KillAllAccessories() {
    for (CAccessory*& slot : m_apAccessories) {
        if (slot == nullptr) continue;
        // Taken off the manager's list first, so Update there cannot meet a deleted accessory.
        g_AccessoryManager.MgrRemoveAccessory(slot);
        delete slot;
        slot = nullptr;
    }
}

void CAccessoryContainer::PreRenderAll() {
    for (CAccessory* a : m_apAccessories) {
        if (a == nullptr) continue;
        // Moved to the socket first, so the accessory is prepared at its present place.
        a->FollowWearerSocket();
        a->PreRender();
    }
}

void CAccessoryContainer::RenderAll() {
    for (CAccessory* a : m_apAccessories) {
        if (a != nullptr) a->Render();
    }
}

void CAccessoryContainer::SetAllAlpha(int alpha) {
    for (CAccessory* a : m_apAccessories) {
        if (a != nullptr) a->SetQvlObjectAlpha(alpha);
    }
}
