#pragma once
// The registry of model descriptions: the table from model index to
// description, the fixed stores and pools each kind comes from, the name
// index used while the level loads, and the lookups across kinds.
#include <cstdint>

#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ClumpKindModelInfos.h"
#include "game/streaming/ClumpModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/streaming/TwoDEffect.h"

class CEntity;

// A fixed array of N descriptions handed out in order and given back only
// all at once. An element handed out again is built afresh.
template <typename T, int N>
class CStore {
public:
    CStore() = default;
    CStore(const CStore&) = delete;
    CStore& operator=(const CStore&) = delete;
    ~CStore() {
        for (int i = 0; i < m_built; ++i) At(i)->~T();
    }
    // Null when all N are handed out.
    T* New() {
        if (m_count >= N) return nullptr;
        T* slot = At(m_count);
        if (m_count < m_built) slot->~T();
        new (slot) T();
        if (m_count >= m_built) m_built = m_count + 1;
        ++m_count;
        return slot;
    }
    void Clear() { m_count = 0; }
    int GetCount() const { return m_count; }
    T* GetItem(int i) { return i >= 0 && i < m_count ? At(i) : nullptr; }

private:
    T* At(int i) { return reinterpret_cast<T*>(m_storage + static_cast<size_t>(i) * sizeof(T)); }
    int m_count = 0;
    int m_built = 0;  // elements constructed so far
    alignas(T) unsigned char m_storage[sizeof(T) * N];
};

class CModelInfo {
public:
    static CBaseModelInfo* ms_modelInfoPtrs[kNumModelInfos];
    static CStore<CPedModelInfo, CPedModelInfo::kStoreSize>* ms_pedModelStore;
    static CStore<CVehicleModelInfo, CVehicleModelInfo::kStoreSize>* ms_vehicleModelStore;
    static CStore<CWeaponModelInfo, CWeaponModelInfo::kStoreSize>* ms_weaponModelStore;
    static CStore<CAccessoryModelInfo, CAccessoryModelInfo::kStoreSize>* ms_accessoryModelStore;
    static CStore<CClothModelInfo, CClothModelInfo::kStoreSize>* ms_pclothModelStore;
    static CPool<CSimpleModelInfo>* ms_simpleModelStore;
    static CPool<CTimeModelInfo>* ms_timeModelStore;
    static CPool<CPAnimModelInfo>* ms_panimModelStore;

    // ----- Set-up
    // Makes the stores and pools once, empties them and the table, and
    // starts the name index. Descriptions of an earlier level are destroyed
    // first.
    static void Initialise();
    static void DropIndex();
    static bool HasIndex();
    static void Update();
    // The table entry; the name index follows while it exists (the
    // description must be named already).
    static void SetModelInfo(int index, CBaseModelInfo* info);

    // ----- Creation: each names the description and enters it at index;
    // null (and a message) for an index out of range or a full store.
    static CSimpleModelInfo* AddSimpleModel(int index, const char* name);
    static CTimeModelInfo* AddTimeModel(int index, const char* name);
    static CPAnimModelInfo* AddPAnimModel(int index, const char* name);
    static CPedModelInfo* AddPedModel(int index, const char* name, bool baseName);
    static CVehicleModelInfo* AddVehicleModel(int index, const char* name, bool baseName);
    static CWeaponModelInfo* AddWeaponModel(int index, const char* name);
    static CAccessoryModelInfo* AddAccessoryModel(int index, const char* name);
    static CClothModelInfo* AddClothModel(int index, const char* name);
    // Re-uses the ped description at index for another model; null when the
    // index holds no ped description.
    static CPedModelInfo* ResetPedModel(int index, const char* name, bool baseName);

    // ----- Lookup
    static CBaseModelInfo* GetModelInfo(int index) {
        return index >= 0 && index < kNumModelInfos ? ms_modelInfoPtrs[index] : nullptr;
    }
    // The kind-checked forms: null when the index holds another kind.
    static CSimpleModelInfo* GetSimpleModelInfo(int index);
    static CClumpModelInfo* GetClumpModelInfo(int index);
    static CPAnimModelInfo* GetPAnimModelInfo(int index);
    static CPedModelInfo* GetPedModelInfo(int index);
    static CVehicleModelInfo* GetVehicleModelInfo(int index);
    static CWeaponModelInfo* GetWeaponModelInfo(int index);
    // Through the name index while it exists (the first description entered
    // under the name, whatever the range), else the lowest index within
    // first..last; -1 for a null, empty or unknown name.
    static int GetModelIndex(const char* name);
    static int GetModelIndex(const char* name, int first, int last);
    static int LoadingGetModelIndex(const char* name) { return GetModelIndex(name); }
    // With the name index the found index (or -1) is written to *index;
    // without it only a found index is written.
    static CBaseModelInfo* GetModelInfo(const char* name, int* index);
    // Writes the found index, or -1.
    static CBaseModelInfo* GetModelInfo(const char* name, int* index, int first, int last);
    static CBaseModelInfo* GetModelInfo(const char* name, int first, int last);
    // A scan of first..last for the name hash, or a ped's seasonal variant
    // name hash; never uses the name index.
    static int GetModelIndexGivenNameHash(unsigned hash, int first, int last);
    static bool IsVehicleModel(int index);
    static bool IsPedModel(int index);
    static bool IsBikeModel(int index);
    // The collision model of the entity's model; an animated prop using its
    // secondary collision model gets that one. Null for an entity without a
    // description.
    static CColModel* GetColModel(const CEntity* entity);
    // The model's tuning record; the default object record for -1, an empty
    // index or a model without one.
    static ObjectButes* Butes(int index);
    // The weapon model of that name (lower-cased in place) or hash; -1 for
    // none, a null name or "unarmed".
    static int FindWeapon(char* name);
    static int FindWeapon(unsigned hash);
    // Nothing for an empty index.
    static void DeleteQvlObject(int index);
    static int CountModels();

    // ----- Animated props and their action trees
    static void SetupPropActionTrees();
    static void LoadDefaultPropActFiles();
    static void SetupPropActionTree(int slot);
    static void RemovePropActionTree(int slot);

    // ----- Season and restart
    static void SwapSeasonalPedModels(int season);
    static void Reset();

    // The collision models kept for indices whose description owns none:
    // get (null when none), set, drop (not deleted).
    static CColModel* GetColModelAsModelInfo(int index);
    static void SetColModelAsModelInfo(int index, CColModel* model);
    static void RemoveColModelAsModelInfo(int index);

private:
    static CColModel* ms_colModels[kNumModelInfos];
    // Range and store checks shared by the creation operations.
    static bool CheckIndex(int index, const char* name, const char* kind);
    static void ReportFull(int index, const char* name, const char* kind);
    // Takes the table entry and the name index in step.
    static void EnterModel(int index, CBaseModelInfo* info);
};
