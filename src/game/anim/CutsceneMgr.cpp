#include "game/anim/CutsceneMgr.h"

#include "base/CallLog.h"

// interim: cutscenes do not run yet.
bool CCutsceneMgr::ms_cutsceneProcessing = false;

void CCutsceneMgr::RemoveEverythingBecauseCutsceneDoesntFitInMemory() {}
void CCutsceneMgr::Initialise() { calllog::Call("CCutsceneMgr::Initialise"); }
void CCutsceneMgr::Update() { calllog::Call("CCutsceneMgr::Update"); }
void CCutsceneMgr::Reset() { calllog::Call("CCutsceneMgr::Reset"); }
void CCutsceneMgr::DrawSubtitles() { calllog::Call("CCutsceneMgr::DrawSubtitles"); }
