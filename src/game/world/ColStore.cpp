// The collision store's slots, their area masks and the queries over them;
// the start-up pass and the streaming decisions are in ColStoreLoading.cpp.
#include "game/world/ColStore.h"

#include <cstdio>
#include <new>

#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "game/core/Navigation.h"
#include "game/core/GameState.h"
#include "game/streaming/ModelInfo.h"
#include "game/collision/ColModel.h"
#include "base/Trace.h"
#include "game/streaming/Streaming.h"
#include "game/world/FileLoader.h"
#include "game/core/VisibleArea.h"

// While this is null, Def answers null for every slot, so the getters give their defaults and the
// setters do nothing.
CPool<ColDef, ColDef>* CColStore::ms_pColPool = nullptr;
FixedSizedVector<unsigned int, CColStore::kMaxExcluded>
    CColStore::m_CollisionModelsToExcludeFromSpecialHasCollisionLoaded;

namespace {

// The file names, kept beside the slots only for messages.
char s_names[CColStore::kNumSlots][32];
CRect s_scratchBounds;

// RemoveCol cuts a slot's model range to this count before it looks any model up.
constexpr int kNumModels = 12200;

}  // namespace

// The pool pointer is set before AddColSlot runs, because AddColSlot calls back into this function
// while the pointer is null.
void CColStore::Initialise() {
    if (ms_pColPool != nullptr) return;
    ms_pColPool = new CPool<ColDef, ColDef>(kNumSlots, "CollisionFiles");
    AddColSlot("generic");
}

void CColStore::Shutdown() {
    delete ms_pColPool;
    ms_pColPool = nullptr;
    for (auto& name : s_names) name[0] = '\0';
    m_CollisionModelsToExcludeFromSpecialHasCollisionLoaded.Clear();
}

ColDef* CColStore::Def(int slot) { return ms_pColPool != nullptr ? ms_pColPool->GetSlot(slot) : nullptr; }

bool CColStore::SlotExists(int slot) { return Def(slot) != nullptr; }

int CColStore::AddColSlot(const char* name) {
    // Slot 0 is always "generic", however the first slot comes to be asked for.
    if (ms_pColPool == nullptr) Initialise();
    ColDef* def = ms_pColPool->New();
    if (def == nullptr) return -1;
    // The empty braces value-initialise the record, so m_loaded, m_preloadRequired and the two
    // other flags start false whatever the storage held before.
    new (def) ColDef{};
    def->m_bounds.Init();
    def->m_areaMask[0] = def->m_areaMask[1] = 0xFFFFFFFFu;
    // An inverted range stands for no models. The first index passed to IncludeModelIndex, say
    // 700, is below 32767 and above -32768, so it sets both ends and the range becomes 700 to 700.
    // LoadCol reads the inversion as a slot that has not learnt its models yet.
    def->m_firstModel = 32767;
    def->m_lastModel = -32768;
    def->m_nameHash = HashUCstring(name != nullptr ? name : "");
    const int slot = ms_pColPool->GetIndexFromPool(def);
    std::snprintf(s_names[slot], sizeof s_names[slot], "%s", name != nullptr ? name : "");
    return slot;
}

// Only hashes are compared, so two names with the same hash, or the same name added twice, both
// lead to the lowest slot.
int CColStore::FindColSlot(const char* name) {
    if (ms_pColPool == nullptr || name == nullptr) return -1;
    const uint32_t hash = HashUCstring(name);
    for (int slot = 0; slot < kNumSlots; ++slot) {
        const ColDef* def = Def(slot);
        if (def != nullptr && def->m_nameHash == hash) return slot;
    }
    return -1;
}

const char* CColStore::GetSlotName(int slot) { return SlotExists(slot) ? s_names[slot] : ""; }

CRect& CColStore::GetBoundingBox(int slot) {
    if (ColDef* def = Def(slot)) return def->m_bounds;
    // Emptied on each call, so values written through an earlier scratch reference do not show up
    // in the next one.
    s_scratchBounds.Init();
    return s_scratchBounds;
}

void CColStore::SetPreloadRequired(int slot, bool required) {
    if (ColDef* def = Def(slot)) def->m_preloadRequired = required;
}

bool CColStore::GetPreloadRequired(int slot) {
    const ColDef* def = Def(slot);
    return def != nullptr && def->m_preloadRequired;
}

void CColStore::IncludeModelIndex(int slot, int model) {
    ColDef* def = Def(slot);
    // The ends are stored as int16_t; an index outside that type is dropped, since the casts below
    // could not hold it.
    if (def == nullptr || model < -32768 || model > 32767) return;
    if (model < def->m_firstModel) def->m_firstModel = static_cast<int16_t>(model);
    if (model > def->m_lastModel) def->m_lastModel = static_cast<int16_t>(model);
}

int CColStore::GetFirstModel(int slot) {
    const ColDef* def = Def(slot);
    return def != nullptr ? def->m_firstModel : 32767;
}

int CColStore::GetLastModel(int slot) {
    const ColDef* def = Def(slot);
    return def != nullptr ? def->m_lastModel : -32768;
}

bool CColStore::IsLoaded(int slot) {
    const ColDef* def = Def(slot);
    return def != nullptr && def->m_loaded;
}

unsigned long long CColStore::GetAreaMask(int slot) {
    const ColDef* def = Def(slot);
    if (def == nullptr) return 0;
    // Word 0 fills bits 32 to 63 and word 1 bits 0 to 31, so area 5 is bit 37 of the result and
    // area 40 is bit 8. SetAreaMask splits the value the same way.
    return (static_cast<unsigned long long>(def->m_areaMask[0]) << 32) | def->m_areaMask[1];
}

void CColStore::SetAreaMask(int slot, unsigned long long mask) {
    if (ColDef* def = Def(slot)) {
        def->m_areaMask[0] = static_cast<uint32_t>(mask >> 32);
        def->m_areaMask[1] = static_cast<uint32_t>(mask);
    }
}

// Follows the layout of GetAreaMask: area 40 is not below 32, so the low word is taken and bit 40
// % 32 = 8 tested. SetColBit reaches the same bit with a shift of 40 - 32.
bool CColStore::IsColBitSet(unsigned long long mask, int area) {
    if (area < 0 || area >= VisibleAreaEnum::kNumAreas) return false;
    const uint32_t word = area < 32 ? static_cast<uint32_t>(mask >> 32) : static_cast<uint32_t>(mask);
    return ((word >> (area % 32)) & 1u) != 0;
}

void CColStore::SetColBit(unsigned long long* mask, int area) {
    if (mask == nullptr || area < 0 || area >= VisibleAreaEnum::kNumAreas) return;
    *mask |= 1ull << (area < 32 ? 32 + area : area - 32);
}

bool CColStore::LoadCol(int slot, unsigned char* data, int size) {
    ColDef* def = Def(slot);
    if (def == nullptr || size < 0) return false;
    const unsigned short id = static_cast<unsigned short>(slot);
    const unsigned int bytes = static_cast<unsigned int>(size);
    // A slot whose range is still inverted takes the first-time loader; once the range holds a
    // model, later loads go through the plain one.
    const bool ok = def->m_firstModel > def->m_lastModel ? CFileLoader::LoadCollisionFileFirstTime(data, bytes, id)
                                                         : CFileLoader::LoadCollisionFile(data, bytes, id);
    // A refused file leaves the flag as it was.
    if (ok) def->m_loaded = true;
    return ok;
}

void CColStore::RemoveCol(int slot) {
    ColDef* def = Def(slot);
    if (def == nullptr) return;
    def->m_loaded = false;
    // RemoveAllCollision sweeps the models itself while this flag is set, so only the loaded flag
    // is cleared here and the walk over the range is spared.
    if (Loading::RemoveAllCollision) return;
    // The clamps keep the index inside the model table. An inverted range gives 32767 as first and
    // -32768 as last, so the loop does not run.
    const int first = def->m_firstModel < 0 ? 0 : def->m_firstModel;
    const int last = def->m_lastModel >= kNumModels ? kNumModels - 1 : def->m_lastModel;
    for (int index = first; index <= last; ++index) {
        if (CBaseModelInfo* info = CModelInfo::GetModelInfo(index)) {
            CColModel* model = info->GetColModel();
            // The range is only a lowest and a highest index, so models of other slots can lie
            // between them; the slot number stored in the model tells them apart.
            if (model != nullptr && model->m_colSlot == slot) model->RemoveCollisionVolumes();
        } else if (CColModel* kept = CModelInfo::GetColModelAsModelInfo(index)) {
            // The mesh is unregistered and the index entry removed while the model still exists;
            // deleting it first would leave both pointing at freed memory.
            if (kept->IsWalkable()) Navigation().RemoveWalkableMesh(kept);
            CModelInfo::RemoveColModelAsModelInfo(index);
            delete kept;
        }
    }
}

bool CColStore::HasCollisionLoaded(const CVector2D& point, bool useExclusions) {
    // Slot 0 is left out, so a point covered by nothing but the generic slot counts as not loaded.
    for (int slot = 1; slot < kNumSlots; ++slot) {
        const ColDef* def = Def(slot);
        if (def == nullptr || !def->m_loaded || !IsColBitSet(GetAreaMask(slot), CGameState::currArea)) continue;
        if (useExclusions && m_CollisionModelsToExcludeFromSpecialHasCollisionLoaded.Find(def->m_nameHash) >= 0) continue;
        if (def->m_bounds.IsInside(point)) return true;
    }
    return false;
}

bool CColStore::HasCollisionLoaded(const CVector2D& point) { return HasCollisionLoaded(point, false); }

bool CColStore::SpecialHasCollisionLoaded(const CVector2D& point) { return HasCollisionLoaded(point, true); }

void CColStore::AddCollisionModelToExcludeFromSpecialHasCollisionLoaded(const char* name) {
    if (name == nullptr) return;
    // Hashed with the same function as the slot names, so HasCollisionLoaded can look up
    // m_nameHash directly.
    m_CollisionModelsToExcludeFromSpecialHasCollisionLoaded.PushBack(HashUCstring(name));
}

void CColStore::ClearCollisionModelExcludedFromSpecialHasCollisionLoaded() {
    m_CollisionModelsToExcludeFromSpecialHasCollisionLoaded.Clear();
}

bool CColStore::GetMyAreaCodeIfLoaded(const CVector2D& point, int* area) {
    for (int slot = 1; slot < kNumSlots; ++slot) {
        const ColDef* def = Def(slot);
        if (def == nullptr || !def->m_loaded || !def->m_bounds.IsInside(point)) continue;
        // A single area: exactly one group of four codes holds any bit.
        const unsigned long long mask = GetAreaMask(slot);
        // Each group counts once however many of its four bits are set. Areas 8 and 10 are both in
        // group 2 and pass; areas 3 and 4 fall in groups 0 and 1, so that slot is skipped and the
        // search goes on.
        int group = -1, groups = 0;
        for (int g = 0; g < VisibleAreaEnum::kNumAreas / 4; ++g) {
            for (int k = 0; k < 4; ++k) {
                if (IsColBitSet(mask, 4 * g + k)) {
                    ++groups;
                    group = g;
                    break;
                }
            }
        }
        if (groups != 1) continue;
        // The loop keeps the last set bit of the group, so a slot with areas 8 and 10 answers 10.
        int code = 4 * group;
        for (int k = 0; k < 4; ++k)
            if (IsColBitSet(mask, 4 * group + k)) code = 4 * group + k;
        if (area != nullptr) *area = code;
        return true;
    }
    return false;
}
