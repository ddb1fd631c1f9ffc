/*
 * Draws an arc gauge of the player's punishment points with a pulsing icon and a timed message.
 * Each Draw passes the points and the seen flag to Step, which advances the phase and returns the
 * colours, angle and pulse that the drawing then uses. SetPunishmentPointsAddedMessage runs apart
 * from this: it stores a key and an end time, and DrawPunishmentMessage compares that time with
 * the game clock until it has passed. The arc's geometry comes from ReadFromArchive, so that has
 * to run before Draw can show a sensible gauge.
 */
#include "game/hud/HUDDetention.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "game/core/PunishmentService.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDMeterStyle.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/world/World.h"

namespace {

constexpr float kDetentionPi = 3.1415927f;
constexpr float kDetentionDegrees = kDetentionPi / 180.0f;
constexpr float kDetentionInset = 0.0523599f;  // three degrees in from both ends

// Game time in seconds, so 2500 ms gives 2.5. Message times are set and tested on this one clock.
float DetentionNow() { return float(CTimer::m_snTimeInMilliseconds) * 0.001f; }

CRGBA AverageColour(const CRGBA& a, const CRGBA& b) {
    // Works in float and then drops the fraction: 235 and 64 average to 149.5 and give 149.
    auto half = [](uint8_t x, uint8_t y) { return uint8_t(int((float(x) + float(y)) * 0.5f)); };
    return CRGBA{half(a.red, b.red), half(a.green, b.green), half(a.blue, b.blue), half(a.alpha, b.alpha)};
}

// sin of the phase in degrees, the angle first wrapped into -π … π.
float PhaseSine(float degrees) {
    // std::remainder takes the nearest multiple of a full turn, so 270 degrees becomes -90 and the
    // sine is -1. The phase can keep growing without the sine being handed a large angle.
    const float r = std::remainder(degrees * kDetentionDegrees, 2.0f * kDetentionPi);
    return std::sin(r);
}

}  // namespace

HUDDetention& HUDDetention::Get() {
    static HUDDetention s_Element;
    return s_Element;
}

void HUDDetention::ReadFromArchive(BinArchive& archive) {
    hudmeter::ArcGaugeRecord g;
    // A failed read leaves the gauge's colours, radii, angles and segment count as they were.
    if (!g.Read(archive.GetCursor(), 2, *this)) return;
    m_ColourA = g.first;
    m_ColourB = g.second;
    m_Centre = g.centre;
    m_fInnerRadius = g.radius1;
    m_fOuterRadius = g.radius2;
    m_fStartAngle = g.start;
    m_fEndAngle = g.end;
    m_nSegments = g.segments;
}

void HUDDetention::Reset() {
    HUDComponent::Reset();
    SetVisibility(true);
    m_fMessageEnd = 0.0f;
    m_Key[0] = '\0';
    m_nPoints = 0;
    m_fPhase = 0.0f;
    m_fFill = 1.0f;
    m_nMessageCount = 0;
}

void HUDDetention::SetPunishmentPointsAddedMessage(const char* offenceKey, int points, bool force) {
    if (offenceKey == nullptr) return;
    const float now = DetentionNow();
    // The test is strict, so a new message is accepted from the very moment the old one ends.
    if (!force && m_fMessageEnd > now) return;
    std::memset(m_Key, 0, sizeof m_Key);
    // The buffer holds 32 bytes and at most 31 are copied. The cleared last byte ends a longer
    // key, which is cut at 31 characters.
    std::strncpy(m_Key, offenceKey, kKeyLength);
    m_nPoints = points;
    m_fMessageEnd = now + kMessageSeconds;
    ++m_nMessageCount;
    CHud::_SetAlpha(CHud::kAlphaDefault);
}

HUDDetention::Frame HUDDetention::Step(int points, bool seen) {
    const int* levels = CPed::ms_PunishmentTuning.alertThresholds;
    Frame f;
    // A top level of 0 or below would divide by zero: any points fill it.
    const float top = float(levels[2]);
    // With a top level of 300, 150 points give 0.5, and 400 points are held at 1.
    f.fill = top > 0.0f ? std::clamp(float(points) / top, 0.0f, 1.0f) : (points > 0 ? 1.0f : 0.0f);
    m_fFill = f.fill;
    const float oldPhase = m_fPhase;
    // The phase moves per call, not per second. Seen, it gains 30 degrees, a full cycle in 12
    // calls; unseen at half fill it gains 15 and takes 24.
    m_fPhase += 30.0f * (seen ? 1.0f : f.fill);
    if (f.fill != 0.0f) CHud::_SetAlpha(CHud::kAlphaDefault);
    // The higher level is tested first, and a count equal to a level still belongs to the band
    // below it.
    if (points > levels[1]) {
        CHud::_SetAlpha(CHud::kAlphaDefault);
        f.gauge = m_ColourB;
        f.iconTarget = kIconLevel2;
    } else if (points > levels[0]) {
        f.gauge = AverageColour(m_ColourA, m_ColourB);
    } else {
        f.gauge = m_ColourA;
        if (!seen && (oldPhase < 0.01f || oldPhase > 6.27319f)) m_fPhase = 0.0f;
    }
    f.pulse = PhaseSine(m_fPhase);
    // The fill runs linearly between the two angles: from 1.0 to 3.0 radians, a fill of 0.25 ends
    // at 1.5.
    f.fillAngle = m_fStartAngle + f.fill * (m_fEndAngle - m_fStartAngle);
    if (m_fPhase > 0.0f) {
        const float alpha = float(f.gauge.alpha);
        f.gauge.alpha = uint8_t(int(alpha + 0.5f * f.pulse * alpha));
    }
    return f;
}

float HUDDetention::MessageFade(float now) const {
    if (!(now < m_fMessageEnd)) return 0.0f;
    const float remaining = std::max(0.0f, m_fMessageEnd - now);
    // The envelope receives the elapsed share of the message: 0 as it appears, 0.5 with 1.5
    // seconds left, 1 at its end.
    return hudmeter::Envelope(1.0f - remaining / kMessageSeconds, 0.2f);
}

void HUDDetention::Draw() {
    const CPed* player = FindPlayerPed();
    // Without a player the gauge is still drawn, as for 0 points and unseen.
    const int points = player != nullptr ? player->m_nPunishmentPoints : 0;
    const bool seen = player != nullptr && player->m_PedFlags.Get(kPedFlagSeenByAuthority);
    const Frame f = Step(points, seen);

    QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
    // The arcs run outer radius first, and the ticks backwards: flat on the
    // screen they are drawn whichever way they wind, whatever culling the
    // world's passes left behind.
    int cull = 0;
    QvlRenderStateGet(QVLRS_CULLMODE, &cull);
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(0));
    CSprite2d::DrawArc(m_Centre, m_fOuterRadius - 2.0f, m_fInnerRadius + 2.0f, kArcShadow, m_nSegments,
                       m_fStartAngle + kDetentionInset, m_fEndAngle - kDetentionInset);
    // The empty arc starts at the angle where the filled one ends, so the two translucent colours
    // do not overlap.
    CSprite2d::DrawArc(m_Centre, m_fOuterRadius, m_fInnerRadius, kEmptyArc, m_nSegments, f.fillAngle, m_fEndAngle);
    CSprite2d::DrawArc(m_Centre, m_fOuterRadius, m_fInnerRadius, f.gauge, m_nSegments, m_fStartAngle, f.fillAngle);
    // The tick angles are fixed numbers. A layout with other start or end angles moves the arc but
    // not these marks.
    CSprite2d::DrawArc(m_Centre, m_fOuterRadius, m_fInnerRadius, kArcShadow, m_nSegments, 1.65f, 1.61f);
    CSprite2d::DrawArc(m_Centre, m_fOuterRadius, m_fInnerRadius, kArcShadow, m_nSegments, 2.25f, 2.21f);
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(cull));

    const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
    const CRGBA icon = hudmeter::Blend(kIconBase, f.iconTarget, f.pulse);
    // The scale peaks at 1.6 when the pulse is 1. At -1 it would be 0.4 and is held at 0.5, so the
    // icon's half size runs from 5 to 16 before the screen scale.
    const float k = std::max(0.5f, 1.0f + f.pulse * (1.6f - 1.0f));
    const float cx = m_Centre.x + 40.0f * px, cy = m_Centre.y - 40.0f * py;
    const float hw = 10.0f * k * px, hh = 10.0f * k * py;
    CSprite2d::DrawRect(cx - hw, cy - hh, cx + hw, cy + hh, CHud::m_HUDTexturePtrs[kIconTexture], icon,
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    DrawPunishmentMessage(f.gauge);
}

void HUDDetention::DrawPunishmentMessage(CRGBA colour) {
    const float now = DetentionNow();
    if (!(now < m_fMessageEnd)) return;
    const float fade = MessageFade(now);
    // The colour is a copy, so fading it here leaves the gauge's own colour alone.
    colour.alpha = uint8_t(int(float(colour.alpha) * fade));
    CRGBA shadow = kMessageShadow;
    shadow.alpha = uint8_t(int(float(shadow.alpha) * fade));
    CFont::Reset();
    // The message stands 40 in from the meter's own side of the screen,
    // justified to that side: for a meter on the right, right-justified 40
    // from the right edge; for one on the left (by the radar), 40 from the
    // left edge, left-justified, where a point 40 left of the edge would
    // put it off the screen.
    const bool left = m_HorizontalAlignment == HorizontalEnum::LEFT;
    CFont::SetJustification(left ? JustificationEnum::LEFT : JustificationEnum::RIGHT);
    CFont::SetColor(colour);
    CFont::SetDropShadow(CFont::Details.shadowSize, shadow);
    CFont::SetScale(TextSizeEnum::MEDIUM);
    const CVector2D at = CSprite2d::CreatePointBasedOnAlignment(
        left ? 40.0f : -40.0f, 140.0f * CSprite2d::s_gPAR_y, HorizontalEnum::Enum(m_HorizontalAlignment),
        VerticalEnum::Enum(m_VerticalAlignment));
    const char16_t* offence = TextManager::Get(m_Key);
    // The offence's name is the parameter of the format text, so it must be added before
    // FormatText runs. Missing texts fall back to an empty name and a bare parameter.
    CFont::AddFormatNumParam(offence != nullptr ? offence : u"");
    char16_t text[128];
    const char16_t* format = TextManager::Get("HUD_PNSH_ADD");
    CFont::FormatText(text, format != nullptr ? format : u"~a~", 128);
    CFont::PrintString(at.x, at.y, text);
    CFont::DrawFonts();
    // Reached on each frame that draws the message, so the service keeps being given the shown
    // offence until the message ends.
    PunishmentService().SetLastPunishmentType(PunishmentTypesEnum::GetValue(m_Key));
}
