/*
 * Runs the two pages that follow a tournament game: the score page with each player's won games,
 * and the winner's page with its two-frame picture. Both read the shared tournament record, load
 * their textures and font on entry and release them on exit. From the score page, A on either pad
 * leads to choosing the next game, or to the winner's page once a player has enough wins.
 * Accepting the winner's page resets the record and leaves two-player mode, so the winner has to
 * be worked out before that.
 */
#include "game/frontend/FEStatusScreen.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/Timer.h"
#include "engine/input/UserInput.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FETitle.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"

namespace {

constexpr CRGBA kColNormal{255, 255, 255, 255};
// The two players' characters, whose names form the victory pictures'.
constexpr const char* kCharacters[2] = {"Tobin", "Ossie"};


void SetupText(FEText& text, const char* key, float x, float y, float scale) {
    FETournament::SetKey(text, key);
    text.SetTextColor(FEDraw::FontColour(TextColourEnum::YELLOW));
    text.SetFont(0);
    text.SetTextSize(TextSizeEnum::LARGE);
    text.SetPosition(x, y);
    text.SetOriginalScale(scale);
}

// The hook is optional; without one the request is dropped and the screens still work.
void TournamentMusic(const char* name, bool second) {
    if (FrontEnd::ms_Hooks.tournamentMusic != nullptr) FrontEnd::ms_Hooks.tournamentMusic(name, second);
}

}  // namespace

// ---- status ---------------------------------------------------------------

void FEStatusScreen::LoadTextures() {
    // Textures are assigned only if the dictionary loads. The font is loaded either way, which
    // keeps it paired with the unload in UnloadTextures.
    if (m_Dictionary.Load("StatusScreen", "TXD/statusscreen.TXD")) {
        m_aItems[0].SetTexture(
            FETournament::ReadTexture(CSprite2d::IsWideScreen() ? "wstatus_screen" : "status_screen", nullptr));
        const int32_t needed = FrontEnd::m_Tournament.m_nWinsNeeded;
        // Three wins needed gives trophy_a, six gives trophy_b and any other number trophy_c. The
        // alpha picture's name is the same with _x added.
        const char* trophy = needed == 3 ? "trophy_a" : needed == 6 ? "trophy_b" : "trophy_c";
        char alpha[16];
        std::snprintf(alpha, sizeof alpha, "%s_x", trophy);
        m_aItems[1].SetTexture(FETournament::ReadTexture(trophy, alpha));
        // Items 0 and 1 are the background and the trophy, so a game type's picture sits at its
        // number plus 2. DrawWonGames relies on the same offset.
        for (int i = 0; i < FETournament::kGameTypes; ++i)
            m_aItems[2 + i].SetTexture(
                FETournament::ReadTexture(FETournament::kGameTypeTable[i].picture, FETournament::kGameAlpha));
        m_Dictionary.Done();
    }
    CFont::LoadFont(6);
}

void FEStatusScreen::UnloadTextures() {
    FEItem* items[kItems];
    for (int i = 0; i < kItems; ++i) items[i] = &m_aItems[i];
    m_Dictionary.Unload(items, kItems);
    CFont::UnloadFont(6);
}

void FEStatusScreen::OnEnter() {
    const bool wide = CSprite2d::IsWideScreen();
    const int language = TextManager::GetLanguage();
    // These are the places for a narrow screen; the branches below change only what differs for a
    // wide screen or a longer language.
    float p1x = -170.0f, p2x = 125.0f, labelY = -150.0f, labelScale = 0.75f;
    float w1x = -145.0f, w2x = 145.0f, winsY = 90.0f, promptX = 5.0f, trophyY = 20.0f, trophyScale = 1.35f;
    if (wide) {
        p1x = language == FETournament::kLanguageSpanish ? -320.0f : -330.0f;
        p2x = language == FETournament::kLanguageSpanish ? 205.0f : 195.0f;
        labelY = -170.0f;
        labelScale = language == FETournament::kLanguageItalian ? 0.8f : 1.0f;
        w1x = -250.0f, w2x = 275.0f, winsY = 120.0f, promptX = 17.0f, trophyY = 10.0f, trophyScale = 1.15f;
    } else if (language == FETournament::kLanguageItalian || language == FETournament::kLanguageSpanish) {
        // Spanish on a narrow screen takes the Italian places: both run long.
        p1x = -167.0f, p2x = 122.0f, labelScale = 0.7f;
    }
    // The spacing of the won-game pictures, kept for DrawWonGames, so it has to be set before the
    // first update.
    m_fStep = wide ? 80.0f : 70.0f;
    LoadTextures();
    CFont::Reset();
    // The cursor goes to the other player after a win by player 0, and to player 0 in the
    // remaining cases.
    FETournament::SetActiveCursor(FrontEnd::m_Tournament.m_nLastWinner == 0 ? 1 : 0);
    FEItem& background = m_aItems[0];
    background.SetColor(kColNormal);
    background.SetPosition(0.0f, 0.0f);
    background.SetWidth(FEDraw::GetScreenWidth());
    background.SetHeight(FEDraw::GetScreenHeight());
    background.SetStatus(FEItem::IDLE);
    FEItem& trophy = m_aItems[1];
    trophy.SetColor(kColNormal);
    trophy.SetOriginalScale(trophyScale);
    trophy.SetPosition(3.0f, trophyY);
    SetupText(m_P1Label, "FE_PLAYER1_FE", p1x, labelY, labelScale);
    SetupText(m_P2Label, "FE_PLAYER2_FE", p2x, labelY, labelScale);
    // The update step writes the current win counts over these zeros before the texts are drawn.
    SetupText(m_P1Wins, "0", w1x, winsY, 1.0f);
    SetupText(m_P2Wins, "0", w2x, winsY, 1.0f);
    SetupText(m_Prompt, "FE_PRESS_FE", promptX, 110.0f, 0.45f);
}

void FEStatusScreen::OnExit() {
    UnloadTextures();
    CFont::Reset();
}

void FEStatusScreen::OnUpdateActive() {
    char p1[12], p2[12];
    std::snprintf(p1, sizeof p1, "%d", FrontEnd::m_Tournament.m_nP1Wins);
    std::snprintf(p2, sizeof p2, "%d", FrontEnd::m_Tournament.m_nP2Wins);
    m_P1Wins.SetTextIsInt(true);
    m_P2Wins.SetTextIsInt(true);
    m_P1Wins.SetText(FEText::CopyText(p1));
    m_P2Wins.SetText(FEText::CopyText(p2));
    // Drawn from back to front: the background fills the screen and would hide whatever came
    // before it.
    m_aItems[0].UpdateAndDraw();
    m_aItems[1].UpdateAndDraw();
    for (FEText* text : {&m_P1Label, &m_P2Label, &m_P1Wins, &m_P2Wins, &m_Prompt}) text->UpdateAndDraw();
    // DrawWonGames appends to this list for both players, so it starts again each frame; otherwise
    // it would fill up and keep old places.
    m_nPlaced = 0;
    const bool wide = CSprite2d::IsWideScreen();
    DrawWonGames(0, wide ? -290.0f : -210.0f);
    DrawWonGames(1, wide ? 110.0f : 80.0f);
}

// Places up to kMaxWins pictures in rows of three, moving down at the fourth and seventh win. For
// player 0 on a wide screen, win index 4 is in column 1 of the second row: x is -290 + 80 = -210
// and y is -65 + 80 = 15.
void FEStatusScreen::DrawWonGames(int player, float x0) {
    const CMPTournament& t = FrontEnd::m_Tournament;
    const int32_t wins = player == 0 ? t.m_nP1Wins : t.m_nP2Wins;
    float y = -65.0f;
    for (int i = 0; i < wins && i < CMPTournament::kMaxWins; ++i) {
        if (i == 3 || i == 6) y += m_fStep;
        const int32_t game = t.WonGame(player, i);
        // A win reported with no game running has no picture.
        if (game < 0 || game >= FETournament::kGameTypes) continue;
        // One item serves every win of the same game type, so it is moved and drawn at once,
        // before the next win moves it again.
        FEItem& picture = m_aItems[2 + game];
        const float x = x0 + static_cast<float>(i % 3) * m_fStep;
        picture.SetColor(kColNormal);
        picture.SetPosition(x, y);
        picture.SetOriginalScale(2.5f);
        picture.UpdateAndDraw();
        if (m_nPlaced < kMaxPlaced) m_aPlaced[m_nPlaced++] = Placed{game, x, y};
    }
}

void FEStatusScreen::OnInput() {
    if (!FETournament::Pressed(UserInput::INPUT_A, 0) && !FETournament::Pressed(UserInput::INPUT_A, 1)) return;
    CMPTournament& t = FrontEnd::m_Tournament;
    // The tournament goes on only while both players are short of the target. With three wins
    // needed, 2 to 2 leads to another game and 3 to 2 to the winner's page.
    if (t.m_nP1Wins < t.m_nWinsNeeded && t.m_nP2Wins < t.m_nWinsNeeded) {
        ++t.m_nGamesPlayed;
        FETournament::SwitchTo(FrontEndScreenEnum::GAME_TYPE, this);
        return;
    }
    FETournament::SetActiveCursor(0);
    FETournament::SwitchTo(FrontEndScreenEnum::FE_MP_WINNER, this);
}

// ---- winner ---------------------------------------------------------------

const char* FEMPWinner::WinnerName() {
    const CMPTournament& t = FrontEnd::m_Tournament;
    // Player 1's name is chosen only with strictly more wins; equal counts give player 0's.
    return kCharacters[t.m_nP1Wins < t.m_nP2Wins ? 1 : 0];
}

void FEMPWinner::LoadTextures() {
    const bool wide = CSprite2d::IsWideScreen();
    char lower[16] = {};
    const char* name = WinnerName();
    // Copying stops one short of the array's size, so the zeroed last byte remains as terminator.
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (size_t i = 0; name[i] != '\0' && i + 1 < sizeof lower; ++i)
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    char file[64], frame1[32], frame2[32];
    // For Tobin on a wide screen this gives TXD/wvictorytobin.TXD with frames wtour_tobi_1 and
    // wtour_tobi_2: the frame names use only the first four letters.
    std::snprintf(file, sizeof file, "TXD/%svictory%s.TXD", wide ? "w" : "", lower);
    std::snprintf(frame1, sizeof frame1, "%stour_%.4s_1", wide ? "w" : "", lower);
    std::snprintf(frame2, sizeof frame2, "%stour_%.4s_2", wide ? "w" : "", lower);
    if (m_Dictionary.Load("WinnerScreen", file)) {
        m_aFrames[0].SetTexture(FETournament::ReadTexture(frame1, nullptr));
        m_aFrames[1].SetTexture(FETournament::ReadTexture(frame2, nullptr));
        m_Dictionary.Done();
    }
    CFont::LoadFont(6);
}

void FEMPWinner::UnloadTextures() {
    FEItem* items[2] = {&m_aFrames[0], &m_aFrames[1]};
    m_Dictionary.Unload(items, 2);
    CFont::UnloadFont(6);
}

void FEMPWinner::OnEnter() {
    const CMPTournament& t = FrontEnd::m_Tournament;
    TournamentMusic(nullptr, false);
    TournamentMusic(t.m_nP1Wins > t.m_nP2Wins ? "MS_TournySuccessStinger.vkx" : "MS_TournySuccessStinger2.vkx", false);
    LoadTextures();
    CFont::Reset();
    for (FEItem& frame : m_aFrames) {
        frame.SetColor(kColNormal);
        frame.SetPosition(0.0f, 0.0f);
        frame.SetWidth(FEDraw::GetScreenWidth());
        frame.SetHeight(FEDraw::GetScreenHeight());
        frame.SetStatus(FEItem::IDLE);
    }
    FETournament::SetKey(m_Prompt, "FE_PRESS_FE");
    m_Prompt.SetPosition(0.0f, 180.0f);
    m_Prompt.SetTextColor(FEDraw::FontColour(TextColourEnum::YELLOW));
    m_Prompt.SetFont(0);
    m_Prompt.SetTextSize(TextSizeEnum::LARGE);
    // The flip timer and the input delay start from the same reading of the pause-mode clock, the
    // one OnUpdateActive compares against.
    m_uLastFlip = m_uEntered = CTimer::m_snTimeInMillisecondsPauseMode;
    m_uFrame = 0;
    m_bInputReady = 0;
    TournamentMusic("MS_Gobble.vkx", true);
}

void FEMPWinner::OnExit() {
    UnloadTextures();
    CFont::Reset();
    TournamentMusic(nullptr, false);
}

void FEMPWinner::OnUpdateActive() {
    const uint32_t now = CTimer::m_snTimeInMillisecondsPauseMode;
    m_aFrames[m_uFrame].UpdateAndDraw();
    // Unsigned subtraction keeps the elapsed time right when the clock wraps: from 4294967290 to
    // 10 is 16. The current frame is drawn before the flip, so the other one appears at the next
    // update.
    if (now - m_uLastFlip > m_uFlipInterval) {
        m_uFrame = static_cast<uint8_t>(m_uFrame ^ 1);
        m_uLastFlip = now;
    }
    // At exactly 1000 milliseconds input is still locked; at 1001 it opens and stays open until
    // the page is entered again. This keeps a press meant for the page before from dismissing this
    // one, and the prompt appears only when A will work.
    if (now - m_uEntered > 1000) m_bInputReady = 1;
    if (m_bInputReady) m_Prompt.UpdateAndDraw();
}

void FEMPWinner::OnInput() {
    if (!m_bInputReady) return;
    if (!FETournament::Pressed(UserInput::INPUT_A, 0) && !FETournament::Pressed(UserInput::INPUT_A, 1)) return;
    // Clears the finished tournament, then leaves the sub menu and two-player mode together.
    FrontEnd::m_Tournament.Reset();
    FrontEnd::SetActionPerformed();
    FrontEnd::m_bIsInSubMenu = false;
    FrontEnd::ms_bIsIn2PMode = false;
}
