#pragma once
// The script runtime the sample missions run on, started clean over the
// mounted disc and given back with the mission manager's table. The game's
// script events are installed meanwhile, as the game installs them: what a
// script loads is its own, and a script that ends (the main script's area
// registrations do at once) unloads only its own world data.
#include "game/areas/AreaRegistry.h"
#include "game/core/Pools.h"
#include "game/hud/ConversationSystem.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionScripts.h"
#include "game/script/LuaScript.h"
#include "game/script/MissionScriptsImpl.h"
#include "game/script/ScriptEventsImpl.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/ObjectCommands.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/script/ScriptEntities.h"
#include "game/peds/Ped.h"
#include "game/physics/Object.h"
#include "game/progress/Shop.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"
#include "support/ScriptMadePlayer.h"
#include "support/TestVehicle.h"
#include "support/TownGarage.h"

namespace sample_disc {

// The area scripts the disc's scripts registered (the main script launches
// the town's registrations) go with the test that ran them.
inline void ForgetAreaScripts() {
    for (int area = 0; area < VisibleAreaEnum::kNumAreas; ++area) NArea::CAreaRegistry::SetScriptForArea(area, "");
}

// The vehicles the disc's scripts made go with them, the one they handed
// to the traffic too (the scenes that run the scripts make none of their
// own): none may outlive the level whose models they draw with.
inline void DeleteScriptVehicles() {
    for (int i = 0; CPools::ms_pVehiclePool != nullptr && i < CPools::ms_pVehiclePool->GetSize(); ++i) {
        if (CVehicle* vehicle = CPools::ms_pVehiclePool->GetSlot(i)) {
            CWorld::Remove(vehicle);
            CWorld::RemoveReferencesToDeletedObject(vehicle);
            delete vehicle;
        }
    }
}

// The objects the disc's scripts made go with them too; the game's own
// script purge deletes them through hooks these scenes do not install.
inline void DeleteScriptObjects() {
    for (int i = 0; CPools::ms_pObjectPool != nullptr && i < CPools::ms_pObjectPool->GetSize(); ++i) {
        CObject* object = CPools::ms_pObjectPool->GetSlot(i);
        if (object != nullptr && object->m_nObjectKind == OBJECT_KIND_MISSION)
            DeleteObject(CPools::GetObjectIndex(object));
    }
}

// So do the peds they made: one left standing would step on in a later
// scene with the trees and figures this one frees.
inline void DeleteScriptPeds() {
    for (int i = 0; CPools::ms_pPedPool != nullptr && i < CPools::ms_pPedPool->GetSize(); ++i) {
        CPed* ped = CPools::ms_pPedPool->GetSlot(i);
        if (ped != nullptr && !ped->IsPlayer() && ped->CreatedByScript()) DeletePed(GetPedID(ped), kScriptPed);
    }
}

inline void StartMissionScripts() {
    // The vehicles the scripts make drive and are painted from the disc's
    // handling and colours, the same whatever scenes ran before.
    testvehicle::LoadSampleHandling();
    CVehicleModelInfo::LoadVehicleColours();
    script_player::Note();
    SetScriptEvents(&TheScriptEvents());
    ScriptManager::ForgetDirectory();
    LuaScript::ResetScriptFileForTests();
    ScriptManager::Init();
    SetMissionScripts(&TheMissionScripts());
    g_MissionMgr.Term();
}

// A conversation or a shop visit the scripts began ends with them, as the
// mission clean-up ends a scripted conversation: one left running would
// refuse the next scene's, and an open shop keeps its clerk and the input.
// Before the purge, while the shop's script callback is still alive.
inline void EndScriptScenes() {
    g_ConversationSystem.End();
    g_ConversationSystem.ResetPeds();
    cShop::getInstance().EndShop();
}

inline void EndMissionScripts() {
    EndScriptScenes();
    g_MissionMgr.Reset();
    g_MissionMgr.Term();
    SetMissionScripts(nullptr);
    ScriptManager::Purge();
    DeleteScriptPeds();
    DeleteScriptVehicles();
    DeleteScriptObjects();
    TakeDownTownGarage();
    script_player::RemoveMade();
    LuaScript::ResetScriptFileForTests();
    ScriptManager::ForgetDirectory();
    SetScriptEvents(nullptr);
    ForgetAreaScripts();
}

}  // namespace sample_disc
