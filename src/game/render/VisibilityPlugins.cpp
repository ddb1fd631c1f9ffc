/*
 * Queues translucent and draw-first objects in fixed-size lists for drawing later, and uses camera
 * distance to decide which ped and vehicle parts are drawn. SetQvlCamera must come first because
 * the distance tests measure from the position it stores, and SetupVehicleVariables must precede
 * the part callbacks of each vehicle. An alpha part is queued while gRenderAlphaAtomics is 0 and
 * drawn once RenderAtomicList sets it to 1. RenderFadingEntities passes each stored key to
 * RenderFadingEntity as the distance, which becomes an alpha.
 */
#include "game/render/VisibilityPlugins.h"

#include <algorithm>
#include <cstdint>

#include "base/Trace.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/device/Shader.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Geometry.h"
#include "engine/render/scenegraph/Material.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/camera/CameraManager.h"
#include "game/render/Renderer.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Entity.h"
#include "game/core/ModelIndices.h"

CVisibilityPlugins::AlphaList CVisibilityPlugins::m_alphaList;
CVisibilityPlugins::AlphaList CVisibilityPlugins::m_alphaEntityList;
CVisibilityPlugins::AlphaList CVisibilityPlugins::m_alphaUnderwaterEntityList;
CVisibilityPlugins::AlphaList CVisibilityPlugins::m_DrawFirstList;

namespace {

// The alpha byte of every material of an atomic's geometry.
void SetMaterialAlphas(CAtomic* atomic, int alpha, CMaterial* (*fn)(CMaterial*, void*)) {
    CGeometry* geometry = atomic != nullptr ? atomic->GetGeometry() : nullptr;
    if (geometry == nullptr) return;
    // The alpha is carried by value inside the pointer, widened first to pointer size; the
    // callbacks cast it back and must not dereference it.
    intptr_t value = alpha;
    geometry->ForAllMaterials(fn, reinterpret_cast<void*>(value));
}

CVector FrameWorldPosition(CFrame* frame) { return frame != nullptr ? frame->GetLTM().pos : CVector(); }

// The root frame of the atomic's clump, else its own.
CFrame* RootFrameOf(CAtomic* atomic) {
    CClump* clump = atomic->GetClump();
    if (clump != nullptr && clump->GetFrame() != nullptr) return clump->GetFrame();
    return atomic->GetFrame();
}

int ClumpAlpha(CAtomic* atomic) {
    CClump* clump = atomic->GetClump();
    return clump != nullptr ? static_cast<int>(clump->m_alpha) : 255;
}

// The material alpha of a vehicle part: 255 for an opaque vehicle, else the
// clump's alpha held to a byte.
void SetVehiclePartAlpha(CAtomic* atomic) {
    const int alpha = ClumpAlpha(atomic);
    if (alpha == 255) {
        // Opaque is written too, since an earlier translucent draw may have left a lower alpha in
        // these materials.
        SetMaterialAlphas(atomic, 255, CVisibilityPlugins::SetAlphaCB);
    } else {
        SetMaterialAlphas(atomic, alpha, CVisibilityPlugins::SetAlphaCBClamped);
    }
}

// IsSimple has to be tested before the cast, as only simple models carry m_flags; an unknown model
// index counts as writing depth.
bool IsDontWriteZSimple(CEntity* entity) {
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(entity->m_nModelIndex);
    return mi != nullptr && mi->IsSimple() &&
           (static_cast<const CSimpleModelInfo*>(mi)->m_flags & CSimpleModelInfo::FLAG_DONT_WRITE_ZBUFFER) != 0;
}

// One entity of a draw list, with depth writes off around it for simple
// models that never write depth.
template <typename Draw>
void DrawListEntity(CEntity* entity, Draw&& draw) {
    if (entity->m_pQvlObject == nullptr) return;
    const bool noZ = IsDontWriteZSimple(entity);
    int savedZ = 0;
    if (noZ) {
        // The current value is saved instead of assuming depth writes were on, so a caller that
        // had turned them off keeps its setting.
        savedZ = QvlRenderStateValue(QVLRS_ZWRITE);
        QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
    }
    draw(entity);
    if (noZ) QvlRenderStateSetValue(QVLRS_ZWRITE, savedZ);
}

}  // namespace

void CVisibilityPlugins::Initialise() {
    MARROWFEN_TRACE("CVisibilityPlugins::Initialise");
    m_alphaList.Init(kAlphaListSize);
    m_alphaEntityList.Init(kAlphaEntityListSize);
    m_alphaUnderwaterEntityList.Init(kAlphaUnderwaterListSize);
    m_DrawFirstList.Init(kDrawFirstListSize);
}

void CVisibilityPlugins::Shutdown() {
    m_alphaList.Shutdown();
    m_alphaEntityList.Shutdown();
    m_alphaUnderwaterEntityList.Shutdown();
    m_DrawFirstList.Shutdown();
}

void CVisibilityPlugins::InitAlphaEntityList() {
    m_alphaEntityList.Clear();
    m_alphaUnderwaterEntityList.Clear();
    m_DrawFirstList.Clear();
}

void CVisibilityPlugins::SetQvlCamera(CCamera* camera) {
    ms_pCamera = camera;
    CFrame* frame = camera != nullptr ? camera->GetFrame() : nullptr;
    ms_pCameraPosn = frame != nullptr ? frame->GetLocal().pos : CVector();
    ms_vehicleLod0Dist = kVehicleLod0Dist;
    SetPedDefaultLodDist();
}

// Squared so that callers can compare squared distances without a root: a multiplier of 1.5 gives
// 90 units, stored as 8100.
void CVisibilityPlugins::SetPedDefaultLodDist() {
    const float d = 60.0f * g_CameraManager.m_fLODDistMultiplier;
    ms_pedLodDist = d * d;
}

// The distance is both sort key and, later, the fade distance that FadingAlpha compares with
// level-of-detail distances, so it must be a plain distance, not a squared one as in the atomic
// list.
bool CVisibilityPlugins::InsertEntityIntoSortedList(CEntity* entity, float distance) {
    const AlphaObjectInfo info{entity, distance};
    if (entity->GetFlag(EF_UNDERWATER) && m_alphaUnderwaterEntityList.InsertSorted(info) != nullptr) return true;
    return m_alphaEntityList.InsertSorted(info) != nullptr;
}

bool CVisibilityPlugins::InsertEntityIntoDrawFirstList(CEntity* entity, float distance) {
    return m_DrawFirstList.InsertSorted(AlphaObjectInfo{entity, distance}) != nullptr;
}

bool CVisibilityPlugins::InsertAtomicIntoSortedList(CAtomic* atomic, float key) {
    return m_alphaList.InsertSorted(AlphaObjectInfo{atomic, key}) != nullptr;
}

// The part callbacks only read this distance, so skipping the call would judge a vehicle by the
// previous one's. Clearing the flag puts alpha parts back into queueing mode.
void CVisibilityPlugins::SetupVehicleVariables(CClump* clump) {
    gVehicleDistanceFromCamera = (FrameWorldPosition(clump->GetFrame()) - ms_pCameraPosn).MagnitudeSqr();
    gRenderAlphaAtomics = 0.0f;
}

CAtomic* CVisibilityPlugins::RenderPedCB(CAtomic* atomic) {
    // Measured from the clump's root, so all the parts of one ped pass or fail together instead of
    // dropping out singly near the limit.
    if ((FrameWorldPosition(RootFrameOf(atomic)) - ms_pCameraPosn).MagnitudeSqr() >= ms_pedLodDist) return nullptr;
    SetMaterialAlphas(atomic, ClumpAlpha(atomic), SetAlphaCB);
    return atomic;
}

CAtomic* CVisibilityPlugins::RenderVehicleHiDetailCB(CAtomic* atomic) {
    // Both sides are squared; a vehicle exactly 75 units away already fails the test.
    if (gVehicleDistanceFromCamera >= ms_vehicleLod0Dist) return nullptr;
    SetVehiclePartAlpha(atomic);
    return atomic;
}

CAtomic* CVisibilityPlugins::RenderVehicleHiDetailAlphaCB(CAtomic* atomic) {
    if (gVehicleDistanceFromCamera >= ms_vehicleLod0Dist) return nullptr;
    // Nonzero means the sorted list is being drawn: the atomic is let through, where queueing it
    // again would keep it from ever appearing.
    if (gRenderAlphaAtomics != 0.0f) return atomic;
    // The part's own frame is used, not the vehicle's root, so the parts of one vehicle sort among
    // themselves.
    const float key = (FrameWorldPosition(atomic->GetFrame()) - ms_pCameraPosn).MagnitudeSqr() - 0.0001f;
    // A full list cannot hold it for later: it is drawn now.
    return InsertAtomicIntoSortedList(atomic, key) ? nullptr : atomic;
}

CAtomic* CVisibilityPlugins::RenderWheelAtomicCB(CAtomic* atomic) {
    if (gVehicleDistanceFromCamera >= ms_vehicleLod0Dist) return nullptr;
    // The atomic's user word holds a model index here; a wheel whose index has no model info is
    // skipped.
    if (CModelInfo::GetModelInfo(static_cast<int>(atomic->m_nUser)) == nullptr) return nullptr;
    SetVehiclePartAlpha(atomic);
    return atomic;
}

CMaterial* CVisibilityPlugins::SetAlphaCB(CMaterial* material, void* alpha) {
    material->m_colour.alpha = static_cast<uint8_t>(reinterpret_cast<intptr_t>(alpha));
    return nullptr;
}

CMaterial* CVisibilityPlugins::SetCompAlphaCB(CMaterial* material, void* alpha) {
    material->m_colour.alpha = static_cast<uint8_t>(reinterpret_cast<intptr_t>(alpha));
    return nullptr;
}

// Out-of-range values stop at the ends, where the plain cast in SetAlphaCB keeps the low byte: 300
// becomes 255 here but 44 there.
CMaterial* CVisibilityPlugins::SetAlphaCBClamped(CMaterial* material, void* alpha) {
    const intptr_t value = std::clamp<intptr_t>(reinterpret_cast<intptr_t>(alpha), 0, 255);
    material->m_colour.alpha = static_cast<uint8_t>(value);
    return nullptr;
}

// Items are untyped pointers cast straight to CAtomic, so only a list filled by
// InsertAtomicIntoSortedList may be passed.
void CVisibilityPlugins::RenderAtomicList(AlphaList& list) {
    gRenderAlphaAtomics = 1.0f;
    list.ForEach([](AlphaObjectInfo& info) { static_cast<CAtomic*>(info.item)->Render(true); });
    gRenderAlphaAtomics = 0.0f;
}

void CVisibilityPlugins::RenderDrawFirstList() {
    MARROWFEN_TRACE("CVisibilityPlugins::RenderDrawFirstList");
    m_DrawFirstList.ForEach([](AlphaObjectInfo& info) {
        DrawListEntity(static_cast<CEntity*>(info.item), [](CEntity* e) { CRenderer::RenderOneNonRoad(e); });
    });
}

void CVisibilityPlugins::RenderFadingEntities(AlphaList& list) {
    list.ForEach([](AlphaObjectInfo& info) {
        // Copied out for the inner lambda, because DrawListEntity hands over only the entity.
        const float key = info.key;
        DrawListEntity(static_cast<CEntity*>(info.item), [key](CEntity* e) {
            if (e->GetFlag(EF_FADING)) {
                RenderFadingEntity(e, key);
            } else {
                CRenderer::RenderOneNonRoad(e);
            }
        });
    });
}

int CVisibilityPlugins::FadingAlpha(CEntity* entity, float distance) {
    if (entity->GetType() == ENTITY_TYPE_PROPANIM) {
        if (entity->m_nModelIndex == MI_COASTER) return 255;
        const auto* prop = static_cast<const CPropAnim*>(entity);
        // Any alpha other than 255 set on the prop overrides distance fading; 255 means the
        // distance decides.
        if (prop->m_nAlpha != 255) return prop->m_nAlpha;
        return PropFadingAlpha(prop->GetStartFadingDistance(), prop->GetFinishFadingDistance(), distance);
    }
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(entity->m_nModelIndex);
    if (mi == nullptr || !mi->IsSimple()) return 255;
    const auto* simple = static_cast<const CSimpleModelInfo*>(mi);
    const float lod = simple->GetLargestLodDistance();
    // Full strength up to the level-of-detail distance, then a linear fall over 20 units. With lod
    // 100 and model alpha 255, distance 110 gives f = 0.5 and alpha 127; from 120 on the result is
    // 0.
    float f = (lod - (distance - 20.0f)) / 20.0f;
    f = std::min(f, 1.0f);
    if (f <= 0.0f) return 0;
    return static_cast<int>(f * simple->m_alpha);
}

int CVisibilityPlugins::PropFadingAlpha(float start, float finish, float distance) {
    // With no finish span the factor is unbounded: whole before the start,
    // gone from it on.
    if (!(finish > 0.0f)) return distance < start ? 255 : 0;
    // Here the fade ends at the start distance instead of beginning there: with start 100 and
    // finish 20, distance 80 gives 255, 90 gives 127 and 100 gives 0.
    float f = (start - distance) / finish;
    f = std::min(f, 1.0f);
    // Written as a negated comparison so that a NaN factor also yields 0.
    if (!(f > 0.0f)) return 0;
    return static_cast<int>(255.0f * f);
}

void CVisibilityPlugins::RenderFadingEntity(CEntity* entity, float distance) {
    if (entity->GetFlag(EF_NO_FADE_DRAW)) return;
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(entity->m_nModelIndex);
    const uint32_t flags = mi != nullptr && mi->IsSimple() ? static_cast<const CSimpleModelInfo*>(mi)->m_flags : 0;
    const bool additive = (flags & CSimpleModelInfo::FLAG_DRAW_ADDITIVE) != 0;
    const bool dualPass = (flags & CSimpleModelInfo::FLAG_DUAL_ALPHA_PASS) != 0 &&
                          (flags & CSimpleModelInfo::FLAG_DONT_WRITE_ZBUFFER) == 0;
    const int alpha = FadingAlpha(entity, distance);
    // Nearly invisible entities are dropped before any state is touched, so this return has
    // nothing to undo. A factor of 0.125 on 255 gives 31 and is skipped.
    if (alpha <= 32) return;
    if (dualPass && !Shader::m_bRenderOnlyOpaque) Shader::m_bDualAlphaPass = true;

    static constexpr QvlRenderState kSaved[7] = {QVLRS_ZWRITE,    QVLRS_ZTEST,     QVLRS_ALPHAUPDATE, QVLRS_SRCBLEND,
                                                 QVLRS_DESTBLEND, QVLRS_RESERVED7, QVLRS_FOGENABLE};
    int saved[7] = {};
    if (additive) {
        // All seven are read before the first is changed, so the loop at the end can restore the
        // caller's values.
        for (int i = 0; i < 7; ++i) saved[i] = QvlRenderStateValue(kSaved[i]);
        QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
        QvlRenderStateSetValue(QVLRS_ZTEST, 1);
        QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 1);
        QvlRenderStateSetValue(QVLRS_SRCBLEND, QVLBLEND_SRCALPHA);
        // A destination factor of one keeps what is already on screen and adds the source scaled
        // by its alpha.
        QvlRenderStateSetValue(QVLRS_DESTBLEND, QVLBLEND_ONE);
        QvlRenderStateSetValue(QVLRS_RESERVED7, 2);
        QvlRenderStateSetValue(QVLRS_FOGENABLE, 0);
        QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
    }
    // Set for additive and ordinary entities alike; these three are not among the saved states and
    // stay in force after the return.
    QvlRenderStateSetValue(QVLRS_ALPHATEST, 1);
    QvlRenderStateSetValue(QVLRS_ALPHACOMPARE0, 4);
    QvlRenderStateSetValue(QVLRS_ALPHAREF0, 10);

    entity->SetupLighting();
    entity->SetFlag(EF_ALPHA_PASS, true);
    NrBase* object = entity->m_pQvlObject;
    if (object != nullptr && object->m_type == NRTYPE_ATOMIC) {
        auto* atomic = static_cast<CAtomic*>(object);
        // A frameless atomic is placed at the entity for this one draw.
        const bool placed = atomic->GetFrame() == nullptr;
        if (placed) {
            CFrame& frame = CEntity::SharedDrawFrame();
            entity->GetTransform(&frame.m_local);
            frame.UpdateElements();
            atomic->m_pFrame = &frame;
        }
        SetMaterialAlphas(atomic, alpha, SetCompAlphaCB);
        atomic->Render(true);
        // The alpha was written into the geometry's materials and would outlast this draw, so they
        // are set back to opaque.
        SetMaterialAlphas(atomic, 255, SetCompAlphaCB);
        // The frame is shared: left attached, it would make the next draw skip placement and use
        // whatever transform was written there last.
        if (placed) atomic->m_pFrame = nullptr;
    } else if (entity->GetType() == ENTITY_TYPE_PROPANIM) {
        auto* prop = static_cast<CPropAnim*>(entity);
        const int16_t old = prop->m_nAlpha;
        prop->m_nAlpha = static_cast<int16_t>(alpha);
        entity->Render();
        // Without this the faded value would look like an override to FadingAlpha, and the prop
        // would stop following its distance.
        prop->m_nAlpha = old;
    } else {
        // No alpha is handed over on this path; it served only for the cutoff above.
        entity->Render();
    }
    // Undoes SetupLighting, so this entity's lights do not carry over to the next draw.
    CQvlLights::RemoveAllCustomLights();
    if (additive) {
        for (int i = 0; i < 7; ++i) QvlRenderStateSetValue(kSaved[i], saved[i]);
    }
    Shader::m_bDualAlphaPass = false;
    entity->SetFlag(EF_ALPHA_PASS, false);
}
