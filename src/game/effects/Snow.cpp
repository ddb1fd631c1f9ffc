#include "game/effects/Snow.h"

#include <atomic>

#include "base/Matrix.h"
#include "base/SayOnce.h"
#include "formats/SurfaceTables.h"
#include "game/collision/ColModel.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/world/World.h"

bool Snow::CheckGlobals() {
    return CGameState::IsOutSide(CGameState::currArea) && GameTime().CurrentSeason() == kSeasonWinter;
}

bool Snow::CheckSurfaceType(int surface) {
    switch (surface) {
    case formats::kSurface_DIRT:
    case formats::kSurface_GRASS:
    case formats::kSurface_GRAVEL:
    case formats::kSurface_MUD:
    case formats::kSurface_SAND:
    case formats::kSurface_SNOW: return true;
    default: return false;
    }
}

bool Snow::CheckSurfaceType(const CVector& position, const CEntity* ignore) {
    CColPoint point;
    CEntity* hit = nullptr;
    CEntity* ignoreBefore = CWorld::pIgnoreEntity;
    CWorld::pIgnoreEntity = const_cast<CEntity*>(ignore);
    const bool found = CWorld::ProcessLineOfSight(position + CVector(0.0f, 0.0f, 2.0f),
                                                  position - CVector(0.0f, 0.0f, 2.0f), point, hit, 31);
    CWorld::pIgnoreEntity = ignoreBefore;
    return found && CheckSurfaceType(point.m_surfaceB);
}

bool Snow::CheckTriggers(const CVector& position) {
    return ms_pInSnowTrigger != nullptr && ms_pInSnowTrigger(position);
}

bool Snow::IsOnSnow(const CPed* ped) {
    if (ped == nullptr || ms_pPedGround == nullptr || !CheckGlobals()) return false;
    CVector position;
    int surface = 0;
    if (!ms_pPedGround(ped, &position, &surface)) return false;
    return CheckSurfaceType(surface) || CheckTriggers(position);
}

bool Snow::FindSnow(const CPed*, float, CVector&) {
    static std::atomic<bool> said{false};
    // interim(game/ai): a ped's tether and the walkable mesh's clear-line
    // test are not offered here yet; no snow is found near a ped.
    SayOnce(said, "Snow::FindSnow: the tether and path tests are not reachable yet; nothing is found");
    return false;
}

bool Snow::FindSurface(const CPed*, int, float, CVector&, bool) {
    static std::atomic<bool> said{false};
    // interim(game/ai): as FindSnow.
    SayOnce(said, "Snow::FindSurface: the tether and path tests are not reachable yet; nothing is found");
    return false;
}

void BuildMatrixForDecalEffectOnGround(CMatrix* out, Vector3 position, Vector3 direction, float height) {
    const CVector at(position.x, position.y, position.z);
    CColPoint point;
    CEntity* hit = nullptr;
    CVector origin = at;
    CVector up(0.0f, 0.0f, 1.0f);
    if (CWorld::ProcessLineOfSight(at + CVector(0.0f, 0.0f, 1.0f), at - CVector(0.0f, 0.0f, 99.0f), point, hit, 1)) {
        origin = point.m_point + CVector(0.0f, 0.0f, height);
        up = point.m_normal;
        up.Normalize();
    }
    CVector d(-direction.x, -direction.y, -direction.z);
    d.Normalize();
    CVector right = CrossProduct(d, up);
    right.Normalize();
    CVector forward = CrossProduct(right, up);
    forward.Normalize();
    out->right = right;
    out->forward = forward;
    out->up = up;
    out->pos = origin;
}
