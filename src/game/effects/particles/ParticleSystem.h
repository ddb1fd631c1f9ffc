#pragma once
// Particle systems: the primitive that emits, moves and expires particles.
// A particle holds only a position and a velocity; its age is the age of
// the batch (SpawnedInfoContainer) it was born in, and its looks come from
// render infos evaluated per system or per batch.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/effects/EffectFX.h"
#include "game/effects/ValueOverTime.h"
#include "game/effects/particles/Emitter.h"

class CMatrix;
class DefinitionBase;
class EffectTexture;
class FXLinkedList;
class ParticleSystemDefinition;
class ParticleViewLimiter;

struct Particle {
    CVector position;
    CVector velocity;  // displacement per 0.04 s step
    Particle* next = nullptr;
};

// The one pool of particles shared by every effect.
class ParticlePool {
public:
    static constexpr int kNumParticles = 1500;
    ParticlePool();
    Particle* CreateParticle();
    void ReleaseParticle(Particle* particle);
    int GetUsedCount() const { return m_nUsed; }
    static ParticlePool& Get();
    // Links every particle afresh (start-up).
    void Reset();

private:
    int m_nUsed = 0;
    Particle m_aParticles[kNumParticles];
    Particle* m_pFree = nullptr;
};

// Whether the system being stepped keeps its particles in world
// coordinates (movement infos read it).
inline bool g_CurrentParticleSystemUsesWorldCoordinates = true;

// A batch: the particles born between two batch openings share its
// spawned infos and its age.
class SpawnedInfoContainer : public EffectResource {
public:
    bool BuildSpawned(const FXLinkedList& renderDefinitions, const FXLinkedList& movementDefinitions, float birthTime);
    void Update(float t, CMatrix* effectMatrix);
    Particle* UpdateParticles(Particle* first, float t);
    void IncrementParticleCount(unsigned char n) { m_nCount = static_cast<uint8_t>(m_nCount + n); }
    void Release();

    FXLinkedList m_RenderInfos;
    FXLinkedList m_MovementInfos;
    float m_fBirthTime = 0.0f;
    uint8_t m_nCount = 0;
};

class ParticleSystem : public EffectPrimitive {
public:
    static constexpr int kMaxParticles = 255;

    bool BuildFromDefinition(const DefinitionBase* definition);
    void Update(CMatrix* effectMatrix);
    void Release();
    // Keeps the particles in a box round the camera (half width across the
    // heading, height above it); a later call changes the box. Only plain
    // limiters are built: fadeSystemCount is not used. Without a free
    // limiter the system runs unlimited.
    void LimitParticlesToView(float halfWidth, float height, int fadeSystemCount);
    ParticleViewLimiter* GetViewLimiter() const { return m_pViewLimiter; }

    // Multiplies are kept as small fractions; values outside 0..1 are
    // clamped where they are set.
    void SetParticleRateMultiply(float rate);
    void SetParticleInitialVelocityMultiply(float velocity);
    void SetParticleSizeMultiply(float size);
    void SetParticleColorMultiply(const CRGBA& colour) { m_ColourMultiply = colour; }
    float GetParticleSizeMultiplyVariable() const { return static_cast<float>(m_nSizeMultiply) / 63.0f; }
    float GetParticleRateMultiply() const { return static_cast<float>(m_nMultiplies >> 4) / 15.0f; }
    float GetParticleIntialRateMultiply() const { return static_cast<float>(m_nMultiplies & 15) / 15.0f; }
    const CRGBA& GetParticleColorMultiply() const { return m_ColourMultiply; }
    int GetEffectBlendMode() const;
    const EffectTexture& GetEffectTexturePointer() const;
    const ParticleSystemDefinition& Definition() const;
    bool UsingSpawn() const;
    bool HasRunFirstUpdate() const { return (m_nUpdateState & 1) != 0; }
    // Seconds since the system's start time.
    float GetLocalTime() const;

    Particle* GetRandomParticle() const;
    static void SetParticleUnseen(Particle* particle);
    Particle* GetAnUnseenParticle() const;

    Particle* Head() const { return m_pHead; }
    int GetParticleCount() const { return m_nCount; }
    const FXLinkedList& RenderInfos() const { return m_RenderInfos; }
    SpawnedInfoContainer* FirstBatch() const { return static_cast<SpawnedInfoContainer*>(m_Batches.Head()); }
    int GetBatchCountdown() const { return m_nUpdateState >> 3; }

    // Emission count of one step (exposed for its tests).
    int NumberParticlesToCreate();

private:
    void UpdateOnce(CMatrix* effectMatrix);
    void UpdateInfos(CMatrix* effectMatrix);
    void RemoveDoneSpawnInfoContainersAndParticles();
    void CreateNewParticles(CMatrix* effectMatrix);
    void SetUpParticle(Particle* particle, CMatrix* effectMatrix);
    int GetSpawnCountDownSetting() const;
    bool CreateSpawned();
    float DetailFactor() const;

    uint8_t m_nSizeMultiply = 63;
    uint8_t m_nUpdateState = 0;  // bit 0 first update run, bits 1-2 info phase, bits 3-7 batch countdown
    uint8_t m_nCount = 0;
    uint8_t m_nMultiplies = 0xFF;
    Particle* m_pHead = nullptr;
    Particle* m_pTail = nullptr;
    FXLinkedList m_RenderInfos;
    FXLinkedList m_MovementInfos;
    FXLinkedList m_Batches;
    SpawnedInfoContainer* m_pBatchTail = nullptr;
    ParticleViewLimiter* m_pViewLimiter = nullptr;
    Emitter m_Emitter;
    ValueOverTime m_Rate;
    CRGBA m_ColourMultiply{255, 255, 255, 255};
};
