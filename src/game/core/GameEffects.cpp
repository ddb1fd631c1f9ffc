#include "game/core/GameEffects.h"

namespace {

class NoEffects final : public IGameEffects {
public:
    void LightShatterAt(const CVector&) override {}
    void InsertDecal(uint16_t, const CVector&, const CVector&, uint8_t) override {}
    void RemoveAllDecals() override {}
    void CreateEffectAt(uint16_t, const CVector&) override {}
    uint16_t EffectId(const char*) const override { return 0xFFFF; }
    void AddProjectedShadow(CEntity*) override {}
    void AddMarker(const CVector&, int, void*) override {}
    void KillAllEffects() override {}
    void CreateAreaEffects(int) override {}
};

NoEffects sNoEffects;
IGameEffects* sEffects = &sNoEffects;

}  // namespace

void SetGameEffects(IGameEffects* effects) { sEffects = effects != nullptr ? effects : &sNoEffects; }
IGameEffects& GameEffects() { return *sEffects; }
