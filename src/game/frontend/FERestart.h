#pragma once
// The pause menu's restart question: "NO" first; "YES" raises the front
// end's restart request, which the game loop acts on. The question to quit
// to the title menu is the same screen with its own texts.
#include "game/frontend/FELayout.h"
#include "game/frontend/FrontEndScreen.h"

class FERestart : public FrontEndScreen {
public:
    FERestart() : FERestart(FrontEndScreenEnum::RESTART, "FEM_RESTART_HEADER", "MEM_RSTRT") {}
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override { m_Choice = 1; }
    void OnExit() override {}
    void OnInput() override;
    void OnUpdateActive() override;
    // 0 "YES", 1 "NO".
    int Choice() const { return m_Choice; }

protected:
    // The quit question draws its warning in the warning style; the
    // restart's is drawn as an unchosen answer.
    FERestart(FrontEndScreenEnum::Enum id, const char* header, const char* warning, bool warningStyled = false)
        : FrontEndScreen(id), m_header(header), m_warning(warning), m_bWarningStyled(warningStyled) {}

private:
    const char* m_header;
    const char* m_warning;
    bool m_bWarningStyled;
    int32_t m_Choice = 1;
    CTextStyle m_Highlighted{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f,
                             TextColourEnum::HIGHLIGHTED};
    CTextStyle m_Unhighlighted{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f,
                               TextColourEnum::GREYED_OUT};
    CTextStyle m_Warning;
    CPositionInfo m_WarningPos{CPositionInfo::TOP, 0.0f, 150.0f};
};
