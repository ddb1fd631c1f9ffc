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
    // interim(game/hud): the weapon display is not drawn yet; switching it
    // off only names itself.
    static void WeaponOff();
};
