#include "game/frontend/FERestart.h"

#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"

namespace {

bool RestartPressed(UserInput::Type type) { return Platform_GetUserInputState_IsBeingPressed(type, 0); }

}  // namespace

void FERestart::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    m_Unhighlighted.ReadFromArchive(archive, "ConfirmationStyleUnHighlighted");
    m_Highlighted.ReadFromArchive(archive, "ConfirmationStyleHighlighted");
    m_Warning.ReadFromArchive(archive, "WarningStyle");
    m_WarningPos.ReadFromArchive(archive, "WarningPosInfo");
}

void FERestart::OnInput() {
    if (RestartPressed(UserInput::INPUT_B)) {
        FrontEnd::SetActionPerformed();
        FrontEnd::m_bIsInSubMenu = false;
    }
    if (FrontEnd::ms_bIsUpDown && FrontEnd::IsInputReady()) {
        if (m_Choice - 1 >= 0) {
            --m_Choice;
            FrontEnd::SetActionPerformedRepeatable();
        }
    } else if (FrontEnd::ms_bIsDownDown && FrontEnd::IsInputReady()) {
        if (m_Choice + 1 < 2) {
            ++m_Choice;
            FrontEnd::SetActionPerformedRepeatable();
        }
    }
    if (RestartPressed(UserInput::INPUT_A)) {
        FrontEnd::SetActionPerformed();
        FrontEnd::m_bIsInSubMenu = false;
        if (m_Choice == 0) {
            FrontEnd::m_bRestartRequested = true;
            FrontEnd::ExitCurrentScreen();
        }
    }
}

void FERestart::OnUpdateActive() {
    using namespace FRONTEND_GENERIC_CONSTS;
    const int mid = static_cast<int>(FEDraw::GetScreenWidth() / 2.0f);
    CFont::Details.flags |= CFontDetails::kItalic;
    FEDraw::DrawText(mid, static_cast<int>(kfTitleYPos), m_header, TextColourEnum::GREYED_OUT,
                     JustificationEnum::CENTRE, TextSizeEnum::SMALL, false);
    CFont::Details.flags &= static_cast<uint8_t>(~CFontDetails::kItalic);
    FEDraw::DrawHorizontalSeparator(FEDraw::GetScreenWidth() / 2.0f, kfLineWidth, kfTopContentYPos,
                                    kDefaultHorizontalColour, kfDefaultHorizontalLineWidth);
    CFont::SetCentreSize(FEDraw::GetScreenWidth() - 240.0f);
    FEDraw::DrawText(m_WarningPos, m_warning, m_bWarningStyled ? m_Warning : m_Unhighlighted);
    const CRect& r = FEDraw::ms_RenderedTextRect;
    const int y = static_cast<int>((r.bottom > r.top ? r.bottom : r.top) + 10.0f);
    const int y1 = y + 2 + static_cast<int>(CFont::GetFontHeight());
    FEDraw::DrawText(mid, m_Choice == 1 ? y1 : y, "FESA_HILITE", m_Highlighted);
    FEDraw::DrawText(mid, y, "YES", m_Choice == 0 ? m_Highlighted : m_Unhighlighted);
    FEDraw::DrawText(mid, y1, "NO", m_Choice == 1 ? m_Highlighted : m_Unhighlighted);
    FEDraw::DrawHelpTextWithBorder("FER_CONTROLS");
}
