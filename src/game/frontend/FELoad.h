#pragma once
// The pause menu's load screen: the six slots, a question before a saved
// game is loaded, and the manager's messages (a failure with its retry
// question, no saved game, damaged memory). Once the chosen game has been
// read, the whole front end is left and the game restarts into it.
#include "game/frontend/FEMemCardScreen.h"

class FELoad : public FEMemCardScreen {
public:
    enum Page : int { kList = 0, kConfirm = 1, kDeleted = 3, kFailed = 4, kNoData = 5, kDamaged = 6 };
    FELoad() : FEMemCardScreen(FrontEndScreenEnum::LOAD) {}
    void OnEnter() override;
    void OnExit() override;
    void OnUpdateActive() override;
    void Input(const Presses& pressed) override;

    bool LoadStarted() const { return m_bLoadStarted; }

    // What a load chosen here or by the story entry tells the game above
    // (the restart is a loaded game's, straight into play); game/flow
    // installs it.
    static inline void (*ms_pfnLoadChosen)() = nullptr;

private:
    void DrawOther(CWiiLoadSave& manager, int state);
    bool m_bListShown = false;
    bool m_bLoadStarted = false;
};
