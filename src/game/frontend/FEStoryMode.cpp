/*
 * Entering the story screen ends the front end at once: OnEnter lifts the pause and raises the
 * exit and story flags. If the game was launched before and a save slot is in use, it first asks
 * for a restart and leaves the current screen.
 */
#include "game/frontend/FEStoryMode.h"

#include "game/frontend/FELoad.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/WiiLoadSave.h"
#include "game/progress/Clock.h"

namespace {

bool AnyGameSaved() {
    CWiiLoadSave* m = CWiiLoadSave::Instance();
    if (m == nullptr) return false;
    m->FillFileTable();
    const bool saved = m->GetNumUsedSlots() > 0;
    // The next screen looks at the folder afresh.
    m->SetState(CWiiLoadSave::Refresh);
    return saved;
}

}  // namespace

void FEStoryMode::OnEnter() {
    // On the first entry the launched flag is still false, so the save folder is not scanned.
    if (FrontEnd::ms_bGameLaunched && AnyGameSaved()) {
        FrontEnd::m_bRestartRequested = true;
        FrontEnd::m_bIsInSubMenu = false;
        FrontEnd::ExitCurrentScreen();
        if (FELoad::ms_pfnLoadChosen != nullptr) FELoad::ms_pfnLoadChosen();
        CWiiLoadSave::MemCardOnStoryModeRestart();
        FrontEnd::m_bWantsToLoad = CWiiLoadSave::ms_bSavedGameRead;
    }
    FrontEnd::ms_bGameLaunched = true;
    Clock::ForcePauseThroughFrontEnd(false);
    FrontEnd::ms_bExitFrontEnd = true;
    FrontEnd::m_bIsInSubMenu = false;
    FrontEnd::m_bStoryModeActive = true;
}

void FEStoryMode::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    m_Style.ReadFromArchive(archive, "TextStyle");
}
