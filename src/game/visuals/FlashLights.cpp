/*
 * Collects the torch beams of a frame and draws each as two additive passes of one cone model,
 * first in the cone colour and then in the halo colour. Init requests the models, and the atomics
 * are made at the first Render that has lights and finds them loaded. AddLight also registers
 * coronas for a beam that points towards the camera. Lights must be added again each frame before
 * Render, which empties the list whether or not it could draw.
 */
#include "game/visuals/FlashLights.h"

#include <algorithm>
#include <cmath>

#include "base/MemoryMgr.h"
#include "base/Trace.h"
#include "host/gx/GXEnums.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Geometry.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/core/CameraService.h"
#include "game/core/ModelIndices.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/visuals/Coronas.h"

namespace flash_detail {

// Clamps first, because converting a float outside the byte's range is undefined. The fraction is
// cut: 127.5 gives 127.
uint8_t FlashByte(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); }

// An atomic of its own from a model, on a new frame, drawn without its
// own lighting flag; null when the model is not loaded.
CAtomic* MakeAtomic(int model) {
    CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    if (info == nullptr || info->GetQvlObject() == nullptr) return nullptr;
    CMemIdScope id(9);
    NrBase* made = info->CreateInstance();
    // An instance that is not an atomic gives null here, which callers treat like a model that is
    // not loaded.
    CAtomic* atomic = dynamic_cast<CAtomic*>(made);
    if (atomic == nullptr) return nullptr;
    atomic->SetFrame(new CFrame());
    if (atomic->GetGeometry() != nullptr) atomic->GetGeometry()->SetFlags(atomic->GetGeometry()->GetFlags() | 1u);
    return atomic;
}

}  // namespace flash_detail

using namespace flash_detail;

void FlashLights::Init() {
    MARROWFEN_TRACE("FlashLights::Init");
    g_FlashLights.m_nLights = 0;
    g_FlashLights.m_pCone = nullptr;
    g_FlashLights.m_pVolume = nullptr;
    // A negative index means there is no such model to ask for.
    if (MI_FLASHLIGHTCONE >= 0) CStreaming::RequestModel(MI_FLASHLIGHTCONE, 5);
    if (MI_FLASHLIGHTVOLUME >= 0) CStreaming::RequestModel(MI_FLASHLIGHTVOLUME, 5);
}

void FlashLights::AddLight(const flLight& light) {
    if (m_nLights >= kMaxLights) return;
    m_aLights[m_nLights++] = light;
    const CVector toLight = light.position - CameraService().Position();
    const float d = toLight.Magnitude();
    // With the camera exactly at the light there is no direction to compare, so the beam is kept
    // but gets no corona.
    if (d <= 0.0f) return;
    // The cosine between the line from camera to light and the beam: -1 when the beam points
    // straight at the camera. The limit of -0.8 lets through beams within about 37 degrees of
    // that.
    const float c = DotProduct(toLight * (1.0f / d), light.direction);
    if (c >= -0.8f) return;  // the beam does not point at the camera
    // Rounding can push the cosine just below -1, where acos would return NaN.
    const float a = std::fabs(std::acos(std::max(c, -1.0f)));
    const uint8_t r = FlashByte(255.0f * light.corona.red), g = FlashByte(255.0f * light.corona.green),
                  b = FlashByte(255.0f * light.corona.blue);
    const uint8_t alpha = FlashByte(255.0f * light.corona.alpha * light.intensity);
    // The count has already gone up, so the coronas take kIdStreak + 1 to + 5 and never meet the
    // streak's own identity.
    CCoronas::RegisterCorona(kIdStreak + uint32_t(m_nLights), r, g, b, alpha, light.position, 0.65f, 45.0f, 3, 0, 0, 0,
                             a, false, true, 1.5f);
    // The streak grows as the beam turns to the camera, from 1.26 at the limit to 1.4 head on.
    CCoronas::RegisterCorona(kIdStreak, r, g, b, alpha, light.position, 0.7f * (1.0f - c), 50.0f, 7, 0, 0, 0, a,
                             false, true, 1.5f);
}

void FlashLights::Render() { g_FlashLights.RenderLights(); }

void FlashLights::RenderLights() {
    if (m_nLights == 0) return;
    if (m_pCone == nullptr) m_pCone = MakeAtomic(MI_FLASHLIGHTCONE);
    if (m_pCone != nullptr && m_pSpareFrame == nullptr) m_pSpareFrame = new CFrame();
    if (m_pCone != nullptr && m_pVolume == nullptr) m_pVolume = MakeAtomic(MI_FLASHLIGHTVOLUME);
    if (m_pCone == nullptr || m_pVolume == nullptr) {
        // Without this, lights from frames before the models arrive would fill the list and be
        // drawn late.
        m_nLights = 0;  // nothing to draw them with this frame
        return;
    }
    // The caller's render states are read here and put back after the loop.
    int32_t src = QVLBLEND_SRCALPHA, dst = QVLBLEND_INVSRCALPHA, zWrite = 1, cull = 1;
    QvlRenderStateGet(QVLRS_SRCBLEND, &src);
    QvlRenderStateGet(QVLRS_DESTBLEND, &dst);
    QvlRenderStateGet(QVLRS_ZWRITE, &zWrite);
    QvlRenderStateGet(QVLRS_CULLMODE, &cull);
    const CVector camera = CameraService().Position();
    CFrame* own = m_pCone->GetFrame();
    for (int i = 0; i < m_nLights; ++i) {
        const flLight& l = m_aLights[i];
        // With the other lights removed, the ambient colour set below is what tints the cone.
        CQvlLights::DeActivateDirectional();
        CQvlLights::RemoveAllCustomLights();
        CVector d = l.direction;
        // A vertical beam gets a slight tilt, since its cross product with a camera straight above
        // or below would be zero and could not be normalised.
        if (d.x == 0.0f && d.y == 0.0f) d.x = d.y = 0.0001f;
        CVector toCamera = camera - l.position;
        toCamera.Normalize();
        CVector side = CrossProduct(d, toCamera);
        side.Normalize();
        CVector up = CrossProduct(d, side);
        up.Normalize();
        // lengthScale shortens the length and the width together, so a beam cut to half keeps its
        // proportions.
        const float length = l.length * l.lengthScale, s = 2.0f * l.radius * l.lengthScale;
        const RGBAReal cone(l.cone.red * l.intensity, l.cone.green * l.intensity, l.cone.blue * l.intensity,
                            l.cone.alpha * l.intensity);
        CQvlLights::AmbientColored(&cone);
        CMatrix& m = own->GetLocal();
        m.right = up * (s * l.spread);
        m.forward = d * (s * l.spread);
        m.up = side * length;
        m.pos = l.position;
        own->UpdateElements();
        // Beams add light to the scene without writing depth, so they do not cut each other out,
        // and culling is off so that both sides of the cone show.
        QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
        QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
        QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
        QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_ONE));
        m_pCone->Render(false);
        const RGBAReal halo(l.halo.red * l.intensity, l.halo.green * l.intensity, l.halo.blue * l.intensity,
                            l.halo.alpha * l.intensity);
        CQvlLights::AmbientColored(&halo);
        CMatrix& h = m_pSpareFrame->GetLocal();
        // The halo leaves out the spread: with radius 1, spread 3 and lengthScale 1 these axes are
        // scaled by 2, against 6 in the cone pass.
        h.right = up * s;
        h.forward = d * s;
        h.up = side * length;
        h.pos = l.position;
        m_pSpareFrame->UpdateElements();
        m_pCone->SetFrame(m_pSpareFrame);
        m_pCone->Render(false);
        // Gives the atomic its own frame back, because the next light and the next Render expect
        // to find it there.
        m_pCone->SetFrame(own);
    }
    m_nLights = 0;
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(src));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(dst));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(zWrite));
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(cull));
}
