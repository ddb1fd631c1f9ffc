/*
 * Evaluates time curves into plain values for drawing: a packed colour and size, scaled rectangle
 * edges, an angle with its sine and cosine, and four texture corners. Each BuildFromDefinition
 * clears and builds its curves, makes its random choices, then calls Update(0) so the results are
 * usable at once; a failed curve releases the set and returns false. Colour, size and rectangle
 * depend only on the time passed in. The angle and the sprite-sheet frame carry over between
 * calls, so they depend on how often Update runs.
 */
#include "game/effects/particles/RenderInfos.h"

#include <cmath>

#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/effects/FxMaths.h"

namespace {
// Goes through int, so the fraction is dropped and only the low 8 bits stay: 300.0 gives 44, not
// 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(static_cast<int>(v)); }

// Builds the curves in order, stopping at the first that fails.
bool BuildAll(std::initializer_list<std::pair<ValueOverTime*, const ValueOverTimeDefinition*>> values) {
    // All curves are cleared before any is built, so after a failure the ones not reached hold
    // nothing from an earlier build when the caller releases them.
    for (const auto& [value, definition] : values) *value = ValueOverTime();
    for (const auto& [value, definition] : values) {
        if (!value->BuildFromDefinition(definition)) return false;
    }
    return true;
}
}  // namespace

bool ColorAndSizeRenderInfo::BuildFromDefinition(const DefinitionBase* definition) {
    const auto& d = *static_cast<const ColorAndSizeRenderInfoDefinition*>(definition);
    m_Colour = CRGBA();
    m_fSize = 0.0f;
    if (!BuildAll({{&m_Color, &d.m_Color}, {&m_Alpha, &d.m_Alpha}, {&m_Size, &d.m_Size}})) {
        Release();
        return false;
    }
    const float m = d.m_fVariationMinimum;
    // With a minimum of 0.8, a random 0.5 gives 0.8 + 0.2 * 0.5 = 0.9. It must be set before
    // Update, which multiplies by it.
    m_fBrightness = m + (1.0f - m) * g_EffectRandomNumberGenerator.GenerateFloat();
    Update(0.0f);
    return true;
}

void ColorAndSizeRenderInfo::Update(float t) {
    m_fSize = m_Size.Get1(t);
    const float a = m_Alpha.Get1(t);
    float c[3] = {};
    m_Color.GetValueAtT(c, t);
    // Brightness scales red, green and blue but leaves alpha alone.
    m_Colour = CRGBA(Byte(255.0f * c[0] * m_fBrightness), Byte(255.0f * c[1] * m_fBrightness),
                     Byte(255.0f * c[2] * m_fBrightness), Byte(255.0f * a));
}

void ColorAndSizeRenderInfo::Release() {
    m_Color.Release();
    m_Alpha.Release();
    m_Size.Release();
}

bool Rectangle2dRenderInfo::BuildFromDefinition(const DefinitionBase* definition) {
    const auto& d = *static_cast<const Rectangle2dRenderInfoDefinition*>(definition);
    if (!BuildAll({{&m_TopLeft, &d.m_TopLeft}, {&m_BottomRight, &d.m_BottomRight}})) {
        Release();
        return false;
    }
    const float m = d.m_fVariationMinimum;
    // One factor serves all four edges, so the sprite keeps its proportions.
    m_fScale = m + (1.0f - m) * g_EffectRandomNumberGenerator.GenerateFloat();
    Update(0.0f);
    return true;
}

void Rectangle2dRenderInfo::Update(float t) {
    float tl[2] = {}, br[2] = {};
    m_TopLeft.GetValueAtT(tl, t);
    m_BottomRight.GetValueAtT(br, t);
    m_fLeft = tl[0] * m_fScale;
    m_fTop = tl[1] * m_fScale;
    m_fRight = br[0] * m_fScale;
    m_fBottom = br[1] * m_fScale;
}

void Rectangle2dRenderInfo::Release() {
    m_TopLeft.Release();
    m_BottomRight.Release();
}

bool RotationRenderInfo::BuildFromDefinition(const DefinitionBase* definition) {
    const auto& d = *static_cast<const RotationRenderInfoDefinition*>(definition);
    if (!BuildAll({{&m_AngleDelta, &d.m_AngleDelta}})) {
        Release();
        return false;
    }
    m_fAngle = d.m_bRandomStart ? 2.0f * fxmaths::kPi * g_EffectRandomNumberGenerator.GenerateFloat() : 0.0f;
    m_fSin = std::sin(m_fAngle);
    m_fCos = std::cos(m_fAngle);
    Update(0.0f);
    return true;
}

void RotationRenderInfo::Update(float t) {
    // The curve is in degrees: a value of 90 turns about 6 degrees per call. The build's own
    // Update already adds one such step to the start angle.
    m_fAngle += m_AngleDelta.Get1(t) * fxmaths::kPi / 180.0f * 0.0667f;
    m_fSin = std::sin(m_fAngle);
    m_fCos = std::cos(m_fAngle);
}

void RotationRenderInfo::Release() { m_AngleDelta.Release(); }

bool UVRenderInfo::BuildFromDefinition(const DefinitionBase* definition) {
    // Kept by pointer and read on later updates, so the definition must outlive this object.
    m_pDefinition = static_cast<const UVRenderInfoDefinition*>(definition);
    const UVRenderInfoDefinition& d = *m_pDefinition;
    m_nFrame = 0;
    for (ValueOverTime& v : m_CornerCurves) v = ValueOverTime();
    if (d.m_nLoopingType == 0) {
        if (!BuildAll({{&m_CornerCurves[0], &d.m_Corners[0]},
                       {&m_CornerCurves[1], &d.m_Corners[1]},
                       {&m_CornerCurves[2], &d.m_Corners[2]},
                       {&m_CornerCurves[3], &d.m_Corners[3]}})) {
            Release();
            return false;
        }
    } else if (d.m_nLoopingType == 3 || d.m_nLoopingType == 4) {
        // Type 3 keeps this frame, as Update has no case for it; type 4 picks anew on every
        // Update.
        PickRandomFrame();
        SetUVsToFrame(m_nFrame);
    }
    Update(0.0f);
    return true;
}

void UVRenderInfo::PickRandomFrame() {
    m_nFrame = static_cast<uint8_t>(
        static_cast<int>(g_EffectRandomNumberGenerator.GenerateFloat() * static_cast<float>(m_pDefinition->m_nFrameCount)) & 15);
}

void UVRenderInfo::SetUVsToFrame(int frame) {
    // Up to 4 frames lie in a 2 by 2 grid, more in 3 by 3. Frame 5 of 9 is column 2, row 1: u from
    // 2/3 to 1, v from 1/3 to 2/3.
    const int g = m_pDefinition->m_nFrameCount <= 4 ? 2 : 3;
    const float step = 1.0f / static_cast<float>(g);
    const float uLow = static_cast<float>(frame % g) * step;
    const float vLow = static_cast<float>(frame / g) * step;
    m_Corners[0] = CVector2D(uLow, vLow + step);
    m_Corners[1] = CVector2D(uLow, vLow);
    m_Corners[2] = CVector2D(uLow + step, vLow);
    m_Corners[3] = CVector2D(uLow + step, vLow + step);
}

void UVRenderInfo::Update(float t) {
    const int count = m_pDefinition->m_nFrameCount;
    switch (m_pDefinition->m_nLoopingType) {
        case 0:
            for (int i = 0; i < 4; ++i) {
                float c[2] = {};
                m_CornerCurves[i].GetValueAtT(c, t);
                m_Corners[i] = CVector2D(c[0], c[1]);
            }
            break;
        case 1:
            SetUVsToFrame(m_nFrame);
            // Advances after showing, so a count of 4 runs 0, 1, 2, 3, 0.
            m_nFrame = static_cast<uint8_t>(m_nFrame + 1 >= count ? 0 : m_nFrame + 1);
            break;
        case 2:
            SetUVsToFrame(m_nFrame);
            // Stops on the last frame instead: 0, 1, 2, 3, 3. A count of 0 stays at frame 0.
            m_nFrame = static_cast<uint8_t>(m_nFrame + 1 >= count ? (count > 0 ? count - 1 : 0) : m_nFrame + 1);
            break;
        case 4:
            PickRandomFrame();
            SetUVsToFrame(m_nFrame);
            break;
        default: break;
    }
}

void UVRenderInfo::Release() {
    for (ValueOverTime& v : m_CornerCurves) v.Release();
}
