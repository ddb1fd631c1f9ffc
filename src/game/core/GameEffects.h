#pragma once
// The effects folders below effects and visuals leave in the world, as one
// interface: game/effects answers (with the visual effects it reaches);
// game/flow installs the answer once at start-up. Until then nothing is
// shown.
#include <cstdint>

#include "base/Vector.h"

class CEntity;
struct CProjectileWeaponData;

class IGameEffects {
public:
    virtual ~IGameEffects() = default;
    // A light shattering at one of its lamps: the glass effect, and the
    // window glows close by go dark.
    virtual void LightShatterAt(const CVector& at) = 0;
    // A decal by its id on a surface.
    virtual void InsertDecal(uint16_t decal, const CVector& at, const CVector& normal, uint8_t surface) = 0;
    // Every decal gone (a new area is shown).
    virtual void RemoveAllDecals() = 0;
    // An effect by its id (0xFFFF: none) at a point.
    virtual void CreateEffectAt(uint16_t effect, const CVector& at) = 0;
    // The id of an effect by its definition's name; 0xFFFF when there is
    // none.
    virtual uint16_t EffectId(const char* name) const = 0;
    // A moving character's projected shadow for this frame.
    virtual void AddProjectedShadow(CEntity* entity) = 0;
    // The marker over a resting projectile the player may pick up again.
    virtual void AddMarker(const CVector& at, int model, void* owner) = 0;
    // Every running effect ended.
    virtual void KillAllEffects() = 0;
    // The effects the scripts placed in an area, started as it is shown.
    virtual void CreateAreaEffects(int area) = 0;
    // The point lights that fall on something drawn at a point (an entity
    // choosing its lights).
    virtual void LightsAffectingObject(const CVector& at) = 0;
    // A flying projectile's shadow on the ground below it, as its weapon
    // data shapes it, faded from 1 (under the camera) towards 0 (at the
    // shadow's reach).
    virtual void AddProjectileShadow(const CVector& at, float fade, const CProjectileWeaponData& data) = 0;
    // A layer of the sky dome a level file names.
    virtual void LoadSkyDomeLayer(const char* name) = 0;
    // How wet the roads are, 0 to 1.
    virtual float WetRoads() const = 0;
};

// The do-nothing answer. Doubles derive from it and override what they
// see.
class NoGameEffects : public IGameEffects {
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
    void LightsAffectingObject(const CVector&) override {}
    void AddProjectileShadow(const CVector&, float, const CProjectileWeaponData&) override {}
    void LoadSkyDomeLayer(const char*) override {}
    float WetRoads() const override { return 0.0f; }
};

// Null puts the do-nothing answer back.
void SetGameEffects(IGameEffects* effects);
IGameEffects& GameEffects();
