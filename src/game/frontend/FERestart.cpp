#include "game/frontend/FERestart.h"

#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"

namespace {

const CRGBA kRestartGreyedOut{150, 150, 150, 255};
const CRGBA kRestartHighlighted{249, 174, 29, 255};
const CRGBA kRestartPlain{200, 200, 200, 255};
const CRGBA kRestartLine{120, 120, 120, 255};
constexpr float kRestartTitleY = 87.0f;
constexpr float kRestartLineY = 110.0f;
constexpr float kRestartLineWidth = 440.0f;
constexpr float kRestartQuestionY = 150.0f;

bool RestartPressed(UserInput::Type type) { return Platform_GetUserInputState_IsBeingPressed(type, 0); }

void RestartFont(const CRGBA& colour, TextSizeEnum::Enum size) {
    CFont::Reset();
    CFont::SetColor(colour);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetScale(size);
}

}  // namespace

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
    const float mid = static_cast<float>(static_cast<int>(SCREEN_WIDTH / 2));
    RestartFont(kRestartGreyedOut, TextSizeEnum::SMALL);
    CFont::Details.flags |= CFontDetails::kItalic;
    CFont::PrintString(mid, kRestartTitleY, TextManager::Get("FEM_RESTART_HEADER"));
    CFont::DrawFonts();
    CFont::Details.flags &= static_cast<uint8_t>(~CFontDetails::kItalic);
    CSprite2d::DrawRect(CRect(mid - kRestartLineWidth / 2.0f, kRestartLineY, mid + kRestartLineWidth / 2.0f,
                              kRestartLineY + 2.0f),
                        kRestartLine);

    RestartFont(kRestartPlain, TextSizeEnum::MEDIUM);
    CFont::SetCentreSize(static_cast<float>(SCREEN_WIDTH) - 240.0f);
    const char16_t* question = TextManager::Get("MEM_RSTRT");
    FrontEnd::ms_RenderedTextRect = CFont::GetTextRect(mid, kRestartQuestionY, question);
    CFont::PrintString(mid, kRestartQuestionY, question);
    CFont::DrawFonts();

    const CRect& r = FrontEnd::ms_RenderedTextRect;
    const float y = (r.bottom > r.top ? r.bottom : r.top) + 10.0f;
    const float y1 = y + 2.0f + CFont::GetFontHeight();
    RestartFont(kRestartHighlighted, TextSizeEnum::MEDIUM);
    CFont::PrintString(mid, m_Choice == 1 ? y1 : y, TextManager::Get("FESA_HILITE"));
    RestartFont(m_Choice == 0 ? kRestartHighlighted : kRestartPlain, TextSizeEnum::MEDIUM);
    CFont::PrintString(mid, y, TextManager::Get("YES"));
    RestartFont(m_Choice == 1 ? kRestartHighlighted : kRestartPlain, TextSizeEnum::MEDIUM);
    CFont::PrintString(mid, y1, TextManager::Get("NO"));
    CFont::DrawFonts();
    FrontEnd::DrawHelpLine("FER_CONTROLS");
}
