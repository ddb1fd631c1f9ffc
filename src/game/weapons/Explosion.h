#pragma once
// Explosions: short-lived area blasts with a growing radius. Each one pushes
// and damages what lies in its radius through the world every frame it
// lasts, shows its effect (by the surface it went off on, with a decal),
// plays one sound when it goes off and raises the explosion stimulus. The
// records live in one table of 15; a blast may wait out a delay first.
#include <cstdint>

#include "base/Vector.h"
#include "game/core/RefPtr.h"
#include "game/effects/EffectProxy.h"

class CEntity;
class ProjectileButes;

// The sound an explosion plays when it goes off: by id at the centre, with
// its volume table and the two distance levels (manual: the arcade race's
// own volume and pan, no position).
struct ExplosionSound {
    uint32_t m_nSound = 0;
    CVector m_vecCentre;
    int m_nVolumeTable = 0;
    uint8_t m_nNearLevel = 0;
    uint8_t m_nFarLevel = 0;
    // Played without position at this volume and pan.
    bool m_bManual = false;
    int m_nVolume = 0;
    int m_nPan = 0;
};

class CExplosion {
public:
    static constexpr int kNumExplosions = 15;
    // Distances beyond this are heard as this far.
    static constexpr float kSoundReach = 70.0f;

    static void Initialise();
    // Starts an explosion; false when every slot is busy and none may be
    // replaced. The surface is read only with hasSurface.
    static bool AddExplosion(int weaponModel, bool hasSurface, const int& surface, CEntity* ignore, CEntity* culprit,
                             const CVector& position, const CVector& direction, const ProjectileButes* butes);
    static void Update();
    static void RemoveAllExplosionsInArea(CVector centre, float radius);
    static void ClearAllExplosions();

    // The two levels (near, far) a blast is heard with at a distance.
    static void SoundLevels(float distance, uint8_t* nearLevel, uint8_t* farLevel);

    // One frame of the blast; first plays the sound.
    void Trigger(bool first);

    const ProjectileButes* m_pButes = nullptr;
    EffectProxySetLocation m_effect;
    CEntityPtr m_pCulprit;
    CEntityPtr m_pIgnoreEntity;
    CVector m_vecPosition;
    uint32_t m_nEndTime = 0;
    bool m_bActive = false;
    uint32_t m_nDelayedStartTime = 0;
    float m_fRadius = 0.0f;
    int32_t m_nType = -1;
    uint32_t m_nCreatedTime = 0;

    static CExplosion gaExplosion[kNumExplosions];
    // The marbles' tuning when they burst against anything but a floor or
    // ceiling.
    static inline const ProjectileButes* m_gMarbleBounceExp = nullptr;

    // Where the blast's force goes (the world's explosion by default) and
    // how its sound is played (the sound manager by default); tests listen
    // in.
    using WorldTrigger = bool (*)(int weapon, const CVector& centre, float radius, float fullRadius, float force,
                                  float damage, CEntity* culprit, bool hurtsCulprit);
    using SoundPlayer = void (*)(const ExplosionSound& sound);
    static WorldTrigger ms_pfnWorldTrigger;
    static SoundPlayer ms_pfnPlaySound;

private:
    void Deactivate(float fadeSeconds);
};
