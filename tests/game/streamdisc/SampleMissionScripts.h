#pragma once
// The script runtime the sample missions run on, started clean over the
// mounted disc and given back with the mission manager's table.
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionScripts.h"
#include "game/script/LuaScript.h"
#include "game/script/MissionScriptsImpl.h"
#include "game/script/ScriptManager.h"
#include "support/ScriptMadePlayer.h"

namespace sample_disc {

inline void StartMissionScripts() {
    script_player::Note();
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
    script_player::RemoveMade();
    LuaScript::ResetScriptFileForTests();
    ScriptManager::ForgetDirectory();
}

}  // namespace sample_disc
