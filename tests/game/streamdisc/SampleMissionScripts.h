#pragma once
// The script runtime the sample missions run on, started clean over the
// mounted disc and given back with the mission manager's table.
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"
#include "game/missions/MissionScripts.h"
#include "game/script/LuaScript.h"
#include "game/script/MissionScriptsImpl.h"
#include "game/script/ScriptManager.h"

namespace sample_disc {

// Whether the player was there before the main script's first frame could
// make one.
inline bool& PlayerWasThere() {
    static bool there = false;
    return there;
}

// The player the disc's main script made in this run, which goes with it.
inline void RemoveMainScriptPlayer() {
    CPed* player = CWorld::Player.m_pPed;
    if (player == nullptr || PlayerWasThere()) return;
    CWorld::Remove(player);
    delete player;
    CWorld::Player.m_pPed = nullptr;
}

inline void StartMissionScripts() {
    PlayerWasThere() = CWorld::Player.m_pPed != nullptr;
    ScriptManager::ForgetDirectory();
    LuaScript::ResetScriptFileForTests();
    ScriptManager::Init();
    SetMissionScripts(&TheMissionScripts());
    g_MissionMgr.Term();
}

inline void EndMissionScripts() {
    g_MissionMgr.Reset();
    g_MissionMgr.Term();
    SetMissionScripts(nullptr);
    ScriptManager::Purge();
    RemoveMainScriptPlayer();
    LuaScript::ResetScriptFileForTests();
    ScriptManager::ForgetDirectory();
}

}  // namespace sample_disc
