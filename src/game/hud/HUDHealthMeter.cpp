/*
 * Turns the player's health into a ring gauge and an icon. Draw passes health and maximum to Step,
 * which compares the fill with that of the previous call, starts or advances the flash and pulse
 * timers, and returns a Frame of angles, colours and scale for Draw to render. Step changes state,
 * so a second call in one frame would run the timers twice as fast.
 */
#include "game/hud/HUDHealthMeter.h"

#include <algorithm>
#include <cstring>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDMeterStyle.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace {

constexpr float kBandOverhang = 0.0523599f;  // three degrees beyond both ends

// A timer's fall by one frame, stopping at 0.
void CountDownSeconds(float& seconds) {
    // Dividing the time step by 50 gives seconds, the unit of both timers.
    seconds -= CTimer::ms_fTimeStep / 50.0f;
    if (seconds <= 0.0f) seconds = 0.0f;
}

}  // namespace

HUDHealthMeter::HUDHealthMeter() { HUDHealthMeter::Reset(); }

void HUDHealthMeter::ReadFromArchive(BinArchive& archive) {
    hudmeter::ArcGaugeRecord g;
    // A record cut short leaves the meter as it stood.
    if (!g.Read(archive.GetCursor(), 0, *this)) return;
    m_FullColour = g.first;
    m_EmptyColour = g.second;
    m_Centre = g.centre;
    m_fRadius1 = g.radius1;
    m_fRadius2 = g.radius2;
    m_fStartAngle = g.start;
    m_fEndAngle = g.end;
    m_nSegments = g.segments;
}

void HUDHealthMeter::Reset() {
    HUDComponent::Reset();
    SetVisibility(true);
    m_fPulseTimeLeft = m_fFlashTimeLeft = m_fPreviousRatio = 0.0f;
    m_FlashColour = kFlashFall;
}

HUDHealthMeter::Frame HUDHealthMeter::Step(float health, float maxHealth) {
    Frame f;
    // A maximum of 0 would divide to infinity or NaN: such a ped shows empty.
    float ratio = maxHealth > 0.0f ? health / maxHealth : 0.0f;
    float over = ratio - 1.0f;
    // Any health above 0 shows at least a twentieth of the ring: 2 of 100 gives 0.02, raised to
    // 0.05. The excess was taken before this clamp, so 130 of 100 gives a ratio of 1 and an excess
    // of 0.3.
    ratio = ratio > 0.0f ? std::clamp(ratio, 0.05f, 1.0f) : 0.0f;
    over = over > 0.0f ? std::min(over, 1.0f) : over;

    // The clamped ratios are compared, so changes wholly above the maximum or wholly within the
    // lowest twentieth start no flash. After Reset the previous ratio is 0, so the first call with
    // health counts as a rise.
    if (ratio != m_fPreviousRatio) {
        m_fFlashTimeLeft = kFlashSeconds;
        m_FlashColour = ratio < m_fPreviousRatio ? kFlashFall : kFlashRise;
        CHud::_SetAlpha(CHud::kAlphaDefault);
    }
    m_fPreviousRatio = ratio;
    // A new pulse starts only when the last has run out, so low health repeats whole pulses
    // instead of holding the timer at its start.
    if (ratio < kLowHealth && m_fPulseTimeLeft <= 0.0f) {
        m_fPulseTimeLeft = kPulseSeconds;
        CHud::_SetAlpha(CHud::kAlphaDefault);
    }

    float flash = 0.0f;
    if (m_fFlashTimeLeft > 0.0f) {
        // The envelope gets the elapsed share, read before the countdown: 0.4 s left gives 0, 0.1
        // s left gives 0.75.
        flash = hudmeter::Envelope(1.0f - m_fFlashTimeLeft / kFlashSeconds, 0.2f);
        CountDownSeconds(m_fFlashTimeLeft);
    }

    f.ratio = ratio;
    f.gauge = hudmeter::StepColourRatio(ratio, m_FullColour, m_EmptyColour);
    f.fillAngle = m_fStartAngle + ratio * (m_fEndAngle - m_fStartAngle);
    f.band = hudmeter::Blend(kBand, m_FlashColour, flash);
    f.overflow = over >= 0.05f;
    f.overflowAngle = m_fStartAngle + std::max(over, 0.0f) * (m_fEndAngle - m_fStartAngle);

    float p = flash;
    CRGBA target = kIconFlash;
    // A running pulse takes over the icon's colour and size from the flash, while the band keeps
    // flashing.
    if (m_fPulseTimeLeft > 0.0f) {
        p = hudmeter::Envelope(1.0f - m_fPulseTimeLeft / kPulseSeconds, 0.2f);
        CountDownSeconds(m_fPulseTimeLeft);
        target = kIconPulse;
    }
    f.icon = hudmeter::Blend(kIconBase, target, p);
    f.iconScale = 1.0f + p * (1.2f - 1.0f);
    return f;
}

void HUDHealthMeter::Draw() {
    const CPed* player = FindPlayerPed();
    if (player == nullptr || HUDSecondaryHealthBar::FightStyle()) return;
    const Frame f = Step(player->m_fHealth, player->m_fMaxHealth);

    QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
    CSprite2d::DrawArc(m_Centre, m_fRadius2 - 2.0f, m_fRadius1 + 2.0f, f.band, m_nSegments,
                       m_fStartAngle - kBandOverhang, m_fEndAngle + kBandOverhang);
    // The empty part begins where the fill ends, so the two translucent or coloured arcs share the
    // ring without overlapping.
    CSprite2d::DrawArc(m_Centre, m_fRadius2, m_fRadius1, kEmptyPart, m_nSegments, f.fillAngle, m_fEndAngle);
    CSprite2d::DrawArc(m_Centre, m_fRadius2, m_fRadius1, f.gauge, m_nSegments, m_fStartAngle, f.fillAngle);
    if (f.overflow)
        CSprite2d::DrawArc(m_Centre, m_fRadius2, m_fRadius1, kOverflow, m_nSegments, m_fStartAngle, f.overflowAngle);

    const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
    const float cx = m_Centre.x - 40.0f * px, cy = m_Centre.y - 40.0f * py;
    const float hw = 10.0f * px * f.iconScale, hh = 10.0f * py * f.iconScale;
    CSprite2d::DrawRect(cx - hw, cy - hh, cx + hw, cy + hh, CHud::m_HUDTexturePtrs[kIconTexture], f.icon,
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}
