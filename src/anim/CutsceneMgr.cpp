#include "anim/CutsceneMgr.h"

// interim: cutscenes do not run yet.
bool CCutsceneMgr::ms_cutsceneProcessing = false;
void CCutsceneMgr::RemoveEverythingBecauseCutsceneDoesntFitInMemory() {}
