#pragma once
// interim: the model descriptions and their registry, reduced to a record of
// what the level loader hands them (kind, names, distances, flags and the
// kind-specific settings, kept as read), the collision model link, the
// model type and the door test; their scene-graph objects, collision,
// animation groups and the real class tree come with the model description
// store.
#include <cstdint>
#include <vector>

#include "core/Vector.h"

constexpr int kNumModelInfos = 12200;

enum ModelInfoType : uint8_t {
    MODELINFO_SIMPLE = 1,
    MODELINFO_TIME = 3,
    MODELINFO_WEAPON = 4,
    MODELINFO_ACCESSORY = 5,
    MODELINFO_CLUMP = 6,
    MODELINFO_VEHICLE = 7,
    MODELINFO_PED = 8,
    MODELINFO_PANIM = 10,
    MODELINFO_CLOTH = 11,
};

// Render switches set through SetModelInfoFlags.
enum ModelRenderFlag : uint32_t {
    MRF_WET_ROAD_REFLECTION = 1u << 0,
    MRF_DONT_FADE = 1u << 1,
    MRF_DRAW_LAST = 1u << 2,
    MRF_DRAW_ADDITIVE = 1u << 3,
    MRF_DONT_WRITE_ZBUFFER = 1u << 4,
    MRF_DONT_CAST_SHADOWS = 1u << 5,
    MRF_GENERIC = 1u << 6,
    MRF_CODE_GLASS = 1u << 7,
    MRF_ARTIST_GLASS = 1u << 8,
    MRF_DRAW_FIRST = 1u << 9,
    MRF_PED_AVOID = 1u << 10,
    MRF_ALPHA_TEST = 1u << 11,
    MRF_NO_CAM_COL = 1u << 12,
    MRF_CAM_SPHERE_COL = 1u << 13,
    MRF_STREAMED_BY_SPEED = 1u << 14,
    MRF_DUAL_ALPHA_PASS = 1u << 15,
};

struct C2dEffect {
    CVector pos;
    uint8_t colour[4] = {};
    char texture1[48] = {};
    char texture2[36] = {};
    float lightValues[7] = {};
    uint8_t lightBytes[5] = {};
};

class CColModel;

class CBaseModelInfo {
public:
    virtual ~CBaseModelInfo() = default;

    void SetColModel(CColModel& model, bool owns) {
        m_pColModel = &model;
        m_bOwnsColModel = owns;
    }
    CColModel* GetColModel() const { return m_pColModel; }

    uint8_t m_nModelType = 1;
    CColModel* m_pColModel = nullptr;
    bool m_bOwnsColModel = false;

    uint32_t m_nameHash = 0;
    uint8_t m_type = 0;
    uint8_t m_chapterMask = 255;
    char m_name[80] = {};
    char m_txdName[68] = {};
    uint32_t m_flags = 0;        // the model flag word (unique 0x100, ...)
    uint32_t m_renderFlags = 0;  // ModelRenderFlag bits
    float m_lodDistance = 0.0f;
    int8_t m_animUV[3] = {};
    int32_t m_updatedUVA = 0;
    int32_t m_timeOn = 0, m_timeOff = 0;
    char m_animFile[4][36] = {};
    float m_weaponValue = 30.0f;
    int8_t m_min = 0, m_max = 0;
    uint32_t m_vehicleWord = 0;
    uint8_t m_vehicleClass = 0;
    int16_t m_wheelValue = 0;
    float m_wheelFloat = 0.0f;
    int32_t m_bikeWheelValue = 0;
    char m_handlingName[20] = {};
    char m_vehicleListName[20] = {};
    int16_t m_vehicleListValue = 0;
    bool m_special = false;
    char m_seasonModel[28] = {};
    bool m_pedFlag = false;
    char m_pedSize[28] = {}, m_pedType[28] = {}, m_pedStats[28] = {};
    int16_t m_pedShort[2] = {};
    char m_actionTree[36] = {}, m_actionTree2[136] = {};
    char m_taskTree[36] = {}, m_taskTree2[132] = {};
    char m_pedName[25] = {};
    uint8_t m_pedIndexByte = 0;
    char m_animDirectory[68] = {}, m_pedAnimFile[68] = {};
    bool m_firstPropFlag = false, m_targetable = false;
    uint32_t m_secondaryColModel = 0;
    std::vector<C2dEffect> m_effects;
    int m_clumpsSet = 0;   // models handed over by the model-file loaders
    int m_atomicsSet = 0;

    void SetTexDictionary(const char* name, bool);
    void SetLodDistances(float distance) { m_lodDistance = distance; }
    void SetAnimFile(int which, const char* name);
    void SetAnimUVInfo(int a, int b, int c);
};

class CPAnimModelInfo : public CBaseModelInfo {
public:
    static constexpr uint8_t kModelTypeAnimatedProp = 10;
    CPAnimModelInfo() { m_nModelType = kModelTypeAnimatedProp; }

    // interim: the door is named by the prop record.
    bool IsDoor() const { return m_bInterimIsDoor; }
    bool m_bInterimIsDoor = false;
    static void InitPropButes();
};

class CModelInfo {
public:
    static constexpr int kNumModelInfos = ::kNumModelInfos;
    static inline CBaseModelInfo* ms_modelInfoPtrs[kNumModelInfos] = {};

    static CBaseModelInfo* GetModelInfo(int index);
    static CBaseModelInfo* AddModel(int index, const char* name, ModelInfoType type);
    static int GetModelIndexGivenNameHash(uint32_t hash, int first, int last);
    static int CountModels();
    static void ShutDown();

    // The calls the game stages make; they only record themselves.
    static void Initialise();
    static void Update();
    static void Reset();
    static void SetupPropActionTrees();
    static void LoadDefaultPropActFiles();
    static void DropIndex();
    // The index of the model of that name; -1 for a null, empty or unknown
    // name.
    static int LoadingGetModelIndex(const char* name);
};

class CVehicleModelInfo : public CBaseModelInfo {
public:
    static void LoadVehicleColours();
};
