#include "game/flow/WorldEffectLinks.h"

#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/effects/PrecipitationManager.h"
#include "game/effects/Snow.h"
#include "game/peds/Ped.h"
#include "game/visuals/Weather.h"
#include "game/world/World.h"

namespace {

bool PlayerForPrecipitation(PrecipitationPlayer* out) {
    CPed* player = FindPlayerPed();
    if (player == nullptr) return false;
    out->entity = player;
    out->position = player->GetPosition();
    out->inVehicle = player->IsInVehicle();
    return true;
}

void WeatherPrecipitation(int kind, bool forcedSnow, float rain) {
    g_PrecipitationManager.Update(rain);
    g_PrecipitationManager.SetPrecipitation(static_cast<PrecipitationType>(kind), forcedSnow);
}

bool PedGround(const CPed* ped, CVector* position, int* surface) {
    *position = ped->GetPosition();
    *surface = ped->m_nSurfaceTypeStandingOn;
    return true;
}

bool InSnowTrigger(const CVector& position) {
    for (const char* name : {"SCHOOL_BASKETBALL_COURT", "RICH_AREA_CORNER_COURTYARD"}) {
        const Trigger* trigger = g_TriggerManager.GetTrigger(name);
        if (trigger != nullptr && trigger->IsPointWithin3D(position)) return true;
    }
    return false;
}

}  // namespace

void InstallWorldEffectLinks() {
    PrecipitationManager::SetPlayerQuery(PlayerForPrecipitation);
    Weather::SetPrecipitationHook(WeatherPrecipitation);
    Snow::SetQueries(PedGround, InSnowTrigger);
}
