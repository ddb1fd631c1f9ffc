/*
 * Lets the players pick the tournament length by pointing at one of three trophies. OnEnter loads
 * the textures and lays out the trophies, title and help line. Each update draws them and then
 * tests the pointer, leaving the result in m_nSelected, which OnInput reads when A is pressed. A
 * trophy's active flag both shows its text and keeps the other trophies from being taken at the
 * same time.
 */
#include "game/frontend/FEMultiplayer.h"

#include <cstdio>
#include <cstring>

#include "engine/input/UserInput.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FETitle.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"

namespace {

constexpr CRGBA kTextColour{249, 174, 29, 255};
// Title and description for each trophy; the row is the trophy's index, which OnInput also turns
// into the number of wins.
constexpr const char* kTrophyKeys[3][2] = {
    {"FE_TOURNEY_3", "FE_TOURNEY_3A"}, {"FE_TOURNEY_6", "FE_TOURNEY_6A"}, {"FE_TOURNEY_9", "FE_TOURNEY_9A"}};
constexpr const char* kTrophyTextures[3][2] = {
    {"trophy_a", "trophy_a_x"}, {"trophy_b", "trophy_b_x"}, {"trophy_c", "trophy_c_x"}};


}  // namespace

void FEMultiplayerItem::UpdateAndDraw() {
    // Set on every draw, so the white given in OnEnter does not last past the first one.
    SetColor(CRGBA(215, 215, 215, 255));
    FEItem::UpdateAndDraw();
    if (IsActive()) DrawText();
}

void FEMultiplayerItem::DrawText() {
    CFont::Reset();
    CFont::SetColor(kTextColour);
    CFont::SetScale(TextSizeEnum::MEDIUM);
    CFont::SetJustification(JustificationEnum::LEFT);
    const CVector2D at = FETournament::Placed(m_fTextX * CSprite2d::s_gPAR_x, m_fTextY * CSprite2d::s_gPAR_y);
    CFont::Details.flags |= CFontDetails::kUnderline;
    CFont::PrintString(at.x, at.y, TextManager::Get(m_pTitleKey));
    // The underline bit is shared font state and is cleared here so that the description below is
    // printed without it.
    CFont::Details.flags &= static_cast<uint8_t>(~CFontDetails::kUnderline);
    CFont::ActuallySetScale(0.5f);
    // The wrap limit is a screen x, not a width, so the text's left edge is added to it.
    CFont::SetWrapX(at.x + m_fDescriptionWidth);
    const CVector2D below =
        FETournament::Placed(m_fTextX * CSprite2d::s_gPAR_x, (m_fTextY + 27.0f) * CSprite2d::s_gPAR_y);
    CFont::PrintString(below.x, below.y, TextManager::Get(m_pDescriptionKey));
}

void FEMultiplayer::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    m_TextStyle.ReadFromArchive(archive, "TextStyle");
}

void FEMultiplayer::OnEnter() {
    CFont::Reset();
    CFont::SetScale(TextSizeEnum::LARGE);
    CFont::SetFontStyle(0);
    CFont::SetJustification(JustificationEnum::CENTRE);
    // Measured in the title's size and font, because half this width places the trophy text at the
    // left edge of the centred title. A width of 300 gives a text x of -150, or -255 on a wide
    // screen with its extra 105.
    const float w = CFont::GetStringWidth(TextManager::Get("FE_TOURNAMENT_FE"), true);
    LoadTextures();
    CFont::Reset();
    FrontEnd::ms_bIsIn2PMode = true;
    const int language = TextManager::GetLanguage();
    float firstX = 0.0f, spacing = 0.0f, textX = 0.0f, textY = 0.0f, backY = 0.0f, width = 600.0f;
    if (CSprite2d::IsWideScreen()) {
        firstX = -150.0f, spacing = 170.0f;
        textX = -105.0f - w / 2.0f;
        textY = 110.0f * CSprite2d::s_gPAR_y;
        m_fTitleY = SCREEN_HEIGHT < 500 ? -210.0f : -195.0f;
        backY = 175.0f * CSprite2d::s_gPAR_y;
        if (language == FETournament::kLanguageSpanish) width = 500.0f;
        if (language == FETournament::kLanguageItalian) width = 580.0f;
        if (language == FETournament::kLanguageGerman) width = 480.0f;
    } else {
        firstX = -192.0f, spacing = 192.0f;
        textX = -w / 2.0f;
        textY = 107.0f;
        backY = 170.0f;
        if (language == FETournament::kLanguageSpanish) width = 500.0f;
    }
    for (int i = 0; i < kTrophies; ++i) {
        FEMultiplayerItem& t = m_aTrophies[i];
        t.SetColor(CRGBA(255, 255, 255, 255));
        // Normal screens get x -192, 0 and 192; wide ones get -150, 20 and 190.
        t.SetPosition(firstX + static_cast<float>(i) * spacing, -8.0f);
        t.SetActive(false);
        t.SetOriginalScale(1.0f);
        t.SetMaxRange(0.85f);
        t.SetOffsetSpeed(0.05f);
        t.m_pTitleKey = kTrophyKeys[i][0];
        t.m_pDescriptionKey = kTrophyKeys[i][1];
        t.m_fDescriptionWidth = width;
        t.m_fTextX = textX;
        t.m_fTextY = textY;
    }
    m_nSelected = -1;
    FETournament::SetKey(m_Title, "FE_TOURNAMENT_FE");
    m_Title.SetTextColor(FEDraw::FontColour(TextColourEnum::YELLOW));
    m_Title.SetTextSize(TextSizeEnum::LARGE);
    m_Title.SetTextPos(0, static_cast<int>(m_fTitleY));
    m_Title.SetFont(0);
    FETournament::SetKey(m_Help, "FE_BACK");
    m_Help.SetTextColor(FEDraw::FontColour(TextColourEnum::YELLOW));
    m_Help.SetTextSize(TextSizeEnum::SMALL);
    m_Help.SetOriginalScale(0.6f);
    m_Help.SetTextPos(0, static_cast<int>(backY));
    m_Help.SetFont(0);
}

void FEMultiplayer::OnExit() {
    UnloadTextures();
    CFont::Reset();
}

void FEMultiplayer::LoadTextures() {
    // The textures are read between Load and Done. If Load fails the fonts are still loaded, and
    // trophies without a texture cannot be picked because their hit box is empty.
    if (m_Dictionary.Load("Multiplayer", "TXD/multiplayer.TXD")) {
        for (int i = 0; i < kTrophies; ++i)
            m_aTrophies[i].SetTexture(FETournament::ReadTexture(kTrophyTextures[i][0], kTrophyTextures[i][1]));
        m_Dictionary.Done();
    }
    CFont::LoadFont(0);
    CFont::LoadFont(6);
}

void FEMultiplayer::UnloadTextures() {
    // Unload takes a list of base pointers, so the derived items are gathered one by one instead
    // of passing their array.
    FEItem* items[kTrophies] = {&m_aTrophies[0], &m_aTrophies[1], &m_aTrophies[2]};
    m_Dictionary.Unload(items, kTrophies);
    CFont::UnloadFont(6);
}

void FEMultiplayer::OnUpdateActive() {
    for (FEMultiplayerItem& t : m_aTrophies) t.UpdateAndDraw();
    m_Title.UpdateAndDraw();
    m_Help.UpdateAndDraw();
    // Comes after the drawing, so a change of trophy or help text shows from the next frame.
    PickWithPointer();
    CFont::DrawFonts();
}

void FEMultiplayer::PickWithPointer() {
    const int pad = FETournament::ActivePad();
    const CVector2D hot = FETournament::HotSpot();
    int taken = -1;
    for (int i = 0; i < kTrophies; ++i) {
        FEMultiplayerItem& t = m_aTrophies[i];
        const CTexture* tex = t.GetTexture();
        const float tw = tex != nullptr ? static_cast<float>(tex->GetWidth()) : 0.0f;
        const float th = tex != nullptr ? static_cast<float>(tex->GetHeight()) : 0.0f;
        const CVector2D c = FETournament::Placed(t.GetPosX(), t.GetPosY());
        // The box is centred on the trophy but its lower edge is pulled up by 20. A 128 by 128
        // texture reaches 64 to each side and above, but only 44 below.
        const bool inside = hot.x > c.x - tw / 2.0f && hot.x < c.x + tw / 2.0f && hot.y > c.y - th / 2.0f &&
                            hot.y < c.y + (th - 40.0f) / 2.0f;
        if (!inside) {
            t.SetActive(false);
            continue;
        }
        bool otherActive = false;
        // A trophy is taken only while no other is active. Moving from trophy 0 to 2 works within
        // one pass, as 0 is released first; from 2 to 0 takes until the next frame, because 2 is
        // still active when 0 is tested.
        for (int j = 0; j < kTrophies; ++j) otherActive |= j != i && m_aTrophies[j].IsActive();
        if (!otherActive && FETournament::PointerOn(pad)) {
            // The cue belongs to the change, so it does not repeat while the pointer rests on the
            // trophy.
            if (!t.IsActive()) FrontEnd::PlayFrontEndSound(FETournament::kSoundRollOverCue);
            t.SetActive(true);
            taken = i;
            FETournament::SetKey(m_Help, "FE_SELECT_BACK");
        }
    }
    // Stays -1 when nothing was taken this frame, even if a trophy is still active because the
    // pointer went off while inside it; A then selects nothing.
    m_nSelected = taken;
    bool any = false;
    for (const FEMultiplayerItem& t : m_aTrophies) any |= t.IsActive();
    if (!any) FETournament::SetKey(m_Help, "FE_BACK");
}

void FEMultiplayer::OnInput() {
    if (FETournament::Pressed(UserInput::INPUT_B, 0)) {
        FrontEnd::PlayFrontEndSound(FETournament::kSoundBackCue);
        FETournament::SwitchTo(FrontEndScreenEnum::CONFIRM_PLAYERS, this);
        // Undoes what OnEnter set. Only going back clears it; choosing a trophy moves on with
        // two-player mode still on.
        FrontEnd::ms_bIsIn2PMode = false;
        return;
    }
    if (FETournament::Pressed(UserInput::INPUT_A, 0) && m_nSelected >= 0 && m_nSelected < kTrophies) {
        // Trophies 0, 1 and 2 ask for 3, 6 and 9 wins, matching the numbers in their text keys.
        FrontEnd::m_Tournament.m_nWinsNeeded = 3 * (m_nSelected + 1);
        FrontEnd::PlayFrontEndSound(FETournament::kSoundTrophyCue);
        FETournament::SwitchTo(FrontEndScreenEnum::GAME_TYPE, this);
    }
}
