#include "game/core/HudService.h"

namespace {

class NoHud final : public IHudService {
public:
    bool SocialVisible() const override { return false; }
    void TakeDownWeapons() override {}
    void ClearBlipForEntity(int, int) override {}
    void InitFontPerFrame() override {}
    bool IsPedInConversation(const CPed*) const override { return false; }
    int WeaponsState() const override { return 0; }
};

NoHud sNoHud;
IHudService* sHud = &sNoHud;

}  // namespace

void SetHudService(IHudService* hud) { sHud = hud != nullptr ? hud : &sNoHud; }
IHudService& HudService() { return *sHud; }
