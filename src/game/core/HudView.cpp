/*
 * Serves a read-only HUD view through a pointer that falls back to a constant object showing
 * nothing.
 */
#include "game/core/HudView.h"

namespace {

class NoHud final : public IHudView {
public:
    bool SocialVisible() const override { return false; }
};

const NoHud sNone;
const IHudView* sHud = &sNone;

}  // namespace

void SetHudView(const IHudView* hud) { sHud = hud != nullptr ? hud : &sNone; }
const IHudView& HudView() { return *sHud; }
