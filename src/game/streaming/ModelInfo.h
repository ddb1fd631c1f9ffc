#pragma once
// interim(game/streaming): the model descriptions and their registry, reduced
// to a record of what the level loader hands them (kind, names, distances,
// flags and the kind-specific settings, kept as read); their scene-graph
// objects, collision, animation groups and the real class tree come with the
// model description store.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ShortCopy.h"
#include "base/Vector.h"
#include "engine/render/scenegraph/Atomic.h"

class CColModel;
class ObjectButes;
class PickupListButes;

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

// What only some kinds have (animation files, handling, ped settings, the
// weapon, vehicle, ped and prop values), kept apart so that the many simple
// models stay small: a load writes little more than the file it reads.
struct CModelInfoNames {
    char m_animFile[4][36] = {};
    char m_handlingName[20] = {};
    char m_vehicleListName[20] = {};
    char m_seasonModel[28] = {};
    char m_pedSize[28] = {}, m_pedType[28] = {}, m_pedStats[28] = {};
    char m_actionTree[36] = {}, m_actionTree2[136] = {};
    char m_taskTree[36] = {}, m_taskTree2[132] = {};
    char m_pedName[25] = {};
    char m_animDirectory[68] = {}, m_pedAnimFile[68] = {};
    float m_weaponValue = 30.0f;
    int8_t m_min = 0, m_max = 0;
    uint32_t m_vehicleWord = 0;
    uint8_t m_vehicleClass = 0;
    int16_t m_wheelValue = 0;
    float m_wheelFloat = 0.0f;
    int32_t m_bikeWheelValue = 0;
    int16_t m_vehicleListValue = 0;
    bool m_special = false;
    bool m_pedFlag = false;
    int16_t m_pedShort[2] = {};
    uint8_t m_pedIndexByte = 0;
    bool m_firstPropFlag = false, m_targetable = false;
    uint32_t m_secondaryColModel = 0;
};

// The plain settings of a model record. A record handed out again is reset
// by one assignment of these, without touching its name buffers.
struct CBaseModelInfoSettings {
    uint32_t m_nameHash = 0;
    uint8_t m_type = 0;
    uint8_t m_chapterMask = 255;
    int8_t m_animUV[3] = {};
    bool m_bOwnsColModel = false;
    // interim(game/streaming): a prop model's door setting comes with the prop
    // descriptions.
    bool m_bInterimIsDoor = false;
    uint32_t m_flags = 0;        // the model flag word (unique 0x100, ...)
    uint32_t m_renderFlags = 0;  // ModelRenderFlag bits
    float m_lodDistance = 0.0f;
    int32_t m_updatedUVA = 0;
    // The texture-coordinate animation: offsets in 128ths and the frame
    // counter of a period above 0.
    int32_t m_uvOffset[2] = {};
    int32_t m_uvCounter = 0;
    int32_t m_timeOn = 0, m_timeOff = 0;
    int m_clumpsSet = 0;   // models handed over by the model-file loaders
    int m_atomicsSet = 0;
    CColModel* m_pColModel = nullptr;
    int32_t m_nRefCount = 0;  // entities whose scene-graph object came from the model
    int16_t m_objectDataIndex = -1;  // the object data record of the model, -1 none
};

class CBaseModelInfo : public CBaseModelInfoSettings {
public:
    std::vector<C2dEffect> m_effects;
    std::unique_ptr<CModelInfoNames> m_pNames;
    // Strings: the bytes after the terminator are not kept clear. Last, so
    // that a short name leaves the rest of the record's lines untouched.
    char m_name[80] = {};
    char m_txdName[68] = {};

    // interim(game/streaming): an instance is a clone of the clump or atomic
    // the model-file loaders handed over (a unique simple model hands out
    // that atomic itself); a model counted as handed one without the object
    // gives a bare new clump or atomic; null for a model handed neither.
    NrBase* CreateInstance();
    // interim(game/streaming): the scene-graph object of the model is kept
    // as handed over (an earlier one is destroyed); no render pipeline,
    // animation set-up or texture references yet.
    void SetClump(CClump* clump, bool);
    void SetAtomic(CAtomic* atomic);
    void SetPipeline() {}
    // Destroys the objects handed over (a redefined or reset record).
    void DropModelObjects();
    CClump* m_pClump = nullptr;
    CAtomic* m_pAtomic = nullptr;
    void AddRef() { ++m_nRefCount; }
    // Never below 0: a count gone negative would hide the next real user.
    void RemoveRef() {
        if (m_nRefCount > 0) --m_nRefCount;
    }
    std::unique_ptr<CAtomic> m_pUniqueAtomic;

    CModelInfoNames& Names() {
        if (m_pNames == nullptr) m_pNames = std::make_unique<CModelInfoNames>();
        return *m_pNames;
    }
    void SetTexDictionary(const char* name, bool);
    void SetLodDistances(float distance) { m_lodDistance = distance; }
    void SetAnimFile(int which, const char* name);
    void SetAnimUVInfo(int a, int b, int c) {
        m_animUV[0] = static_cast<int8_t>(a);
        m_animUV[1] = static_cast<int8_t>(b);
        m_animUV[2] = static_cast<int8_t>(c);
        m_uvOffset[0] = m_uvOffset[1] = m_uvCounter = 0;
    }

    // The collision model, owned or shared.
    void SetColModel(CColModel& model, bool owns) {
        m_pColModel = &model;
        m_bOwnsColModel = owns;
    }
    CColModel* GetColModel() const { return m_pColModel; }
};

// interim(game/streaming): the animated-prop description; only the door test
// exists.
class CPAnimModelInfo {
public:
    static bool IsDoor(const CBaseModelInfo& info) { return info.m_type == MODELINFO_PANIM && info.m_bInterimIsDoor; }
    static void InitPropButes();
    // interim(game/streaming): no pickups are made yet; the call names
    // itself with the height it was asked for.
    static void GeneratePickups(PickupListButes* list, const CVector& position);
};

class CModelInfo {
public:
    static CBaseModelInfo* GetModelInfo(int index);
    static CBaseModelInfo* AddModel(int index, const char* name, ModelInfoType type);
    // The same for a name whose length is known (at least that many
    // characters there; cut to the record's size).
    static CBaseModelInfo* AddModel(int index, const char* name, size_t length, ModelInfoType type);
    // The same with the name's key worked out already: HashUCstring of its
    // first min(length, 79) characters. Inline, for the level loader's
    // thousands of models.
    static CBaseModelInfo* AddModel(int index, const char* name, size_t length, uint32_t key, ModelInfoType type);
    static int GetModelIndexGivenNameHash(uint32_t hash, int first, int last);
    static int CountModels();
    // The tuning record of a model, the default record for -1 or a model
    // without one.
    // interim(game/streaming): no model keeps its own record yet: always the
    // default record.
    static ObjectButes* Butes(int index);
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
    // The description named name (case-insensitive) and its index through
    // index; null, index untouched, when there is none.
    static CBaseModelInfo* GetModelInfo(const char* name, int* index);
    // The same among the indices first to last.
    static CBaseModelInfo* GetModelInfo(const char* name, int first, int last, int* index = nullptr);
    // The collision models kept for indices whose description owns none:
    // get (null when none), set, drop (not deleted).
    static CColModel* GetColModelAsModelInfo(int index);
    static void SetColModelAsModelInfo(int index, CColModel* model);
    static void RemoveColModelAsModelInfo(int index);

private:
    // The record serving each index (null: none). Records come from blocks
    // that live as long as the program: ShutDown forgets which indices the
    // records in use serve, and the next level load takes them again in
    // the same order, resetting each as it goes.
    static CBaseModelInfo* ms_models[kNumModelInfos];
    static CColModel* ms_colModels[kNumModelInfos];
    static CBaseModelInfo* TakeRecord(int index);
};

inline CBaseModelInfo* CModelInfo::AddModel(int index, const char* name, size_t length, uint32_t key,
                                            ModelInfoType type) {
    if (index < 0 || index >= kNumModelInfos) return nullptr;
    CBaseModelInfo* mi = ms_models[index];
    if (mi == nullptr) mi = ms_models[index] = TakeRecord(index);
    // Back to the state of a new record, names aside: they are strings and
    // only their terminators need setting.
    static_cast<CBaseModelInfoSettings&>(*mi) = CBaseModelInfoSettings{};
    if (!mi->m_effects.empty()) mi->m_effects.clear();
    if (mi->m_pNames != nullptr) mi->m_pNames.reset();
    if (mi->m_pUniqueAtomic != nullptr) mi->m_pUniqueAtomic.reset();
    mi->DropModelObjects();
    mi->m_type = type;
    mi->m_nameHash = key;
    const size_t n = name != nullptr ? std::min(length, sizeof mi->m_name - 1) : 0;
    CopyShort(mi->m_name, name, n);
    mi->m_name[n] = '\0';
    mi->m_txdName[0] = '\0';
    return mi;
}

// interim(game/streaming): vehicle descriptions; only the colour table's
// start-up call.
class CVehicleModelInfo {
public:
    static void LoadVehicleColours();
};
