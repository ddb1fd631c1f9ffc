/*
 * Lets the players point at one of a grid of two-player games and starts the chosen one. OnEnter
 * lays out the items and loads their pictures; then, on each update, Draw finds the item under the
 * pointer and records it in m_nSelected, which OnInput reads when A is pressed. StartSelectedGame
 * asks the game's hook to start the mission and changes the tournament and front-end state when
 * that succeeds. The s_f positions are shared with the items' drawing and have to be set by
 * OnEnter first.
 */
#include "game/frontend/FEGameType.h"

#include <cstdio>
#include <cstring>

#include "base/Random.h"
#include "engine/input/UserInput.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/SpeechEventNames.h"
#include "game/audio/SpeechManager.h"
#include "game/audio/VolumeTable.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FETitle.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/HUDComponent.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/streaming/Streaming.h"

namespace {

constexpr int kRadarComponent = 11, kTutorialComponent = 40;
constexpr CRGBA kColP1{249, 174, 29, 255};
constexpr CRGBA kItemColour{215, 215, 215, 255};
// The grid has five columns 90 apart, from -180 to 180, so it is centred on 0. These are offsets
// that FETournament::Placed turns into screen positions.
constexpr float kOptionX = -180.0f, kOptionY = -80.0f, kOptionSpace = 90.0f;
constexpr float kTextX = 0.0f, kTextY = -203.0f;
constexpr float kSelectedY = 120.0f, kSelTextY = 75.0f;
// Set on entry by the screen's shape.
float s_fSelectedX = -180.0f, s_fSelTextX = -125.0f, s_fOptionsTextY = 170.0f;


void PrintAt(float x, float y, const char* key, const CRGBA& colour, TextSizeEnum::Enum size,
             JustificationEnum::Enum justification, bool underline = false) {
    // Reset comes first, so the underline flag has to be set after it. The flag is cleared again
    // at the end because CFont's details are shared with later prints.
    CFont::Reset();
    if (underline) CFont::Details.flags |= CFontDetails::kUnderline;
    CFont::SetColor(colour);
    CFont::SetScale(size);
    CFont::SetJustification(justification);
    const CVector2D at = FETournament::Placed(x, y);
    CFont::PrintString(at.x, at.y, TextManager::Get(key));
    CFont::Details.flags &= static_cast<uint8_t>(~CFontDetails::kUnderline);
}

}  // namespace

GameTypeItem::GameTypeItem() = default;

// The grid picture is drawn for the item in any state. The active item also gets its enlarged
// picture and its texts, which share one place on the screen, so two active items would print over
// each other.
void GameTypeItem::UpdateAndDraw() {
    SetColor(kItemColour);
    FEItem::UpdateAndDraw();
    if (!IsActive()) return;
    if (m_bEnabled && m_pTexture != nullptr) {
        const CVector2D c = FETournament::Placed(s_fSelectedX * CSprite2d::s_gPAR_x, kSelectedY * CSprite2d::s_gPAR_y);
        // Half the picture's width: the texture width over 1.6, cut to a whole number, then halved
        // and scaled. A texture 128 wide gives 80, so 40 to either side before the pixel ratio.
        const float hw = static_cast<float>(static_cast<int>(float(m_pTexture->GetWidth()) / 1.6f)) / 2.0f *
                         CSprite2d::s_gPAR_x;
        const float hh = static_cast<float>(static_cast<int>(float(m_pTexture->GetHeight()) / 1.6f)) / 2.0f *
                         CSprite2d::s_gPAR_y;
        CSprite2d::DrawRect(c.x - hw, c.y - hh, c.x + hw, c.y + hh, m_pTexture, kItemColour, CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
    }
    DrawText();
}

void GameTypeItem::DrawText() {
    char title[64], description[128];
    // Both text keys are built from the name key: for a name key X they are MG_X for the title and
    // MGT_X_FE for the description.
    std::snprintf(title, sizeof title, "MG_%s", m_pNameKey != nullptr ? m_pNameKey : "");
    std::snprintf(description, sizeof description, "MGT_%s_FE", m_pNameKey != nullptr ? m_pNameKey : "");
    PrintAt(s_fSelTextX * CSprite2d::s_gPAR_x, kSelTextY * CSprite2d::s_gPAR_y, title, kColP1, TextSizeEnum::MEDIUM,
            JustificationEnum::LEFT, true);
    CFont::Reset();
    CFont::SetColor(kColP1);
    CFont::ActuallySetScale(0.5f);
    CFont::SetJustification(JustificationEnum::LEFT);
    const CVector2D at = FETournament::Placed(s_fSelTextX * CSprite2d::s_gPAR_x, (kSelTextY + 27.0f) * CSprite2d::s_gPAR_y);
    // The wrap limit is a screen position, not a width, so the text's own left edge is added to
    // the description width.
    CFont::SetWrapX(at.x + m_fDescriptionWidth);
    CFont::PrintString(at.x, at.y, TextManager::Get(description));
}

FEGameType::FEGameType() : FrontEndScreen(FrontEndScreenEnum::GAME_TYPE) {
    for (int i = 0; i < kItems; ++i) m_aItems[i].m_pNameKey = FETournament::kGameTypeTable[i].nameKey;
}

void FEGameType::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    m_TextStyle.ReadFromArchive(archive, "TextStyle");
}

void FEGameType::OnEnter() {
    // The sub-games are drawn at the first choice rather than with the front
    // end: a one-player game draws nothing from the random sequence here.
    if (!m_bSubGamesDrawn)
        for (GameTypeItem& item : m_aItems) item.m_uSubGame = static_cast<uint8_t>(base::Random(0, 9));
    // Later entries keep the numbers, which StartSelectedGame counts up as games are played.
    m_bSubGamesDrawn = true;
    m_nItemCount = kItems;
    for (int i = 0; i < kItems; ++i) {
        GameTypeItem& item = m_aItems[i];
        // Items fill the rows from left to right: item 7 is in column 2 of row 1, at x -180 + 180
        // = 0 and y -80 + 90 = 10.
        item.SetPosition(kOptionX + kOptionSpace * float(i % 5), kOptionY + kOptionSpace * float(i / 5));
        item.SetStatus(FEItem::IDLE);
        item.m_pNameKey = FETournament::kGameTypeTable[i].nameKey;
        item.SetOriginalScale(1.6f);
        item.SetOffsetSpeed(0.1f);
        item.SetMaxRange(1.2f);
        item.SetActive(false);
        // 320 plus the x of the last column, -180 + 360 = 180, which makes 500.
        item.m_fDescriptionWidth = 320.0f + (kOptionX + 4.0f * kOptionSpace);
    }
    // No item is chosen until Draw finds one under the pointer, so an early A press starts
    // nothing.
    m_nSelected = -1;
    LoadTextures();
    // Set at the start of a tournament and cleared once a game has started, so later visits show
    // the winner's taunt line.
    if (FrontEnd::m_Tournament.m_nGamesPlayed == 0) m_bFirstPick = 1;
    const bool wide = CSprite2d::IsWideScreen();
    s_fSelectedX = wide ? -240.0f : -180.0f;
    s_fSelTextX = wide ? -175.0f : -125.0f;
    // This one already includes the pixel ratio, whereas the two x positions above are scaled when
    // they are used.
    s_fOptionsTextY = (wide ? 175.0f : 170.0f) * CSprite2d::s_gPAR_y;
    FETournament::SetKey(m_Help, "FE_BACK");
    m_Help.SetTextColor(FEDraw::FontColour(TextColourEnum::YELLOW));
    m_Help.SetTextSize(TextSizeEnum::SMALL);
    m_Help.SetOriginalScale(0.6f);
    m_Help.SetTextPos(0, static_cast<int>(s_fOptionsTextY));
    m_Help.SetFont(0);
    // The next game's result counts again.
    FrontEnd::m_Tournament.m_bResultLocked = false;
}

void FEGameType::LoadTextures() {
    // ReadTexture is not told which dictionary to read, so the reads must stay between Load and
    // Done. If the load fails the items' textures are left as they were, and the HUD text below is
    // loaded all the same.
    if (m_Dictionary.Load("GameTypes", "TXD/gametypes.TXD")) {
        for (int i = 0; i < kItems; ++i)
            m_aItems[i].SetTexture(
                FETournament::ReadTexture(FETournament::kGameTypeTable[i].picture, FETournament::kGameAlpha));
        m_Dictionary.Done();
    }
    TextManager::Load2PHudText();
}

void FEGameType::UnloadTextures() {
    // Unload takes an array of FEItem pointers. The items are of a derived type, so m_aItems could
    // not be stepped through as an FEItem array.
    FEItem* items[kItems];
    for (int i = 0; i < kItems; ++i) items[i] = &m_aItems[i];
    m_Dictionary.Unload(items, kItems);
}

void FEGameType::DrawText() {
    const bool germanNarrow = TextManager::GetLanguage() == FETournament::kLanguageGerman && !CSprite2d::IsWideScreen();
    const TextSizeEnum::Enum size = !m_bFirstPick && germanNarrow ? TextSizeEnum::DIGITAL : TextSizeEnum::LARGE;
    PrintAt(kTextX, kTextY, HeadingKey(), kColP1, size, JustificationEnum::CENTRE);
    if (!m_bFirstPick) {
        // The heading's height is measured at the heading's own size to place the line below it: a
        // height of 20 puts the taunt at -203 + 20 + 10 = -173.
        CFont::Reset();
        CFont::SetScale(size);
        const float y = kTextY + CFont::GetFontHeight() + 10.0f;
        PrintAt(0.0f, y, "FE_WIN_TAUNT", kColP1, TextSizeEnum::SMALL, JustificationEnum::CENTRE);
    }
    m_Help.UpdateAndDraw();
}

void FEGameType::OnUpdateActive() {
    // The help line is drawn here, before Draw picks its text, so a change of the pointed item
    // reaches the help line on the next update.
    DrawText();
    Draw();
    CFont::DrawFonts();
}

void FEGameType::Draw() {
    const int pad = FETournament::ActivePad();
    const CVector2D hot = FETournament::HotSpot();
    int taken = -1;
    for (int i = 0; i < m_nItemCount && i < kItems; ++i) {
        GameTypeItem& item = m_aItems[i];
        const CTexture* tex = item.GetTexture();
        // Without a texture the half sizes are 0, and the strict comparisons below can then not be
        // met, so such an item cannot be pointed at.
        const float hw = tex != nullptr ? static_cast<float>(static_cast<int>(float(tex->GetWidth()) / 1.6f)) / 2.0f : 0.0f;
        const float hh = tex != nullptr ? static_cast<float>(static_cast<int>(float(tex->GetHeight()) / 1.6f)) / 2.0f : 0.0f;
        const CVector2D c = FETournament::Placed(item.GetPosX(), item.GetPosY());
        const bool inside = hot.x > c.x - hw && hot.x < c.x + hw && hot.y > c.y - hh && hot.y < c.y + hh;
        if (inside) {
            bool otherActive = false;
            // An item waits until no other is active. When the pointer jumps from item 3 to item
            // 1, item 1 still sees 3 active and is passed over, 3 is then switched off, and item 1
            // is taken on the next update.
            for (int j = 0; j < kItems; ++j) otherActive |= j != i && m_aItems[j].IsActive();
            // With the pointer off, an item that was active stays so, but taken is not set and A
            // cannot start it.
            if (!otherActive && FETournament::PointerOn(pad)) {
                if (!item.IsActive()) FrontEnd::PlayFrontEndSound(FETournament::kSoundRollOverCue);
                item.SetActive(true);
                taken = i;
            }
            FETournament::SetKey(m_Help, "FE_SELECT_BACK");
        } else {
            item.SetActive(false);
        }
        item.UpdateAndDraw();
    }
    m_nSelected = taken;
    bool any = false;
    for (const GameTypeItem& item : m_aItems) any |= item.IsActive();
    if (!any) FETournament::SetKey(m_Help, "FE_BACK");
}

void FEGameType::SetSubType(int value) {
    // Keeps the low byte, so 300 is stored as 44. Without a selected item the call does nothing.
    if (m_nSelected >= 0 && m_nSelected < kItems) m_aItems[m_nSelected].m_uSubGame = static_cast<uint8_t>(value & 0xFF);
}

int FEGameType::RequestedSubGame() const {
    return m_nSelected >= 0 && m_nSelected < kItems ? m_aItems[m_nSelected].m_uSubGame : 0;
}

namespace {

// The players' characters' taunts, by name in the speech events' table.
void Taunt(const char* event) {
    const int number = SpeechEventNumber(event);
    // An event name missing from the speech table gives a negative number, and the taunt is
    // skipped.
    if (number < 0) return;
    SpeechManager::SelectSpecificSpeechItem(number, 0, nullptr, vt_emitterlarge, nullptr, nullptr, false, false,
                                            false);
}

}  // namespace

void FEGameType::PlayerOneTaunts() { Taunt("MP_TAUNT_MAIN"); }

void FEGameType::PlayerTwoTaunts() { Taunt("MP_TAUNT_LEAD"); }

void FEGameType::OnInput() {
    using FETournament::Pressed;
    const bool p1Active = FETitle::ms_sCursorData[0].active;
    const bool p2Active = FETitle::ms_sCursorData[1].active;
    // B from either pad is tested first, so it wins over an A pressed in the same frame.
    if (Pressed(UserInput::INPUT_B, 0) || Pressed(UserInput::INPUT_B, 1)) {
        FrontEnd::PlayFrontEndSound(FETournament::kSoundBackCue);
        FETournament::SwitchTo(FrontEndScreenEnum::FE_ABORT_TOURNAMENT, this);
        return;
    }
    // A chooses a game on pad 0 while its cursor is active, otherwise on pad 1. A on the pad
    // without the pointer plays a taunt instead, and with both cursors active pad 1's A does
    // nothing.
    const int pad = p1Active ? 0 : 1;
    if (Pressed(UserInput::INPUT_A, pad) && m_nSelected >= 0 && m_nSelected < kItems) {
        StartSelectedGame();
        return;
    }
    if (!p1Active && Pressed(UserInput::INPUT_A, 0))
        PlayerOneTaunts();
    else if (p1Active && !p2Active && Pressed(UserInput::INPUT_A, 1))
        PlayerTwoTaunts();
}

void FEGameType::StartSelectedGame() {
    // Indexes the table unchecked: the caller must have made sure that m_nSelected names an item.
    const FEGameTypeInfo& game = FETournament::kGameTypeTable[m_nSelected];
    const bool started =
        FrontEnd::ms_Hooks.startTwoPlayerGame != nullptr && FrontEnd::ms_Hooks.startTwoPlayerGame(game.mission);
    if (!started) {
        // The game's mission is not on this disc: the choice stays open.
        FrontEnd::PlayFrontEndSound(FrontEnd::kInvalidSound);
        // One bit per game limits the message to once for each: item 3 uses bit value 8. The
        // refusal sound plays every time.
        if ((m_uMissingSaid & (1u << m_nSelected)) == 0)
            std::fprintf(stderr, "front end: the two-player game \"%s\" has no mission in the mission table\n",
                         game.mission);
        m_uMissingSaid = static_cast<uint16_t>(m_uMissingSaid | (1u << m_nSelected));
        return;
    }
    // From here on the mission has been accepted. Nothing above changes the tournament or the
    // front end's exit state, so a refused start leaves the screen usable.
    FrontEnd::PlayFrontEndSound(FETournament::kSoundRightBtnCue);
    CStreaming::ms_disableStreaming = false;
    FrontEnd::ms_bExitFrontEnd = true;
    FrontEnd::m_bIsInSubMenu = false;
    FrontEnd::ms_eMPStatus = 1;
    m_bFirstPick = 0;
    FrontEnd::m_Tournament.m_nCurrentGame = m_nSelected;
    FrontEnd::ms_bIsIn2PGame = true;
    FETournament::BlackScreenNow();
    // Moves on to the next sub-game for the next time this game is picked. RequestedSubGame gives
    // the old number during the start hook and the new one from here on.
    ++m_aItems[m_nSelected].m_uSubGame;
    // Empty slots in the component array are skipped. The tutorial component is also reset
    // afterwards, not just hidden.
    for (int i = 0; i < CHud::kComponents; ++i)
        if (HUDComponent* c = CHud::m_HUDComponentPtrArray[i]) c->SetVisibility(false);
    if (HUDComponent* tutorial = CHud::m_HUDComponentPtrArray[kTutorialComponent]) tutorial->Reset();
}
