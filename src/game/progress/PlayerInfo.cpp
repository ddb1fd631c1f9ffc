#include "game/progress/PlayerInfo.h"

#include "base/Trace.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

void CPlayerInfo::Clear() {
    MARROWFEN_TRACE("CPlayerInfo::Clear");
}

void CPlayerInfo::MakePlayerSafe(bool safe) {
    MARROWFEN_TRACE("CPlayerInfo::MakePlayerSafe", safe);
    m_bInterimSafe = safe;
}

void CPlayerInfo::Process() { MARROWFEN_TRACE("CPlayerInfo::Process"); }

CVehicle* FindPlayerVehicle(CPed* ped) {
    if (ped == nullptr) ped = FindPlayerPed();
    return ped != nullptr ? ped->m_pMyVehicle : nullptr;
}
