#pragma once
// The save screen a save point opens: the six slots, a question before a
// slot is written, overwritten or freed, the finished message with the
// game's completion, and the manager's other pages: a failure with its
// retry question, damaged data with the question to re-create the files,
// no room (continue without saving, or quit), damaged memory.
#include "game/frontend/FEMemCardScreen.h"

class FESave : public FEMemCardScreen {
public:
    enum Page : int {
        kList = 0, kConfirmFree = 1, kConfirmOverwrite = 2, kConfirmFormat = 3, kFailed = 4, kFinished = 5,
        kDamaged = 6, kConfirmDelete = 7, kNoRoom = 8, kConfirmQuit = 9, kNandDamaged = 10,
    };
    FESave() : FEMemCardScreen(FrontEndScreenEnum::SAVE) {}
    void OnEnter() override;
    void OnExit() override;
    void OnUpdateActive() override;
    void Input(const Presses& pressed) override;

    int Countdown() const { return m_nCountdown; }

private:
    void DrawReady(CWiiLoadSave& manager, int state);
    void DrawOptions(int y);
    void DrawOptionsDeviceFull(int y);
    void DrawFinished(const CWiiLoadSave& manager);
    void InputFinished(CWiiLoadSave& manager, const Presses& pressed);
    void InputQuestion(CWiiLoadSave& manager, const Presses& pressed);
    static void LeaveMenu();

    bool m_bFirstFrame = false;
    int32_t m_nCountdown = 0;
    float m_fCompletion = 0.0f;
};
