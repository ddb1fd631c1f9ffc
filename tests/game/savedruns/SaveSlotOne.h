#pragma once
// The game as it stands saved into slot 1 of the save folder by the save
// manager, as the save screen saves it; the manager's state after.
#include "game/flow/EngineHooks.h"
#include "game/flow/Game.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/WiiLoadSave.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "support/ScriptMadePlayer.h"
#include "support/SkeletonHost.h"

// The real level brought up in process as the game's start brings it (the
// main script places and dresses the player), from a clean script state.
inline bool StartTheLevel() {
    PrepareSkeletonHost();
    InstallEngineHooks();
    script_player::RemoveMade();
    ScriptManager::ForgetDirectory();
    LuaScript::ResetScriptFileForTests();
    FrontEnd::m_bWantsToLoad = false;
    return CGame::Initialise("Config/world.dat");
}


inline int SaveSlotOne() {
    CWiiLoadSave::Init();
    CWiiLoadSave& m = *CWiiLoadSave::Instance();
    m.SetState(CWiiLoadSave::Refresh);
    CWiiLoadSave::Update();
    m.EnterSavingScreen();
    g_bIsSaveSystemWriting = true;
    m.DoFileAction(0);
    for (int i = 0; i < 3; ++i) CWiiLoadSave::Update();
    g_bIsSaveSystemWriting = false;
    const int state = m.m_eState;
    CWiiLoadSave::Init();
    return state;
}
