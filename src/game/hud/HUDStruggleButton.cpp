/*
 * Draws the prompt from state that Show or the single setters leave behind, and advances its pulse
 * by one step for each icon it draws. Nothing is drawn until ReadFromArchive has placed the
 * layout. Hiding goes through Reset, which puts the prompt's state back to its defaults but keeps
 * the layout, so the next Show can draw at once.
 */
#include "game/hud/HUDStruggleButton.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDMeterStyle.h"
#include "game/hud/LayoutRecord.h"
#include "game/hud/TextManager.h"

namespace {

constexpr CRGBA kStrugShadowRest{16, 16, 16, 90}, kStrugShadowPressed{16, 16, 16, 200};
constexpr CRGBA kStrugIconRest{192, 192, 192, 100}, kStrugIconPressed{235, 235, 235, 255};
constexpr CRGBA kStrugAvoidColour{200, 200, 100, 200};
constexpr float kStrugRaise = 20.0f;  // the prompt sits this far above its rectangle's middle

// Shared texture slots of the button icons.
constexpr int kStrugTexWiiA = 7, kStrugTexWiiB = 8, kStrugTexWiiC = 12, kStrugTexShake = 22, kStrugTexWiiZ = 23;

CRect StrugPlacedRect(const HUDComponent& c, int16_t x, int16_t y, int16_t w, int16_t h) {
    return CSprite2d::CreateRectBasedOnAlignment(float(x), float(y), float(w), float(h),
                                                 HorizontalEnum::Enum(c.m_HorizontalAlignment),
                                                 VerticalEnum::Enum(c.m_VerticalAlignment), false);
}

}  // namespace

HUDStruggleButton::HUDStruggleButton() { HUDStruggleButton::Reset(); }

void HUDStruggleButton::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    int16_t v[14];
    // The fourteen numbers are kept raw because the alignment needed to place them comes after
    // them in the archive. Numbers 0 to 3 are the icon, 4 to 7 the second rectangle, 8 and 9 the
    // caption and 10 to 13 the third rectangle.
    for (int16_t& s : v) s = r.S16();
    // A failed read leaves the rectangles and m_bHasLayout as they were.
    if (!ReadLayoutAlignment(*this, r)) return;
    m_IconRect = StrugPlacedRect(*this, v[0], v[1], v[2], v[3]);
    m_SecondRect = StrugPlacedRect(*this, v[4], v[5], v[6], v[7]);
    m_CaptionPosition = CSprite2d::CreatePointBasedOnAlignment(float(v[8]), float(v[9]),
                                                               HorizontalEnum::Enum(m_HorizontalAlignment),
                                                               VerticalEnum::Enum(m_VerticalAlignment));
    m_ThirdRect = StrugPlacedRect(*this, v[10], v[11], v[12], v[13]);
    m_bHasLayout = true;
}

void HUDStruggleButton::SetVisibility(bool visible) {
    HUDComponent::SetVisibility(visible);
    if (!visible) Reset();
}

void HUDStruggleButton::Reset() {
    // Written directly, because SetVisibility(false) calls Reset and would recurse.
    m_bVisible = false;
    m_nButton = 7;
    m_bShowCaption = false;
    m_bRepeatPulse = true;
    std::snprintf(m_acText, sizeof m_acText, "%s", "NONE");
    m_nDisplayMode = 0;
    m_fPulseTimer = 0.0f;
    m_bAnimate = true;
}

void HUDStruggleButton::Show(int button, const char* caption, int displayMode, bool showCaption, bool repeatPulse,
                             bool animate) {
    // Showing does not reset, so the calls and assignments below replace every field of a prompt
    // that may already be up.
    SetVisibility(true);
    SetButton(button);
    SetCaption(caption);
    m_nDisplayMode = displayMode;
    m_bShowCaption = showCaption;
    m_bRepeatPulse = repeatPulse;
    m_bAnimate = animate;
}

void HUDStruggleButton::SetButton(int button) {
    m_nButton = button;
    // At zero the next Step begins a full pulse if m_bRepeatPulse is set.
    m_fPulseTimer = 0.0f;
}

void HUDStruggleButton::SetCaption(const char* key) {
    std::snprintf(m_acText, sizeof m_acText, "%s", key != nullptr ? key : "");
}

// Two button numbers lead to each lettered icon, and kShakeButton alone to the shake icon. For -1
// Draw passes a null texture.
int HUDStruggleButton::ButtonTexture(int button) {
    switch (button) {
        case 6:
        case 28: return kStrugTexWiiC;
        case 7:
        case 26: return kStrugTexWiiB;
        case 8:
        case 29: return kStrugTexWiiZ;
        case 9:
        case 27: return kStrugTexWiiA;
        case kShakeButton: return kStrugTexShake;
        default: return -1;
    }
}

HUDStruggleButton::Frame HUDStruggleButton::Step() {
    Frame f;
    // The timer is refilled in the same call that finds it empty, so repeated pulses follow
    // without a gap.
    if (m_bRepeatPulse && m_fPulseTimer <= 0.0f) m_fPulseTimer = kPulseSeconds;
    float h = 0.0f;
    if (m_bAnimate && m_fPulseTimer > 0.0f) {
        // The envelope's position runs from 0 to 1 as the timer runs down; 0.15 seconds left of
        // 0.3 gives 0.5.
        h = hudmeter::Envelope(1.0f - m_fPulseTimer / kPulseSeconds, 0.2f);
        // Dividing by 50 turns the time step into seconds: a step of 1 is 0.02, so a pulse lasts
        // about 15 such frames.
        m_fPulseTimer -= CTimer::ms_fTimeStep / 50.0f;
        if (m_fPulseTimer < 0.0f) m_fPulseTimer = 0.0f;
    }
    f.scale = 1.0f + 0.20000005f * h;
    // Done after the scale is taken, so an icon that is not animated has the pressed colours but
    // its normal size.
    if (!m_bAnimate) h = 1.0f;
    f.press = h;
    f.shadow = hudmeter::Blend(kStrugShadowRest, kStrugShadowPressed, h);
    f.icon = hudmeter::Blend(kStrugIconRest, kStrugIconPressed, h);
    f.texture = ButtonTexture(m_nButton);
    f.tall = m_nButton == kShakeButton;
    return f;
}

void HUDStruggleButton::Draw() {
    if (!m_bHasLayout) return;
    const float midX = (m_IconRect.left + m_IconRect.right) * 0.5f;
    // The pulse moves only in mode 0. Any mode other than 0 and 1 draws neither icon nor text, and
    // the caption below does not depend on the mode.
    if (m_nDisplayMode == 0) {
        const Frame f = Step();
        const float cy = (m_IconRect.top + m_IconRect.bottom) * 0.5f - kStrugRaise;
        const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
        CTexture* texture = f.texture >= 0 ? CHud::m_HUDTexturePtrs[f.texture] : nullptr;
        const float tall = f.tall ? 2.0f : 1.0f;
        // These are half sizes. At scale 1 the shadow is 35.2 across and the icon 32, so a rim of
        // shadow shows around it. The shake icon doubles only its height.
        const float sw = 17.6f * f.scale * px, sh = 0.55f * 32.0f * tall * f.scale * py;
        CSprite2d::DrawRect(midX - sw, cy - sh, midX + sw, cy + sh, texture, f.shadow, CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
        const float iw = 16.0f * f.scale * px, ih = 16.0f * tall * f.scale * py;
        // Drawn second, so that it covers the shadow.
        CSprite2d::DrawRect(midX - iw, cy - ih, midX + iw, cy + ih, texture, f.icon, CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
    } else if (m_nDisplayMode == 1) {
        CFont::Reset();
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::SetScale(TextSizeEnum::GENERIC);
        CFont::SetColor(kStrugAvoidColour);
        // Takes the smaller y, whichever way up the alignment left the rectangle.
        CFont::PrintString(midX, std::min(m_IconRect.top, m_IconRect.bottom), TextManager::Get("AVOID_TEXT"));
    }
    if (m_bShowCaption) {
        CFont::Reset();
        CFont::Details.shadowColour = CRGBA{0, 0, 0, 128};
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::PrintString(m_CaptionPosition.x, m_CaptionPosition.y - kStrugRaise, TextManager::Get(m_acText));
    }
}
