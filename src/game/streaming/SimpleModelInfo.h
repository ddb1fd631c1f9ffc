#pragma once
// Models drawn as one atomic with a draw distance: static objects, and time
// objects shown only between two hours.
#include <cstddef>
#include <cstdint>

#include "base/Pool.h"
#include "game/streaming/BaseModelInfo.h"

class CAtomic;

class CSimpleModelInfo : public CBaseModelInfo {
public:
    static constexpr int kPoolSize = 4100;

    CSimpleModelInfo() : CBaseModelInfo(MODELINFO_SIMPLE) {}
    ~CSimpleModelInfo() override;

    // Pool slots; null when the pool is full (or not made yet).
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    void Init() {
        m_pAtomic = nullptr;
        m_flags = 0;
    }
    // Keeps the atomic; it holds one reference on the dictionary. An atomic
    // already held is destroyed first.
    void SetAtomic(CAtomic* atomic);
    void DeleteQvlObject() override;
    // As DeleteQvlObject without destroying the atomic.
    void RemoveQvlObject();
    NrBase* CreateInstance() override;
    NrBase* GetQvlObject() override;

    void SetLodDistances(float d) { m_lodDistance = d; }
    // The draw distance times the camera's multiplier.
    float GetLodDistance() const;
    float GetLargestLodDistance() const { return GetLodDistance(); }
    float GetNearDistance() const { return GetLodDistance(); }
    float GetLargestBigBuildingLodDistance() const { return GetLodDistance(); }
    // The atomic when d is inside the draw distance, else null.
    CAtomic* GetAtomicFromDistance(float d) const;
    CAtomic* GetLastAtomic(float d) const { return GetAtomicFromDistance(d); }
    CAtomic* GetBigBuildingAtomicFromDistance(float d) const { return GetAtomicFromDistance(d); }
    bool GetSpecialOn() const { return true; }

    void SetAnimUVInfo(signed char stepU, signed char stepV, signed char period);
    // One step of the texture-coordinate animation (period 0 and above),
    // once the model's bit in the updated-UV table is clear; sets the bit.
    // Answers whether the offsets were advanced.
    bool AdvanceUV(int modelIndex);
    void IncreaseAlpha() { m_alpha = m_alpha > 238 ? 255 : static_cast<uint8_t>(m_alpha + 16); }
    void DecreaseAlpha() { m_alpha = m_alpha < 16 ? 0 : static_cast<uint8_t>(m_alpha - 16); }

    // Flag bits.
    enum : uint32_t {
        FLAG_WET_ROAD_REFLECTION = 0x4,
        FLAG_DONT_FADE = 0x20,
        FLAG_DRAW_LAST = 0x40,
        FLAG_DRAW_ADDITIVE = 0x80,
        FLAG_UNIQUE = 0x100,
        FLAG_DONT_WRITE_ZBUFFER = 0x400,
        FLAG_DONT_CAST_SHADOWS = 0x800,
        FLAG_GENERIC = 0x1000,
        FLAG_CODE_GLASS = 0x2000,
        FLAG_ARTIST_GLASS = 0x4000,
        FLAG_PED_AVOID = 0x10000,
        FLAG_ALPHA_TEST = 0x20000,
        FLAG_DRAW_FIRST = 0x40000,
        FLAG_NO_CAM_COL = 0x80000,
        FLAG_CAM_SPHERE_COL = 0x200000,
        FLAG_NEVER_DRAWN = 0x1000000,
        FLAG_STREAMED_BY_SPEED = 0x2000000,
        FLAG_DUAL_ALPHA_PASS = 0x4000000,
    };
    void SetFlag(uint32_t bit, unsigned int on) { m_flags = on != 0 ? m_flags | bit : m_flags & ~bit; }
    void SetWetRoadReflection(unsigned int on) { SetFlag(FLAG_WET_ROAD_REFLECTION, on); }
    void SetDontFade(unsigned int on) { SetFlag(FLAG_DONT_FADE, on); }
    void SetDrawLast(unsigned int on) { SetFlag(FLAG_DRAW_LAST, on); }
    void SetDrawAdditive(unsigned int on) { SetFlag(FLAG_DRAW_ADDITIVE, on); }
    void SetDontWriteZBuffer(unsigned int on) { SetFlag(FLAG_DONT_WRITE_ZBUFFER, on); }
    void SetDontCastShadowsOn(unsigned int on) { SetFlag(FLAG_DONT_CAST_SHADOWS, on); }
    void SetIsGeneric(unsigned int on) { SetFlag(FLAG_GENERIC, on); }
    void SetIsCodeGlass(unsigned int on) { SetFlag(FLAG_CODE_GLASS, on); }
    void SetIsArtistGlass(unsigned int on) { SetFlag(FLAG_ARTIST_GLASS, on); }
    void SetPedAvoid(unsigned int on) { SetFlag(FLAG_PED_AVOID, on); }
    void SetAlphaTest(unsigned int on) { SetFlag(FLAG_ALPHA_TEST, on); }
    void SetDrawFirst(unsigned int on) { SetFlag(FLAG_DRAW_FIRST, on); }
    void SetNoCamCol(unsigned int on) { SetFlag(FLAG_NO_CAM_COL, on); }
    void SetCamSphereCol(unsigned int on) { SetFlag(FLAG_CAM_SPHERE_COL, on); }
    void SetStreamedBasedOnSpeed(unsigned int on) { SetFlag(FLAG_STREAMED_BY_SPEED, on); }
    void SetDualAlphaPass(unsigned int on) { SetFlag(FLAG_DUAL_ALPHA_PASS, on); }
    bool IsUnique() const { return (m_flags & FLAG_UNIQUE) != 0; }

    CAtomic* m_pAtomic = nullptr;
    float m_lodDistance = 0.0f;
    uint32_t m_flags = 0;
    uint8_t m_alpha = 0;  // fade level, driven by the render lists
    int8_t m_uvStep[2] = {};
    int8_t m_uvPeriod = 0;  // -1 continuous scroll, 0 every frame, n every n-th frame
    // Offsets in 128ths, within -128..128 (wider than a byte: 128 and the
    // sum of an offset and a step must fit).
    int16_t m_uvOffset[2] = {};
    int8_t m_uvCounter = 0;

    // One bit per model index, set once a model's texture-coordinate
    // animation has advanced in this frame. Every model index has its bit.
    static constexpr int kUpdatedUVWords = (kNumModelInfos + 31) / 32;
    static uint32_t m_UpdatedUVATable[kUpdatedUVWords];
    // Indices outside the table read as set (so nothing advances for them)
    // and are never written.
    static void SetUpdatedUVA(int modelIndex, unsigned value);
    static bool GetUpdatedUVA(int modelIndex);
    // Once a frame, before anything is drawn.
    static void ResetUpdatedUVAs();

protected:
    explicit CSimpleModelInfo(ModelInfoType type) : CBaseModelInfo(type) {}
};

class CTimeModelInfo : public CSimpleModelInfo {
public:
    static constexpr int kPoolSize = 200;

    CTimeModelInfo() : CSimpleModelInfo(MODELINFO_TIME) {}

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    // There is no pairing of time models: always null.
    CTimeModelInfo* FindOtherTimeModel() { return nullptr; }

    int32_t m_timeOn = 0;   // hour; -1 the season's default
    int32_t m_timeOff = 0;
    int32_t m_otherTimeModel = -1;
};
