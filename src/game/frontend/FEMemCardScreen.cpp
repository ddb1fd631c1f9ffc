/*
 * Draws the parts that the memory card screens have in common and keeps the yes/no answer they
 * share. Positions and styles start from defaults and are read from the layout archive. The
 * drawing helpers lean on shared font state and on the rectangle of the last text drawn, so
 * callers stack rows by drawing from top to bottom and asking BelowLastText for the next y. The
 * message and help helpers also record the key they drew.
 */
#include "game/frontend/FEMemCardScreen.h"

#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/WiiLoadSave.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"

namespace {

// In slot order, as DrawFileTable indexes it by slot; these label the empty slots only.
constexpr const char* kSlotKeys[CWiiLoadSave::kSlots] = {"FEM_SL1", "FEM_SL2", "FEM_SL3",
                                                          "FEM_SL4", "FEM_SL5", "FEM_SL6"};

}  // namespace

void FEMemCardScreen::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    archive.Read(&m_nXPos, "Filetable XPos");
    // The key is written with a trailing blank; the layout reader trims it.
    archive.Read(&m_nRightXPos, "Filetable Right XPos");
    archive.Read(&m_nYPos, "Filetable YPos");
    archive.Read(&m_nSpacing, "Filetable Spacing");
    m_Unhighlighted.ReadFromArchive(archive, "ConfirmationStyleUnHighlighted");
    m_Highlighted.ReadFromArchive(archive, "ConfirmationStyleHighlighted");
    m_Warning.ReadFromArchive(archive, "WarningStyle");
    m_WarningPos.ReadFromArchive(archive, "WarningPosInfo");
}

FEMemCardScreen::Presses FEMemCardScreen::ReadPad() {
    Presses p;
    p.a = Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_A, 0);
    p.b = Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_B, 0);
    p.z = Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_Z, 0);
    return p;
}

CWiiLoadSave& FEMemCardScreen::SaveManager() {
    if (CWiiLoadSave::Instance() == nullptr) CWiiLoadSave::Init();
    // Relies on Init leaving an instance behind, since the pointer is not checked again.
    return *CWiiLoadSave::Instance();
}

void FEMemCardScreen::DrawTitle(const char* key) {
    using namespace FRONTEND_GENERIC_CONSTS;
    // CFont::Details is shared by all text, so the italic bit is set for the heading alone and
    // cleared right after it; left on, it would carry over to later text.
    CFont::Details.flags |= CFontDetails::kItalic;
    FEDraw::DrawText(int(FEDraw::GetScreenWidth() / 2.0f), int(kfTitleYPos), key, TextColourEnum::GREYED_OUT,
                     JustificationEnum::CENTRE, TextSizeEnum::SMALL, false);
    CFont::Details.flags &= uint8_t(~CFontDetails::kItalic);
    FEDraw::DrawHorizontalSeparator(FEDraw::GetScreenWidth() / 2.0f, kfLineWidth, kfTopContentYPos,
                                    kDefaultHorizontalColour, kfDefaultHorizontalLineWidth);
}

void FEMemCardScreen::NoteState(int state) {
    // The same state on later frames must leave the answer alone, or the player could never hold
    // it on "YES". The initial -1 is there for the first call to differ from.
    if (state == m_nSeenState) return;
    m_nSeenState = state;
    m_nChoice = 1;
}

void FEMemCardScreen::DrawFileTable(CWiiLoadSave& manager) {
    for (int i = 0; i < CWiiLoadSave::kSlots; ++i) {
        // With the default layout slot 0 is at y 130 and slot 2 at 130 + 2 * 40 = 210, its second
        // line at 225.
        const float y = float(m_nYPos + i * m_nSpacing);
        const TextColourEnum::Enum colour = i == m_nCursor ? TextColourEnum::DARK : TextColourEnum::GREYED_OUT;
        const InfoStruct* e = manager.GetTableElement(i);
        if (e != nullptr && e->m_bUsed) {
            const FESaveSummary summary = e->Summary();
            FEDraw::DrawSaveData(&summary, float(m_nXPos), float(m_nRightXPos), y, y + 15.0f, colour, 0.39f,
                                 0.5f * CSprite2d::s_gPAR_y);
            continue;
        }
        CFont::Reset();
        CFont::SetColor(FEDraw::FontColour(colour));
        CFont::SetJustification(JustificationEnum::LEFT);
        CFont::PreciselySetScale(0.39f, 0.5f * CSprite2d::s_gPAR_y);
        // Both pairs deduce to const char* and float, which the braced list needs, as its elements
        // must have one type.
        for (const auto& [key, line] : {std::pair{kSlotKeys[i], y}, std::pair{"FEM_NOT_PRESENT", y + 15.0f}}) {
            const char16_t* text = TextManager::Get(key);
            // Measured with the font settings it is printed in, so that the row of periods starts
            // where the text ends and runs to the right column.
            const CRect r = CFont::GetTextRect(float(m_nXPos), line, text);
            CFont::PrintString(float(m_nXPos), line, text);
            CFont::DrawFonts();
            FEDraw::DrawLeadingPeriods(r.right, float(m_nRightXPos), line);
        }
    }
}

void FEMemCardScreen::DrawYesNo(int y, int choice, const CTextStyle& highlighted, const CTextStyle& unhighlighted) {
    const int mid = int(FEDraw::GetScreenWidth() / 2.0f);
    // The second row is one whole-pixel font height plus 2 further down: y 200 with a font height
    // of 18.5 gives 220.
    const int y1 = y + 2 + int(CFont::GetFontHeight());
    // The marker goes first so that the answer is drawn over it. A choice other than 0 puts it on
    // the "NO" row.
    FEDraw::DrawText(mid, choice == 0 ? y : y1, "FESA_HILITE", highlighted);
    FEDraw::DrawText(mid, y, "YES", choice == 0 ? highlighted : unhighlighted);
    FEDraw::DrawText(mid, y1, "NO", choice == 1 ? highlighted : unhighlighted);
}

int FEMemCardScreen::BelowLastText(int gap) {
    const CRect& r = FEDraw::ms_RenderedTextRect;
    // Takes the larger edge, so the result holds whichever way up the rectangle is stored: edges
    // 150 and 172 with a gap of 10 give 182.
    return int((r.bottom > r.top ? r.bottom : r.top) + float(gap));
}

void FEMemCardScreen::DrawStatus(const CWiiLoadSave& manager) {
    // A state without a message (a refresh) shows nothing for its frame.
    if (const char* key = manager.StatusKey()) DrawWarning(key);
}

void FEMemCardScreen::DrawWarning(const char* key) {
    m_pShownKey = key;
    // Set before drawing, since the wrap width is shared font state that an earlier text may have
    // changed.
    CFont::SetCentreSize(FEDraw::GetScreenWidth() - 240.0f);
    FEDraw::DrawText(m_WarningPos, key, m_Warning);
}

void FEMemCardScreen::DrawMemCardMessage(const char* key) {
    m_pShownKey = key;
    FEDraw::DrawMemoryCardMessage(m_WarningPos, key, m_Warning);
}

void FEMemCardScreen::DrawHelp(const char* key) {
    m_pHelpKey = key;
    FEDraw::DrawHelpTextWithBorder(key);
}

bool FEMemCardScreen::SelectWithUpDown() {
    if (!FrontEnd::IsInputReady()) return false;
    // The choice stops at the ends instead of wrapping. Holding up on "YES" is no move, so it
    // neither reports an action nor returns true.
    if (FrontEnd::ms_bIsUpDown && m_nChoice != 0) {
        m_nChoice = 0;
        FrontEnd::SetActionPerformedRepeatable();
        return true;
    }
    if (FrontEnd::ms_bIsDownDown && m_nChoice != 1) {
        m_nChoice = 1;
        FrontEnd::SetActionPerformedRepeatable();
        return true;
    }
    return false;
}
