/*
 * Turns the health of peds, a prop or a counted value into one or two bars with labels, in a plain
 * or a pill style. The setters choose the source and start the bar state at its present health;
 * Draw then asks Ratios for the values, lets Step advance the timers and trail, and passes the
 * resulting frames to the drawing methods. Because stepping happens inside Draw, flashes and
 * trails move once per Draw call and stand still while nothing is drawn. Positions come from
 * ReadFromArchive, and Draw does nothing until a layout has been read.
 */
#include "game/hud/HUDSecondaryHealthBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDMeterStyle.h"
#include "game/hud/LayoutRecord.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"

namespace {

constexpr float kBarPi = 3.1415927f;
constexpr float kBarFightShift = 160.0f;        // the two fight bars stand this far from the centre
constexpr const char* kBarPlayerNameKey = "HUD_PLAYER_NAME";

void BarCountDown(float& seconds) {
    // The time step counts fiftieths of a second: a step of 1.0 takes off 0.02, so a timer of 0.4
    // lasts 20 such steps.
    seconds -= CTimer::ms_fTimeStep / 50.0f;
    if (seconds < 0.0f) seconds = 0.0f;
}

float BarPedRatio(const CPed* ped) {
    // The maximum is tested before it divides. Health above the maximum is clamped: 150 of 100
    // gives 1.
    if (ped == nullptr || ped->m_fMaxHealth <= 0.0f) return 0.0f;
    return std::clamp(ped->m_fHealth / ped->m_fMaxHealth, 0.0f, 1.0f);
}

void BarKeepLabel(char (&to)[HUDSecondaryHealthBar::kTextSize], bool& has, const char* key) {
    // The flag follows the pointer, not the text, so an empty key still counts as a label.
    has = key != nullptr;
    std::snprintf(to, sizeof to, "%s", key != nullptr ? key : "");
}

CVector2D BarCentre(const CRect& r, const CVector2D& size) {
    return CVector2D(r.left + size.x * 0.5f, r.top + size.y * 0.5f);
}

}  // namespace

HUDSecondaryHealthBar& HUDSecondaryHealthBar::Get() {
    static HUDSecondaryHealthBar bar;
    return bar;
}

bool HUDSecondaryHealthBar::FightStyle() { return Get().m_bFightStyle; }

// The qualified call names this class's own Reset, which is also the one a virtual call would
// reach during construction.
HUDSecondaryHealthBar::HUDSecondaryHealthBar() { HUDSecondaryHealthBar::Reset(); }

void HUDSecondaryHealthBar::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    const CRGBA frame = ReadLayoutColour(r), high = ReadLayoutColour(r), low = ReadLayoutColour(r);
    int16_t v[22];
    for (int16_t& s : v) s = r.S16();
    // Nine zeroed bytes for eight read, so a name that fills its field still ends in a terminator.
    char names[4][9] = {};
    for (auto& name : names) r.Bytes(name, 8);
    // The whole record is read before a member changes, so a record that ends early leaves the
    // previous layout as it was.
    if (!r.Ok()) return;
    const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
    ReadAlignment(names[0], names[1]);
    auto h = HorizontalEnum::Enum(m_HorizontalAlignment);
    auto vt = VerticalEnum::Enum(m_VerticalAlignment);
    m_FancyFrameColour = frame;
    m_FillColourHigh = high;
    m_FillColourLow = low;
    // Both bars share one size, v[2] by v[3]; the second bar has only a position of its own, in
    // v[6] and v[7].
    m_BarSize = m_BarSize2 = CVector2D(float(v[2]) * px, float(v[3]) * py);
    m_Bar1Rect = CSprite2d::CreateRectBasedOnAlignment(float(v[0]), float(v[1]), float(v[2]), float(v[3]), h, vt, false);
    m_Bar2Rect = CSprite2d::CreateRectBasedOnAlignment(float(v[6]), float(v[7]), float(v[2]), float(v[3]), h, vt, false);
    m_Bar1Centre = BarCentre(m_Bar1Rect, m_BarSize);
    m_Bar2Centre = BarCentre(m_Bar2Rect, m_BarSize2);
    m_fRecordValue = float(v[4]);
    m_nRecordCount = v[5];
    m_Label1Position = CSprite2d::CreatePointBasedOnAlignment(float(v[8]), float(v[9]), h, vt);
    m_Label2Position = CSprite2d::CreatePointBasedOnAlignment(float(v[10]), float(v[11]), h, vt);
    // The fancy pill is placed by the second alignment, which the component
    // keeps.
    ReadAlignment(names[2], names[3]);
    // Fetched again because the second ReadAlignment has replaced the component's alignment; the
    // old values would place the pill by the plain bar's alignment.
    h = HorizontalEnum::Enum(m_HorizontalAlignment);
    vt = VerticalEnum::Enum(m_VerticalAlignment);
    const CRect fancyBar =
        CSprite2d::CreateRectBasedOnAlignment(float(v[12]), float(v[13]), float(v[14]), float(v[15]), h, vt, false);
    m_FancyBarSize = CVector2D(float(v[14]) * px, float(v[15]) * py);
    m_FancyBarCentre = BarCentre(fancyBar, m_FancyBarSize);
    m_FancyLabelPosition = CSprite2d::CreatePointBasedOnAlignment(float(v[16]), float(v[17]), h, vt);
    const CRect fancyFrame =
        CSprite2d::CreateRectBasedOnAlignment(float(v[18]), float(v[19]), float(v[20]), float(v[21]), h, vt, false);
    m_FancyFrameSize = CVector2D(float(v[20]) * px, float(v[21]) * py);
    m_FancyFrameCentre = BarCentre(fancyFrame, m_FancyFrameSize);
    m_bHasLayout = true;
}

void HUDSecondaryHealthBar::SetVisibility(bool visible) {
    HUDComponent::SetVisibility(visible);
    if (!visible) m_bFightStyle = m_bQuiet = false;
}

void HUDSecondaryHealthBar::Reset() {
    HUDComponent::Reset();
    m_pPed1 = nullptr;
    m_pPed2 = nullptr;
    m_pProp = nullptr;
    m_bHasText = m_bHasSecondText = m_bFancy = m_bFightStyle = m_bShowInFirstPerson = m_bQuiet = false;
    m_acText[0] = m_acSecondText[0] = '\0';
    for (BarState& b : m_aBars) b = BarState();
    m_PlayerBar = BarState();
    m_fTrail = m_fPlayerTrail = 0.0f;
    m_fFillBlend = 1.0f;
    m_bGeneralMode = false;
    m_fGeneralMax = 1.0f;
    m_fGeneralValue = 0.0f;
}

void HUDSecondaryHealthBar::SetPed(CPed* ped1, CPed* ped2) {
    m_pPed1 = ped1;
    m_pPed2 = ped2;
    m_pProp = nullptr;
    // Starting shown at the ped's present ratio keeps the first frame from seeing a fall. With
    // shown left at 1, a ped at half health would flash at once and gain a trail of 0.5.
    m_aBars[0] = {BarPedRatio(ped1), 0.0f, 0.0f};
    m_aBars[1] = {BarPedRatio(ped2), 0.0f, 0.0f};
    m_fTrail = 0.0f;
}

void HUDSecondaryHealthBar::SetProp(CPropAnim* prop) {
    m_pPed1 = nullptr;
    m_pPed2 = nullptr;
    m_pProp = prop;
    m_aBars[0] = {prop != nullptr ? std::clamp(prop->GetHealthRatio(), 0.0f, 1.0f) : 0.0f, 0.0f, 0.0f};
    m_aBars[1] = BarState();
    m_fTrail = 0.0f;
}

void HUDSecondaryHealthBar::SetText(const char* key) { BarKeepLabel(m_acText, m_bHasText, key); }
void HUDSecondaryHealthBar::SetSecondText(const char* key) { BarKeepLabel(m_acSecondText, m_bHasSecondText, key); }

CPed* HUDSecondaryHealthBar::GetPed(int slot) const {
    if (slot == 0) return m_pPed1.Get();
    if (slot == 1) return m_pPed2.Get();
    return nullptr;
}

int HUDSecondaryHealthBar::AddAlly(CPed* ped, const char* label) {
    if (ped == nullptr) return -1;
    // Both slots are searched before a free one is filled, so a ped already in slot 1 stays there
    // when slot 0 is empty. Its label is not changed in that case.
    if (m_pPed1.Get() == ped) return 0;
    if (m_pPed2.Get() == ped) return 1;
    int slot = -1;
    if (m_pPed1.Get() == nullptr) {
        m_pPed1 = ped;
        m_aBars[0] = {BarPedRatio(ped), 0.0f, 0.0f};
        SetText(label);
        slot = 0;
    } else if (m_pPed2.Get() == nullptr) {
        m_pPed2 = ped;
        m_aBars[1] = {BarPedRatio(ped), 0.0f, 0.0f};
        SetSecondText(label);
        slot = 1;
    }
    if (slot >= 0) SetVisibility(true);
    return slot;
}

void HUDSecondaryHealthBar::RemoveAlly(const CPed* ped) {
    if (ped == nullptr) return;
    if (m_pPed1.Get() == ped) m_pPed1 = nullptr;
    if (m_pPed2.Get() == ped) m_pPed2 = nullptr;
    // A prop or general mode still needs the bar, so it hides only when neither of these nor a ped
    // is left.
    if (m_pPed1.Get() == nullptr && m_pPed2.Get() == nullptr && m_pProp.Get() == nullptr && !m_bGeneralMode)
        SetVisibility(false);
}

bool HUDSecondaryHealthBar::Ratios(float& ratio1, float& ratio2) const {
    // Written before bar 1's source is looked for, so ratio2 is set even when the result is false.
    ratio2 = BarPedRatio(m_pPed2.Get());
    // A ped in slot 1 wins even at zero health: the ratio is then 0 and the result true, and the
    // prop is not consulted.
    if (const CPed* ped = m_pPed1.Get()) {
        ratio1 = BarPedRatio(ped);
    } else if (const CPropAnim* prop = m_pProp.Get()) {
        ratio1 = std::clamp(prop->GetHealthRatio(), 0.0f, 1.0f);
    } else if (m_bGeneralMode) {
        // A maximum of 0 would divide to infinity: the bar then shows empty.
        ratio1 = m_fGeneralMax > 0.0f ? std::clamp(m_fGeneralValue / m_fGeneralMax, 0.0f, 1.0f) : 0.0f;
    } else {
        ratio1 = 0.0f;
        return false;
    }
    return true;
}

// Compares the ratio with the one last drawn to detect a fall, then advances the timers and
// derives the colours from them. It changes bar and trail, so call it once per frame for each bar;
// trail may be null for a bar without one.
HUDSecondaryHealthBar::BarFrame HUDSecondaryHealthBar::StepBar(BarState& bar, float ratio, float* trail) {
    BarFrame f;
    // Written as a negation so that a NaN ratio leaves here too. The bar state is untouched, and
    // the returned ratio of 0 tells Draw to leave the bar out.
    if (!(ratio > 0.0f)) return f;
    // Raised before the comparison, so falls below the floor do not flash: going from 0.04 to 0.02
    // is 0.05 both times.
    ratio = std::clamp(ratio, kFloor, 1.0f);
    if (ratio < bar.shown) {
        if (!m_bQuiet) bar.changeTimer = kChangeSeconds;
        // Falls add up: 0.8 to 0.6 and then to 0.5 during one flash leaves a trail of 0.3,
        // reaching back to where the first fall began.
        if (trail != nullptr) *trail += bar.shown - ratio;
        MARROWFEN_TRACE("HUDSecondaryHealthBar::Fall", ratio, trail != nullptr ? *trail : 0.0f);
    }
    bar.shown = ratio;
    // A new blink starts only when the last has run out. Its length is 0.8 seconds at a ratio of
    // 0.25 and 0.48 at the floor of 0.05, which is what quickens the blinking.
    if (ratio < kWarnBelow && bar.warnTimer <= 0.0f) bar.warnTimer = 0.4f + 1.6f * ratio;

    float pulse = 0.0f;
    CRGBA target = kColBGChange;
    if (bar.changeTimer > 0.0f) {
        // The phase runs from 0 to 1 as the timer empties and is taken before the countdown, so a
        // new flash starts at phase 0.
        pulse = hudmeter::Envelope(1.0f - bar.changeTimer / kChangeSeconds, 0.2f);
        BarCountDown(bar.changeTimer);
    } else if (trail != nullptr) {
        *trail *= 0.55f;
    }
    // Comes after the flash so that the warning replaces both pulse and target colour when the two
    // overlap; the flash timer keeps running underneath. Blinks shorter than 0.8 seconds enter the
    // envelope partway, at phase 0.4 for the shortest.
    if (bar.warnTimer > 0.0f) {
        pulse = hudmeter::Envelope(1.0f - bar.warnTimer / 0.8f, 0.2f);
        BarCountDown(bar.warnTimer);
        target = kColBGWarn;
    }
    f.ratio = ratio;
    f.frame = hudmeter::Blend(kColBG, target, pulse);
    f.fill = hudmeter::StepColourRatio(ratio, m_FillColourHigh, m_FillColourLow);
    return f;
}

void HUDSecondaryHealthBar::Step(BarFrame& bar1, BarFrame& bar2) {
    float r1 = 0.0f, r2 = 0.0f;
    bar1 = bar2 = BarFrame();
    // Without a source for bar 1 both frames stay empty, bar 2's included, and no timer moves.
    if (!Ratios(r1, r2)) return;
    bar1 = StepBar(m_aBars[0], r1, &m_fTrail);
    bar2 = StepBar(m_aBars[1], r2, nullptr);
}

void HUDSecondaryHealthBar::Draw() {
    if (!m_bHasLayout) return;
    BarFrame bar1, bar2;
    float r1 = 0.0f, r2 = 0.0f;
    // Checked ahead of Step, which calls Ratios again, so that without a source the render state
    // is not touched either.
    if (!Ratios(r1, r2)) return;
    Step(bar1, bar2);
    QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
    if (bar1.ratio > 0.0f) {
        if (!m_bFancy) {
            DrawPlain(m_Bar1Rect, bar1);
        } else {
            const float shift = m_bFightStyle ? -kBarFightShift * CSprite2d::s_gPAR_x : 0.0f;
            DrawFancy(bar1, m_fTrail, m_fFillBlend, shift, m_bFightStyle);
            // The player's pill depends on the opponent's: it appears only in the fancy fight
            // style and while bar 1 has health to show.
            if (m_bFightStyle) DrawPlayerHealth();
        }
    }
    if (bar2.ratio > 0.0f) DrawPlain(m_Bar2Rect, bar2);
    DrawLabels(bar1.ratio, bar2.ratio);
}

void HUDSecondaryHealthBar::DrawPlain(const CRect& rect, const BarFrame& f) const {
    const float gx = 2.0f * CSprite2d::s_gPAR_x, gy = 2.0f * CSprite2d::s_gPAR_y;
    // The layout's rectangle may have its top and bottom in either order, so they are sorted
    // before the border is added outside them.
    const float top = std::min(rect.top, rect.bottom), bottom = std::max(rect.top, rect.bottom);
    const float width = rect.right - rect.left;
    const float split = rect.left + width * f.ratio;
    // Drawn first and two layout units larger on each side; the next two rectangles cover its
    // middle and leave a border. With left 100, right 200 and a ratio of 0.25 they meet at 125.
    CSprite2d::DrawRect(CRect(rect.left - gx, bottom + gy, rect.right + gx, top - gy), f.frame);
    CSprite2d::DrawRect(CRect(split, bottom, rect.right, top), kColFill);
    CSprite2d::DrawRect(CRect(rect.left, bottom, split, top), f.fill);
}

void HUDSecondaryHealthBar::DrawFancy(const BarFrame& f, float trail, float& fillBlend, float shift,
                                      bool leftwards) const {
    // The pill's frame: a rectangle with a half circle at each end.
    const CVector2D fc(m_FancyFrameCentre.x + shift, m_FancyFrameCentre.y);
    const float fw = m_FancyFrameSize.x * 0.5f, fh = m_FancyFrameSize.y * 0.5f;
    // The extra 1 matches the second rectangle below, which is one unit taller at top and bottom,
    // so the round ends meet its edges.
    const float radius = m_FancyFrameSize.y * 0.5f + 1.0f;
    CSprite2d::DrawRect(CRect(fc.x - fw, fc.y + fh, fc.x + fw, fc.y - fh), m_FancyFrameColour);
    CSprite2d::DrawRect(CRect(fc.x - fw, fc.y + fh + 1.0f, fc.x + fw, fc.y - fh - 1.0f), f.frame);
    CSprite2d::DrawArc(CVector2D(fc.x + fw, fc.y), radius, m_FancyFrameColour, 30, 0.0f, kBarPi);
    CSprite2d::DrawArc(CVector2D(fc.x - fw, fc.y), radius, m_FancyFrameColour, 30, kBarPi, 2.0f * kBarPi);

    // The fill runs from the centre (rightwards) or from the right end
    // (leftwards, the opponent's bar in fight style); the trail beyond it.
    const CVector2D bc(m_FancyBarCentre.x + shift, m_FancyBarCentre.y);
    const float half = m_FancyBarSize.x * 0.5f, hh = m_FancyBarSize.y * 0.5f;
    // A full bar covers half of the bar's width in either direction. With centre 300 and width
    // 200, a ratio of 0.5 fills 300 to 350 rightwards, or 400 back to 350 leftwards.
    const float start = leftwards ? bc.x + half : bc.x;
    const float dir = leftwards ? -1.0f : 1.0f;
    CRGBA fill = f.fill;
    if (trail > 0.005f) {
        // Capped at full length. The fill is drawn over this rectangle afterwards, so only the
        // part beyond the fill stays visible.
        const float end = start + dir * half * std::min(f.ratio + trail, 1.0f);
        CSprite2d::DrawRect(CRect(std::min(start, end), bc.y + hh, std::max(start, end), bc.y - hh), kColTrail);
        fillBlend = 0.0f;
    } else {
        fill = hudmeter::Blend(kColTrail, f.fill, fillBlend);
        // Closes 30 percent of the remaining gap per call: after a trail the weight goes 0, 0.3,
        // 0.51 and on towards 1.
        fillBlend = std::min(1.0f, fillBlend + 0.3f * (1.0f - fillBlend));
    }
    const float end = start + dir * half * f.ratio;
    CSprite2d::DrawRect(CRect(std::min(start, end), bc.y + hh, std::max(start, end), bc.y - hh), fill);
    CSprite2d::DrawArc(CVector2D(end, bc.y), hh, fill, 18, leftwards ? kBarPi : 0.0f, leftwards ? 2.0f * kBarPi : kBarPi);
}

void HUDSecondaryHealthBar::DrawPlayerHealth() {
    const CPed* player = FindPlayerPed();
    if (player == nullptr) return;
    // The player's bar has its own state and trail, separate from the opponent's, and they advance
    // only here.
    const BarFrame f = StepBar(m_PlayerBar, BarPedRatio(player), &m_fPlayerTrail);
    if (f.ratio <= 0.0f) return;
    // A local weight, so that drawing the player's pill does not disturb m_fFillBlend, which
    // belongs to bar 1.
    float blend = 1.0f;
    DrawFancy(f, m_fPlayerTrail, blend, kBarFightShift * CSprite2d::s_gPAR_x, false);
    CFont::Reset();
    CFont::SetScale(TextSizeEnum::SMALL);
    CFont::SetColor(kColText);
    CFont::SetJustification(JustificationEnum::RIGHT);
    CFont::PreciselySetScale(0.7f * CSprite2d::s_gPAR_x, 0.6f * CSprite2d::s_gPAR_y);
    CFont::PrintString(m_FancyBarCentre.x + kBarFightShift * CSprite2d::s_gPAR_x + m_FancyBarSize.x * 0.5f,
                       m_FancyLabelPosition.y, TextManager::Get(kBarPlayerNameKey));
}

void HUDSecondaryHealthBar::DrawLabels(float ratio1, float ratio2) const {
    // A label needs its bar: with a ratio of 0 the text is left out as well.
    if (m_bHasText && ratio1 > 0.0f) {
        CFont::Reset();
        CFont::SetScale(TextSizeEnum::SMALL);
        CFont::SetColor(kColText);
        CFont::SetJustification(JustificationEnum::CENTRE);
        if (!m_bFancy) {
            CFont::PrintString(m_Bar1Centre.x, m_Label2Position.y, TextManager::Get(m_acText));
        } else {
            CFont::PreciselySetScale(0.7f * CSprite2d::s_gPAR_x, 0.6f * CSprite2d::s_gPAR_y);
            if (m_bFightStyle) {
                // In fight style the text starts at the shifted bar centre, the far left point the
                // opponent's fill can reach, while the player's name ends at the right end of the
                // other bar.
                CFont::SetJustification(JustificationEnum::LEFT);
                CFont::PrintString(m_FancyBarCentre.x - kBarFightShift * CSprite2d::s_gPAR_x, m_FancyLabelPosition.y,
                                   TextManager::Get(m_acText));
            } else {
                CFont::PrintString(m_FancyLabelPosition.x, m_FancyLabelPosition.y, TextManager::Get(m_acText));
            }
        }
    }
    if (m_bHasSecondText && ratio2 > 0.0f) {
        CFont::Reset();
        CFont::SetScale(TextSizeEnum::SMALL);
        CFont::SetColor(kColText);
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::PrintString(m_Bar1Centre.x, m_Label1Position.y, TextManager::Get(m_acSecondText));
    }
}
