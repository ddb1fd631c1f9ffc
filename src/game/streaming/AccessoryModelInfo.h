#pragma once
// What is worn: accessory model descriptions (with their two hand sockets)
// and the one clothing model.
#include <cstdint>

#include "game/streaming/ClumpModelInfo.h"

class CAccessoryModelInfo : public CClumpModelInfo {
public:
    static constexpr int kStoreSize = 21;
    static const char* const gObjectSocketNames[2];
    CAccessoryModelInfo() : CClumpModelInfo(MODELINFO_ACCESSORY) {}
    ~CAccessoryModelInfo() override = default;
    void Init() { m_pClump = nullptr; }

    void SetModelName(const char* name) override;
    // Atomics are drawn as a ped's.
    void SetClump(CClump* clump, bool) override;

    int32_t m_rightHandSocket = -1;
    int32_t m_leftHandSocket = -1;
};

class CClothModelInfo : public CClumpModelInfo {
public:
    static constexpr int kStoreSize = 1;
    // The dictionaries of the skin under a tank top and under every other
    // torso garment.
    static const uint32_t s_TankTopTXDHash;
    static const uint32_t s_SkinBaseTXDHash;
    CClothModelInfo() : CClumpModelInfo(MODELINFO_CLOTH) {}
    ~CClothModelInfo() override = default;
};
