#pragma once
// The placement loaders of the perimeters and triggers a placement slot
// carries: each trigger takes the perimeter the same file created last.
#include <cstdint>

#include "game/world/IplFileFormat.h"

class Perimeter;
class Trigger;

// The perimeter most recently created by the placement file being read;
// null at the start of each file and once that perimeter is deleted.
inline Perimeter* g_pPerimeter = nullptr;

class PerimeterLoaderImpl : public IplFileFormat::PerimeterLoader {
public:
    static constexpr uint32_t kMaxValues = 21;
    // A writer gives an even number of at most 20 values (ten corners).
    static constexpr uint32_t kMaxPairValues = 20;

    // The start of a placement file: no perimeter carries over from the last.
    static void BeginFile() { g_pPerimeter = nullptr; }

    void Begin(const char* name, int length, uint32_t unused, float height, float depth, uint32_t n) override;
    void SetPointsElement(int i, float value) override;
    void End() override;

    int8_t m_nSlot = -1;

private:
    uint32_t m_nValues = 0;
    float m_aValues[kMaxValues] = {};
    Perimeter* m_pPerimeter = nullptr;
};

class TriggerLoaderImpl : public IplFileFormat::TriggerLoader {
public:
    void Begin(const char* name, int length, uint32_t area) override;
    void SetPosn(float x, float y, float z) override;
    void SetYawpitchroll(float yaw, float pitch, float roll) override;
    void SetYaw(float degrees) override;
    void SetZheight(float height) override;
    void SetIsMissionSpecific(float value) override;
    void SetIsLocked(float value) override;
    void End(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override;

    int8_t m_nSlot = -1;
    Trigger* GetTrigger() const { return m_pTrigger; }

private:
    Trigger* m_pTrigger = nullptr;
    bool m_bDoorTransition = false;
};
