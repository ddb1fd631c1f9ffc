#pragma once
// The game as it stands saved into slot 1 of the save folder by the save
// manager, as the save screen saves it; the manager's state after.
#include "game/frontend/WiiLoadSave.h"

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
