/*
 * Lends three player pictures to the font for as long as the game object lives and draws the balls
 * left as a row of icons. Start empties the count and hides the row, so nothing shows until m_bHUD
 * and m_nBallCount are set by whoever runs the game.
 */
#include "game/minigames/CarnivalBaseballToss.h"

#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"

namespace {

const Minigame::TexDef kBallTossTextures[] = {{0, "HUDIcon_baseball", "HUDIcon_baseball_x"},
                                              {1, "BT_Catcher", "BT_Catcher_x"},
                                              {2, "BT_Batter", "BT_Batter_x"},
                                              {3, "BT_Umpire", "BT_Umpire_x"}};

}  // namespace

CarnivalBaseballToss::CarnivalBaseballToss() {
    m_Category = kCarnival;
    m_Name = BALLTOSS;
    LoadTextures(4, kBallTossTextures, "MG_ballt");
    // Texture 0 is the ball, so icons 0 to 2 take textures 1 to 3.
    for (int i = 0; i < 3; ++i) CFont::SetSpecialIcon(i, GameTexture(i + 1));
}

CarnivalBaseballToss::~CarnivalBaseballToss() {
    // The font must not keep pictures that go with the game.
    CFont::ResetSpecialIcons();
}

void CarnivalBaseballToss::Start() {
    m_bRunning = true;
    m_bHUD = false;
    m_nBallCount = 0;
}

void CarnivalBaseballToss::End() {
    m_bRunning = false;
    m_bHUD = false;
}

void CarnivalBaseballToss::Render2D() {
    if (!m_bHUD) return;
    CTexture* ball = GameTexture(0);
    if (ball == nullptr) return;
    const float h = CSprite2d::s_gPAR_x, v = CSprite2d::s_gPAR_y;
    const float y = SCREEN_HEIGHT > 500 ? 425.0f : 385.0f;
    const CRGBA colour(235, 235, 235, 255);
    for (int i = 0; i < m_nBallCount; ++i) {
        // With h at 1 and a width of 640, the balls are centred at 592, 562, 532 and so on.
        const float x = float(SCREEN_WIDTH) - 48.0f * h - 30.0f * h * float(i);
        CSprite2d::DrawRect(x - 16.0f * h, y - 16.0f * v, x + 16.0f * h, y + 16.0f * v, ball, colour,
                            CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    }
}
