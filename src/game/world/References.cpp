/*
 * Lets an entity clear the pointers to it when it goes away. Each entity chains entries that hold
 * the addresses of registered pointers, and the entries come from one shared free list that grows
 * by a block when empty. ResolveReferences nulls the pointers and returns the whole chain.
 * Registered addresses are dereferenced later, so a pointer must be unregistered with
 * CleanUpOldReference before its own storage goes.
 */
#include "game/world/References.h"

#include <new>
#include <vector>

#include "base/Trace.h"
#include "game/core/Pools.h"
#include "game/world/Entity.h"

CReference* CReferences::aRefs = nullptr;
CReference* CReferences::pEmptyList = nullptr;
int CReferences::ms_nGrownBlocks = 0;

namespace {

// The blocks added when the first stock ran out; kept for the whole run.
std::vector<CReference*>& GrownBlocks() {
    // Never deleted, so it stays usable while static objects are destroyed at exit.
    static auto* blocks = new std::vector<CReference*>();
    return *blocks;
}

// A null m_ppEntity is the mark of a free entry that Init goes by. The array new leaves both
// fields unset, so they are filled here before anything reads them.
void ChainFree(CReference* block, CReference* tail) {
    for (int i = 0; i < CReferences::kNumRefs; ++i) {
        block[i].m_ppEntity = nullptr;
        block[i].m_pNext = i + 1 < CReferences::kNumRefs ? &block[i + 1] : tail;
    }
}

}  // namespace

void CReferences::Init() {
    MARROWFEN_TRACE("CReferences::Init");
    if (aRefs == nullptr) {
        aRefs = new (std::nothrow) CReference[kNumRefs];
        if (aRefs == nullptr) return;
        ChainFree(aRefs, nullptr);
    }
    // Every entry no chain holds is free again, the first stock first, in
    // index order, then the grown blocks. An entry still registered (an
    // entity alive across a second initialisation holds it) stays in its
    // entity's chain: freed, it would be handed out while that chain still
    // runs through it.
    CReference* head = nullptr;
    CReference** tail = &head;
    // tail points at the link to fill next. With entry 1 of the first three held, head leads to 0,
    // 0 to 2, and 2 to the next free one.
    auto chainUnused = [&tail](CReference* block) {
        for (int i = 0; i < kNumRefs; ++i) {
            if (block[i].m_ppEntity != nullptr) continue;
            *tail = &block[i];
            tail = &block[i].m_pNext;
        }
    };
    chainUnused(aRefs);
    for (CReference* block : GrownBlocks()) chainUnused(block);
    *tail = nullptr;
    pEmptyList = head;
}

CReference* CReferences::TakeFree() {
    if (pEmptyList == nullptr) {
        auto* block = new (std::nothrow) CReference[kNumRefs];
        if (block == nullptr) return nullptr;
        GrownBlocks().push_back(block);
        ++ms_nGrownBlocks;
        ChainFree(block, nullptr);
        pEmptyList = block;
    }
    CReference* ref = pEmptyList;
    pEmptyList = ref->m_pNext;
    ref->m_pNext = nullptr;
    return ref;
}

int CReferences::CountFree() {
    int n = 0;
    for (const CReference* r = pEmptyList; r != nullptr; r = r->m_pNext) ++n;
    return n;
}

void CReferences::PruneAllReferencesInWorld() {
    auto prune = [](const CBasePool* pool, int type) {
        if (pool == nullptr) return;
        for (int i = pool->GetSize() - 1; i >= 0; --i) {
            if (pool->GetIsFree(i)) continue;
            if (CEntity* e = CPools::GetEntityInPool(type, i)) e->PruneReferences();
        }
    };
    prune(CPools::ms_pPedPool, POOL_TYPE_PED);
    prune(CPools::ms_pVehiclePool, POOL_TYPE_VEHICLE);
    prune(CPools::ms_pObjectPool, POOL_TYPE_OBJECT);
}

void CEntity::RegisterReference(CEntity** p) {
    if (p == nullptr) return;
    // An address is held at most once per entity, which is why CleanUpOldReference can stop at its
    // first match.
    for (const CReference* r = m_pFirstReference; r != nullptr; r = r->m_pNext) {
        if (r->m_ppEntity == p) return;
    }
    CReference* ref = CReferences::TakeFree();
    if (ref == nullptr) return;
    ref->m_ppEntity = p;
    ref->m_pNext = m_pFirstReference;
    m_pFirstReference = ref;
}

void CEntity::CleanUpOldReference(CEntity** p) {
    for (CReference** link = &m_pFirstReference; *link != nullptr; link = &(*link)->m_pNext) {
        CReference* ref = *link;
        if (ref->m_ppEntity != p) continue;
        *link = ref->m_pNext;
        CReferences::GiveBack(ref);
        return;
    }
}

void CEntity::ResolveReferences() {
    CReference* ref = m_pFirstReference;
    if (ref == nullptr) return;
    CReference* last = nullptr;
    for (; ref != nullptr; ref = ref->m_pNext) {
        // A pointer that has since been set to something else is left alone.
        if (*ref->m_ppEntity == this) *ref->m_ppEntity = nullptr;
        ref->m_ppEntity = nullptr;
        last = ref;
    }
    // last is not null, as an empty chain returned above. The chain's end is tied to the old free
    // list before the list's head moves.
    last->m_pNext = CReferences::pEmptyList;
    CReferences::pEmptyList = m_pFirstReference;
    m_pFirstReference = nullptr;
}

void CEntity::PruneReferences() {
    CReference** link = &m_pFirstReference;
    while (*link != nullptr) {
        // After a removal link stays put, as it already leads to the next entry. The unlinking
        // comes before GiveBack because that overwrites m_pNext.
        CReference* ref = *link;
        if (*ref->m_ppEntity == this) {
            link = &ref->m_pNext;
            continue;
        }
        *link = ref->m_pNext;
        CReferences::GiveBack(ref);
    }
}

void HelperRegisterReference(CEntity* e, CEntity** p) { e->RegisterReference(p); }
void HelperCleanupOldReference(CEntity* e, CEntity** p) { e->CleanUpOldReference(p); }
