/*
 * Adapts the player, ped, trigger, path and effect code to the plain functions that the decals,
 * precipitation, weather and snow call. The adapters are private and keep no state of their own.
 * One install function registers them, and from then on control comes in through those hooks.
 */
#include "game/flow/WorldEffectLinks.h"

#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/PrecipitationManager.h"
#include "game/effects/Snow.h"
#include "game/peds/Ped.h"
#include "game/visuals/DecalManager.h"
#include "game/visuals/Weather.h"
#include "game/world/World.h"

namespace {

bool PlayerForPrecipitation(PrecipitationPlayer* out) {
    CPed* player = FindPlayerPed();
    // Without a player, out is left untouched, so the caller may read it only after true.
    if (player == nullptr) return false;
    out->entity = player;
    out->position = player->GetPosition();
    out->inVehicle = player->IsInVehicle();
    return true;
}

bool WeatherPrecipitation(int kind, bool forcedSnow, float rain) {
    g_PrecipitationManager.Update(rain);
    // A negative kind leaves the precipitation type as it is; the rain amount above is passed on
    // in either case.
    if (kind >= 0) g_PrecipitationManager.SetPrecipitation(static_cast<PrecipitationType>(kind), forcedSnow);
    return g_PrecipitationManager.IsCovered();
}

bool PedGround(const CPed* ped, CVector* position, int* surface) {
    *position = ped->GetPosition();
    *surface = ped->m_nSurfaceTypeStandingOn;
    return true;
}

bool InSnowTrigger(const CVector& position) {
    // The snow areas are found by trigger name, and a name with no trigger is passed over.
    for (const char* name : {"SCHOOL_BASKETBALL_COURT", "RICH_AREA_CORNER_COURTYARD"}) {
        const Trigger* trigger = g_TriggerManager.GetTrigger(name);
        if (trigger != nullptr && trigger->IsPointWithin3D(position)) return true;
    }
    return false;
}

bool InsideTether(const CPed* ped, const CVector& point) { return ped->m_PedTether.IsInsideTether(point, 0.0f); }

bool ClearWalk(const CVector& from, const CVector& to) {
    bool obstacle = false;
    // The walk is clear only if the query succeeds and also leaves the obstacle flag unset.
    return NPathFinding::CWalkableMeshQueryService::IsClearLineFromPointToPoint(from, to, obstacle, 0, 0) && !obstacle;
}

const CEntity* SnowSelf(const CPed* ped) { return ped; }

// A decal's effect stands where the mark is, facing out of the surface;
// nothing keeps hold of it.
void DecalEffect(uint16_t id, const CVector& at, const CVector& direction) {
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(id, &proxy, false);
    // The proxy is handed to CreateEffect before it is placed and turned, so these calls must
    // follow the creation. It is a local and ends with this function.
    proxy.SetLocation(at, false);
    proxy.SetPointAt(Vector3(direction.x, direction.y, direction.z));
}

}  // namespace

void InstallWorldEffectLinks() {
    DecalManager::SetEffectHook(DecalEffect);
    PrecipitationManager::SetPlayerQuery(PlayerForPrecipitation);
    Weather::SetPrecipitationHook(WeatherPrecipitation);
    Snow::SetQueries(PedGround, InSnowTrigger);
    Snow::SetReach({InsideTether, ClearWalk, SnowSelf});
}
