/*
 * Lets the player trace a tag stroke by stroke with the stick, and turns the length covered into a
 * progress from 0 to 1. StartDrawing lays out and measures the strokes around m_Position, so
 * ReadFromArchive must have run before it. Each Draw paints the guides and the wet spots, then
 * handles the prompt and moves m_fProgress along stroke m_nStroke. Finish starts a fade in which
 * Draw paints only the spots, and the end of the fade hides the meter.
 */
#include "game/hud/HUDTaggingMeter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "base/Random.h"
#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/Sprite2d.h"
#include "formats/HudTextures.h"
#include "game/hud/HUDPadInput.h"
#include "game/hud/Hud.h"

namespace {

constexpr float kTagPi = 3.14159265f;
constexpr float kTagHalfPi = kTagPi * 0.5f;
constexpr int kTagPathPieces = 32;
constexpr int kTagStencilPieces = 127;
constexpr CRGBA kTagOutline{16, 16, 16, 64};
constexpr CRGBA kTagInner{64, 64, 64, 64};

std::atomic<bool> s_bSaidNoTagRecord{false};
std::atomic<bool> s_bSaidBadShape{false};
std::atomic<bool> s_bSaidSpotLimit{false};

using S = HUDTaggingMeter::Stroke;
// The eight shapes, seven strokes each (the unused ones zero).
const S kTagShapes[TagShapeEnum::COUNT][HUDTaggingMeter::kMaxStrokes] = {
    {{-100, 20, -100, 20, 1.0f, 0.5f, 70, 70, 0, 9},
     {-100, 20, -100, -40, 0.5f, 0.5f, 70, 70, 0, -1},
     {90, -40, 90, -40, 1.5f, 1.0f, 120, 120, 0, 9},
     {127.5f, 30, 127.5f, 30, 1.25f, 1.75f, 60, 60, 0, 9},
     {35, -55, 35, -60, 0.75f, 0.5f, 70, 70, 0, -1}},
    {{-40, -40, -35, -40, -0.25f, 0.25f, 56.569f, 56.569f, 0, 9},
     {40, -120, 40, -120, 1.2f, 0.75f, 56.569f, 56.569f, 0, -1},
     {78, -80, 80, -60, 0.5f, 0.5f, 1, 1, 0, 9},
     {40, -60, 40, -56, 0.5f, 1.0f, 40, 40, 0, -1},
     {40, 20, 40, 20, 0.0f, -0.5f, 40, 40, 0, -1},
     {0, 60, 0, 60, 0.0f, 1.6f, 40, 80, 0, 9}},
    {{140, 20, 140, 20, 1.38f, 1.63f, 190, 190, 0, 9},
     {-35, -70, -35, -70, 1.0f, 2.5f, 20, 35, 0, 9},
     {60, -70, 60, -70, 1.5f, 1.0f, 60, 60, 0, -1},
     {60, -70, 80, -70, 1.0f, 1.0f, 60, 60, 0, -1},
     {80, 60, 60, 60, 2.0f, 1.75f, 80, 80, 0, 9}},
    {{40, -110, 40, -110, 0.75f, 1.25f, 56.569f, 56.569f, 0, 9},
     {-40, -35, -40, -40, 0.25f, -0.25f, 56.569f, 56.569f, 0, -1},
     {-78, -26, -40, 40, 0.0f, -0.75f, 56.569f, 56.569f, 0, 9},
     {-40, 40, -40, 60, -0.75f, -1.75f, 56.569f, 56.569f, 0, -1},
     {41, 20, 40, 20, -0.5f, 0.75f, 40, 20, 0, 9},
     {65, 50, 60, 60, -0.25f, -1.0f, 20, 30, 0, -1}},
    {{0, -60, 0, -60, -0.25f, -0.75f, 40, 40, 0, 9},
     {-60, -3, -60, 0, 0.25f, 0.75f, 45, 45, 0, -1},
     {0, 55, 60, 50, 1.75f, -0.1f, 40, 40, 0, 9},
     {55, -14.5f, 50, -30, 1.12f, 0.0f, 30, 30, 0, 9},
     {70, -102, 70, -110, 1.1f, 1.7f, 50, 50, 0, -1}},
    {{-70, -10, -70, -10, 0.0f, 0.75f, 20, 20, 0, 9},
     {-40, 20, -40, 20, 1.75f, 0.25f, 24, 24, 0, -1},
     {0, -20, 0, -20, -0.75f, 0.75f, 34.14f, 34.14f, 0, 9},
     {60, 40, 60, 40, 1.75f, 0.15f, 53.3f, 53.3f, 0, -1},
     {110, -40, 110, -40, -0.8f, 0.2f, 46, 46, 0, 9}},
    {{-110, -60, -110, -60, 0.12f, 0.75f, 70, 70, 0, 9},
     {-12.5f, 32.5f, -30, 50, 1.75f, 1.0f, 70, 50, 0, -1},
     {10, 150, 10, 150, -0.2f, 0.25f, 70, 70, 0, 9},
     {60, 75, 0, 40, 1.0f, 0.25f, 30, 75, 0, 9},
     {90, -25, 90, -25, 1.35f, 1.75f, 40, 40, 0, -1}},
    {{0, -160, 0, -160, 1.15f, 0.85f, 100, 120, 0, 9},
     {0, -160, 0, -160, 0.85f, 1.15f, 120, 160, 0, -1},
     {0, -160, 0, -160, 1.15f, 0.85f, 160, 200, 0, 9},
     {0, -160, 0, -160, 0.85f, 1.15f, 200, 240, 0, -1},
     {0, -160, 0, -160, 1.15f, 0.85f, 240, 280, 0, 9}},
};
// The number of rows in use for each shape above. It must match the table, because the loops over
// strokes stop at it and would skip a row or run into the zeros.
constexpr int kTagStrokesUsed[TagShapeEnum::COUNT] = {5, 6, 5, 6, 5, 5, 5, 5};

// The name table and the HUD's texture pointers share one index. The match ignores case, and an
// unknown name gives null.
CTexture* TagTexture(const char* name) {
    for (int i = 0; i < formats::kHudTextureSlots; ++i)
        if (formats::kHudTextureNames[i] != nullptr && strcasecmp(formats::kHudTextureNames[i], name) == 0)
            return CHud::m_HUDTexturePtrs[i];
    return nullptr;
}

// A picture over a square; a picture the dictionary lacks is not drawn.
void DrawTagSquare(CTexture* texture, CVector2D at, float half, const CRGBA& colour) {
    if (texture == nullptr) return;
    const float hx = half * CSprite2d::s_gPAR_x, hy = half * CSprite2d::s_gPAR_y;
    CSprite2d::DrawRect(at.x - hx, at.y - hy, at.x + hx, at.y + hy, texture, colour, CVector2D(0.0f, 0.0f),
                        CVector2D(1.0f, 1.0f));
}

float WrapTagAngle(float a) {
    while (a > kTagPi) a -= 2.0f * kTagPi;
    while (a < -kTagPi) a += 2.0f * kTagPi;
    return a;
}

}  // namespace

HUDTaggingMeter* HUDTaggingMeter::Get() {
    static HUDTaggingMeter s_Meter;
    return &s_Meter;
}

// A shape out of range has no strokes, so loops over it do nothing.
int HUDTaggingMeter::StrokeCount(int shape) {
    return shape >= 0 && shape < TagShapeEnum::COUNT ? kTagStrokesUsed[shape] : 0;
}

// Out-of-range indices are clamped to the nearest row, so the reference is valid for any input. A
// stroke past those in use reads as zeros.
const HUDTaggingMeter::Stroke& HUDTaggingMeter::ShapeStroke(int shape, int stroke) {
    shape = std::clamp(shape, 0, TagShapeEnum::COUNT - 1);
    stroke = std::clamp(stroke, 0, kMaxStrokes - 1);
    return kTagShapes[shape][stroke];
}

void HUDTaggingMeter::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    const int16_t w = r.S16(), h = r.S16(), x = r.S16(), y = r.S16(), iw = r.S16(), ih = r.S16();
    // One byte more than is read, so an eight-letter name still ends in a zero.
    char horizontal[9] = {}, vertical[9] = {};
    r.Bytes(horizontal, 8);
    r.Bytes(vertical, 8);
    // A block cut short changes nothing, and m_bHasRecord keeps its value.
    if (!r.Ok()) return;
    ReadAlignment(horizontal, vertical);
    m_Size = CVector2D(float(w) * CSprite2d::s_gPAR_x, float(h) * CSprite2d::s_gPAR_y);
    m_Position = CSprite2d::CreatePointBasedOnAlignment(float(x), float(y), HorizontalEnum::Enum(m_HorizontalAlignment),
                                                        VerticalEnum::Enum(m_VerticalAlignment));
    m_IconSize = CVector2D(float(iw) * CSprite2d::s_gPAR_x, float(ih) * CSprite2d::s_gPAR_y);
    m_fCentreOffsetY = 0.5f * (m_Size.y - m_IconSize.y);
    m_fCentreOffsetX = 0.5f * (m_Size.x - m_IconSize.x);
    m_bHasRecord = true;
}

// The last progress read and a driven progress survive this; only Clear drops both.
void HUDTaggingMeter::ClearDrawing() {
    m_bActive = false;
    m_fProgress = m_fFinishTimer = m_fPromptTimer = m_fIdleTimer = 0.0f;
    m_nSpotCount = 0;
    m_bSpotGrowing = false;
}

void HUDTaggingMeter::SetVisibility(bool visible) {
    // Hiding a drawing fades its paint out first; the fade hides it.
    if (!visible && m_bActive && m_bVisible) {
        // A second request to hide while the fade runs must not start it over.
        if (m_fFinishTimer == 0.0f) m_fFinishTimer = kFinishSeconds;
        return;
    }
    HUDComponent::SetVisibility(visible);
    if (!visible) ClearDrawing();
}

void HUDTaggingMeter::Reset() {
    ClearDrawing();
    HUDComponent::Reset();
}

// Goes further than Reset: the next GetDrawDelta counts from 0 again, and the -1 means that no
// driven progress overrides the strokes.
void HUDTaggingMeter::Clear() {
    Reset();
    m_fLastRead = 0.0f;
    m_fDriven = -1.0f;
}

void HUDTaggingMeter::InitWetSpots() {
    m_nSpotCount = 0;
    m_bSpotGrowing = false;
    m_fNextSpot = 0.0f;
    // A random start gives each tag its own pattern of spot sizes.
    m_fSpotPhase = kTagPi * base::RandomReal();
    // Holds back the wet spots until the stroke's start button has been pressed.
    m_bPrompting = true;
    m_fFinishTimer = 0.0f;
}

void HUDTaggingMeter::StartDrawing(int shape) {
    if (shape < 0 || shape >= TagShapeEnum::COUNT) {
        SayOnce(s_bSaidBadShape, "Tagging_Meter: a tag shape outside 0 to 7 is not drawn");
        return;
    }
    m_nShape = shape;
    m_fDriven = -1.0f;
    InitWetSpots();
    m_fProgress = 0.0f;
    m_nStroke = 0;
    m_fStepGain = 0.5f;
    m_nStartButton = 9;
    m_fTotalLength = 0.0f;
    m_fIdleTimer = kIdleSeconds;
    const Stroke& first = kTagShapes[shape][0];
    // A button of -1 marks a stroke that runs on without a prompt.
    if (first.button != -1) {
        m_nStartButton = first.button;
        m_fPromptTimer = kPromptSeconds;
    }
    for (int i = 0; i < kMaxStrokes; ++i) {
        // Cleared for the unused strokes too, so no length of an earlier tag stays behind.
        m_afSpeed[i] = m_afLength[i] = 0.0f;
        if (i >= kTagStrokesUsed[shape]) continue;
        const Stroke& s = kTagShapes[shape][i];
        // The table's offsets are halved: a stroke starting at -100, 20 has its arc centre 50 left
        // of m_Position, with 10 added to y.
        const CVector2D start(m_Position.x + 0.5f * s.x0, m_Position.y + 0.5f * s.y0);
        const CVector2D end(m_Position.x + 0.5f * s.x1, m_Position.y + 0.5f * s.y1);
        // Sets up the three meters of a stroke on the same arc. They differ only in pieces,
        // texture, colour and scale, so the outline, the narrower inner line and the traced path
        // stay on top of each other.
        auto setUp = [&](PowerMeter& m, int pieces, const char* texture, const CRGBA& colour, float scale) {
            m = PowerMeter();
            m.SetVerts(CVector2D(-10.0f, -10.0f), CVector2D(10.0f, -10.0f), CVector2D(-10.0f, 10.0f),
                       CVector2D(10.0f, 10.0f));
            m.SetArc(s.arc0, s.arc1);
            m.SetPoint(0, 0.0f, start, 0.5f * s.r0, scale, colour);
            m.SetPoint(1, 1.0f, end, 0.5f * s.r1, scale, colour);
            m.pointCount = 2;
            m.segmentCount = pieces;
            m.texture = TagTexture(texture);
            m.mode = PowerMeter::kQuads;
        };
        setUp(m_PathMeters[i], kTagPathPieces, "tagpaint", kColPaint, 1.0f);
        // The path is not painted; it is only asked for points and angles along the stroke.
        m_PathMeters[i].mode = PowerMeter::kNothing;
        setUp(m_OutlineMeters[i], kTagStencilPieces, "tagdraw", kTagOutline, 0.475f);
        setUp(m_InnerMeters[i], kTagStencilPieces, "tagdraw", kTagInner, 0.35f);
        // The lengths are known before the first frame draws them, so the
        // progress reads true from the start.
        m_OutlineMeters[i].Measure(1.0f);
        m_afLength[i] = m_OutlineMeters[i].length;
        m_fTotalLength += m_afLength[i];
        // Progress per second at full gain, chosen so that each stroke is traced at 200 units of
        // length a second. A stroke 400 long gets 0.5 and takes two seconds.
        m_afSpeed[i] = m_afLength[i] > 0.0f ? 200.0f / m_afLength[i] : 0.0f;
    }
    m_bActive = true;
    MARROWFEN_TRACE("HUDTaggingMeter::StartDrawing", shape, kTagStrokesUsed[shape]);
}

float HUDTaggingMeter::GetDrawProgress() const {
    // A driven value of 0 or more replaces what the strokes say.
    if (m_fDriven >= 0.0f) return m_fDriven;
    if (m_fTotalLength <= 0.0f) return 0.0f;
    const int n = StrokeCount(m_nShape);
    float done = 0.0f;
    for (int i = 0; i < n && i < m_nStroke; ++i) done += m_afLength[i];
    // The finished strokes count in full and the current one by its part. With lengths 100 and 300
    // and the second stroke half done, this is 250 of 400, or 0.625.
    if (m_nStroke < n) done += m_fProgress * m_afLength[m_nStroke];
    return std::min(done / m_fTotalLength, 1.0f);
}

// Gives the progress made since the previous call. Each call moves the mark, so two readers would
// split the progress between them.
float HUDTaggingMeter::GetDrawDelta() {
    const float now = GetDrawProgress();
    const float delta = now - m_fLastRead;
    m_fLastRead = now;
    return delta;
}

void HUDTaggingMeter::Finish() {
    // Can be called again during the fade without restarting it. The weapons display is brought
    // back on every call.
    if (m_fFinishTimer == 0.0f) {
        // The strokes done of the shape's: all of them for a whole tag, fewer
        // for one given up (B, the prompt or the stick left idle).
        MARROWFEN_TRACE("HUDTaggingMeter::Finish", std::min(m_nStroke, StrokeCount(m_nShape)), StrokeCount(m_nShape));
        m_fFinishTimer = kFinishSeconds;
    }
    if (HUDComponent* weapons = CHud::m_HUDComponentPtrArray[HUDComponentEnum::WEAPONS]) weapons->SetVisibility(true);
}

// The reverse of GetDrawProgress: finds the stroke and the place on it for a part of the whole.
// With lengths 100 and 300, 0.625 is 250 along; less the first 100 that leaves 150, so stroke 1 at
// 0.5.
int HUDTaggingMeter::StrokeAt(float along, float& local) const {
    const int n = StrokeCount(m_nShape);
    float at = along * m_fTotalLength;
    for (int i = 0; i < n; ++i) {
        // The last stroke takes whatever is left, so rounding cannot run past the end.
        if (at <= m_afLength[i] || i == n - 1) {
            local = m_afLength[i] > 0.0f ? std::clamp(at / m_afLength[i], 0.0f, 1.0f) : 0.0f;
            return i;
        }
        at -= m_afLength[i];
    }
    local = 0.0f;
    return 0;
}

void HUDTaggingMeter::AddSpot(float along, float age) {
    if (m_nSpotCount >= kMaxSpots) {
        SayOnce(s_bSaidSpotLimit, "Tagging_Meter: a tag holds at most 120 wet spots; more are not laid");
        return;
    }
    // The phase moves on by an uneven step for each spot, so the sizes swing irregularly, within
    // 0.8 to 1.0.
    m_fSpotPhase += kTagPi * (0.0625f + (0.5f - 0.0625f) * base::RandomReal());
    WetSpot& s = m_Spots[m_nSpotCount++];
    s.along = along;
    s.age = age;
    s.size = 0.8f + 0.2f * 0.5f * (1.0f + std::sin(m_fSpotPhase));
}

void HUDTaggingMeter::UpdateWetSpots(bool moving, float seconds) {
    if (m_bPrompting || m_fTotalLength <= 0.0f) return;
    const float now = GetDrawProgress();
    if (!moving) {
        // While the stick rests one spot stays in place and grows older, and DrawWetSpots turns
        // that age into a drip.
        if (m_bSpotGrowing && m_nSpotCount > 0) {
            m_Spots[m_nSpotCount - 1].age += seconds;
        } else {
            AddSpot(now, 0.0f);
            m_bSpotGrowing = m_nSpotCount > 0;
        }
        return;
    }
    m_bSpotGrowing = false;
    // Spots lie 8 units of length apart whatever the shape; a tag 800 long has one every 0.01 of
    // progress.
    const float spacing = 8.0f / m_fTotalLength;
    // Catches up over all the progress since the last spot, so a fast trace leaves no gaps.
    while (m_fNextSpot <= now && m_nSpotCount < kMaxSpots) {
        AddSpot(m_fNextSpot, 0.08f);
        m_fNextSpot += spacing;
    }
    if (m_fNextSpot <= now) AddSpot(m_fNextSpot, 0.08f);  // names the limit once
}

void HUDTaggingMeter::DrawWetSpots() const {
    CTexture* paint = TagTexture("tagpaint");
    CRGBA colour = kColPaint;
    if (!m_bActive || m_fFinishTimer != 0.0f) {
        // The paint fades slowly at first and then faster: with 0.5 seconds left the alpha is
        // three quarters of full, and at 0 it is gone.
        const float f = 1.0f - m_fFinishTimer;
        colour.alpha = uint8_t(std::clamp(255.0f * (1.0f - f * f), 0.0f, 255.0f));
    }
    for (int i = 0; i < m_nSpotCount; ++i) {
        const WetSpot& s = m_Spots[i];
        float local = 0.0f;
        const int stroke = StrokeAt(s.along, local);
        const CVector2D at = m_PathMeters[stroke].PathPoint(local);
        // The same square is painted again for every 0.08 seconds of age up to 0.4, so an older
        // spot looks denser.
        for (float a = 0.0f; a <= std::min(s.age, 0.4f); a += 0.08f) DrawTagSquare(paint, at, 16.0f * s.size, colour);
        if (s.age < 0.4f) continue;
        float y = at.y + 12.0f * s.size;
        // From an age of 0.4 a drip runs down from below the spot. It gains a small square about
        // every 0.2 seconds and stops growing at 3 seconds.
        for (float a = 0.0f; a <= std::min(s.age, 3.0f); a += 0.2f) {
            DrawTagSquare(paint, CVector2D(at.x, y), 6.4f * s.size, colour);
            y += s.size;
        }
    }
}

void HUDTaggingMeter::Draw() {
    if (!m_bHasRecord) {
        SayOnce(s_bSaidNoTagRecord, "Config/hdt/hud_data.htb: no Tagging_Meter block; the tagging meter is not drawn");
        return;
    }
    const float seconds = CTimer::ms_fTimeStep / 50.0f;
    if (m_fFinishTimer != 0.0f) {
        // During the fade the guides are gone and the pad is not read.
        DrawWetSpots();
        m_fFinishTimer = std::max(0.0f, m_fFinishTimer - seconds);
        if (m_fFinishTimer == 0.0f) {
            // Must come before the call below, because SetVisibility(false) on an active drawing
            // starts a fade instead of hiding.
            m_bActive = false;
            SetVisibility(false);
        }
        return;
    }
    if (!m_bActive) return;
    const HUDPadInput& pad = HUDPadInput::Current();
    // The hook is optional; when set, its false ends the tag just as B does.
    if ((s_pTagUnderWay != nullptr && !s_pTagUnderWay()) || pad.NewlyPressed(UserInput::INPUT_B)) return Finish();

    const int n = StrokeCount(m_nShape);
    // Drawing an outline measures it again, so the total is rebuilt here every frame. It is
    // incomplete until the loop ends, and nothing may read the progress or place spots before
    // then.
    m_fTotalLength = 0.0f;
    for (int i = 0; i < n; ++i) {
        m_OutlineMeters[i].Draw(1.0f);
        m_afLength[i] = m_OutlineMeters[i].length;
        m_afSpeed[i] = m_afLength[i] > 0.0f ? 200.0f / m_afLength[i] : 0.0f;
        m_fTotalLength += m_afLength[i];
    }
    for (int i = 0; i < n; ++i) m_InnerMeters[i].Draw(1.0f);
    DrawWetSpots();
    // Keeps the table and meter reads below within the shape's strokes.
    if (m_nStroke >= n) return Finish();

    const Stroke& stroke = kTagShapes[m_nShape][m_nStroke];
    const PowerMeter& path = m_PathMeters[m_nStroke];
    const float speed = m_afSpeed[m_nStroke];
    // A progress of exactly 0 means the stroke has not been started.
    if (m_fProgress == 0.0f && stroke.button != -1) {
        m_fPromptTimer -= seconds;
        if (m_fPromptTimer <= 0.0f) return Finish();
        // The button picture shrinks with the time left to press it.
        DrawTagSquare(TagTexture("Wii_A"), path.PathPoint(0.0f), 8.0f * m_fPromptTimer, kColDrawCtrl);
        if (!pad.NewlyPressed(UserInput::Type(m_nStartButton))) return;
        // A tiny step off 0, so that the next frame does not ask for the button again.
        m_fProgress = 0.0001f * speed;
        m_fPromptTimer = 0.0f;
        m_fIdleTimer = kIdleSeconds;
        m_bPrompting = false;
    }

    // Runs down while the stick rests; a push past half way refills it.
    m_fIdleTimer -= seconds;
    if (m_fIdleTimer <= 0.0f) return Finish();
    const CVector2D here = path.PathPoint(m_fProgress);
    // The stick picture shrinks over the last two seconds as a warning; with one second left it is
    // half size.
    const float shrink = m_fIdleTimer < 2.0f ? 0.5f * m_fIdleTimer : 1.0f;
    DrawTagSquare(TagTexture("Wii_ctrl_stick"), here, 16.0f * shrink, kColDrawCtrl);

    const float x = pad.State(UserInput::INPUT_STICK_X), y = pad.State(UserInput::INPUT_STICK_Y);
    // Capped, because a diagonal push can measure more than 1.
    const float m = std::min(std::hypot(x, y), 1.0f);
    float gain = 0.0f;
    if (m > 0.5f) {
        m_fIdleTimer = kIdleSeconds;
        // The way the stroke runs on the screen, in the stick's angles
        // (0 up, growing clockwise); a stroke that does not move falls back
        // to the arc's tangent.
        const CVector2D ahead = path.PathPoint(std::min(m_fProgress + 0.01f, 1.0f));
        // Points just before and after are compared, with both ends clamped, so there is a
        // direction at the start and end of a stroke too.
        const CVector2D behind = path.PathPoint(std::max(m_fProgress - 0.01f, 0.0f));
        const float dx = ahead.x - behind.x, dy = ahead.y - behind.y;
        // The tangent lies a quarter turn from the arc's angle, on the side the stroke's direction
        // asks for.
        float wanted = path.GetArc(m_fProgress) + (stroke.reverse != 0 ? -kTagHalfPi : kTagHalfPi);
        if (dx * dx + dy * dy > 1e-6f) wanted = std::atan2(dx, -dy);
        wanted = WrapTagAngle(wanted);
        // The difference is wrapped as well, so 3.1 and -3.1 count as about 0.08 apart and not
        // 6.2.
        const float d = std::fabs(WrapTagAngle(std::atan2(-x, y) - wanted));
        // A push a quarter turn or more off the stroke gains nothing, though it has already
        // refilled the idle timer.
        if (d < kTagHalfPi) {
            const float a = (m - 0.5f) / 0.5f, b = 1.0f - d / kTagHalfPi;
            // Both factors are squared, so weak or slanted pushes are slow. A push of 0.75 that is
            // 45 degrees off gives 0.5 for each factor and a gain of 0.0625; a full push dead on
            // gives 1.
            gain = a * a * b * b;
        }
    }
    m_fStepGain = gain;
    m_fProgress = std::min(m_fProgress + gain * speed * seconds, 1.0f);
    // Goes by how far the stick is pushed, not by the gain, so pushing the wrong way does not
    // start a drip.
    UpdateWetSpots(m > 0.5f, seconds);
    if (m_fProgress < 1.0f) return;
    MARROWFEN_TRACE("HUDTaggingMeter::StrokeDone", m_nStroke, n);
    ++m_nStroke;
    m_fProgress = 0.0f;
    // Read after the stroke number and progress have moved on, so it is the exact start of the new
    // stroke and the first spot lands there.
    m_fNextSpot = GetDrawProgress();
    if (m_nStroke >= n) return Finish();
    const Stroke& next = kTagShapes[m_nShape][m_nStroke];
    // A stroke without a button carries straight on; one with a button stops the spots until it is
    // pressed.
    if (next.button != -1) {
        m_nStartButton = next.button;
        m_fPromptTimer = kPromptSeconds;
        m_bPrompting = true;
    }
}
