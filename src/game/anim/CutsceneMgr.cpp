#include "game/anim/CutsceneMgr.h"

#include "base/Trace.h"

// interim(game/anim): cutscenes do not run yet.
bool CCutsceneMgr::ms_cutsceneProcessing = false;

void CCutsceneMgr::RemoveEverythingBecauseCutsceneDoesntFitInMemory() {}
void CCutsceneMgr::Initialise() { MARROWFEN_TRACE("CCutsceneMgr::Initialise"); }
void CCutsceneMgr::Update() { MARROWFEN_TRACE("CCutsceneMgr::Update"); }
void CCutsceneMgr::Reset() {}
void CCutsceneMgr::DrawSubtitles() {}

void CCutsceneMgr::DeleteCutsceneData() {
    MARROWFEN_TRACE("CCutsceneMgr::DeleteCutsceneData");
    ms_loaded = false;
}

int CCutsceneMgr::GetNumberOfPropAnimsToUpdate() {
    return ms_nInterimPropAnims < 0 ? 0 : ms_nInterimPropAnims > kInterimMaxPropAnims ? kInterimMaxPropAnims
                                                                                       : ms_nInterimPropAnims;
}

CPropAnim* CCutsceneMgr::GetNthPropAnimToUpdate(int n) {
    return n >= 0 && n < GetNumberOfPropAnimsToUpdate() ? ms_pInterimPropAnims[n] : nullptr;
}
