/*
 * Keeps and draws the two-player scores, portraits and clock from values that callers write
 * straight into its fields. OnOpen restores the defaults before it loads anything, so values set
 * earlier are lost and have to be set after it. LoadTextures decides m_bTexturesReady, and
 * DrawScores and DrawTimer draw nothing unless that flag and their own m_bScores or m_bTimer are
 * set. The loaded textures belong to one object alone: copying leaves them out, and UnloadTextures
 * gives them back on close, assignment and destruction.
 */
#include "game/hud/HUD2Player.h"

#include <cmath>

#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/hud/Font.h"
#include "game/hud/HUDStreamedTxd.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/streaming/Streaming.h"

namespace {

// OnOpen and OnClose both walk this list, so a font added here is loaded and unloaded in step.
// DrawScores relies on style 6 being in it and DrawTimer on style 5.
constexpr int kTwoPlayerFonts[3] = {7, 6, 5};
// The frame, then each player's portrait with its mask.
constexpr HUD2Player::TexDef kTwoPlayerTextures[HUD2Player::kTextures] = {
    {0, "timer_frame", nullptr},
    {1, "player_corwin", "player_corwin_x"},
    {2, "player_mabry", "player_mabry_x"},
};

// Turns an offset from the middle of the screen into the point the sprite and font calls take; 0,
// 0 is the centre itself.
CVector2D FromScreenCentre(float x, float y) {
    return CSprite2d::CreatePointBasedOnAlignment(x, y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
}

}  // namespace

HUD2Player& HUD2Player::operator=(const HUD2Player& other) {
    // Without this test a self-assignment would destroy the element's own textures and leave it
    // blank.
    if (this == &other) return *this;
    // The element's own textures go first, and none are taken from the other, so no texture is
    // destroyed by two owners. The assigned element draws nothing until its next successful
    // LoadTextures.
    UnloadTextures();
    HUDComponent::operator=(other);
    CopyState(other);
    return *this;
}

HUD2Player::~HUD2Player() { UnloadTextures(); }

// Copies the display values only. The texture pointers, the dictionary slot, the count and the
// ready flag are left as they are, and a new public field has to be added here as well or copies
// will miss it.
void HUD2Player::CopyState(const HUD2Player& other) {
    m_bScores = other.m_bScores;
    m_bTimer = other.m_bTimer;
    for (int p = 0; p < 2; ++p) {
        m_afScore[p] = other.m_afScore[p];
        m_afMaxScore[p] = other.m_afMaxScore[p];
        for (int i = 0; i < 2; ++i) {
            m_afScoreTitlePos[p][i] = other.m_afScoreTitlePos[p][i];
            m_afScorePos[p][i] = other.m_afScorePos[p][i];
        }
        m_afTimerPos[p] = other.m_afTimerPos[p];
    }
    m_fPortraitScale = other.m_fPortraitScale;
    m_fTimer = other.m_fTimer;
    m_TimerColour = other.m_TimerColour;
}

// The places mirror each other about the screen's centre: player 1 has the negative x and player 2
// the same distance to the right. Loaded textures are not touched, so Reset can run while the
// element is open.
void HUD2Player::ResetState() {
    m_bScores = m_bTimer = false;
    for (int p = 0; p < 2; ++p) m_afScore[p] = m_afMaxScore[p] = 0.0f;
    m_afScoreTitlePos[0][0] = -260.0f;
    m_afScoreTitlePos[1][0] = 260.0f;
    m_afScoreTitlePos[0][1] = m_afScoreTitlePos[1][1] = -185.0f;
    m_afScorePos[0][0] = -230.0f;
    m_afScorePos[1][0] = 230.0f;
    m_afScorePos[0][1] = m_afScorePos[1][1] = -215.0f;
    m_fPortraitScale = 0.75f;
    m_fTimer = 0.0f;
    m_TimerColour = kColTime;
    m_afTimerPos[0] = 0.0f;
    m_afTimerPos[1] = -190.0f;
}

void HUD2Player::Reset() {
    HUDComponent::Reset();
    ResetState();
}

void HUD2Player::OnOpen() {
    ResetState();
    LoadTextures(kTextures, kTwoPlayerTextures, kDictionary);
    // The font loads stay between these two streaming calls, which mark the span in which
    // streaming memory is in use.
    CStreaming::ImGonnaUseStreamingMemory();
    for (int font : kTwoPlayerFonts) CFont::LoadFont(font);
    CStreaming::IHaveUsedStreamingMemory();
    TextManager::Load2PHudText();
}

void HUD2Player::OnClose() {
    UnloadTextures();
    for (int font : kTwoPlayerFonts) CFont::UnloadFont(font);
    CHud::RestoreHudComponentsVisibility(kSlot);
    TextManager::Unload2PHudText();
}

// Reads up to kTextures pictures into the places their index names. A bad index or a missing
// picture does not stop the loop, but it keeps the result false; pictures that did load stay held
// until UnloadTextures.
bool HUD2Player::LoadTextures(int count, const TexDef* table, const char* dictionary) {
    UnloadTextures();
    m_nTxdSlot = HUDStreamedTxd::Request(dictionary, true);
    // A count outside 0 to kTextures is pulled into range: -1 becomes 0 and 5 becomes 3. A count
    // of 0 leaves the display not ready even when the dictionary is there.
    m_nTextureCount = count < 0 ? 0 : (count > kTextures ? kTextures : count);
    bool all = HUDStreamedTxd::IsLoaded(m_nTxdSlot);
    for (int i = 0; i < m_nTextureCount && table != nullptr; ++i) {
        const TexDef& def = table[i];
        if (def.index < 0 || def.index >= kTextures) {
            all = false;
            continue;
        }
        m_apTextures[def.index] = HUDStreamedTxd::Read(m_nTxdSlot, def.name, def.mask);
        all = all && m_apTextures[def.index] != nullptr;
    }
    // A missing picture leaves the display blank rather than half drawn.
    m_bTexturesReady = all && table != nullptr && m_nTextureCount > 0;
    return m_bTexturesReady;
}

// The textures are destroyed before the dictionary slot they were read from is released. Setting
// each pointer to null keeps a second call, such as the destructor's after OnClose, from
// destroying a texture twice.
void HUD2Player::UnloadTextures() {
    for (CTexture*& texture : m_apTextures) {
        if (texture != nullptr) texture->Destroy();
        texture = nullptr;
    }
    HUDStreamedTxd::Release(m_nTxdSlot);
    m_nTextureCount = 0;
    m_bTexturesReady = false;
}

void HUD2Player::SetScore(int player, float score) {
    if (player == 0 || player == 1) m_afScore[player] = score;
}

// Gives the stored offset from the screen's centre, not a screen point. Any player other than 1 is
// answered as player 0.
CVector2D HUD2Player::GetScorePosition(int player) const {
    const int p = player == 1 ? 1 : 0;
    return CVector2D(m_afScorePos[p][0], m_afScorePos[p][1]);
}

void HUD2Player::DrawCentred(CTexture* texture, const CVector2D& centre, float scale) const {
    if (texture == nullptr) return;
    // The scaled size is cut to whole units before the aspect factors apply: a width of 50 at
    // scale 0.75 gives 37.5, which becomes 37, so the picture reaches 18.5 * pX to either side of
    // the centre.
    const float w = std::trunc(scale * float(texture->GetWidth())), h = std::trunc(scale * float(texture->GetHeight()));
    const float pX = CSprite2d::s_gPAR_x, pY = CSprite2d::s_gPAR_y;
    CSprite2d::DrawRect(centre.x - 0.5f * w * pX, centre.y - 0.5f * h * pY, centre.x + 0.5f * w * pX,
                        centre.y + 0.5f * h * pY, texture, kColNormal, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

// Fills in the parameters and then formats, so the order counts: the score is the first number
// and, for kOutOf, the maximum the second. Both lose their fraction, so 99.9 shows as 99. The
// buffer must have room for kTextMax characters.
void HUD2Player::ScoreText(int player, int mode, char16_t* out) const {
    const int p = player == 1 ? 1 : 0;
    CFont::AddFormatParamNum(std::trunc(m_afScore[p]));
    const char* key = "FE_SCORE";
    if (mode == kPercent) {
        key = "PCT";
    } else if (mode == kOutOf) {
        key = "FE_SCOREOUTOF";
        CFont::AddFormatParamNum(std::trunc(m_afMaxScore[p]));
    }
    CFont::FormatText(out, TextManager::Get(key), kTextMax);
}

void HUD2Player::DrawScores(int mode) {
    if (!m_bScores || !m_bTexturesReady) return;
    const float pX = CSprite2d::s_gPAR_x, pY = CSprite2d::s_gPAR_y;
    for (int p = 0; p < 2; ++p) {
        const CVector2D centre = FromScreenCentre(m_afScoreTitlePos[p][0] / pX, m_afScoreTitlePos[p][1] * pY);
        // Place 0 holds the timer's frame, so player p's portrait is at 1 + p.
        DrawCentred(m_apTextures[1 + p], centre, m_fPortraitScale);
    }
    CFont::Reset();
    CFont::SetFontStyle(6);
    CFont::SetScale(TextSizeEnum::LARGE);
    CFont::SetDropShadow(2, kColBlack);
    char16_t text[kTextMax];
    for (int p = 0; p < 2; ++p) {
        CFont::SetColor(p == 0 ? kColP1 : kColP2);
        // Player 1's text starts at its anchor and player 2's ends at its own, so longer scores
        // grow towards the middle of the screen.
        CFont::SetJustification(p == 0 ? JustificationEnum::LEFT : JustificationEnum::RIGHT);
        ScoreText(p, mode, text);
        const CVector2D at = FromScreenCentre(m_afScorePos[p][0] / pX, m_afScorePos[p][1] * pY);
        CFont::PrintString(at.x, at.y, text, true);
    }
    CFont::DrawFonts();
}

// Both parts are cut towards zero: 125.7 gives 2 and 5. A negative time gives negative parts,
// -65.5 becoming -1 and -5.
void HUD2Player::SplitTimer(float seconds, int& minutes, int& secondsPart) {
    minutes = int(std::trunc(seconds / 60.0f));
    secondsPart = int(std::trunc(seconds)) % 60;
}

void HUD2Player::DrawTimer() {
    if (!m_bTimer || !m_bTexturesReady) return;
    const float pY = CSprite2d::s_gPAR_y;
    DrawCentred(m_apTextures[0], FromScreenCentre(m_afTimerPos[0], m_afTimerPos[1] * pY), 0.5f);
    // The text hangs on a point 6 left of the clock's centre and 14 above it, and this is where
    // the separator is centred.
    const CVector2D a = FromScreenCentre(m_afTimerPos[0] - 6.0f, m_afTimerPos[1] * pY - 14.0f);
    CFont::Reset();
    CFont::SetFontStyle(5);
    CFont::SetScale(TextSizeEnum::MEDIUM);
    CFont::SetColor(m_TimerColour);
    CFont::SetDropShadow(0, kColBlack);
    int minutes = 0, secondsPart = 0;
    SplitTimer(m_fTimer, minutes, secondsPart);
    char16_t text[kTextMax];
    // Each number is added right before the FormatText call that uses it; the separator's text is
    // formatted without one. The three pieces are printed apart, minutes ending 5 before the
    // separator and seconds starting 5 after it, so the separator stays put as the digits change
    // width.
    CFont::AddFormatParamNum(float(minutes));
    CFont::FormatText(text, TextManager::Get("FE_TIME_MIN"), kTextMax);
    CFont::SetJustification(JustificationEnum::RIGHT);
    CFont::PrintString(a.x - 5.0f, a.y, text, true);
    CFont::FormatText(text, TextManager::Get("FE_TIME_SEP"), kTextMax);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::PrintString(a.x, a.y, text, true);
    CFont::AddFormatParamNum(float(secondsPart));
    CFont::FormatText(text, TextManager::Get("FE_TIME_SEC"), kTextMax);
    CFont::SetJustification(JustificationEnum::LEFT);
    CFont::PrintString(a.x + 5.0f, a.y, text, true);
}
