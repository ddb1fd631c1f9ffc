#pragma once
// The pause menu's restart question: "NO" first; "YES" raises the front
// end's restart request, which the game loop acts on.
#include "game/frontend/FELayout.h"
#include "game/frontend/FrontEndScreen.h"

class FERestart : public FrontEndScreen {
public:
    FERestart() : FrontEndScreen(FrontEndScreenEnum::RESTART) {}
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override { m_Choice = 1; }
    void OnExit() override {}
    void OnInput() override;
    void OnUpdateActive() override;
    // 0 "YES", 1 "NO".
    int Choice() const { return m_Choice; }

private:
    int32_t m_Choice = 1;
    CTextStyle m_Highlighted{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f,
                             TextColourEnum::HIGHLIGHTED};
    CTextStyle m_Unhighlighted{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f,
                               TextColourEnum::GREYED_OUT};
    CTextStyle m_Warning;  // read, not drawn with
    CPositionInfo m_WarningPos{CPositionInfo::TOP, 0.0f, 150.0f};
};
