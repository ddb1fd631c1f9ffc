/*
 * Draws the rides and carts that the normal pass did not draw. Rides sit in fixed slots from
 * RegisterRide until ForgetRide, while carts are listed anew for each frame. Update decides which
 * rides are near, the normal pass reports what it drew, and Render draws the remainder and wipes
 * the marks, so both have to come first. The tables hold plain pointers and own nothing, so an
 * entity has to go through ForgetRide before it is deleted.
 */
#include "game/weapons/Coaster.h"

#include "base/Trace.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/anim/AnimRenObj.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/weapons/RailLinks.h"
#include "game/world/Entity.h"

// Negative models are turned away first because an MI_ index can itself be below zero: with
// MI_COASTER at -1, model -1 would otherwise match slot 0.
int Coaster::RideSlotOf(int model) {
    if (model < 0) return -1;
    if (model == MI_COASTER) return 0;
    if (model == MI_SQUID) return 1;
    if (model == MI_FERRIS_WHEEL) return 2;
    return -1;
}

void Coaster::RegisterRide(CEntity* ride, int model) {
    const int slot = ride != nullptr ? RideSlotOf(model) : -1;
    // A second prop of the same model takes the slot over from the first, which is then no longer
    // drawn from here.
    if (slot >= 0) g_Rides[slot] = ride;
}

void Coaster::ForgetRide(const CEntity* ride) {
    for (int i = 0; i < kNumRides; ++i) {
        if (g_Rides[i] == ride) {
            g_Rides[i] = nullptr;
            g_RideRendered[i] = false;
            m_NearRide[i] = false;
        }
    }
    // A cart gone within the frame is not drawn.
    for (int i = 0; i < kMaxFunhouseCarts; ++i) {
        if (m_FunhouseCarts[i] == ride) {
            m_FunhouseCarts[i] = nullptr;
            m_FunhouseCartsNeedRendering[i] = false;
        }
    }
}

void Coaster::MarkRideRendered(const CEntity* ride) {
    for (int i = 0; i < kNumRides; ++i) {
        if (ride != nullptr && g_Rides[i] == ride) g_RideRendered[i] = true;
    }
}

void Coaster::Clear() {
    for (int i = 0; i < kNumRides; ++i) {
        g_Rides[i] = nullptr;
        g_RideRendered[i] = false;
        m_NearRide[i] = false;
    }
    for (int i = 0; i < kMaxFunhouseCarts; ++i) {
        m_FunhouseCarts[i] = nullptr;
        m_FunhouseCartsNeedRendering[i] = false;
    }
    m_NumFunhouseCarts = 0;
}

void Coaster::Update() {
    MARROWFEN_TRACE("Coaster::Update");
    const CVector camera = CameraService().Position();
    for (int i = 0; i < kNumRides; ++i) {
        // Squares are compared to spare a root: 100 units away gives 10000 and is near, 130 gives
        // 16900 and is not.
        m_NearRide[i] = g_Rides[i] != nullptr && (g_Rides[i]->GetPosition() - camera).MagnitudeSqr() < kNearRangeSquared;
    }
}

void Coaster::FunhouseCartNeedsRendering(CEntity* cart) {
    if (cart == nullptr) return;
    m_FunhouseCarts[m_NumFunhouseCarts] = cart;
    m_FunhouseCartsNeedRendering[m_NumFunhouseCarts] = true;
    // The count is also the index of the next write, so it must stay below eight: the eighth cart
    // fills index 7, the count reaches 8 and is pulled back to 7.
    if (++m_NumFunhouseCarts >= kMaxFunhouseCarts) m_NumFunhouseCarts = kMaxFunhouseCarts - 1;
}

void Coaster::FunhouseCartWasRendered(CEntity* cart) {
    // The list may be full, its last entry replaced: all eight are looked at.
    for (int i = 0; i < kMaxFunhouseCarts; ++i) {
        if (m_FunhouseCarts[i] == cart && cart != nullptr) {
            m_FunhouseCartsNeedRendering[i] = false;
            return;
        }
    }
}

// The untyped pointer has to lead to a CVector. The atomic's own m_bsphere stays as it was.
CAtomic* Coaster::SetSpherePosition(CAtomic* atomic, void* position) {
    const CVector& at = *static_cast<const CVector*>(position);
    CVector sphere = atomic->m_bsphere;
    sphere.x = at.x;
    sphere.y = at.y;
    sphere.z = at.z;
    atomic->m_worldBsphere = sphere;
    return atomic;
}

void Coaster::Render() {
    for (int i = 0; i < kNumRides; ++i) {
        CEntity* ride = g_Rides[i];
        if (ride != nullptr && m_NearRide[i] && !g_RideRendered[i]) {
            MARROWFEN_TRACE("Coaster::Render ride", i);
            ride->SetupLighting();
            // The coaster's cars are where its first bone is, not round the
            // model's origin.
            if (i == 0 && ride->m_pQvlObject != nullptr && ride->m_pQvlObject->m_type == NRTYPE_CLUMP &&
                ride->m_pAnimInstance != nullptr) {
                if (const CMatrix* bone = ride->m_pAnimInstance->GetJointMatrix(1)) {
                    CVector at = bone->GetPosition();
                    static_cast<CClump*>(ride->m_pQvlObject)->ForAllAtomics(SetSpherePosition, &at);
                }
            }
            ride->Render();
        }
        // Cleared for rides that were not drawn too, so a report from the normal pass counts for
        // one frame.
        g_RideRendered[i] = false;
    }
    if (CGameState::currArea == kHouseOfMirrorsArea) {
        // Every filled position: once the list is full its count stays at
        // seven while the eighth position takes the latest cart.
        for (int i = 0; i < kMaxFunhouseCarts; ++i) {
            CEntity* cart = m_FunhouseCarts[i];
            if (cart == nullptr || !m_FunhouseCartsNeedRendering[i]) continue;
            cart->SetupLighting();
            cart->Render();
        }
    }
    // No cart stays listed beyond its frame.
    for (int i = 0; i < kMaxFunhouseCarts; ++i) {
        m_FunhouseCarts[i] = nullptr;
        m_FunhouseCartsNeedRendering[i] = false;
    }
    m_NumFunhouseCarts = 0;
    RenderDudesOnRides();
}

void Coaster::RenderDudesOnRides() {
    const IRailLinks& links = RailLinks();
    CEntity* player = links.Player();
    const CEntity* prop = player != nullptr ? links.UsedProp(player) : nullptr;
    // Without the test for a negative MI_COASTER, a prop whose model index is -1 would pass for
    // the coaster.
    if (prop == nullptr || MI_COASTER < 0 || prop->m_nModelIndex != MI_COASTER) return;
    // Both flags are saved and put back after the draw, so the change lasts for this one Render
    // call.
    const bool hidden = player->m_flags.Get(EF_NOT_DRAWN);
    const bool visible = player->m_flags.Get(EF_VISIBLE);
    player->m_flags.Set(EF_NOT_DRAWN, false);
    player->m_flags.Set(EF_VISIBLE, true);
    player->Render();
    player->m_flags.Set(EF_NOT_DRAWN, hidden);
    player->m_flags.Set(EF_VISIBLE, visible);
}
