/*
 * Answers whether the social component is visible, with false while it does not exist, through one
 * shared instance.
 */
#include "game/hud/HudViewImpl.h"

#include "game/hud/Hud.h"

bool CHudViewImpl::SocialVisible() const {
    const auto* social = static_cast<const HUDSocial*>(CHud::m_HUDComponentPtrArray[CHud::kSocial]);
    return social != nullptr && social->IsVisible();
}

const CHudViewImpl& TheHudView() {
    static const CHudViewImpl hud;
    return hud;
}
