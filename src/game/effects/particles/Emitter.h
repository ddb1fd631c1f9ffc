#pragma once
// Emitters: where a new particle is born and with which velocity. An
// emitter combines an angle emitter (a spread of positions and a cone of
// directions), optional emission points and an optional source emitter
// that takes positions from another particle system of the same effect.
#include <cstdint>

#include "base/Vector.h"
#include "game/effects/EffectResourceFactory.h"
#include "game/effects/ValueOverTime.h"

class AngleEmitterDefinition;
class CMatrix;
class DefinitionBase;
class EffectFX;
class ParticleSystem;
class ParticleSystemSourceEmitterDefinition;
struct Particle;

class AngleEmitter : public EffectResource {
public:
    bool BuildFromDefinition(const DefinitionBase* definition);
    void Release();
    // A position and a velocity in the effect's local frame at time t.
    void SetParticlePositionVelocity(Particle* particle, const CMatrix* matrix, bool world, float t);
    // A random direction within the cone (angles in radians).
    static void GetRandomEmitterVector(CVector* out, const CVector& axis, const float& minAngle, const float& maxAngle);

    const AngleEmitterDefinition* m_pDefinition = nullptr;
    ValueOverTime m_Target, m_MaxAngle, m_MinAngle, m_Velocity, m_VelocityInaccuracy, m_PositionInaccuracy;
};

// A point on a sphere of the radius around centre; centre is read after out
// is written, as the particle emitter relies on.
void GetRandomPointOnSphere(CVector* out, const float& radius, const CVector& centre);

class PointEmitter : public EffectResource {
public:
    static constexpr int kMaxPoints = 20;
    void Release() { m_nPoints = 0; }
    void GetRandomPositionFromPoints(CVector* out) const;

    CVector m_aPoints[kMaxPoints];
    uint8_t m_nPoints = 0;
};

class ParticleSystemSourceEmitter : public EffectResource {
public:
    bool BuildFromDefinition(const DefinitionBase* definition);
    void Release() { m_pDefinition = nullptr; }
    bool GeneratePositionVelocity(CVector* position, CVector* velocity, const EffectFX* effect) const;

    const ParticleSystemSourceEmitterDefinition* m_pDefinition = nullptr;
};

class Emitter {
public:
    bool BuildFromDefinition(const DefinitionBase* emitterDefinition);
    void SetParticlePositionVelocity(Particle* particle, const ParticleSystem* system);
    void InterpolateOnOldPosition(Particle* particle, const ParticleSystem* system);
    void Release();
    void ClearEmittionPoints();

    AngleEmitter* m_pAngle = nullptr;
    PointEmitter* m_pPoints = nullptr;
    ParticleSystemSourceEmitter* m_pSource = nullptr;
};
