#include "game/core/HudView.h"

namespace {

class NoHud final : public IHudView {
public:
    bool SocialVisible() const override { return false; }
    void TakeDownWeapons() override {}
    void ClearBlipForEntity(int, int) override {}
    void InitFontPerFrame() override {}
};

NoHud sNone;
IHudView* sHud = &sNone;

}  // namespace

void SetHudView(IHudView* hud) { sHud = hud != nullptr ? hud : &sNone; }
IHudView& HudView() { return *sHud; }
