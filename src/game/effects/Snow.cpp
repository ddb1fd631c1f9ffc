/*
 * Decides whether ground counts as snow, picks random places near a ped by the surface under them,
 * and builds a flat frame for ground decals. What it knows of peds, triggers and walkable ground
 * comes through static function pointers, which must be set before the searches can find a place.
 * FindSnow and FindSurface share Candidate, which draws one place and applies the tether and path
 * tests before the ground there is probed.
 */
#include "game/effects/Snow.h"

#include "base/Matrix.h"
#include "base/General.h"
#include "base/Maths.h"
#include "base/Random.h"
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
    // The ignored entity is a static of the world that outlives this call, so the earlier value is
    // put back straight after the probe.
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

bool Snow::Candidate(const CPed* ped, float radius, bool checkPath, CVector& out) {
    CVector position;
    int surface = 0;
    if (ped == nullptr || ms_pPedGround == nullptr || !ms_pPedGround(ped, &position, &surface)) return false;
    // Distance first, then heading: the order the sequence is drawn in.
    const float r = radius * base::RandomReal();
    const float h = CMaths::TWO_PI * base::RandomReal();
    // The place is written before the tests run, so out may hold a rejected place when the result
    // is false.
    out = position + CGeneral::GetHeadingVector(h) * r;
    if (ms_reach.insideTether == nullptr || !ms_reach.insideTether(ped, out)) return false;
    return !checkPath || (ms_reach.clearWalk != nullptr && ms_reach.clearWalk(position, out));
}

bool Snow::FindSnow(const CPed* ped, float radius, CVector& out) {
    if (!CheckGlobals() || !Candidate(ped, radius, true, out)) return false;
    const CEntity* self = ms_reach.self != nullptr ? ms_reach.self(ped) : nullptr;
    return CheckSurfaceType(out, self) || CheckTriggers(out);
}

bool Snow::FindSurface(const CPed* ped, int surface, float radius, CVector& out, bool checkPath) {
    if (!Candidate(ped, radius, checkPath, out)) return false;
    CColPoint point;
    CEntity* hit = nullptr;
    CEntity* ignoreBefore = CWorld::pIgnoreEntity;
    CWorld::pIgnoreEntity = ms_reach.self != nullptr ? const_cast<CEntity*>(ms_reach.self(ped)) : nullptr;
    // The probe reaches 15 up and down, against 2 in CheckSurfaceType, so ground well above or
    // below the ped's height is still hit. The hit gives the surface alone; out keeps its height.
    const bool found = CWorld::ProcessLineOfSight(out + CVector(0.0f, 0.0f, 15.0f), out - CVector(0.0f, 0.0f, 15.0f),
                                                  point, hit, 31);
    CWorld::pIgnoreEntity = ignoreBefore;
    return found && point.m_surfaceB == surface;
}

void BuildMatrixForDecalEffectOnGround(CMatrix* out, Vector3 position, Vector3 direction, float height) {
    const CVector at(position.x, position.y, position.z);
    CColPoint point;
    CEntity* hit = nullptr;
    CVector origin = at;
    CVector up(0.0f, 0.0f, 1.0f);
    // On a miss the frame stays at the position itself, without height added, and stands upright.
    if (CWorld::ProcessLineOfSight(at + CVector(0.0f, 0.0f, 1.0f), at - CVector(0.0f, 0.0f, 99.0f), point, hit, 1)) {
        origin = point.m_point + CVector(0.0f, 0.0f, height);
        up = point.m_normal;
        up.Normalize();
    }
    CVector d(-direction.x, -direction.y, -direction.z);
    d.Normalize();
    // Two cross products drop the part of the direction along the normal. On level ground,
    // direction (0,1,0) gives d (0,-1,0), right (-1,0,0) and forward (0,1,0), the direction again.
    CVector right = CrossProduct(d, up);
    right.Normalize();
    CVector forward = CrossProduct(right, up);
    forward.Normalize();
    out->right = right;
    out->forward = forward;
    out->up = up;
    out->pos = origin;
}
