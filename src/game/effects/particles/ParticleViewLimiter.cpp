/*
 * Keeps particles near the camera by wrapping those that leave a box around it. A pass builds an
 * upright frame from the camera's position and heading, takes particles into it, wraps x and z,
 * and writes the result back in world coordinates. Velocities stay as they are.
 */
#include "game/effects/particles/ParticleViewLimiter.h"

#include <cmath>

#include "base/Matrix.h"
#include "game/core/CameraService.h"
#include "game/effects/FxMaths.h"
#include "game/effects/particles/ParticleSystem.h"

namespace {
// Has to equal the mark in ParticleSystem.cpp, or unseen particles would be wrapped back into
// view.
constexpr float kUnseenZ = 7654321.0f;
constexpr float kBoxBottom = -2.0f;

CVector Flat(CVector v) {
    v.z = 0.0f;
    v.Normalize();
    return v;
}
}  // namespace

float ParticleViewLimiter::shiftDifference(float a, float b, float c) {
    const float d = a - b;
    // A box of no size has nothing to wrap into.
    if (d <= c || !(c > 0.0f)) return d;
    // With a = 35, b = 10 and c = 10, d is 25 and the result 5: whole box lengths are dropped at
    // once, however far out the particle is.
    return d - c * std::trunc(d / c);
}

void ParticleViewLimiter::ComputeCameraViewLimitMatrices(CMatrix* toView, CMatrix* fromView) {
    const CMatrix& camera = CameraService().Matrix();
    CMatrix from;
    from.right = Flat(camera.right);
    from.forward = Flat(camera.forward);
    from.up = CVector(0.0f, 0.0f, 1.0f);
    from.pos = camera.pos;
    from.pos.w = 1.0f;
    *fromView = from;
    toView->Invert(&from);
}

bool ParticleViewLimiter::Wrap(Particle* particle, const CMatrix& toView, const CMatrix& fromView, float bottom) const {
    CVector p = fxmaths::Point(toView, particle->position);
    const float w = m_fHalfWidth;
    const float h = m_fHeight;
    bool moved = false;
    if (p.x > w) {
        // With w = 10, an x of 13 is 3 past the edge and comes back in at -7.
        p.x = shiftDifference(p.x, w, 2.0f * w) - w;
        moved = true;
    } else if (p.x < -w) {
        p.x = -(shiftDifference(-p.x, w, 2.0f * w) - w);
        moved = true;
    }
    if (p.z > h) {
        p.z = shiftDifference(p.z, h, h);
        moved = true;
    } else if (p.z < bottom) {
        p.z = h - shiftDifference(-p.z, h, h);
        moved = true;
    }
    // Particles that did not wrap are not written, which spares them the rounding of two
    // transforms.
    if (moved) particle->position = fxmaths::Point(fromView, p);
    return moved;
}

void ParticleViewLimiter::LimitParticlesToView(ParticleSystem* system) {
    if (system == nullptr || m_nType != 0) return;
    CMatrix toView, fromView;
    ComputeCameraViewLimitMatrices(&toView, &fromView);
    for (Particle* p = system->Head(); p != nullptr; p = p->next)
        if (p->position.z != kUnseenZ) Wrap(p, toView, fromView, kBoxBottom);
}

void ParticleViewLimiter::LimitParticleToView(Particle* particle) {
    if (particle == nullptr) return;
    CMatrix toView, fromView;
    ComputeCameraViewLimitMatrices(&toView, &fromView);
    Wrap(particle, toView, fromView, 0.0f);
}
