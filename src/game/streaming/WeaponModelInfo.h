#pragma once
// Weapon model descriptions: an animation model from the objects folder, a
// second animation group and the weapon object table's values.
#include <cstdint>

#include "game/streaming/ClumpModelInfo.h"

class CWeaponModelInfo : public CClumpModelInfo {
public:
    static constexpr int kStoreSize = 150;
    CWeaponModelInfo() : CClumpModelInfo(MODELINFO_WEAPON) {}
    ~CWeaponModelInfo() override = default;
    void Init();

    void SetModelName(const char* name) override;
    // Atomics are drawn as a ped's.
    void SetClump(CClump* clump, bool) override;
    void SetAnimFile2(const char* name) { m_animFile2 = AnimFileIndexOf(name, m_animFile2); }
    int GetAnimFile2Index() override { return m_animFile2; }
    void SetMinMax(int8_t minimum, int8_t maximum) {
        m_min = minimum;
        m_max = maximum;
    }

    int32_t m_animFile2 = -1;
    float m_weaponValue = 30.0f;
    int8_t m_min = 0, m_max = 0;
};
