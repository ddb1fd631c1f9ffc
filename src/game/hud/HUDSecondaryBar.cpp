/*
 * Keeps up to two peds and two text labels in static storage shared by the methods here. Show and
 * Hide work by ped, SetPeds overwrites both slots, and GetPed reads one back.
 */
#include "game/hud/HUDSecondaryBar.h"

#include <cstring>

#include "game/peds/Ped.h"

CPedPtr HUDSecondaryBar::ms_aPeds[kSlots];

int HUDSecondaryBar::Show(CPed* ped) {
    if (ped == nullptr) return -1;
    for (int i = 0; i < kSlots; ++i)
        if (ms_aPeds[i].Get() == ped) return i;
    // Runs after the search over both slots, so a ped in slot 1 with slot 0 empty keeps 1 and is
    // not entered twice.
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

void HUDSecondaryBar::SetPeds(CPed* first, CPed* second) {
    ms_aPeds[0] = first;
    ms_aPeds[1] = second;
}

namespace {
// A label is a text key: a longer one names no text and is kept empty.
void KeepBarLabel(char (&to)[64], const char* from) {
    // strnlen stops at 64, so 63 characters fit with the terminator while 64 or more are refused.
    const size_t n = from != nullptr ? strnlen(from, sizeof(to)) : 0;
    if (n >= sizeof(to)) {
        to[0] = '\0';
        return;
    }
    if (n != 0) memcpy(to, from, n);
    to[n] = '\0';
}
}  // namespace

void HUDSecondaryBar::SetText(const char* text) { KeepBarLabel(ms_acText, text); }
void HUDSecondaryBar::SetSecondText(const char* text) { KeepBarLabel(ms_acSecondText, text); }
