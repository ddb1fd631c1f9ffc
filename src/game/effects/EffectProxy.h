#pragma once
// Effect proxies: the handle through which the game owns one running
// effect. The proxy holds the effect's container, which the effect manager
// sets and clears; every operation on a proxy without one does nothing, so
// owners may call them after their effect has ended.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Matrix.h"

struct AM_Attachment;
struct AM_RenObj;
class EffectContainer;
class EffectFX;

class EffectProxy {
public:
    EffectProxy() = default;
    // A copy holds no effect: an effect has one proxy. Assigning ends the
    // effect the proxy held (owners reset themselves by assignment).
    EffectProxy(const EffectProxy& other) : m_bRenderPass(other.m_bRenderPass) {}
    EffectProxy& operator=(const EffectProxy& other) {
        if (this != &other) {
            KillEffect();
            m_bRenderPass = other.m_bRenderPass;
        }
        return *this;
    }
    // A proxy that goes while its effect runs leaves it running unowned.
    virtual ~EffectProxy();

    EffectContainer* GetEffectContainerPtr() const { return m_pContainer; }
    EffectContainer* GetEffectContainerPtrForChange() { return m_pContainer; }
    // The live effect (not a place holder), or null.
    EffectFX* GetLiveEffect() const;

    void KillEffect();
    void KillInTime(float seconds);
    void SetRenderPass(int pass);
    void SetParticleColorMultiply(const CRGBA& colour);
    void SetParticleSizeMultiply(float size);
    void SetParticleRateMultiply(float rate);
    void SetParticleInitialVelocityMultiply(float velocity);
    // Keeps the live effect's particles in a box round the camera: half
    // width across its heading, height above it (rain, snow).
    void SetParticleViewLimits(float halfWidth, float height, int fadeSystemCount);

    // The manager's side.
    void EffectManager_SetEffectContainerPointer(EffectContainer* container);
    void EffectManager_ClearEffectContainerPointer(EffectContainer* container);
    void EffectManager_CouldNotCreateEffect() { m_pContainer = nullptr; }
    // Clears the pointer without the clear handler (detach, hand-over).
    void EffectManager_DropEffectContainerPointer() { m_pContainer = nullptr; }

    // Which of the two effect render calls draws the effect.
    bool m_bRenderPass = false;

protected:
    virtual void HandleEffectContainerPtrSet() {}
    virtual void HandleEffectContainerPtrCleared() {}

private:
    EffectContainer* m_pContainer = nullptr;
};

// A handle whose effect follows a bone or socket of an animated object: the
// animation manager writes the effect's matrix through the attachment.
class EffectProxyAttach : public EffectProxy {
public:
    // Gives the attachment back, so nothing writes into a freed matrix.
    ~EffectProxyAttach() override;
    // The live effect's matrix, the attachment's target; a spare matrix
    // when there is no live effect.
    CMatrix* GetMatrix();
    void SetAttachParent(AM_RenObj* parent, AM_Attachment* attachment) {
        m_pParent = parent;
        m_pAttachment = attachment;
    }
    void DisAttachParent();
    AM_RenObj* GetParent() const { return m_pParent; }
    AM_Attachment* GetAttachment() const { return m_pAttachment; }

protected:
    void HandleEffectContainerPtrSet() override;
    void HandleEffectContainerPtrCleared() override { DisAttachParent(); }

private:
    AM_Attachment* m_pAttachment = nullptr;
    AM_RenObj* m_pParent = nullptr;
    CMatrix m_spare;
};

// A handle whose effect stands at a place of its own.
class EffectProxySetLocation : public EffectProxy {
public:
    void SetLocation(const CVector& position, bool screenCoordinates);
    void SetMatrix(const CMatrix& matrix, bool swapForwardAndUp);
    void SetPointAt(const Vector3& direction);
};

// Turns the matrix to point along direction (its forward axis, or its up
// axis), keeping its position.
void SetPointAtForMatrix(CMatrix* matrix, const Vector3& direction, bool forwardAlongDirection);
// A point of the output surface (x, y in pixels, z a depth just above 1)
// as a world point, through the current render camera.
void ConvertScreenCoordToWorldCoord(CVector* point);
