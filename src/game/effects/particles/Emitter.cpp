/*
 * Gives a new particle its starting position and velocity. An Emitter combines up to three pooled
 * parts: an angle emitter that shoots into a cone, a set of points, and another particle system
 * whose particles serve as sources. SetParticlePositionVelocity clears the particle, lets the
 * angle emitter fill it in the effect's frame, then adds the point and the source, and scales the
 * velocity last. The random draws come from one shared generator, so their order decides what
 * later draws receive.
 */
#include "game/effects/particles/Emitter.h"

#include <cmath>

#include "base/Matrix.h"
#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/effects/FxMaths.h"
#include "game/effects/particles/ParticleSystem.h"

namespace {
using fxmaths::kPi;
using fxmaths::kStep;
using fxmaths::Normalised;
using fxmaths::Turn;
}  // namespace

bool AngleEmitter::BuildFromDefinition(const DefinitionBase* definition) {
    m_pDefinition = static_cast<const AngleEmitterDefinition*>(definition);
    const AngleEmitterDefinition& d = *m_pDefinition;
    ValueOverTime* values[] = {&m_Target, &m_MaxAngle, &m_MinAngle, &m_Velocity, &m_VelocityInaccuracy, &m_PositionInaccuracy};
    // Paired by position with the array above; both must keep the same order.
    const ValueOverTimeDefinition* definitions[] = {&d.m_Target, &d.m_MaxAngle, &d.m_MinAngle, &d.m_Velocity,
                                                   &d.m_VelocityInaccuracy, &d.m_PositionInaccuracy};
    // All six are reset before the first is built, so after a failure those not reached hold no
    // interpolator and Release passes over them.
    for (ValueOverTime* v : values) *v = ValueOverTime();
    for (int i = 0; i < 6; ++i) {
        if (!values[i]->BuildFromDefinition(definitions[i])) return false;
    }
    return true;
}

void AngleEmitter::Release() {
    for (ValueOverTime* v : {&m_Target, &m_MaxAngle, &m_MinAngle, &m_Velocity, &m_VelocityInaccuracy, &m_PositionInaccuracy})
        v->Release();
}

void GetRandomPointOnSphere(CVector* out, const float& radius, const CVector& centre) {
    // An even height and an even angle spread points evenly over a sphere, without crowding at the
    // poles.
    const float z = 2.0f * g_EffectRandomNumberGenerator.GenerateFloat() - 1.0f;
    const float phi = 2.0f * kPi * g_EffectRandomNumberGenerator.GenerateFloat();
    // Rounding could push the difference just below zero, which the square root must not see.
    const float s = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    *out = CVector(s * std::cos(phi), s * std::sin(phi), z) * (radius * 0.5f);
    // If centre is the same vector as out, as in the angle emitter's call, the offset is added to
    // itself: radius 2 gives an offset of length 1 and a point 2 from the origin. With a separate
    // centre the point lies half the radius from it.
    const CVector c = centre;  // read after out is written
    *out = *out + c;
}

void AngleEmitter::GetRandomEmitterVector(CVector* out, const CVector& axis, const float& minAngle, const float& maxAngle) {
    CVector up(0.0f, 0.0f, 1.0f);
    // The helper must not be nearly parallel to the axis, or the cross product almost vanishes.
    // Below 0.1 squared distance, about 18 degrees for a unit axis, the x axis takes over from z.
    if ((axis - CVector(0.0f, 0.0f, 1.0f)).MagnitudeSqr() < 0.1f || (axis - CVector(0.0f, 0.0f, -1.0f)).MagnitudeSqr() < 0.1f)
        up = CVector(1.0f, 0.0f, 0.0f);
    const CVector a = CrossProduct(axis, up);
    const CVector b = CrossProduct(axis, a);
    CMatrix r;
    r.right = b;
    r.forward = a;
    r.up = axis;
    const float phi = 2.0f * kPi * g_EffectRandomNumberGenerator.GenerateFloat();
    // Angles are in radians, measured from the axis: theta 0 gives the axis itself, and phi turns
    // the direction round it.
    const float theta = g_EffectRandomNumberGenerator.GenerateFloat(minAngle, maxAngle);
    *out = Normalised(Turn(r, CVector(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta))));
}

void AngleEmitter::SetParticlePositionVelocity(Particle* particle, const CMatrix*, bool, float t) {
    const float r0 = m_PositionInaccuracy.Get1(t);
    const float u = g_EffectRandomNumberGenerator.GenerateFloat();
    // The same draw leans inwards or outwards: with u 0.5 and r0 2, the centre bias gives 1 and
    // the other form 1.5.
    const float r = m_pDefinition->m_bCentreBias ? u * r0 : (1.0f - u * u) * r0;
    GetRandomPointOnSphere(&particle->position, r, particle->position);
    float target[3] = {};
    m_Target.GetValueAtT(target, t);
    const float maxA = m_MaxAngle.Get1(t);
    // The lower angle is capped by the upper one, so 60 and 30 become 30 and 30.
    const float minA = std::fmin(m_MinAngle.Get1(t), maxA);
    // Scaled by kStep, so the velocity stored is the distance covered in one step of that length.
    const float base = kStep * m_Velocity.Get1(t);
    const float extra = kStep * m_VelocityInaccuracy.Get1(t);
    CVector axis(target[0], target[1], target[2]);
    axis.Normalize();
    // A target that does not normalise to a usable length falls back to the x axis.
    if (axis.MagnitudeSqr() < 0.1f) axis = CVector(1.0f, 0.0f, 0.0f);
    CVector direction;
    GetRandomEmitterVector(&direction, axis, minA * kPi / 180.0f, maxA * kPi / 180.0f);
    const float speed = base + g_EffectRandomNumberGenerator.GenerateFloat() * extra;
    particle->velocity = direction * speed;
}

void PointEmitter::GetRandomPositionFromPoints(CVector* out) const {
    if (m_nPoints == 0) {
        *out = CVector();
        return;
    }
    // The 0.51 keeps the index in range even for a draw of 1: with 4 points the product is at most
    // 3.49, which truncates to 3.
    int index = static_cast<int>(g_EffectRandomNumberGenerator.GenerateFloat() * (static_cast<float>(m_nPoints) - 0.51f));
    if (index < 0) index = 0;
    *out = m_aPoints[index];
}

bool ParticleSystemSourceEmitter::BuildFromDefinition(const DefinitionBase* definition) {
    m_pDefinition = static_cast<const ParticleSystemSourceEmitterDefinition*>(definition);
    return true;
}

bool ParticleSystemSourceEmitter::GeneratePositionVelocity(CVector* position, CVector* velocity, const EffectFX* effect) const {
    if (effect == nullptr || m_pDefinition == nullptr) return false;
    EffectPrimitive* primitive = effect->GetNthEffectPrimitive(m_pDefinition->m_nSourceIndex);
    ParticleSystem* source = primitive != nullptr ? primitive->AsParticleSystem() : nullptr;
    if (source == nullptr) return false;
    const Particle* p = source->GetRandomParticle();
    if (p == nullptr) return false;
    *position = p->position;
    // Without this option velocity is left as the caller set it; when the method returns false,
    // position is untouched too.
    if (m_pDefinition->m_bUseVelocities) *velocity = p->velocity;
    return true;
}

bool Emitter::BuildFromDefinition(const DefinitionBase* emitterDefinition) {
    const auto& d = *static_cast<const EmitterDefinition*>(emitterDefinition);
    // Cleared first, because Release acts on every pointer that is set and a failed build below
    // calls it.
    m_pAngle = nullptr;
    m_pSource = nullptr;
    m_pPoints = nullptr;
    bool ok = true;
    if (d.m_pAngle != nullptr) {
        m_pAngle = EffectResourceFactory::Create<AngleEmitter>(kResAngleEmitter);
        ok = m_pAngle != nullptr && m_pAngle->BuildFromDefinition(d.m_pAngle);
    }
    if (ok && d.m_pSource != nullptr) {
        m_pSource = EffectResourceFactory::Create<ParticleSystemSourceEmitter>(kResSourceEmitter);
        ok = m_pSource != nullptr && m_pSource->BuildFromDefinition(d.m_pSource);
    }
    // Gives back whatever was taken before the failure, so the caller gets either a complete
    // emitter or an empty one.
    if (!ok) Release();
    return ok;
}

void Emitter::Release() {
    if (m_pAngle != nullptr) {
        m_pAngle->Release();
        EffectResourceFactory::ReleaseEffectResource(m_pAngle);
        m_pAngle = nullptr;
    }
    if (m_pSource != nullptr) {
        m_pSource->Release();
        EffectResourceFactory::ReleaseEffectResource(m_pSource);
        m_pSource = nullptr;
    }
    ClearEmittionPoints();
}

void Emitter::ClearEmittionPoints() {
    if (m_pPoints == nullptr) return;
    m_pPoints->Release();
    EffectResourceFactory::ReleaseEffectResource(m_pPoints);
    m_pPoints = nullptr;
}

void Emitter::SetParticlePositionVelocity(Particle* particle, const ParticleSystem* system) {
    const EffectFX* effect = system->m_pEffect;
    static const CMatrix kIdentity;
    const CMatrix& m = effect != nullptr ? effect->m_Matrix : kIdentity;
    const bool world = system->Definition().UsesWorldCoordinates();
    const float t = system->GetLocalTime();
    // The parts below add to these values, so they must start from zero.
    particle->position = CVector();
    particle->velocity = CVector();
    if (m_pAngle != nullptr) m_pAngle->SetParticlePositionVelocity(particle, &m, world, t);
    CVector point;
    if (world) {
        // The angle emitter works in the effect's own frame; turning and moving its result makes
        // it a world position.
        particle->position = Turn(m, particle->position) + m.pos;
        particle->velocity = Turn(m, particle->velocity);
        if (m_pPoints != nullptr) {
            m_pPoints->GetRandomPositionFromPoints(&point);
            // The points are world positions, so the effect's origin is taken out again: origin
            // 100, offset 2 and point 50 give 102 - 100 + 50 = 52.
            particle->position = particle->position - m.pos + point;
        }
        CVector sourcePosition, sourceVelocity;
        if (m_pSource != nullptr && m_pSource->GeneratePositionVelocity(&sourcePosition, &sourceVelocity, effect)) {
            particle->position = particle->position - m.pos + sourcePosition;
            particle->velocity = particle->velocity + sourceVelocity;
        }
        if (system->Definition().InterpolatesNewParticles()) InterpolateOnOldPosition(particle, system);
    } else {
        if (m_pPoints != nullptr) {
            m_pPoints->GetRandomPositionFromPoints(&point);
            particle->position = particle->position + point;
        }
        CVector sourcePosition, sourceVelocity;
        if (m_pSource != nullptr && m_pSource->GeneratePositionVelocity(&sourcePosition, &sourceVelocity, effect)) {
            particle->position = particle->position + sourcePosition;
            particle->velocity = particle->velocity + sourceVelocity;
        }
    }
    // Applied last, so the multiplier also scales velocity taken from a source particle.
    particle->velocity = particle->velocity * system->GetParticleIntialRateMultiply();
}

void Emitter::InterpolateOnOldPosition(Particle* particle, const ParticleSystem* system) {
    const EffectFX* effect = system->m_pEffect;
    if (effect == nullptr || !effect->WasUpdated()) return;
    const float u = g_EffectRandomNumberGenerator.GenerateFloat();
    const CVector& now = effect->m_Matrix.pos;
    // Shifts the particle back by a random part of the effect's last move, so a fast effect leaves
    // a trail and not clumps. Moving from 10 to 14 with u 0.25 gives 2.5 + 10.5 - 14 = -1, a
    // quarter of the way back.
    particle->position = particle->position + (effect->m_vecPreviousPosition * u + now * (1.0f - u) - now);
}
