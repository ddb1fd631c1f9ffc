#pragma once
// The secondary health bar (component 12, "Secondary_Bar"): the one or two
// peds whose health it shows beside the player's. The allies' HUD puts a
// follower in the first free slot and takes it out again; the interactive
// music counts the attackers of these peds with the player's.
// interim(game/hud): the bar is not drawn and scripts cannot show a ped on
// it yet; it keeps only its two ped slots.
#include "game/core/RefPtr.h"

class CPed;

class HUDSecondaryBar {
public:
    static constexpr int kSlots = 2;
    // The slot the ped now has (its old one when shown already); -1 when
    // both are taken.
    static int Show(CPed* ped);
    // The ped leaves its slot; nothing when it has none.
    static void Hide(const CPed* ped);
    // The ped in a slot; null when empty, out of range, or the ped is gone.
    static CPed* GetPed(int slot);
    static void Clear();
    // The fight style a script sets: the mission timer shows digits and
    // the health meter stands down.
    static inline bool ms_bFightStyle = false;

    // interim(game/hud): what scripts set on the bar is kept, not drawn:
    // the shown peds (the two slots), the labels, general mode with its
    // maximum and value, and the switches.
    static void SetPeds(CPed* first, CPed* second);
    static void SetText(const char* text);
    static void SetSecondText(const char* text);
    static const char* GetText() { return ms_acText; }
    static const char* GetSecondText() { return ms_acSecondText; }
    static inline bool ms_bShown = false;
    static inline bool ms_bGeneralMode = false;
    static inline bool ms_bAlternateStyle = false;
    static inline bool ms_bAlternateCompanion = false;
    static inline bool ms_bFirstPerson = false;
    static inline bool ms_bQuiet = false;
    static inline int ms_nGeneralMaximum = 0;
    static inline int ms_nGeneralValue = 0;

private:
    static CPedPtr ms_aPeds[kSlots];
    static inline char ms_acText[64] = {};
    static inline char ms_acSecondText[64] = {};
};
