#include "game/hud/HudServiceImpl.h"

#include "game/hud/Font.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/HudComponents.h"
#include "game/hud/Hud.h"

bool CHudServiceImpl::SocialVisible() const {
    const auto* social = static_cast<const HUDSocial*>(CHud::m_HUDComponentPtrArray[CHud::kSocial]);
    return social != nullptr && social->IsVisible();
}

void CHudServiceImpl::TakeDownWeapons() {
    if (auto* weapons = dynamic_cast<HUDWeapons*>(CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot])) {
        weapons->UnInitialize();
    }
}

void CHudServiceImpl::ClearBlipForEntity(int kind, int poolIndex) { HUDRadar::ClearBlipForEntity(kind, poolIndex); }

void CHudServiceImpl::InitFontPerFrame() { CFont::InitPerFrame(); }

CHudServiceImpl& TheHudService() {
    static CHudServiceImpl hud;
    return hud;
}
