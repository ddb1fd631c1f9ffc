/*
 * Holds what model kinds share: a name hash as identity, plus a tuning record, dictionary,
 * collision model and 2D effects. Naming stores the hash first because the record lookup works
 * from it. AddRef and RemoveRef carry a model reference on to its dictionary slot and animation
 * groups. Shutdown and the destructor overlap, so the collision and effect deletes leave their
 * fields in a state where a second run does nothing.
 */
#include "game/streaming/BaseModelInfo.h"

#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/core/ColModelMaker.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TwoDEffect.h"
#include "game/streaming/TxdStore.h"

CBaseModelInfo::CBaseModelInfo(ModelInfoType type) : m_type(type) {}

// DeleteQvlObject cannot be called from here: it is pure virtual, and the derived part that
// implements it is already gone when this body runs.
CBaseModelInfo::~CBaseModelInfo() {
    DeleteCollisionModel();
    Delete2dEffects();
    m_objectDataIndex = -1;
    m_txdSlot = -1;
}

void CBaseModelInfo::SetModelName(const char* name) {
    if (name == nullptr) return;
    m_nameHash = HashUCstring(name);
    FindBute();
}

bool CBaseModelInfo::IsModelName(const char* name) const {
    return name != nullptr && HashUCstring(name) == m_nameHash;
}

void CBaseModelInfo::Shutdown() {
    DeleteCollisionModel();
    DeleteQvlObject();
    Delete2dEffects();
    m_objectDataIndex = -1;
    m_txdSlot = -1;
}

void CBaseModelInfo::FindBute() {
    gMainHeap.PushMemId(37);
    const ActionTreeName key = ActionTreeName::FromKey(m_nameHash);
    ActionTreeName weapons[3] = {ActionTreeName("Weapons"), ActionTreeName("Info"), key};
    ActionTreeName items[2] = {ActionTreeName("Items"), key};
    ActionTreeName pickups[2] = {ActionTreeName("OtherPickups"), key};
    Butes* found = GlobalButes::Find(ActionTreeNamePath(3, weapons), ObjectButes::m_MembersClassName);
    if (found == nullptr) found = GlobalButes::Find(ActionTreeNamePath(2, items), ObjectButes::m_MembersClassName);
    if (found == nullptr) found = GlobalButes::Find(ActionTreeNamePath(2, pickups), ObjectButes::m_MembersClassName);
    gMainHeap.PopMemId();
    m_pButes = static_cast<ObjectButes*>(found);
}

// RemoveRef releases whichever slot is set at that moment, so change the dictionary only while the
// reference count is 0.
void CBaseModelInfo::SetTexDictionary(const char* name, bool useSeason) {
    int slot = CTxdStore::FindTxdSlot(name, useSeason);
    if (slot == -1) slot = CTxdStore::AddTxdSlot(name);
    m_txdSlot = static_cast<int16_t>(slot);
}

void CBaseModelInfo::DeleteCollisionModel() {
    if (m_pColModel == nullptr || m_bOwnsColModel == 0) return;
    ColModelMaker().DeleteColModel(m_pColModel);
    m_pColModel = nullptr;
}

// A model without a dictionary (slot -1) moves only its own count.
void CBaseModelInfo::AddRef() {
    ++m_nRefCount;
    if (m_txdSlot != -1) CTxdStore::AddRef(m_txdSlot);
    AddRefToAllAnimFiles();
}

void CBaseModelInfo::RemoveRef() {
    if (m_nRefCount <= 0) return;
    --m_nRefCount;
    if (m_txdSlot != -1) CTxdStore::RemoveRef(m_txdSlot);
    RemoveRefToAllAnimFiles();
}

namespace {

// A group named by two getters is visited twice, on adding and removing alike. The getters must
// answer the same at release as they did at AddRef, or the group counts drift.
template <typename Fn>
void ForAllAnimFiles(CBaseModelInfo& mi, Fn fn) {
    const int files[4] = {mi.GetAnimFileIndex(), mi.GetAnimFile2Index(), mi.GetAnimFile3Index(),
                          mi.GetAnimFile4Index()};
    for (int index : files) {
        if (index == -1) continue;
        unsigned int group = 0;
        void* hierarchy = CStreaming::GetHierarchyFromIndex(index, &group);
        // A group no loaded hierarchy numbers has nothing to count.
        if (hierarchy != nullptr) fn(hierarchy, group);
    }
}

}  // namespace

void CBaseModelInfo::AddRefToAllAnimFiles() {
    ForAllAnimFiles(*this, [](void* h, unsigned g) { GetStreamingStores().animAddRef(h, g); });
}

void CBaseModelInfo::RemoveRefToAllAnimFiles() {
    ForAllAnimFiles(*this, [](void* h, unsigned g) { GetStreamingStores().animRemoveRef(h, g); });
}

// Links are pool slots: with slot 7 at the head, adding slot 12 sets its m_next to 7 and the head
// to 12. An effect has a single m_next, so it can be in one list, once.
void CBaseModelInfo::Add2dEffect(C2dEffect* effect) {
    if (effect == nullptr) return;
    const int16_t slot = effect->Slot();
    if (slot < 0) return;  // only pool effects can be linked
    effect->m_next = m_first2dEffect;
    m_first2dEffect = slot;
}

C2dEffect* CBaseModelInfo::GetFirst2dEffect() const {
    if (m_first2dEffect < 0 || C2dEffect::GetPool() == nullptr) return nullptr;
    return C2dEffect::GetPool()->GetSlot(m_first2dEffect);
}

void CBaseModelInfo::Delete2dEffects() {
    while (C2dEffect* effect = GetFirst2dEffect()) {
        // The next slot is read before the delete, since the effect's memory must not be touched
        // afterwards.
        m_first2dEffect = effect->m_next;
        delete effect;
    }
    m_first2dEffect = -1;
}
