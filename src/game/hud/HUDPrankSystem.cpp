#include "game/hud/HUDPrankSystem.h"

HUDPrankSystem& HUDPrankSystem::Get() {
    static HUDPrankSystem s_Element;
    return s_Element;
}
