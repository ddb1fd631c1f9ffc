#pragma once
// The effects the lower folders leave in the world, made by the effect
// manager and the world's visual effects.
#include "game/core/GameEffects.h"

class CGameEffectsImpl final : public IGameEffects {
public:
    void LightShatterAt(const CVector& at) override;
    void InsertDecal(uint16_t decal, const CVector& at, const CVector& normal, uint8_t surface) override;
    void RemoveAllDecals() override;
    void CreateEffectAt(uint16_t effect, const CVector& at) override;
    uint16_t EffectId(const char* name) const override;
    void AddProjectedShadow(CEntity* entity) override;
    void AddMarker(const CVector& at, int model, void* owner) override;
    void KillAllEffects() override;
    void CreateAreaEffects(int area) override;
    void LightsAffectingObject(const CVector& at) override;
    void AddProjectileShadow(const CVector& at, float fade, const CProjectileWeaponData& data) override;
    void LoadSkyDomeLayer(const char* name) override;
    float WetRoads() const override;
};

// The one instance game/flow installs.
CGameEffectsImpl& TheGameEffects();
