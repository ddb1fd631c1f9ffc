#include "game/hud/HUDSecondaryBar.h"

#include "game/peds/Ped.h"

CPedPtr HUDSecondaryBar::ms_aPeds[kSlots];

int HUDSecondaryBar::Show(CPed* ped) {
    if (ped == nullptr) return -1;
    for (int i = 0; i < kSlots; ++i)
        if (ms_aPeds[i].Get() == ped) return i;
    for (int i = 0; i < kSlots; ++i) {
        if (ms_aPeds[i].Get() == nullptr) {
            ms_aPeds[i] = ped;
            return i;
        }
    }
    return -1;
}

void HUDSecondaryBar::Hide(const CPed* ped) {
    if (ped == nullptr) return;
    for (CPedPtr& slot : ms_aPeds)
        if (slot.Get() == ped) slot = nullptr;
}

CPed* HUDSecondaryBar::GetPed(int slot) { return slot >= 0 && slot < kSlots ? ms_aPeds[slot].Get() : nullptr; }

void HUDSecondaryBar::Clear() {
    for (CPedPtr& slot : ms_aPeds) slot = nullptr;
}
