#include "game/frontend/FEStoryMode.h"

#include "game/frontend/FrontEnd.h"
#include "game/progress/Clock.h"

void FEStoryMode::OnEnter() {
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
