#pragma once
// The clump kinds of model description: weapons, accessories, the clothing
// model, vehicles and peds (animated props: AnimatedPropModelInfo.h).
// interim(game/streaming): each kind holds what the level loader gives it;
// the vehicle frames, colours and extra parts, the ped sockets, hit model,
// action-tree loads and seasonal swap, the weapon and accessory animation
// models are still to come.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/Vector.h"
#include "game/streaming/ClumpModelInfo.h"

class CPedStatProfile;

class CWeaponModelInfo : public CClumpModelInfo {
public:
    static constexpr int kStoreSize = 150;
    CWeaponModelInfo() : CClumpModelInfo(MODELINFO_WEAPON) {}
    void Init();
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

class CAccessoryModelInfo : public CClumpModelInfo {
public:
    static constexpr int kStoreSize = 21;
    CAccessoryModelInfo() : CClumpModelInfo(MODELINFO_ACCESSORY) {}
    void Init() { m_pClump = nullptr; }
};

class CClothModelInfo : public CClumpModelInfo {
public:
    static constexpr int kStoreSize = 1;
    CClothModelInfo() : CClumpModelInfo(MODELINFO_CLOTH) {}
};

class CVehicleModelInfo : public CClumpModelInfo {
public:
    static constexpr int kStoreSize = 32;
    CVehicleModelInfo() : CClumpModelInfo(MODELINFO_VEHICLE) {}
    void Init();
    void SetAnimFile2(const char* name) { m_animFile2 = AnimFileIndexOf(name, m_animFile2); }
    int GetAnimFile2Index() override { return m_animFile2; }
    void SetWheels(int wheelModel, float scale) {
        m_wheelModel = static_cast<int16_t>(wheelModel);
        m_wheelScale = scale;
    }
    void SetBikeVars(int value, float scale) {
        m_bikeValue = static_cast<float>(value);
        m_wheelScale = scale;
    }
    static void LoadVehicleColours();

    int32_t m_vehicleClass = -1;     // 0 car, 1 bike
    int32_t m_vehicleListType = -1;  // VehicleListEnum value
    float m_wheelScale = 1.0f;
    int16_t m_wheelModel = -1;
    int16_t m_handlingId = -1;
    int16_t m_tableValue = 0;
    uint32_t m_extraPartRules = 0;
    float m_bikeValue = 999.99f;
    int32_t m_animFile2 = -1;
};

class CPedModelInfo : public CClumpModelInfo {
public:
    static constexpr int kStoreSize = 291;
    CPedModelInfo() : CClumpModelInfo(MODELINFO_PED) {}
    ~CPedModelInfo() override;

    void SetAnimFile2(const char* name) { m_animFiles[0] = AnimFileIndexOf(name, m_animFiles[0]); }
    void SetAnimFile3(const char* name) { m_animFiles[1] = AnimFileIndexOf(name, m_animFiles[1]); }
    void SetAnimFile4(const char* name) { m_animFiles[2] = AnimFileIndexOf(name, m_animFiles[2]); }
    int GetAnimFile2Index() override { return m_animFiles[0]; }
    int GetAnimFile3Index() override { return m_animFiles[1]; }
    int GetAnimFile4Index() override { return m_animFiles[2]; }
    void SetPedSize(int size) { m_sizeClass = size; }
    int GetPedSize() const { return m_sizeClass; }
    // The seasonal variant: own index and dictionary, and the variant's name
    // hash (0 without a name).
    void SetSeasonModel(int modelIndex, const char* name);
    uint32_t GetSeasonalNameHash() const { return m_seasonalNameHash; }
    // Keep copies of the node path and file of the ped's action and task
    // trees.
    // interim(game/streaming): the trees are not loaded from here yet.
    void LoadActionTree(const char* path, const char* file);
    void LoadTaskTree(const char* path, const char* file);
    const char* GetActionTreePath() const { return m_actionTree[0].get(); }
    const char* GetActionTreeFile() const { return m_actionTree[1].get(); }
    const char* GetTaskTreePath() const { return m_taskTree[0].get(); }
    const char* GetTaskTreeFile() const { return m_taskTree[1].get(); }
    void SetPedName(const char* name);
    // interim(game/streaming): the variant's model and dictionary are not
    // swapped in yet; only the season is recorded.
    void SwapSeasonalPedModel(int season) { m_currentSeason = season; }
    void Reset() { m_uniqueness = m_uniquenessLoaded; }

    int32_t m_pedType = -1;  // PedTypeEnum value
    uint8_t m_areaFlag = 0;
    CPedStatProfile* m_pStatsProfile = nullptr;
    int16_t m_uniqueness = 0;
    int16_t m_uniquenessLoaded = 0;
    int32_t m_timeOfLastUse = 0;
    int32_t m_sizeClass = -1;  // CharacterSizeEnum value
    uint8_t m_indexByte = 0;
    bool m_bSpecial = false;
    int32_t m_animFiles[3] = {-1, -1, -1};  // the second to fourth
    uint32_t m_seasonalNameHash = 0;
    int32_t m_ownModelIndex = -1;
    int32_t m_currentSeason = -1;
    int16_t m_ownTxdSlot = -1;
    char m_pedName[25] = {};

private:
    std::unique_ptr<char[]> m_actionTree[2];
    std::unique_ptr<char[]> m_taskTree[2];
};
