/*
 * Changes the velocities of live particles in two stages. Update samples an info's curves at one
 * time and stores plain numbers; UpdateParticles then applies those numbers to a run of the
 * particle list, so it belongs after Update in the same step. Positions are only read here, and
 * the time passed to UpdateParticles is not used. A failed build releases the curves before it
 * returns false.
 */
#include "game/effects/particles/MovementInfos.h"

#include <cmath>

#include "base/Matrix.h"
#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectUtility.h"
#include "game/effects/FxMaths.h"
#include "game/effects/particles/ParticleSystem.h"

namespace {

// Runs f over count particles from first; the particle after them.
template <class F>
Particle* ForRun(Particle* first, int count, F f) {
    // Stops early where the list ends; a count of 0 gives back first itself.
    Particle* p = first;
    for (int i = 0; i < count && p != nullptr; ++i, p = p->next) f(*p);
    return p;
}

// Samples the curve at time 0 so that the info holds a usable value before its first Update; on
// failure at0 is left as it was.
bool BuildOne(ValueOverTime& curve, const ValueOverTimeDefinition& definition, float* at0) {
    if (!curve.BuildFromDefinition(&definition)) return false;
    *at0 = curve.Get1(0.0f);
    return true;
}

}  // namespace

Particle* AttractorMovementInfo::UpdateParticles(Particle* first, int count, float) {
    return ForRun(first, count, [this](Particle& p) {
        CVector d = p.position - m_vecPoint;
        const float length = d.Magnitude();
        if (length <= 0.0f) return;  // at the point: no direction to pull along
        // A particle 3 and 4 units off along x and y has length 5 and direction (0.6, 0.8, 0), so
        // a strength of 0.1 takes 0.06 and 0.08 from its velocity.
        d = d * (1.0f / length);
        p.velocity = p.velocity - d * m_fStrength;
    });
}

void AttractorMovementInfo::Update(float t, CMatrix* effectMatrix) {
    m_fStrength = m_Strength.Get1(t) * kStrengthScale;
    float p[3] = {};
    m_Point.GetValueAtT(p, t);
    const CVector local(p[0], p[1], p[2]);
    // The curve gives a point in the effect's frame, which has to be moved into the world when the
    // particles are kept there.
    m_vecPoint = g_CurrentParticleSystemUsesWorldCoordinates && effectMatrix != nullptr ? fxmaths::Point(*effectMatrix, local) : local;
}

bool AttractorMovementInfo::BuildFromDefinition(const DefinitionBase* definition) {
    const auto* d = static_cast<const AttractorMovementInfoDefinition*>(definition);
    // Both curves are emptied first, because a failure of the first makes Release run on a second
    // that was not built.
    m_Point = ValueOverTime();
    m_Strength = ValueOverTime();
    if (!m_Point.BuildFromDefinition(&d->m_Point) || !m_Strength.BuildFromDefinition(&d->m_Strength)) {
        Release();
        return false;
    }
    m_vecPoint = CVector();
    m_fStrength = 0.0f;
    return true;
}

void AttractorMovementInfo::Release() {
    m_Point.Release();
    m_Strength.Release();
}

Particle* FrictionMovementInfo::UpdateParticles(Particle* first, int count, float) {
    return ForRun(first, count, [this](Particle& p) { p.velocity = p.velocity * m_fFactor; });
}

void FrictionMovementInfo::Update(float t, CMatrix*) { m_fFactor = m_Multiply.Get1(t); }

bool FrictionMovementInfo::BuildFromDefinition(const DefinitionBase* definition) {
    m_Multiply = ValueOverTime();
    if (BuildOne(m_Multiply, static_cast<const FrictionMovementInfoDefinition*>(definition)->m_Multiply, &m_fFactor))
        return true;
    Release();
    return false;
}

void FrictionMovementInfo::Release() { m_Multiply.Release(); }

Particle* JitterMovementInfo::UpdateParticles(Particle* first, int count, float) {
    // Without jitter the run is still walked, since the return value must be the particle after
    // it.
    if (!(m_fStrength > 0.0f)) return ForRun(first, count, [](Particle&) {});
    return ForRun(first, count, [this](Particle& p) {
        const float speed = p.velocity.Magnitude();
        CVector j;
        EffectUtility::BuildRandomUnitVector(&j);
        // At speed 2 and strength 0.5 a random vector of length 1 is added, then the sum is scaled
        // back to speed 2. A particle at rest stays at rest.
        j = j * (m_fStrength * speed) + p.velocity;
        const float length = j.Magnitude();
        if (length > 0.0f) p.velocity = j * (speed / length);
    });
}

void JitterMovementInfo::Update(float t, CMatrix*) { m_fStrength = m_Strength.Get1(t); }

bool JitterMovementInfo::BuildFromDefinition(const DefinitionBase* definition) {
    m_Strength = ValueOverTime();
    if (BuildOne(m_Strength, static_cast<const JitterMovementInfoDefinition*>(definition)->m_Strength, &m_fStrength))
        return true;
    Release();
    return false;
}

void JitterMovementInfo::Release() { m_Strength.Release(); }

Particle* GravityMovementInfo::UpdateParticles(Particle* first, int count, float) {
    return ForRun(first, count, [this](Particle& p) { p.velocity.z -= m_fStep; });
}

void GravityMovementInfo::Update(float t, CMatrix*) { m_fStep = m_Strength.Get1(t) * kStrengthScale; }

bool GravityMovementInfo::BuildFromDefinition(const DefinitionBase* definition) {
    m_Strength = ValueOverTime();
    const auto* d = static_cast<const GravityMovementInfoDefinition*>(definition);
    if (BuildOne(m_Strength, d->m_Strength, &m_fStep)) return true;
    Release();
    return false;
}

void GravityMovementInfo::Release() { m_Strength.Release(); }
