/*
 * Draws a yes-or-no question and, when a pointer is in use, lets it pick the answer. The layout is
 * built from the top down: the answers are placed under the warning as it was actually drawn, so a
 * longer text pushes them lower. The choice is settled before the answers are drawn, so marker and
 * colours match it in the same frame.
 */
#include "game/frontend/FEConfirmScreen.h"

#include "engine/render/Sprite2d.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FETournament.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"

namespace {

// Whether the hot spot lies on a word centred on (x, y).
bool InsideWord(const CVector2D& hot, const char* key, float x, float y) {
    // The box is the word's measured size around its centre, with the edges excluded: a width of
    // 100 at x = 320 accepts 271 but not 270.
    const float w = CFont::GetStringWidth(TextManager::Get(key), true) * CSprite2d::s_gPAR_x;
    const float h = CFont::GetFontHeight() * CSprite2d::s_gPAR_y;
    return hot.x > x - w / 2.0f && hot.x < x + w / 2.0f && hot.y > y - h / 2.0f && hot.y < y + h / 2.0f;
}

}  // namespace

void FEConfirmScreen::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    m_Unhighlighted.ReadFromArchive(archive, "ConfirmationStyleUnHighlighted");
    m_Highlighted.ReadFromArchive(archive, "ConfirmationStyleHighlighted");
    m_Warning.ReadFromArchive(archive, "WarningStyle");
    m_WarningPos.ReadFromArchive(archive, "WarningPosInfo");
}

void FEConfirmScreen::DrawConfirm(const char* headingKey, const char* warningKey, bool pointer, FEText* title,
                                  bool warningStyled) {
    using namespace FRONTEND_GENERIC_CONSTS;
    const int mid = static_cast<int>(FEDraw::GetScreenWidth() / 2.0f);
    CFont::Details.flags |= CFontDetails::kItalic;
    FEDraw::DrawText(mid, static_cast<int>(kfTitleYPos), headingKey, TextColourEnum::GREYED_OUT,
                     JustificationEnum::CENTRE, TextSizeEnum::SMALL, false);
    // Italic is a flag in the shared font details, so it is taken off again before the texts that
    // follow.
    CFont::Details.flags &= static_cast<uint8_t>(~CFontDetails::kItalic);
    if (title != nullptr) title->UpdateAndDraw();
    FEDraw::DrawHorizontalSeparator(FEDraw::GetScreenWidth() / 2.0f, kfLineWidth, kfTopContentYPos,
                                    kDefaultHorizontalColour, kfDefaultHorizontalLineWidth);
    CFont::SetCentreSize(FEDraw::GetScreenWidth() - 240.0f);
    FEDraw::DrawText(m_WarningPos, warningKey, warningStyled ? m_Warning : m_Unhighlighted);
    // Holds the extent of the text drawn last, so nothing else may be drawn between the warning
    // and this read.
    const CRect& r = FEDraw::ms_RenderedTextRect;
    // The larger edge is taken, whichever way up the rectangle is stored. With a warning ending at
    // 200 and a font height of 20, "YES" stands at 210 and "NO" at 232.
    const int y1 = static_cast<int>((r.bottom > r.top ? r.bottom : r.top) + 10.0f);
    const int y2 = y1 + 2 + static_cast<int>(CFont::GetFontHeight());
    if (pointer) {
        const CVector2D hot = FETournament::HotSpot();
        // A pointer on neither word leaves the earlier choice standing.
        if (InsideWord(hot, "NO", float(mid), float(y2)))
            m_nChoice = 1;
        else if (InsideWord(hot, "YES", float(mid), float(y1)))
            m_nChoice = 0;
    }
    // The marker is drawn before the words, so the chosen answer lies over it.
    FEDraw::DrawText(mid, m_nChoice == 1 ? y2 : y1, "FESA_HILITE", m_Highlighted);
    FEDraw::DrawText(mid, y1, "YES", m_nChoice == 0 ? m_Highlighted : m_Unhighlighted);
    FEDraw::DrawText(mid, y2, "NO", m_nChoice == 1 ? m_Highlighted : m_Unhighlighted);
    FEDraw::DrawHelpTextWithBorder("FER_CONTROLS");
}
