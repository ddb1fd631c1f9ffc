#pragma once
// A yes-or-no question screen: a heading, a separator line, a warning
// text, "YES" and "NO" below it with the marker on the chosen answer, and
// the help line; its styles and the warning's place come from its layout
// block. The restart question and the tournament's abandon questions.
#include <cstdint>

#include "game/frontend/FELayout.h"
#include "game/frontend/FEText.h"
#include "game/frontend/FrontEndScreen.h"

class FEConfirmScreen : public FrontEndScreen {
public:
    using FrontEndScreen::FrontEndScreen;
    void ReadFromArchive(Archive& archive) override;
    void OnExit() override {}
    // 0 "YES", 1 "NO".
    int Choice() const { return m_nChoice; }

protected:
    // Draws the question; with `pointer` the active pointer chooses among
    // the answers first; `title` (or null) is drawn under the heading; the
    // warning is drawn in the warning style when `warningStyled`, else as an
    // unchosen answer.
    void DrawConfirm(const char* headingKey, const char* warningKey, bool pointer, FEText* title,
                     bool warningStyled = false);

    int32_t m_nChoice = 1;
    CTextStyle m_Highlighted{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f,
                             TextColourEnum::HIGHLIGHTED};
    CTextStyle m_Unhighlighted{JustificationEnum::CENTRE, TextSizeEnum::MEDIUM, 0.0f, 0.0f, 0.0f,
                               TextColourEnum::GREYED_OUT};
    CTextStyle m_Warning;
    CPositionInfo m_WarningPos{CPositionInfo::TOP, 0.0f, 150.0f};
};
