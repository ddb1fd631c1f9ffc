#include "game/hud/HudViewImpl.h"

#include "game/hud/Font.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/HudComponents.h"
#include "game/hud/Hud.h"

bool CHudViewImpl::SocialVisible() const {
    const auto* social = static_cast<const HUDSocial*>(CHud::m_HUDComponentPtrArray[CHud::kSocial]);
    return social != nullptr && social->IsVisible();
}

void CHudViewImpl::TakeDownWeapons() {
    if (auto* weapons = dynamic_cast<HUDWeapons*>(CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot])) {
        weapons->UnInitialize();
    }
}

void CHudViewImpl::ClearBlipForEntity(int kind, int poolIndex) { HUDRadar::ClearBlipForEntity(kind, poolIndex); }

void CHudViewImpl::InitFontPerFrame() { CFont::InitPerFrame(); }

CHudViewImpl& TheHudView() {
    static CHudViewImpl hud;
    return hud;
}
