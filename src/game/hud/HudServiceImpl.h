#pragma once
// The HUD as the lower folders read it: its components' state.
#include "game/core/HudService.h"

class CHudServiceImpl final : public IHudService {
public:
    bool SocialVisible() const override;
    void TakeDownWeapons() override;
    void ClearBlipForEntity(int kind, int poolIndex) override;
    void InitFontPerFrame() override;
};

// The one instance game/flow installs.
CHudServiceImpl& TheHudService();
