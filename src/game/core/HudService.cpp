#include "game/core/HudService.h"

namespace {

class NoHud final : public IHudService {
public:
    bool SocialVisible() const override { return false; }
    void TakeDownWeapons() override {}
    void ClearBlipForEntity(int, int) override {}
    void InitFontPerFrame() override {}
};

NoHud sNone;
IHudService* sHud = &sNone;

}  // namespace

void SetHudService(IHudService* hud) { sHud = hud != nullptr ? hud : &sNone; }
IHudService& HudService() { return *sHud; }
