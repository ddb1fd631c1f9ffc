/*
 * Gives the game's owners their calls on a running effect. Calls go through the container pointer,
 * which the effect manager sets on creation and clears on release, to the live effect or, for
 * placement, to its place holder. Settings that exist only on a live effect first forbid the place
 * holder, so that EffectManager::UpdateFadeHolder does not park the effect. Placement writes the
 * matrix and then runs the detail, fade and place-holder checks at once through Placed, without
 * waiting for the next timed check.
 */
#include "game/effects/EffectProxy.h"

#include <cmath>

#include "base/Trace.h"
#include "game/anim/AnimationManager.h"
#include "game/core/CameraService.h"
#include "game/effects/EffectFX.h"
#include "game/effects/EffectManager.h"

// The container must forget this proxy before its memory goes, or the manager would later call
// into a dead object.
EffectProxy::~EffectProxy() {
    if (m_pContainer != nullptr) EffectManager::DetachEffectProxy(this);
}

EffectFX* EffectProxy::GetLiveEffect() const { return m_pContainer != nullptr ? m_pContainer->m_pEffect : nullptr; }

void EffectProxy::KillEffect() {
    MARROWFEN_TRACE("EffectProxy::KillEffect");
    EffectContainer* container = m_pContainer;
    if (container == nullptr) return;
    // Marked done even when the container is released just below, so the effect counts as ended on
    // both paths.
    if (container->m_pEffect != nullptr) container->m_pEffect->SetDone();
    if (EffectManager::IsUpdating()) {
        // Removed at the next step; the container forgets this proxy now,
        // so a proxy that goes meanwhile leaves nothing dangling.
        container->SetDone();
        container->m_pProxy = nullptr;
        m_pContainer = nullptr;
        return;
    }
    EffectManager::KillEffectContainerInstant(container);
    // The release has normally cleared the pointer through the clear handler already; this also
    // covers a container the manager did not find in its list.
    m_pContainer = nullptr;
}

void EffectProxy::KillInTime(float seconds) {
    MARROWFEN_TRACE("EffectProxy::KillInTime", seconds);
    EffectFX* fx = GetLiveEffect();
    // With only a place holder there is nothing on screen to wind down, so the container is killed
    // at once.
    if (fx == nullptr) {
        KillEffect();
        return;
    }
    // Parking would take away the live effect that is to carry out the timed end, so it is
    // forbidden first.
    fx->ForcePlaceHolderForbbiden();
    fx->KillInTime(seconds);
}

void EffectProxy::SetRenderPass(int pass) {
    if (EffectFX* fx = GetLiveEffect()) {
        fx->ForcePlaceHolderForbbiden();
        fx->SetRenderPass(pass);
    }
}

void EffectProxy::SetParticleColorMultiply(const CRGBA& colour) {
    if (EffectFX* fx = GetLiveEffect()) {
        fx->ForcePlaceHolderForbbiden();
        fx->SetParticleColorMultiply(colour);
    }
}

void EffectProxy::SetParticleSizeMultiply(float size) {
    if (EffectFX* fx = GetLiveEffect()) {
        fx->ForcePlaceHolderForbbiden();
        fx->SetParticleSizeMultiply(size);
    }
}

void EffectProxy::SetParticleRateMultiply(float rate) {
    MARROWFEN_TRACE("EffectProxy::SetParticleRateMultiply", rate);
    if (EffectFX* fx = GetLiveEffect()) {
        fx->ForcePlaceHolderForbbiden();
        fx->SetParticleRateMultiply(rate);
    }
}

void EffectProxy::SetParticleViewLimits(float halfWidth, float height, int fadeSystemCount) {
    MARROWFEN_TRACE("EffectProxy::SetParticleViewLimits", halfWidth, height);
    if (EffectFX* fx = GetLiveEffect()) {
        fx->ForcePlaceHolderForbbiden();
        fx->SetParticleViewLimits(halfWidth, height, fadeSystemCount);
    }
}

void EffectProxy::SetParticleInitialVelocityMultiply(float velocity) {
    if (EffectFX* fx = GetLiveEffect()) {
        fx->ForcePlaceHolderForbbiden();
        fx->SetParticleInitialVelocityMultiply(velocity);
    }
}

void EffectProxy::EffectManager_SetEffectContainerPointer(EffectContainer* container) {
    m_pContainer = container;
    // The handler runs after the assignment because it may ask for the live effect through
    // m_pContainer.
    HandleEffectContainerPtrSet();
}

void EffectProxy::EffectManager_ClearEffectContainerPointer(EffectContainer* container) {
    // A container that is no longer this proxy's leaves the proxy alone.
    if (m_pContainer == nullptr || m_pContainer != container) return;
    // The handler runs while the pointer still stands, so it can reach the container that is
    // going.
    HandleEffectContainerPtrCleared();
    m_pContainer = nullptr;
}

// Runs before the base destructor detaches the container, so the attachment is gone while the
// proxy is still whole.
EffectProxyAttach::~EffectProxyAttach() { DisAttachParent(); }

void EffectProxyAttach::HandleEffectContainerPtrSet() {
    // The attachment writes into the live effect's own matrix, so that effect must not be swapped
    // for a place holder while it is attached.
    if (EffectFX* fx = GetLiveEffect()) fx->ForcePlaceHolderForbbiden();
}

// The pointer is good only as long as this live effect; after it ends a new call returns the
// spare, so a caller should not keep the old one.
CMatrix* EffectProxyAttach::GetMatrix() {
    EffectFX* fx = GetLiveEffect();
    return fx != nullptr ? &fx->m_Matrix : &m_spare;
}

void EffectProxyAttach::DisAttachParent() {
    if (m_pParent != nullptr && m_pAttachment != nullptr)
        RV_AnimationManager::gAnimationManager.RemoveAttachment(m_pParent, m_pAttachment);
    // Clearing both makes a second call do nothing, which happens when the clear handler runs
    // first and the destructor later.
    m_pParent = nullptr;
    m_pAttachment = nullptr;
}

namespace {

// After a move: the detail at once, faded out at once when out of range,
// then the place-holder check.
void Placed(EffectContainer* container) {
    if (EffectFX* fx = container->m_pEffect) {
        EffectManager::UpdateEffectLevelOfDetail(fx);
        // The call above may only have asked for a gradual fade; a moved effect should not be seen
        // fading at its new place. Once faded out it can be parked by the next call.
        if (fx->WantsFadeOut()) fx->SetFadedOutInstant();
    }
    EffectManager::UpdateFadeHolder(container);
}

}  // namespace

void EffectProxySetLocation::SetLocation(const CVector& position, bool screenCoordinates) {
    MARROWFEN_TRACE("EffectProxySetLocation::SetLocation", position.x, position.y, position.z);
    EffectContainer* container = GetEffectContainerPtrForChange();
    if (container == nullptr) return;
    CVector at = position;
    if (screenCoordinates) ConvertScreenCoordToWorldCoord(&at);
    if (EffectFX* fx = container->m_pEffect) {
        fx->m_Matrix.pos = at;
    } else if (container->m_pPlaceHolder != nullptr) {
        container->m_pPlaceHolder->m_Matrix.pos = at;
    }
    Placed(container);
}

void EffectProxySetLocation::SetMatrix(const CMatrix& matrix, bool swapForwardAndUp) {
    MARROWFEN_TRACE("EffectProxySetLocation::SetMatrix", matrix.GetPosition().x, matrix.GetPosition().y,
                    matrix.GetPosition().z);
    EffectContainer* container = GetEffectContainerPtrForChange();
    if (container == nullptr) return;
    CMatrix m = matrix;
    // Both rows are read from the untouched argument, so the first assignment does not spoil the
    // second.
    if (swapForwardAndUp) {
        m.forward = matrix.up;
        m.up = matrix.forward;
    }
    if (EffectFX* fx = container->m_pEffect) {
        fx->m_Matrix = m;
    } else if (container->m_pPlaceHolder != nullptr) {
        container->m_pPlaceHolder->SetMatrix(&m);
    }
    Placed(container);
}

void EffectProxySetLocation::SetPointAt(const Vector3& direction) {
    EffectContainer* container = GetEffectContainerPtrForChange();
    if (container == nullptr) return;
    if (EffectFX* fx = container->m_pEffect) {
        // Turning does not move the effect, so its distance and view tests stand and Placed is not
        // needed.
        SetPointAtForMatrix(&fx->m_Matrix, direction, true);
    } else if (container->m_pPlaceHolder != nullptr) {
        SetPointAtForMatrix(&container->m_pPlaceHolder->m_Matrix, direction, true);
    }
}

void SetPointAtForMatrix(CMatrix* matrix, const Vector3& direction, bool forwardAlongDirection) {
    CVector d(direction.x, direction.y, direction.z);
    d.Normalize();
    CVector reference = matrix->up;
    // If d lies along up, either way, their cross product vanishes and gives no right axis, so
    // forward serves as the reference. The limit 0.0001 is a squared length, a difference of 0.01
    // between unit vectors.
    if ((d - matrix->up).MagnitudeSqr() < 0.0001f || (d + matrix->up).MagnitudeSqr() < 0.0001f) reference = matrix->forward;
    // With up (0, 0, 1) and d (0, 1, 0), a is (-1, 0, 0) and b is (0, 0, 1), so the frame keeps
    // its up and looks along d.
    CVector a = CrossProduct(reference, d);
    a.Normalize();
    CVector b = CrossProduct(d, a);
    b.Normalize();
    matrix->right = a;
    if (forwardAlongDirection) {
        matrix->forward = d;
        matrix->up = b;
    } else {
        matrix->up = d;
        matrix->forward = b;
    }
}

void ConvertScreenCoordToWorldCoord(CVector* point) {
    // The console's output surface; callers give points of it.
    constexpr float kWidth = 640.0f;
    constexpr float kHeight = 480.0f;
    const ICameraService& camera = CameraService();
    const float n = camera.NearClip();
    const float f = camera.FarClip();
    const float denominator = n / (f - n) - (1.0f - point->z);
    // Without a usable depth range the point is left as it came in.
    if (f <= n || denominator == 0.0f) return;
    // The depth rule gives the clip w, which is the distance along the view.
    const float w = (f * n / (f - n)) / denominator;
    // The field of view is in degrees and spans the width; at 90 the half width is 1 and the half
    // height 0.75 per unit of depth.
    const float halfWidth = std::tan(camera.FieldOfView() * 0.5f * 3.14159265f / 180.0f);
    const float halfHeight = halfWidth * kHeight / kWidth;
    const float x = (2.0f * point->x / kWidth - 1.0f) * halfWidth * w;
    // Pixel y grows downwards, so it is flipped: row 0 gives +halfHeight * w and row 480 the
    // negative of it.
    const float y = (1.0f - 2.0f * point->y / kHeight) * halfHeight * w;
    // A camera frame's right row points to the picture's left.
    const CMatrix& m = camera.Matrix();
    *point = m.pos + m.forward * w - m.right * x + m.up * y;
}
