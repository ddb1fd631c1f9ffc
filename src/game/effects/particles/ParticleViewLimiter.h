#pragma once
// The view limiter: keeps a particle system's particles inside an upright
// box that travels with the camera (across its heading and in height; not
// along it), moving a particle that leaves on one side to the other side,
// so a fixed number of particles (rain, snow) fills the space round the
// viewer wherever it goes. Only plain limiters are set up: no effect hands
// particles between main and fade systems.
#include "game/effects/EffectResourceFactory.h"

class CMatrix;
class ParticleSystem;
struct Particle;

class ParticleViewLimiter : public EffectResource {
public:
    // Half the box's width across the heading, and its top above the
    // camera; the bottom lies 2 below it.
    void SetBox(float halfWidth, float height) {
        m_fHalfWidth = halfWidth;
        m_fHeight = height;
    }
    float GetHalfWidth() const { return m_fHalfWidth; }
    float GetHeight() const { return m_fHeight; }
    int GetViewLimiterType() const { return m_nType; }
    // Wraps every seen particle of the system into the box.
    void LimitParticlesToView(ParticleSystem* system);
    // Wraps one particle (the box's bottom at the camera's height).
    void LimitParticleToView(Particle* particle);
    // The box frame (from the camera with its tilt taken out) and its
    // inverse.
    static void ComputeCameraViewLimitMatrices(CMatrix* toView, CMatrix* fromView);
    void Release() { m_nType = 0; }
    // a - b when that is at most c, else its remainder in c.
    static float shiftDifference(float a, float b, float c);

private:
    bool Wrap(Particle* particle, const CMatrix& toView, const CMatrix& fromView, float bottom) const;

    float m_fHalfWidth = 1.0f;
    float m_fHeight = 1.0f;
    int m_nType = 0;
};
