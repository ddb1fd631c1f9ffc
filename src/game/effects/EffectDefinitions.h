#pragma once
// The effect definitions: records read once at start-up into the pools of
// DefinitionManager and only read afterwards. Every record starts with a
// list link (through which it is chained into the list of the definition
// that owns it) and its one-byte definition type.
#include <cstdint>

#include "formats/EffectFiles.h"
#include "game/effects/FXLinkedList.h"

class DefinitionBase : public FXNode {
public:
    uint8_t GetDefinitionType() const { return m_nType; }
    // The resource type of the run-time object built from the definition.
    uint8_t GetEffectResourceType() const;
    uint8_t m_nType = 0xFF;
};

// The definition of a primitive: its start time and how long it runs
// (seconds of effect time).
class EffectPrimitiveDefinition : public DefinitionBase {
public:
    float m_fStartTime = 0.0f;
    float m_fDuration = 0.0f;
};

// A value over time: bit 15 a curve, bits 13-14 the component count, bits
// 0-12 the curve's interpolator definition (a curve) or the first value in
// the store (a fixed value).
class ValueOverTimeDefinition {
public:
    explicit ValueOverTimeDefinition(int dims = 1) { SetDimentionCount(dims); }
    bool UsingInterpolator() const { return (m_nWord & 0x8000u) != 0; }
    int GetDimentionCount() const { return (m_nWord >> 13) & 3; }
    int GetIndex() const { return m_nWord & 0x1FFF; }
    void SetDimentionCount(int dims) {
        m_nWord = static_cast<uint16_t>((m_nWord & ~0x6000u) | ((static_cast<unsigned>(dims) & 3u) << 13));
    }
    void Set(bool curve, int index) {
        m_nWord = static_cast<uint16_t>((m_nWord & 0x6000u) | (curve ? 0x8000u : 0u) | (static_cast<unsigned>(index) & 0x1FFFu));
    }
    uint16_t m_nWord = 0;
};

class InterpolatorDefinition : public DefinitionBase {
public:
    int GetDimentionCount() const { return (m_nFlags >> 2) & 7; }
    bool LoopsForever() const { return (m_nFlags & 0x20) != 0; }
    bool Loops() const { return (m_nFlags & 0x40) != 0; }
    bool UsesValuesAtKeyTsOnly() const { return (m_nFlags & 0x80) != 0; }
    int GetStartLoopIndexOffset() const { return m_nStartLoop >> 1; }
    int GetLoopingIndexCount() const { return m_nLoopingCount >> 1; }
    int GetNumberKeys() const { return m_nKeyCount; }
    float T(int key) const;
    float V(int key, int component) const;
    // Key n's values into values and its time into time.
    void GetNthKey(float* values, float* time, int n) const;

    uint8_t m_nFlags = 0;
    uint8_t m_nStartLoop = 0;     // bits 1-7
    uint8_t m_nLoopingCount = 0;  // bits 1-7
    uint8_t m_nKeyCount = 0;
    uint8_t m_nLoopCount = 0;
    uint16_t m_nFirstT = 0;
    uint16_t m_nFirstValue = 0;
};

// A particle texture: bit 7 set once set up, bits 0-6 the index in the
// effect texture table.
class EffectTexture {
public:
    void SetUpIndex(unsigned hash);
    int GetIndex() const { return m_nByte & 0x7F; }
    uint8_t m_nByte = 0;
};

class AngleEmitterDefinition : public DefinitionBase {
public:
    ValueOverTimeDefinition m_Target{3}, m_MaxAngle, m_MinAngle, m_Velocity, m_VelocityInaccuracy,
        m_PositionInaccuracy;
    bool m_bCentreBias = true;
};

class ParticleSystemSourceEmitterDefinition : public DefinitionBase {
public:
    uint8_t m_nSourceIndex = 0;
    bool m_bUseVelocities = false;
};

class EmitterDefinition : public DefinitionBase {
public:
    EmitterDefinition() { m_nType = formats::kFxEmitter; }
    AngleEmitterDefinition* m_pAngle = nullptr;
    ParticleSystemSourceEmitterDefinition* m_pSource = nullptr;
};

class ParticleSystemDefinition : public EffectPrimitiveDefinition {
public:
    bool UsesWorldCoordinates() const { return (m_nFlags & 0x8000) != 0; }
    bool IsPseudoBillboard() const { return (m_nFlags & 0x4000) != 0; }
    bool IsFaceEffect() const { return (m_nFlags & 0x2000) != 0; }
    bool InterpolatesNewParticles() const { return (m_nFlags & 0x1000) != 0; }
    int GetHighDetailSpawnCountDown() const { return (m_nFlags >> 8) & 15; }
    int GetLowDetailSpawnCountDownDifference() const { return (m_nFlags >> 4) & 15; }
    int GetBlendMode() const { return m_nFlags & 15; }

    float m_fLowDetailRateMultiply = 0.2f;
    float m_fDistanceSizeMultiply = 1.0f;
    float m_fExpirationTime = 0.0f;
    uint16_t m_nFlags = 0x87E0;
    uint8_t m_nInitialParticleCount = 0;
    uint16_t m_nUpdatesAtStart = 0;
    ValueOverTimeDefinition m_Rate;
    FXLinkedList m_RenderInfos, m_SpawnedRenderInfos, m_MovementInfos, m_SpawnedMovementInfos;
    EffectTexture m_Texture;
    EmitterDefinition m_Emitter;
};

class ColorAndSizeRenderInfoDefinition : public DefinitionBase {
public:
    ValueOverTimeDefinition m_Color{3}, m_Alpha, m_Size;
    float m_fVariationMinimum = 1.0f;
};

class Rectangle2dRenderInfoDefinition : public DefinitionBase {
public:
    ValueOverTimeDefinition m_TopLeft{2}, m_BottomRight{2};
    float m_fVariationMinimum = 1.0f;
};

class RotationRenderInfoDefinition : public DefinitionBase {
public:
    ValueOverTimeDefinition m_AngleDelta;
    bool m_bRandomStart = false;
};

class UVRenderInfoDefinition : public DefinitionBase {
public:
    // Top left, bottom left, bottom right, top right.
    ValueOverTimeDefinition m_Corners[4] = {ValueOverTimeDefinition(2), ValueOverTimeDefinition(2),
                                            ValueOverTimeDefinition(2), ValueOverTimeDefinition(2)};
    uint8_t m_nLoopingType = 0;
    uint8_t m_nFrameCount = 0;
};

class EffectDefinition : public DefinitionBase {
public:
    bool IsLit() const { return (m_nFlags & 0x80) != 0; }
    bool IgnoresMirrors() const { return (m_nFlags & 0x40) != 0; }
    bool UpdatesWhenFaded() const { return (m_nFlags & 0x20) != 0; }
    bool KillsWhenFaded() const { return (m_nFlags & 0x10) != 0; }
    int GetImportance() const { return (m_nFlags >> 1) & 7; }
    // The latest end (start plus duration) of its definitions; 0 for none.
    float GetTotalDuration() const;
    int GetPrimitivesCount() const { return m_List.Size_Cost(); }
    DefinitionBase* GetNThEffectPrimitive(int n) const;
    void Release() { m_List.Clear(); }

    float m_fHighDetailDistance = 10.0f;
    float m_fLowDetailDistance = 100.0f;
    float m_fMaxRadius = 10.0f;
    float m_fFadeDistance = 100.0f;
    FXLinkedList m_List;
    uint32_t m_nNameHash = 0;
    uint8_t m_nFlags = 0x24;  // UpdateWhenFaded, importance 2
};

// Movement infos (their curves in the file's order).
class AttractorMovementInfoDefinition : public DefinitionBase {
public:
    ValueOverTimeDefinition m_Point{3}, m_Strength;
};

class FrictionMovementInfoDefinition : public DefinitionBase {
public:
    ValueOverTimeDefinition m_Multiply;
};

class JitterMovementInfoDefinition : public DefinitionBase {
public:
    ValueOverTimeDefinition m_Strength;
};

class GravityMovementInfoDefinition : public DefinitionBase {
public:
    ValueOverTimeDefinition m_Strength;
};

class LightPrimitiveDefinition : public EffectPrimitiveDefinition {
public:
    ValueOverTimeDefinition m_Colour{3};
    float m_fRadius = 1.0f;
    float m_fMinimumDetail = 0.0f;
    bool m_bNoLight = false;
};

class HeatHazePrimitiveDefinition : public EffectPrimitiveDefinition {
public:
    ValueOverTimeDefinition m_Intensity;
    float m_fSize = 1.0f;
    float m_fMinimumDetail = 0.0f;
    uint8_t m_nUseEffectOrientation = 0;
};

class MotionBlurPrimitiveDefinition : public EffectPrimitiveDefinition {
public:
    ValueOverTimeDefinition m_Position{3}, m_Width, m_SlideSpeed, m_Colour{3}, m_Alpha;
    float m_fWidthPersistence = 1.0f;
    float m_fSampleInterval = 0.03f;
    uint8_t m_nInterpolatedSteps = 0;
    uint8_t m_nLength = 5;
    bool m_bKeyShape = false;
    EffectTexture m_Texture;
};

class PlaySoundPrimitiveDefinition : public EffectPrimitiveDefinition {
public:
    char m_SoundName[formats::kFxMostSoundName + 1] = {};
    char m_SoundBank[formats::kFxMostBankName + 1] = {};
    float m_fInterval = 0.0f;  // 0 once, above 0 again every interval, below 0 a loop
    int m_nDistanceCurve = 1;
};

class SpawnEffectPrimitiveDefinition : public EffectPrimitiveDefinition {
public:
    ValueOverTimeDefinition m_Position{3}, m_Direction{3};
    float m_fRestartPause = 0.0f;
    char m_EffectName[formats::kFxMostEffectName + 1] = {};
};
