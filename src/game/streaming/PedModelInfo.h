#pragma once
// Ped model descriptions: the ped's size class, type and stats profile, its
// uniqueness, its action and task trees, three more animation groups, six
// body sockets, a seasonal variant swapped in by season, and a hit model of
// spheres built from the skeleton when the model is loaded.
#include <cstdint>
#include <memory>

#include "game/streaming/ClumpModelInfo.h"

class CColModel;
class CPedStatProfile;

// One sphere of the skinned hit model: a skeleton node and the sphere's
// place beside it.
struct ColNodeInfo {
    int32_t unused;
    uint32_t node;
    uint32_t pieceType;
    float x, z, radius;
};

class CPedModelInfo : public CClumpModelInfo {
public:
    static constexpr int kStoreSize = 291;
    static constexpr int kNumSockets = 6;
    static constexpr int kNumHitSpheres = 10;
    static const ColNodeInfo m_pColNodeInfos[kNumHitSpheres];
    static const char* const gPedSocketNames[kNumSockets];

    CPedModelInfo() : CClumpModelInfo(MODELINFO_PED) {}
    ~CPedModelInfo() override;

    void SetModelName(const char* name) override { SetModelName(name, 0); }
    // A cutscene model (cutscene not 0) registers its animation model from
    // the cutscene folder and keeps the name hash as it is.
    void SetModelName(const char* name, int cutscene);
    void SetClump(CClump* clump, bool) override;
    void DeleteQvlObject() override;

    void SetAnimFile2(const char* name) { m_animFiles[0] = AnimFileIndexOf(name, m_animFiles[0]); }
    void SetAnimFile3(const char* name) { m_animFiles[1] = AnimFileIndexOf(name, m_animFiles[1]); }
    void SetAnimFile4(const char* name) { m_animFiles[2] = AnimFileIndexOf(name, m_animFiles[2]); }
    int GetAnimFile2Index() override { return m_animFiles[0]; }
    int GetAnimFile3Index() override { return m_animFiles[1]; }
    int GetAnimFile4Index() override { return m_animFiles[2]; }
    void SetPedSize(int size) { m_sizeClass = size; }
    int GetPedSize() const { return m_sizeClass; }

    // The uniqueness as the current area sees it.
    int GetUniqueness() const;
    void Reset() { m_uniqueness = m_uniquenessLoaded; }

    // Keep copies of the node path and file of the ped's action and task
    // trees, and load the file when no node is at the path yet.
    void LoadActionTree(const char* path, const char* file);
    void LoadTaskTree(const char* path, const char* file);
    const char* GetActionTreePath() const { return m_actionTree[0].get(); }
    const char* GetActionTreeFile() const { return m_actionTree[1].get(); }
    const char* GetTaskTreePath() const { return m_taskTree[0].get(); }
    const char* GetTaskTreeFile() const { return m_taskTree[1].get(); }
    void SetPedName(const char* name);

    // The seasonal variant: own index and dictionary, and the variant's name
    // and dictionary hashes (0 without a name).
    void SetSeasonModel(int modelIndex, const char* name);
    uint32_t GetSeasonalNameHash() const { return m_seasonalNameHash; }
    void FindSeasonalPedModel();
    // Season 1 brings the variant in, 0 the ped's own model.
    void SwapSeasonalPedModel(int season);

    // The hit model of ten spheres placed on the clump's skeleton.
    void CreateHitColModelSkinned(CClump* clump);
    CColModel* GetHitColModel() const { return m_pHitColModel; }

    int32_t m_pedType = -1;  // PedTypeEnum value
    // The ped table's one gender byte: set for a female model. It also
    // picks the dormitory in which the model is not unique.
    uint8_t m_areaFlag = 0;
    bool IsFemale() const { return m_areaFlag != 0; }
    CPedStatProfile* m_pStatsProfile = nullptr;
    CColModel* m_pHitColModel = nullptr;  // owned
    int16_t m_uniqueness = 0;
    int16_t m_uniquenessLoaded = 0;
    int32_t m_timeOfLastUse = 0;
    int32_t m_sizeClass = -1;  // CharacterSizeEnum value
    uint8_t m_indexByte = 0;
    bool m_bSpecial = false;
    uint32_t m_seasonalNameHash = 0;
    uint32_t m_seasonalTxdHash = 0;
    int32_t m_ownModelIndex = -1;
    int32_t m_variantItem = -1;  // in the streaming system's extra-objects directory
    int32_t m_ownTxdSlot = -1;
    int32_t m_seasonalTxdSlot = -1;
    int32_t m_currentSeason = -1;
    char m_pedName[25] = {};
    int32_t m_sockets[kNumSockets] = {-1, -1, -1, -1, -1, -1};
    int32_t m_animFiles[3] = {-1, -1, -1};  // the second to fourth

private:
    void DeleteHitColModel();
    std::unique_ptr<char[]> m_actionTree[2];
    std::unique_ptr<char[]> m_taskTree[2];
};
