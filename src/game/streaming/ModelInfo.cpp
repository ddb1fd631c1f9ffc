/*
 * Keeps the table that leads from a model index to its description, together with the pools and
 * stores the descriptions come from. Initialise has to run first: it shuts down the old
 * descriptions, empties the table and makes a fresh name index. The Add functions then take a
 * description, name it and enter it in the table, and the lookups find it again by index, name or
 * hash. The action-tree functions at the end point props at nodes of loaded trees and clear those
 * pointers before a tree is unloaded.
 */
#include "game/streaming/ModelInfo.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <strings.h>

#include "base/Hash.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionNode.h"
#include "game/tuning/ObjectButes.h"
#include "game/streaming/detail/SlotNameIndex.h"
#include "game/streaming/Streaming.h"
#include "game/world/Entity.h"
#include "game/core/ModelIndices.h"
#include "game/streaming/RefCounter.h"
#include "host/PrintableText.h"

// The table only points at descriptions; they live in the pools and stores below, so nulling an
// entry frees nothing.
CBaseModelInfo* CModelInfo::ms_modelInfoPtrs[kNumModelInfos];
CColModel* CModelInfo::ms_colModels[kNumModelInfos];
CStore<CPedModelInfo, CPedModelInfo::kStoreSize>* CModelInfo::ms_pedModelStore = nullptr;
CStore<CVehicleModelInfo, CVehicleModelInfo::kStoreSize>* CModelInfo::ms_vehicleModelStore = nullptr;
CStore<CWeaponModelInfo, CWeaponModelInfo::kStoreSize>* CModelInfo::ms_weaponModelStore = nullptr;
CStore<CAccessoryModelInfo, CAccessoryModelInfo::kStoreSize>* CModelInfo::ms_accessoryModelStore = nullptr;
CStore<CClothModelInfo, CClothModelInfo::kStoreSize>* CModelInfo::ms_pclothModelStore = nullptr;
CPool<CSimpleModelInfo>* CModelInfo::ms_simpleModelStore = nullptr;
CPool<CTimeModelInfo>* CModelInfo::ms_timeModelStore = nullptr;
CPool<CPAnimModelInfo>* CModelInfo::ms_panimModelStore = nullptr;

namespace {

// The name index works with slots and gets each slot's key from here, that is, from whatever
// description the table holds at that moment. Table and index therefore have to be changed in the
// right order, as EnterModel does.
uint64_t ModelKeyOf(int16_t slot) {
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(slot);
    return mi != nullptr ? mi->m_nameHash : 0;
}

// Null before Initialise and after DropIndex; name lookups then scan the table instead.
std::unique_ptr<ModelInfoIndex> s_ModelInfoIndex;

// Destroys every description a pool holds (a level left behind).
template <typename T>
void EmptyPool(CPool<T>* pool) {
    for (int i = 0; i < pool->GetSize(); ++i) {
        if (T* mi = pool->GetSlot(i)) {
            // Initialise has already shut down the descriptions that were in the table, so
            // Shutdown must bear a second call. The pool also reaches descriptions that another
            // one had replaced in the table.
            mi->Shutdown();
            delete mi;
        }
    }
}

// Every used prop description.
template <typename Fn>
void ForAllProps(Fn fn) {
    CPool<CPAnimModelInfo>* pool = CModelInfo::ms_panimModelStore;
    // Before Initialise there is no pool, and the walk does nothing.
    if (pool == nullptr) return;
    for (int i = 0; i < pool->GetSize(); ++i) {
        if (CPAnimModelInfo* mi = pool->GetSlot(i)) fn(*mi);
    }
}

template <typename Store>
void ClearStore(Store*& store) {
    // The store is allocated once and reused for later levels, so pointers to its descriptions
    // must not be kept across Initialise.
    if (store == nullptr) store = new Store;
    store->Clear();
}

}  // namespace

void CModelInfo::Initialise() {
    MARROWFEN_TRACE("CModelInfo::Initialise");
    // The descriptions of an earlier level go with their scene-graph objects
    // and effects before the table forgets them.
    for (CBaseModelInfo*& mi : ms_modelInfoPtrs) {
        if (mi != nullptr) mi->Shutdown();
        mi = nullptr;
    }
    // The three pools are made together, so the first pointer answers for all of them.
    if (ms_simpleModelStore == nullptr) {
        ms_simpleModelStore = new CPool<CSimpleModelInfo>(CSimpleModelInfo::kPoolSize, "CSimpleModelInfo");
        ms_timeModelStore = new CPool<CTimeModelInfo>(CTimeModelInfo::kPoolSize, "CTimeModelInfo");
        ms_panimModelStore = new CPool<CPAnimModelInfo>(CPAnimModelInfo::kPoolSize, "CPAnimModelInfo");
    } else {
        EmptyPool(ms_simpleModelStore);
        EmptyPool(ms_timeModelStore);
        EmptyPool(ms_panimModelStore);
    }
    // Comes after the Shutdown calls above, which still give up the effects of the old
    // descriptions.
    C2dEffect::InitPool();
    ClearStore(ms_pedModelStore);
    ClearStore(ms_vehicleModelStore);
    ClearStore(ms_weaponModelStore);
    ClearStore(ms_accessoryModelStore);
    ClearStore(ms_pclothModelStore);
    CStreaming::ImGonnaUseStreamingMemory();
    // The table is empty by now, so the index starts without slots and EnterModel fills it. The
    // new index is built before the assignment frees the old one, so for a moment both take up
    // memory.
    s_ModelInfoIndex = std::make_unique<ModelInfoIndex>(ModelKeyOf);
    CStreaming::IHaveUsedStreamingMemory();
}

void CModelInfo::DropIndex() {
    MARROWFEN_TRACE("CModelInfo::DropIndex");
    // From here on EnterModel keeps up the table alone, and GetModelIndex honours its range, which
    // it does not consult while the index exists.
    s_ModelInfoIndex.reset();
}

bool CModelInfo::HasIndex() { return s_ModelInfoIndex != nullptr; }

void CModelInfo::Update() { MARROWFEN_TRACE("CModelInfo::Update"); }

void CModelInfo::SetModelInfo(int index, CBaseModelInfo* info) {
    // An index outside the table is ignored without a word; the Add functions report it beforehand
    // through CheckIndex.
    if (index < 0 || index >= kNumModelInfos) return;
    EnterModel(index, info);
}

// A description entered over another leaves the name index first, but only
// when it is the one indexed under its name.
void CModelInfo::EnterModel(int index, CBaseModelInfo* info) {
    CBaseModelInfo* old = ms_modelInfoPtrs[index];
    // Two models may share a name. If 100 and 200 do and the search gives 100, replacing 200 must
    // leave the index alone, or 100 could no longer be found by name.
    if (old != nullptr && s_ModelInfoIndex != nullptr &&
        s_ModelInfoIndex->search(old->m_nameHash, SlotNameIndex::kEqual) == index) {
        // This has to happen while the table still holds the old description, because the slot's
        // key is read through it; after the write below the key would be that of the new one.
        s_ModelInfoIndex->remove(static_cast<int16_t>(index));
    }
    ms_modelInfoPtrs[index] = info;
    // Inserted only after the table entry is written, for the same reason. A null description just
    // empties the entry.
    if (info != nullptr && s_ModelInfoIndex != nullptr) s_ModelInfoIndex->insert(static_cast<int16_t>(index));
}

bool CModelInfo::CheckIndex(int index, const char* name, const char* kind) {
    if (index >= 0 && index < kNumModelInfos) return true;
    std::fprintf(stderr, "model information: %s model \"%s\" at index %d, outside 0-%d; skipped\n", kind,
                 platform::PrintableText(name != nullptr ? name : "").c_str(), index, kNumModelInfos - 1);
    return false;
}

void CModelInfo::ReportFull(int index, const char* name, const char* kind) {
    std::fprintf(stderr, "model information: no room for %s model \"%s\" (index %d), all taken; skipped\n", kind,
                 platform::PrintableText(name != nullptr ? name : "").c_str(), index);
}

namespace {

// Names the description (through its own SetModelName unless baseName) and
// enters it.
template <typename T>
T* Enter(int index, T* mi, const char* name, bool baseName) {
    // The name has to be set before SetModelInfo, since the index files the slot under the name
    // hash it finds then. The qualified call leaves out whatever the type's own SetModelName adds.
    if (baseName) {
        mi->CBaseModelInfo::SetModelName(name);
    } else {
        mi->SetModelName(name);
    }
    CModelInfo::SetModelInfo(index, mi);
    return mi;
}

}  // namespace

CSimpleModelInfo* CModelInfo::AddSimpleModel(int index, const char* name) {
    if (!CheckIndex(index, name, "simple")) return nullptr;
    auto* mi = new CSimpleModelInfo;
    // On failure the table keeps what it had at this index, and the caller gets null.
    if (mi == nullptr) {
        ReportFull(index, name, "simple");
        return nullptr;
    }
    mi->Init();
    return Enter(index, mi, name, false);
}

CTimeModelInfo* CModelInfo::AddTimeModel(int index, const char* name) {
    if (!CheckIndex(index, name, "time")) return nullptr;
    auto* mi = new CTimeModelInfo;
    if (mi == nullptr) {
        ReportFull(index, name, "time");
        return nullptr;
    }
    mi->Init();
    return Enter(index, mi, name, false);
}

CPAnimModelInfo* CModelInfo::AddPAnimModel(int index, const char* name) {
    if (!CheckIndex(index, name, "prop")) return nullptr;
    auto* mi = new CPAnimModelInfo;
    if (mi == nullptr) {
        ReportFull(index, name, "prop");
        return nullptr;
    }
    // Nulled directly, not through DeleteQvlObject, because a description just taken has no
    // references to give back.
    mi->m_pClump = nullptr;
    return Enter(index, mi, name, false);
}

namespace {

template <typename Store>
auto* TakeFrom(Store* store) {
    // Null means either a full store or, before Initialise, no store at all; the callers report
    // both as full.
    return store != nullptr ? store->New() : nullptr;
}

}  // namespace

CPedModelInfo* CModelInfo::AddPedModel(int index, const char* name, bool baseName) {
    if (!CheckIndex(index, name, "ped")) return nullptr;
    CPedModelInfo* mi = TakeFrom(ms_pedModelStore);
    if (mi == nullptr) {
        ReportFull(index, name, "ped");
        return nullptr;
    }
    mi->m_pClump = nullptr;
    return Enter(index, mi, name, baseName);
}

CVehicleModelInfo* CModelInfo::AddVehicleModel(int index, const char* name, bool baseName) {
    if (!CheckIndex(index, name, "vehicle")) return nullptr;
    CVehicleModelInfo* mi = TakeFrom(ms_vehicleModelStore);
    if (mi == nullptr) {
        ReportFull(index, name, "vehicle");
        return nullptr;
    }
    mi->Init();
    return Enter(index, mi, name, baseName);
}

CWeaponModelInfo* CModelInfo::AddWeaponModel(int index, const char* name) {
    if (!CheckIndex(index, name, "weapon")) return nullptr;
    CWeaponModelInfo* mi = TakeFrom(ms_weaponModelStore);
    if (mi == nullptr) {
        ReportFull(index, name, "weapon");
        return nullptr;
    }
    mi->Init();
    return Enter(index, mi, name, false);
}

CAccessoryModelInfo* CModelInfo::AddAccessoryModel(int index, const char* name) {
    if (!CheckIndex(index, name, "accessory")) return nullptr;
    CAccessoryModelInfo* mi = TakeFrom(ms_accessoryModelStore);
    if (mi == nullptr) {
        ReportFull(index, name, "accessory");
        return nullptr;
    }
    mi->Init();
    return Enter(index, mi, name, false);
}

CClothModelInfo* CModelInfo::AddClothModel(int index, const char* name) {
    if (!CheckIndex(index, name, "clothing")) return nullptr;
    CClothModelInfo* mi = TakeFrom(ms_pclothModelStore);
    if (mi == nullptr) {
        ReportFull(index, name, "clothing");
        return nullptr;
    }
    mi->m_pClump = nullptr;
    return Enter(index, mi, name, false);
}

// Reuses the ped description already at the index, so it takes no further room in the store and
// the order there stays the same. An index without a ped gives null, and nothing is changed.
CPedModelInfo* CModelInfo::ResetPedModel(int index, const char* name, bool baseName) {
    CPedModelInfo* mi = GetPedModelInfo(index);
    if (mi == nullptr) return nullptr;
    // Lets go of what the description held under its former name before the pointer is nulled and
    // the new name is set.
    mi->Shutdown();
    mi->m_pClump = nullptr;
    return Enter(index, mi, name, baseName);
}

CSimpleModelInfo* CModelInfo::GetSimpleModelInfo(int index) {
    CBaseModelInfo* mi = GetModelInfo(index);
    return mi != nullptr && mi->IsSimple() ? static_cast<CSimpleModelInfo*>(mi) : nullptr;
}

CClumpModelInfo* CModelInfo::GetClumpModelInfo(int index) {
    CBaseModelInfo* mi = GetModelInfo(index);
    // Whatever is not simple is cast to a clump model, so each new kind of description must either
    // answer true to IsSimple or derive from CClumpModelInfo.
    return mi != nullptr && !mi->IsSimple() ? static_cast<CClumpModelInfo*>(mi) : nullptr;
}

namespace {

template <typename T>
T* OfKind(CBaseModelInfo* mi, ModelInfoType type) {
    // The type has to match exactly; a kind derived from T but with a type value of its own gives
    // null.
    return mi != nullptr && mi->m_type == type ? static_cast<T*>(mi) : nullptr;
}

}  // namespace

CPAnimModelInfo* CModelInfo::GetPAnimModelInfo(int index) {
    return OfKind<CPAnimModelInfo>(GetModelInfo(index), MODELINFO_PANIM);
}
CPedModelInfo* CModelInfo::GetPedModelInfo(int index) { return OfKind<CPedModelInfo>(GetModelInfo(index), MODELINFO_PED); }
CVehicleModelInfo* CModelInfo::GetVehicleModelInfo(int index) {
    return OfKind<CVehicleModelInfo>(GetModelInfo(index), MODELINFO_VEHICLE);
}
CWeaponModelInfo* CModelInfo::GetWeaponModelInfo(int index) {
    return OfKind<CWeaponModelInfo>(GetModelInfo(index), MODELINFO_WEAPON);
}

int CModelInfo::GetModelIndex(const char* name, int first, int last) {
    if (name == nullptr || name[0] == '\0') return -1;
    const uint32_t hash = HashUCstring(name);
    // The index covers the whole table, so the range does not narrow this search; it bounds only
    // the scan below.
    if (s_ModelInfoIndex != nullptr) return s_ModelInfoIndex->search(hash, SlotNameIndex::kEqual);
    // The range is clamped to the table: -5 becomes 0, and a last index past the end becomes
    // kNumModelInfos - 1. If first then lies above last, the loop does not run and the answer is
    // -1.
    if (first < 0) first = 0;
    if (last >= kNumModelInfos) last = kNumModelInfos - 1;
    for (int i = first; i <= last; ++i) {
        if (ms_modelInfoPtrs[i] != nullptr && ms_modelInfoPtrs[i]->m_nameHash == hash) return i;
    }
    return -1;
}

int CModelInfo::GetModelIndex(const char* name) { return GetModelIndex(name, 0, kNumModelInfos - 1); }

CBaseModelInfo* CModelInfo::GetModelInfo(const char* name, int* index) {
    const int found = GetModelIndex(name);
    // With the name index a miss writes -1 to the caller's variable; without it a miss leaves the
    // variable as it was. The overload with a range writes in both cases.
    if (s_ModelInfoIndex != nullptr || found >= 0) {
        if (index != nullptr) *index = found;
    }
    return found >= 0 ? ms_modelInfoPtrs[found] : nullptr;
}

CBaseModelInfo* CModelInfo::GetModelInfo(const char* name, int* index, int first, int last) {
    const int found = GetModelIndex(name, first, last);
    if (index != nullptr) *index = found;
    return found >= 0 ? ms_modelInfoPtrs[found] : nullptr;
}

CBaseModelInfo* CModelInfo::GetModelInfo(const char* name, int first, int last) {
    return GetModelInfo(name, nullptr, first, last);
}

// Scans the table even when the name index exists, because that index knows only m_nameHash and a
// ped may also be asked for by its seasonal name. The lowest matching slot wins.
int CModelInfo::GetModelIndexGivenNameHash(unsigned hash, int first, int last) {
    if (first < 0) first = 0;
    if (last >= kNumModelInfos) last = kNumModelInfos - 1;
    for (int i = first; i <= last; ++i) {
        const CBaseModelInfo* mi = ms_modelInfoPtrs[i];
        if (mi == nullptr) continue;
        if (mi->m_nameHash == hash) return i;
        // A hash of 0 is kept out, or it would match any ped whose seasonal hash is 0.
        if (mi->m_type == MODELINFO_PED && hash != 0 &&
            static_cast<const CPedModelInfo*>(mi)->GetSeasonalNameHash() == hash) {
            return i;
        }
    }
    return -1;
}

bool CModelInfo::IsVehicleModel(int index) {
    // The range alone is not enough: an index inside it may have no description yet, and callers
    // such as IsBikeModel use the description without a further test.
    return index >= MI_FIRSTCAR && index <= MI_LASTCAR && GetVehicleModelInfo(index) != nullptr;
}

bool CModelInfo::IsPedModel(int index) {
    return index >= MI_FIRSTPED && index <= MI_LASTPED && GetPedModelInfo(index) != nullptr;
}

bool CModelInfo::IsBikeModel(int index) {
    return IsVehicleModel(index) && GetVehicleModelInfo(index)->m_vehicleClass == 1;
}

CColModel* CModelInfo::GetColModel(const CEntity* entity) {
    if (entity == nullptr) return nullptr;
    CBaseModelInfo* mi = GetModelInfo(entity->m_nModelIndex);
    if (mi == nullptr) return nullptr;
    // Asked of the entity, not assumed from its type: an entity being
    // destroyed asks as well, when it is no longer a prop.
    if (entity->GetType() == ENTITY_TYPE_PROPANIM && mi->m_type == MODELINFO_PANIM && entity->GetUseSecondaryColModel()) {
        // A prop without a secondary model falls through to its ordinary one.
        if (CColModel* secondary = static_cast<CPAnimModelInfo*>(mi)->GetSecondaryColModel()) return secondary;
    }
    return mi->GetColModel();
}

ObjectButes* CModelInfo::Butes(int index) {
    const CBaseModelInfo* mi = GetModelInfo(index);
    // A missing description and one without a record of its own both get the shared record, so
    // callers need not tell the two apart.
    if (mi == nullptr || mi->m_pButes == nullptr) return ObjectButes::s_pObjectButes;
    return mi->m_pButes;
}

int CModelInfo::FindWeapon(unsigned hash) {
    if (hash == 0 || hash == HashUCstring("unarmed") || ms_weaponModelStore == nullptr) return -1;
    for (int k = 0; k < ms_weaponModelStore->GetCount(); ++k) {
        // The index follows from the place in the store, not from the table, so weapons must be
        // added in index order from MI_FIRSTWEAPON without gaps. The third one, with k = 2, gives
        // MI_FIRSTWEAPON + 2.
        if (ms_weaponModelStore->GetItem(k)->m_nameHash == hash) return MI_FIRSTWEAPON + k;
    }
    return -1;
}

int CModelInfo::FindWeapon(char* name) {
    if (name == nullptr || strcasecmp(name, "unarmed") == 0) return -1;
    // Lowers the caller's own buffer, so the name must be writable and not a string literal. The
    // cast to unsigned char is needed because tolower is undefined for negative values other than
    // EOF.
    for (char* c = name; *c != '\0'; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return FindWeapon(HashUCstring(name));
}

void CModelInfo::DeleteQvlObject(int index) {
    if (CBaseModelInfo* mi = GetModelInfo(index)) mi->DeleteQvlObject();
}

int CModelInfo::CountModels() {
    int n = 0;
    for (const CBaseModelInfo* mi : ms_modelInfoPtrs) n += mi != nullptr ? 1 : 0;
    return n;
}

void CModelInfo::SetupPropActionTrees() {
    MARROWFEN_TRACE("CModelInfo::SetupPropActionTrees");
    ForAllProps([](CPAnimModelInfo& mi) { mi.SetupActionTreeStreamIndex(); });
}

void CModelInfo::LoadDefaultPropActFiles() {
    MARROWFEN_TRACE("CModelInfo::LoadDefaultPropActFiles");
    const int damage = CPAnimModelInfo::FindActionTreeStreamIndex(CPAnimModelInfo::sDefaultDamageFile, nullptr);
    const int door = CPAnimModelInfo::FindActionTreeStreamIndex(CPAnimModelInfo::sDefaultDoorFile, nullptr);
    // A tree without a slot is not on the disc; its nodes are simply not
    // found below.
    if (damage >= 0) CStreaming::RequestModel(StreamIndex::kFirstActionTree + damage, 1);
    if (door >= 0) CStreaming::RequestModel(StreamIndex::kFirstActionTree + door, 1);
    // The trees have to be loaded here and now, because the Find calls below look for nodes inside
    // them.
    if (damage >= 0 || door >= 0) CStreaming::LoadAllRequestedModels(false);
    // These references are not given back in this function; they mark the default trees as in use
    // after it returns.
    if (damage >= 0) g_PropActionTreeRefCount.AddRef(damage);
    if (door >= 0) g_PropActionTreeRefCount.AddRef(door);
    CPAnimModelInfo::sDamageableRootAN = ActionNode::Find(CPAnimModelInfo::sDefaultDamageRoot, nullptr);
    CPAnimModelInfo::sDoorRootAN = ActionNode::Find(CPAnimModelInfo::sDefaultDoorRoot, nullptr);
    CPAnimModelInfo::sDoorFunctionOpenAN = ActionNode::Find("/Global/Door/DoorFunctions/Opening/", nullptr);
    CPAnimModelInfo::sDoorFunctionCloseImmediateAN =
        ActionNode::Find("/Global/Door/DoorFunctions/Closing/Immediate/", nullptr);
    CPAnimModelInfo::sPedUseDoorAN = ActionNode::Find("/Global/Door/PedPropsActions/BeforeAndAfterUsingDoor/", nullptr);
    CPAnimModelInfo::sParametricAnimationAN = ActionNode::Find("/Global/Door/NotUseable/OpenParametric/", nullptr);
    ForAllProps([](CPAnimModelInfo& mi) {
        // Doors are tested first, so a prop that is both a door and damageable gets the door root.
        // A prop that is neither keeps the node it has.
        if (mi.IsDoor()) {
            mi.m_pActionTreeNode = CPAnimModelInfo::sDoorRootAN;
        } else if (mi.IsDamageable()) {
            mi.m_pActionTreeNode = CPAnimModelInfo::sDamageableRootAN;
        }
    });
    // Runs after the general pass, so that props whose own tree sits in one of these slots end up
    // with the node from their record; the other order would overwrite it with the shared root.
    if (damage >= 0) SetupPropActionTree(damage);
    if (door >= 0) SetupPropActionTree(door);
}

// The prop's own node when its record names one, else the root of the tree
// it names; a record naming neither leaves the prop without a node.
void CModelInfo::SetupPropActionTree(int slot) {
    ForAllProps([slot](CPAnimModelInfo& mi) {
        // Relies on SetupActionTreeStreamIndex having set the prop's slot before; props of other
        // trees are left alone.
        if (mi.GetActionTreeStreamIndex() != slot) return;
        const PropButes* butes = mi.GetPropButes();
        ActionNode* node = nullptr;
        if (butes != nullptr) {
            const char* nodeName = butes->m_sActionTreeNode.GetString();
            const char* rootName = butes->m_sActionTreeRoot.GetString();
            if (nodeName != nullptr && nodeName[0] != '\0') node = ActionNode::Find(nodeName, nullptr);
            if (rootName != nullptr && rootName[0] != '\0') {
                ActionNode* root = ActionNode::Find(rootName, nullptr);
                // Recorded even when the prop has a node of its own, because RemovePropActionTree
                // needs the root to unload the tree. With several props on one slot the last root
                // written stays.
                CStreaming::SetActionTree(slot, root);
                // Also covers a node name that is not found: Find gave null, so the prop falls
                // back to the root.
                if (node == nullptr) node = root;
            }
        }
        mi.m_pActionTreeNode = node;
    });
}

void CModelInfo::RemovePropActionTree(int slot) {
    // The props let go of their nodes before the tree is unloaded, or they would be left pointing
    // into it.
    ForAllProps([slot](CPAnimModelInfo& mi) {
        if (mi.GetActionTreeStreamIndex() == slot) mi.m_pActionTreeNode = nullptr;
    });
    if (ActionNode* tree = CStreaming::GetActionTree(slot)) ActionNode::FindAndUnLoad(tree, nullptr, nullptr);
    // With the entry null, a second call for the same slot unloads nothing.
    CStreaming::SetActionTree(slot, nullptr);
}

void CModelInfo::SwapSeasonalPedModels(int season) {
    if (ms_pedModelStore == nullptr) return;
    // Starts at the second ped description in the store; Reset below covers the first one too.
    for (int k = 1; k < ms_pedModelStore->GetCount(); ++k) ms_pedModelStore->GetItem(k)->SwapSeasonalPedModel(season);
}

// Only peds and props are reset, each through its own Reset; the table and the name index are not
// touched.
void CModelInfo::Reset() {
    if (ms_pedModelStore != nullptr) {
        for (int k = 0; k < ms_pedModelStore->GetCount(); ++k) ms_pedModelStore->GetItem(k)->Reset();
    }
    ForAllProps([](CPAnimModelInfo& mi) { mi.Reset(); });
}

// These collision models are stored by index apart from the descriptions, and GetColModel does not
// look at them.
CColModel* CModelInfo::GetColModelAsModelInfo(int index) {
    if (index < 0 || index >= kNumModelInfos) return nullptr;
    return ms_colModels[index];
}

void CModelInfo::SetColModelAsModelInfo(int index, CColModel* model) {
    // Only the pointer changes hands: a model that is replaced or removed here is not destroyed,
    // so its owner has to see to that.
    if (index >= 0 && index < kNumModelInfos) ms_colModels[index] = model;
}

void CModelInfo::RemoveColModelAsModelInfo(int index) { SetColModelAsModelInfo(index, nullptr); }
