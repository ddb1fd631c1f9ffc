#pragma once
// What the errand "TonicRun" tests read of the game: the objective still to
// do and the tonic it lays in the park.
#include <string>

#include "game/missions/MissionObjectiveMgr.h"
#include "game/missions/ObjectiveSystem.h"
#include "game/progress/Pickups.h"
#include "game/streaming/ModelInfo.h"

namespace tonic_run {

// Where the errand lays its tonic (the plan's "TonicRunBottle").
inline const CVector kBottleSpot(46.5f, -337.5f, 0.2f);

// The objective still to do, by its text key ("" for none).
inline std::string Objective() {
    int index = -1;
    g_MissionObjectiveMgr.IteratorReset();
    const CMissionObjective* objective = g_MissionObjectiveMgr.IteratorNextUncompleted(&index);
    return objective != nullptr ? objective->GetTextKey() : "";
}

// The tonic the errand laid, or null.
inline CPickup* Bottle() {
    int tonic = -1;
    if (CModelInfo::GetModelInfo("town_errand_tonic", &tonic) == nullptr) return nullptr;
    for (CPickup& pickup : CPickups::aPickUps)
        if (pickup.Has(CPickup::kInUse) && pickup.m_bPresent != 0 && pickup.m_nModel == tonic &&
            (pickup.m_vecPos - kBottleSpot).Magnitude2D() < 1.0f)
            return &pickup;
    return nullptr;
}

}  // namespace tonic_run
