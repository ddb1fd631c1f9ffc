#pragma once
// The five slots of weapons a ped carries on the body. Slot 0 normally
// holds the ped's held weapon, which the container knows but never draws,
// deletes or drops. A strong enough hit knocks the others off.
#include <cstdint>

class CEntity;
class CWeapon;

class CWeaponAccessoryContainer {
public:
    static constexpr int kNumSlots = 5;

    CWeaponAccessoryContainer() = default;
    // The weapons are the owner's to dispose of (KillAllWeaponAccessories).
    ~CWeaponAccessoryContainer() = default;
    CWeaponAccessoryContainer(const CWeaponAccessoryContainer&) = delete;
    CWeaponAccessoryContainer& operator=(const CWeaponAccessoryContainer&) = delete;

    void SetPed(CEntity* ped) { m_pPed = ped; }
    CEntity* GetPed() const { return m_pPed; }
    void SetLegacyWeapon(CWeapon* weapon);
    // The slot taken, or kNumSlots (weapon not kept) when all are full.
    int AddWeaponAccessoryToEntity(CWeapon* weapon);
    bool HasRoomForOneMore() const;
    CWeapon* GetWeaponAccessory(int i) const { return i >= 0 && i < kNumSlots ? m_slots[i] : nullptr; }
    // The held weapon's slot counts.
    int GetNumberOfWeaponAccessories() const;
    // First slot other than the held weapon's with that model; -1 none.
    int FindByWeaponType(int model) const;
    // First slot other than the held weapon's placed on that socket of the
    // ped; -1 none.
    int FindBySocketIndex(int socket) const;
    // The weapon of slot i, now the caller's; null for an empty slot, the
    // held weapon's or one outside 0 to 4.
    CWeapon* Remove(int i);
    // Each carried weapon falls off with chance force (0 to 1) as a
    // spinning projectile.
    void KnockWeaponAccessories(float force);
    // Deletes every carried weapon but the held one and empties all slots.
    void KillAllWeaponAccessories();
    // Every carried weapon but the held one (the ped draws that itself).
    void SetAllAlpha(int alpha);
    void PreRenderAll();
    void RenderAll();

    int m_legacySlot = -1;

private:
    bool IsLegacy(int i) const { return m_slots[i] != nullptr && m_slots[i] == m_pLegacyWeapon; }

    CEntity* m_pPed = nullptr;
    CWeapon* m_pLegacyWeapon = nullptr;
    CWeapon* m_slots[kNumSlots] = {};
};
