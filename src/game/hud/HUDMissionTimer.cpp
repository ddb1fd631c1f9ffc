/*
 * Shows the time left for the current mission objective, as a ring or as digits. Draw asks
 * MissionProgress for the timer's state at each call, gives up early when nothing is running, and
 * otherwise lets HUDSecondaryHealthBar::FightStyle choose between DrawRing and DrawDigits. The
 * ring takes its place, colour and segments from the archive record, while the digits use fixed
 * positions. Both print the caption held in m_Title, which Draw clears when the timer is off,
 * paused or used up, so it has to be set again after a pause.
 */
#include "game/hud/HUDMissionTimer.h"

#include <algorithm>
#include <cstring>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/core/MissionProgress.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDMeterStyle.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/hud/TextManager.h"

namespace {

constexpr float kTimerTwoPi = 2.0f * 3.1415927f;

}  // namespace

void HUDMissionTimer::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    const CRGBA colour(r.U32());
    const int16_t x = r.S16(), y = r.S16(), w = r.S16(), h = r.S16();
    // Read only to move the cursor on to the segment count.
    r.S16();
    const int16_t segments = r.S16();
    char horizontal[9] = {}, vertical[9] = {};
    r.Bytes(horizontal, 8);
    r.Bytes(vertical, 8);
    // Nothing has been stored in the component yet, so a record cut short leaves the earlier
    // layout whole.
    if (!r.Ok()) return;
    ReadAlignment(horizontal, vertical);
    m_Colour = colour;
    m_nSegments = segments;
    m_Rect = CSprite2d::CreateRectBasedOnAlignment(float(x), float(y), float(w), float(h),
                                                   HorizontalEnum::Enum(m_HorizontalAlignment),
                                                   VerticalEnum::Enum(m_VerticalAlignment), false);
    const float upper = std::min(m_Rect.top, m_Rect.bottom);
    // The scaled size is cut to whole pixels before it is halved: a width of 75 at an aspect of 1
    // puts the centre 37 to the right of the left edge, not 37.5.
    m_Centre.x = m_Rect.left + float(int(float(w) * CSprite2d::s_gPAR_x) >> 1);
    m_Centre.y = upper + float(int(float(h) * CSprite2d::s_gPAR_y) >> 1);
}

void HUDMissionTimer::Reset() {
    HUDComponent::Reset();
    m_bVisible = true;
    m_Title[0] = '\0';
}

void HUDMissionTimer::SetTitle(const char* key) {
    std::memset(m_Title, 0, sizeof m_Title);
    // At most 31 characters are copied into the 32 cleared above, so the last byte stays zero and
    // ends a longer key.
    if (key != nullptr) std::strncpy(m_Title, key, kTitleLength);
}

CRGBA HUDMissionTimer::RingColour(float remaining) const {
    if (remaining > 30.0f) return m_Colour;
    const float t = remaining / 0.5f;
    // u runs from 0 to 1 over each half second as the time falls. At 10.4 s left, t is 20.8 and u
    // is 0.2, where the envelope gives about 0.99, almost full red; the colour then eases back
    // until the next flash.
    const float u = 1.0f - (t - float(int(t)));
    return hudmeter::Blend(m_Colour, kFlashRed, hudmeter::Envelope(u, 0.1f));
}

void HUDMissionTimer::FormatDigits(float remaining, char16_t* out, int max) {
    // Both parts are cut, not rounded: 125.7 s gives 2 minutes and 5 seconds, and the final second
    // reads as 0. The minutes must be added first, since the format takes its numbers in order.
    const int minutes = int(remaining / 60.0f);
    const int seconds = int(remaining - 60.0f * float(minutes));
    CFont::AddFormatParamNum(float(minutes));
    CFont::AddFormatParamNum(float(seconds));
    CFont::FormatText(out, u"~i~:~z~", max);
}

void HUDMissionTimer::Draw() {
    const ObjectiveTimerView timer = MissionProgress().ObjectiveTimer();
    if (!timer.enabled || timer.paused || CTimer::m_UserPause) {
        m_Title[0] = '\0';
        return;
    }
    const float remaining = timer.remainingSeconds;
    const uint32_t total = timer.durationMs / 1000u;
    if (remaining <= 0.0f) {
        m_Title[0] = '\0';
        return;
    }
    // A duration below 1000 ms comes out as 0 whole seconds; leaving here keeps the ring's
    // fraction from being divided by zero.
    if (total == 0) return;
    if (HUDSecondaryHealthBar::FightStyle()) {
        DrawDigits(remaining);
    } else {
        DrawRing(remaining, remaining / float(total));
    }
}

void HUDMissionTimer::DrawRing(float remaining, float fraction) {
    const HUDComponent* clock = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TIME_CYCLE];
    if (clock == nullptr || !clock->GetVisibility())
        CSprite2d::DrawArc(m_Centre, 42.0f, kDisc, m_nSegments, 0.0f, kTimerTwoPi);
    // The two arcs share one angle, so they meet without a gap. With 30 of 120 s left the fraction
    // is 0.25: the first quarter turn has the ring's colour and the other three quarters the
    // elapsed one.
    CSprite2d::DrawArc(m_Centre, 35.0f, 40.0f, kElapsed, m_nSegments, fraction * kTimerTwoPi, kTimerTwoPi);
    CSprite2d::DrawArc(m_Centre, 35.0f, 40.0f, RingColour(remaining), m_nSegments, 0.0f, fraction * kTimerTwoPi);
    if (m_Title[0] == '\0') return;
    CFont::Reset();
    CFont::SetScale(TextSizeEnum::SMALL);
    CFont::SetColor(kCaption);
    CFont::SetJustification(JustificationEnum::CENTRE);
    const float upper = std::min(m_Rect.top, m_Rect.bottom);
    // The caption is centred half a ring's width beyond the right edge: for a rectangle from 40 to
    // 120 that is x = 160.
    CFont::PrintString(m_Rect.right + std::abs(m_Rect.right - m_Rect.left) * 0.5f, upper + 60.0f,
                       TextManager::Get(m_Title));
}

void HUDMissionTimer::DrawDigits(float remaining) {
    CFont::Reset();
    CFont::SetFontStyle(1);
    CFont::SetDropShadow(2, kOutline);
    CFont::ActuallySetScale(1.0f);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetColor(kDigits);
    float cell = 0.0f;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        const char16_t one[2] = {digit, 0};
        // The widest of the ten digits sets the cell, so a narrow digit takes as much room as a
        // wide one.
        cell = std::max(cell, CFont::GetStringWidth(one, true));
    }
    char16_t text[64];
    FormatDigits(remaining, text, 64);
    int n = 0;
    while (text[n] != 0) ++n;
    CVector2D at = CSprite2d::CreatePointBasedOnAlignment(0.0f, 45.0f, HorizontalEnum::CENTRE, VerticalEnum::TOP);
    // Moves from the screen's centre to the middle of the last cell. Four characters in cells of
    // 20 start at +30 and go on to +10, -10 and -30, which keeps the text centred.
    at.x += cell * float(n) / 2.0f - cell / 2.0f;
    // Printed from the last character to the first, a cell each, so the
    // digits stay in place as they change.
    CFont::Details.flags |= CFontDetails::kOutline;
    for (int i = n - 1; i >= 0; --i) {
        const char16_t one[2] = {text[i], 0};
        CFont::PrintString(at.x, at.y, one);
        at.x -= cell;
    }
    // CFont::Details is shared by all text, so the outline is taken off again before anything else
    // is printed.
    CFont::Details.flags &= uint8_t(~CFontDetails::kOutline);
    if (m_Title[0] != '\0') {
        CFont::Reset();
        CFont::SetFontStyle(0);
        CFont::SetDropShadow(2, kOutline);
        CFont::ActuallySetScale(0.55f);
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::SetColor(kDigits);
        CFont::Details.flags |= CFontDetails::kOutline;
        const CVector2D caption =
            CSprite2d::CreatePointBasedOnAlignment(0.0f, 25.0f, HorizontalEnum::CENTRE, VerticalEnum::TOP);
        CFont::PrintString(caption.x, caption.y, TextManager::Get(m_Title));
        CFont::Details.flags &= uint8_t(~CFontDetails::kOutline);
    }
}
