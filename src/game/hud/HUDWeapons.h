#pragma once
// interim(game/hud): the weapons element.

#include "game/hud/Hud.h"

class HUDWeapons : public HUDComponent {
public:
    static constexpr int kSlot = 20;  // entry of CHud::m_HUDComponentPtrArray
    static void Initialize();
    // interim(game/hud): the element holds nothing yet; taking it down only
    // names itself.
    void UnInitialize();
    // Set once every rubber band is collected; read when the player's
    // weapons are filtered for the element.
    static inline bool ms_bAllRubberBandsCollected = false;
    // interim(game/hud): the weapon display is not drawn yet; switching it
    // off only names itself.
    static void WeaponOff();
    // interim(game/hud): the weapon wheel is not built; closing it (and
    // taking the weapon back up when asked) only names itself.
    void TurnOffWheel(bool reequip);
    // interim(game/hud): the weapon display draws nothing and takes no
    // input; of its first-person frames (mode 0: none; 1 the aiming frame, 2
    // the viewfinder) only the camera's viewfinder is drawn.
    void Draw() override {}
    void UpdateFP();
    void ProcessInput() {}
    int m_nFirstPersonMode = 0;
    // The camera's iris opening, 0 (shut) to 1 (open), set by the iris track.
    float m_fIrisOpen = 1.0f;
    // interim(game/hud): the wheel is never opened, so it is never on.
    bool m_bWheelOn = false;
    // interim(game/hud): the element keeps no weapon list, so its focus
    // weapon is the one last made current (-1 none) and no weapon is shown
    // as an inventory item.
    void SetCurrentWeapon(int model) { m_nFocusWeapon = model; }
    int GetFocusWeapon() const { return m_nFocusWeapon; }
    bool IsInventoryWeapon(int model) const;
    int m_nFocusWeapon = -1;
};
