/*
 * Shows the points of each hit as a number that rises and fades. AddNumber fills a free record,
 * and Render2D both ages and draws the records, so their clocks run only while it is called. A
 * record whose time reaches zero is free again. The font borrows the three target pictures until
 * the destructor resets its icons.
 */
#include "game/minigames/CarnivalShooting.h"

#include <algorithm>
#include <cstdlib>

#include "base/Timer.h"
#include "game/camera/CameraManager.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"

namespace {

constexpr int kNumberText = 32;
const Minigame::TexDef kGalleryTargetTextures[] = {
    {0, "SG_Bottle", "SG_Bottle_x"}, {1, "SG_Damsel", "SG_Damsel_x"}, {2, "SG_Cowboy", "SG_Cowboy_x"}};

uint8_t Scaled(uint8_t alpha, float f) { return uint8_t(float(alpha) * f); }

}  // namespace

CarnivalShooting::CarnivalShooting() {
    m_Category = kCarnival;
    m_Name = SHOOT;
    LoadTextures(3, kGalleryTargetTextures, "MG_shgal");
    for (int i = 0; i < 3; ++i) CFont::SetSpecialIcon(i, GameTexture(i));
}

CarnivalShooting::~CarnivalShooting() { CFont::ResetSpecialIcons(); }

void CarnivalShooting::Start() {
    m_bRunning = true;
    m_bHUD = false;
}

void CarnivalShooting::End() {
    m_bRunning = false;
    m_bHUD = false;
}

// The screen point is left for Render2D, which works it out from the world point each frame.
void CarnivalShooting::AddNumber(int value, const CVector& world) {
    for (FloatingNumber& n : m_aNumbers) {
        if (n.time != 0.0f) continue;
        n.value = value;
        n.time = kNumberLife;
        n.world = world;
        n.followWorld = true;
        return;
    }
}

const char* CarnivalShooting::NumberKey(int value) {
    return value > 0 ? "MGSG_POSNUM" : value < 0 ? "MGSG_NEGNUM" : "MGSG_NUMBER";
}

CRGBA CarnivalShooting::NumberColour(int value) {
    return value > 0 ? CRGBA(34, 93, 66, 255) : value < 0 ? CRGBA(115, 32, 32, 255) : CRGBA(235, 235, 128, 255);
}

void CarnivalShooting::Render2D() {
    for (FloatingNumber& n : m_aNumbers) {
        if (n.time == 0.0f) continue;
        // Runs from 0 to 1 over the number's life. The 0.5 is one over kNumberLife, so the two
        // must change together.
        const float u = 1.0f - n.time * 0.5f;
        // Stopping at exactly 0 matters, since that value marks the record as free.
        n.time = std::max(0.0f, n.time - CTimer::ms_fTimeStep / 50.0f);
        if (n.followWorld) {
            CVector screen;
            // Off screen the number waits, still fading, for its point.
            if (!g_CameraManager.WorldToScreen(n.world, &screen, false)) continue;
            n.screen = CVector2D(screen.x, screen.y);
        }
        const float x = n.screen.x;
        const float y = n.screen.y - 10.0f - 50.0f * u * u;
        // Quick rise to full strength over the first fifth, then a slower fall: u = 0.1 gives
        // 0.25, u = 0.6 gives 0.75, u = 1 gives 0.
        const float f = u < 0.2f ? (u / 0.2f) * (u / 0.2f) : 1.0f - ((u - 0.2f) / 0.8f) * ((u - 0.2f) / 0.8f);
        char16_t text[kNumberText] = {};
        CFont::AddFormatParamNum(float(std::abs(n.value)));
        CFont::FormatText(text, TextManager::Get(NumberKey(n.value)), kNumberText);
        CFont::Reset();
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::SetScale(TextSizeEnum::SMALL);
        CFont::SetDropShadow(0, CRGBA(0, 0, 0, 0));
        const CRGBA edge(16, 16, 16, Scaled(128, f));
        // Four dark copies, each shifted by 2, form an outline; the coloured number goes on last
        // to cover their middle.
        CFont::SetColor(edge);
        CFont::PrintString(x + 2.0f, y, text);
        CFont::PrintString(x, y + 2.0f, text);
        CFont::PrintString(x - 2.0f, y, text);
        CFont::PrintString(x, y - 2.0f, text);
        CRGBA colour = NumberColour(n.value);
        colour.alpha = Scaled(colour.alpha, f);
        CFont::SetColor(colour);
        CFont::PrintString(x, y, text);
    }
}
