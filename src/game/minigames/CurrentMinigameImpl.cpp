/*
 * Answers which minigame is current and whether it is running from Minigame::ms_pCurMinigame,
 * giving 0 and false while none is set.
 */
#include "game/minigames/CurrentMinigameImpl.h"

#include "game/minigames/Minigame.h"

int CCurrentMinigameImpl::Number() const {
    return Minigame::ms_pCurMinigame != nullptr ? Minigame::ms_pCurMinigame->GetName() : 0;
}

bool CCurrentMinigameImpl::Active() const {
    return Minigame::ms_pCurMinigame != nullptr && Minigame::ms_pCurMinigame->m_bRunning;
}

CCurrentMinigameImpl& TheCurrentMinigame() {
    static CCurrentMinigameImpl current;
    return current;
}
