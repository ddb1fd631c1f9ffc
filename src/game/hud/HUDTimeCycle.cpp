/*
 * Draws the game clock as four textured layers about one rectangle: face, minute hand, hour hand
 * and an overlay. The rectangle comes from the archive record, which has to be read before
 * drawing. Draw takes the angles from the game clock, lets HandCorners turn a fixed quad about the
 * rectangle's centre, and picks the tints from the normalized time of day. GetVisibility decides
 * separately whether the clock may show.
 */
#include "game/hud/HUDTimeCycle.h"

#include <cmath>
#include <cstring>

#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "game/core/GameTime.h"
#include "game/core/MissionProgress.h"
#include "game/visuals/TimeOfDay.h"

namespace {

constexpr float kFullNight = 0.99f;
constexpr CRGBA kHandColour{128, 128, 128, 200};

// A fixed 8-byte text field, always ended.
void ReadName(ByteReader& r, char out[9]) {
    // Nine bytes are cleared and eight read, so a name that fills the whole field still ends in a
    // zero.
    std::memset(out, 0, 9);
    r.Bytes(out, 8);
}

bool ComponentVisible(int index) {
    const HUDComponent* c = CHud::m_HUDComponentPtrArray[index];
    return c != nullptr && c->GetVisibility();
}

}  // namespace

void HUDTimeCycle::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    char horizontal[9], vertical[9];
    ReadName(r, horizontal);
    ReadName(r, vertical);
    ReadAlignment(horizontal, vertical);
    // The fields are read in declaration order, which must match the record.
    const int16_t x = r.S16(), y = r.S16(), w = r.S16(), h = r.S16();
    // A record cut short leaves the rectangle empty rather than built from
    // zeros read past its end.
    if (!r.Ok()) return;
    m_Rect = CSprite2d::CreateRectBasedOnAlignment(float(x), float(y), float(w), float(h),
                                                   HorizontalEnum::Enum(m_HorizontalAlignment),
                                                   VerticalEnum::Enum(m_VerticalAlignment), false);
}

bool HUDTimeCycle::GetVisibility() const {
    // The forced flag comes first, so the pause, component and mission tests cannot override it.
    if (m_bForceVisibility) return m_bVisible;
    if (GameTime().ClockPaused()) return false;
    if (ComponentVisible(41) || ComponentVisible(10)) return false;
    return MissionProgress().TopMissionKind() != 5;
}

void HUDTimeCycle::HandCorners(float degrees, const CVector2D& centre, CVector2D out[4]) {
    static const float kQuad[4][2] = {{4.0f, 64.0f}, {4.0f, -64.0f}, {-4.0f, -64.0f}, {-4.0f, 64.0f}};
    const float a = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    for (int i = 0; i < 4; ++i) {
        const float x = kQuad[i][0], y = kQuad[i][1];
        // At 90 degrees, a quarter past for the minute hand, the tip at y -64 moves to x +64 and
        // points right. The aspect scale comes after the turn, so the hand keeps its shape at each
        // angle.
        out[i].x = centre.x + (x * c - y * s) * CSprite2d::s_gPAR_x;
        out[i].y = centre.y + (x * s + y * c) * CSprite2d::s_gPAR_y;
    }
}

CRGBA HUDTimeCycle::FaceColour(float normalizedTime) {
    return normalizedTime > kFullNight ? CRGBA{80, 100, 100, 255} : CRGBA{128, 128, 128, 255};
}

CRGBA HUDTimeCycle::OverlayColour(float normalizedTime) {
    return normalizedTime > kFullNight ? CRGBA{16, 16, 16, 255} : CRGBA{153, 246, 237, 128};
}

void HUDTimeCycle::Draw() {
    const float minuteAngle = MinuteHandDegrees(GameTime().ClockMinutes());
    // At 3:30 the hour hand stands at (3 × 60 + 30) × 0.5 = 105 degrees, halfway between three and
    // four; the minute hand is at 180.
    const float hourAngle = HourHandDegrees(GameTime().ClockHours(), GameTime().ClockMinutes());
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
    const CVector2D uv0(0.0f, 0.0f), uv1(1.0f, 1.0f);
    CSprite2d::DrawRect(m_Rect, CHud::m_HUDTexturePtrs[kFaceTexture], FaceColour(gNormalizedTime), uv0, uv1);
    const CVector2D centre((m_Rect.left + m_Rect.right) * 0.5f, (m_Rect.top + m_Rect.bottom) * 0.5f);
    const struct {
        float degrees;
        int texture;
    } hands[] = {{minuteAngle, kMinuteHandTexture}, {hourAngle, kHourHandTexture}};
    // The hour hand comes second and so lies over the minute hand.
    for (const auto& hand : hands) {
        CVector2D p[4];
        HandCorners(hand.degrees, centre, p);
        // The picture's top-left, top-right, bottom-left and bottom-right:
        // its top row at the hand's tip, -64 from the pivot, so the quad is
        // drawn whole and untwisted.
        CSprite2d::DrawSkewed(p[2].x, p[2].y, p[1].x, p[1].y, p[3].x, p[3].y, p[0].x, p[0].y,
                              CHud::m_HUDTexturePtrs[hand.texture], kHandColour, uv0, uv1);
    }
    CSprite2d::DrawRect(m_Rect, CHud::m_HUDTexturePtrs[kOverlayTexture], OverlayColour(gNormalizedTime), uv0, uv1);
}
