#pragma once
// Movement infos: what changes particles' velocities after birth. Each is
// stepped with the time of its list (the system's for the common list, the
// batch's age for a spawned one) and then applied to a run of particles,
// once every second position step.
#include "base/Vector.h"
#include "game/effects/EffectResourceFactory.h"
#include "game/effects/ValueOverTime.h"

class CMatrix;
class DefinitionBase;
struct Particle;

class MovementInfo : public EffectResource {
public:
    // Changes the velocities of count particles from first; the particle
    // after them.
    virtual Particle* UpdateParticles(Particle* first, int count, float t) = 0;
    virtual void Update(float t, CMatrix* effectMatrix) = 0;
    // False (having released itself) when a curve cannot be built.
    virtual bool BuildFromDefinition(const DefinitionBase* definition) = 0;
    virtual void Release() = 0;

    // The pull per strength unit: a strength in the file becomes a change
    // of the per-step velocity.
    static constexpr float kStrengthScale = 0.002224f;
};

// Pulls towards a point with the same force at every distance.
class AttractorMovementInfo : public MovementInfo {
public:
    Particle* UpdateParticles(Particle* first, int count, float t) override;
    void Update(float t, CMatrix* effectMatrix) override;
    bool BuildFromDefinition(const DefinitionBase* definition) override;
    void Release() override;

    CVector m_vecPoint;
    float m_fStrength = 0.0f;
    ValueOverTime m_Point, m_Strength;
};

// Scales velocities.
class FrictionMovementInfo : public MovementInfo {
public:
    Particle* UpdateParticles(Particle* first, int count, float t) override;
    void Update(float t, CMatrix* effectMatrix) override;
    bool BuildFromDefinition(const DefinitionBase* definition) override;
    void Release() override;

    float m_fFactor = 0.0f;
    ValueOverTime m_Multiply;
};

// Turns directions at random, keeping speeds.
class JitterMovementInfo : public MovementInfo {
public:
    Particle* UpdateParticles(Particle* first, int count, float t) override;
    void Update(float t, CMatrix* effectMatrix) override;
    bool BuildFromDefinition(const DefinitionBase* definition) override;
    void Release() override;

    float m_fStrength = 0.0f;
    ValueOverTime m_Strength;
};

// Pulls down the frame's z (a negative strength lifts).
class GravityMovementInfo : public MovementInfo {
public:
    Particle* UpdateParticles(Particle* first, int count, float t) override;
    void Update(float t, CMatrix* effectMatrix) override;
    bool BuildFromDefinition(const DefinitionBase* definition) override;
    void Release() override;

    float m_fStep = 0.0f;
    ValueOverTime m_Strength;
};
