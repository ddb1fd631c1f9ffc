/*
 * Keeps lists of entities in one-word pool nodes that name an entity by pool and slot, and
 * separate doubly linked lists of entry info nodes. Add puts a node at the head of a list; Remove
 * only unlinks it, while RemoveKey and Flush also free it. The next links of the one-word nodes
 * are indices from s_PtrNodeBase, which must be set before such a list is walked.
 */
#include "game/world/PtrNode.h"

#include <cstring>

#include "game/core/Pools.h"
#include "game/world/EntryInfoNode.h"

CPtrNode::CPtrNode(CEntity* entity) {
    int type = POOL_TYPE_NONE, slot = 0;
    CPools::GetIndexFromPool(entity, &type, &slot);
    // Pool type 2 and slot 5 pack to 0x20017FFF: 2 in the top four bits, 5 << 14 = 0x14000, and
    // kEnd as the next index.
    m_nWord = (static_cast<uint32_t>(type & 0xF) << 28) | ((static_cast<uint32_t>(slot) & kEnd) << 14) | kEnd;
}

void* CPtrNode::operator new(size_t) noexcept {
    return CPools::ms_pPtrNodePool != nullptr ? CPools::ms_pPtrNodePool->New() : nullptr;
}

void CPtrNode::operator delete(void* p) {
    if (p != nullptr) CPools::ms_pPtrNodePool->Delete(static_cast<CPtrNode*>(p));
}

uint32_t CPtrNode::KeyOf(const CEntity* entity) {
    int type = POOL_TYPE_NONE, slot = -1;
    CPools::GetIndexFromPool(entity, &type, &slot);
    // The key equals the node's word shifted down by 14, so type 2 and slot 5 give 0x8005, the
    // value GetKey returns for such a node.
    if (type == POOL_TYPE_NONE || slot < 0 || slot >= static_cast<int>(kEnd)) return kNoKey;
    return (static_cast<uint32_t>(type) << 14) | static_cast<uint32_t>(slot);
}

CPtrNode* CPtrNode::CreateFromKey(uint32_t key) {
    if (key == kNoKey) return nullptr;
    auto* node = static_cast<CPtrNode*>(operator new(sizeof(CPtrNode)));
    if (node != nullptr) node->m_nWord = (key << 14) | kEnd;
    return node;
}

CPtrNode* CPtrNode::Create(CEntity* entity) { return CreateFromKey(KeyOf(entity)); }

CEntity* CPtrNode::GetEntity() const {
    return CPools::GetEntityInPool(static_cast<int>(m_nWord >> 28), static_cast<int>((m_nWord >> 14) & kEnd));
}

void CPtrNode::Add(CPtrList& list) {
    SetNext(list.m_pFirst != nullptr ? list.m_pFirst->GetIndex() : kEnd);
    list.m_pFirst = this;
}

void CPtrNode::Remove(CPtrList& list) {
    if (list.m_pFirst == this) {
        list.m_pFirst = GetNextPtr();
        return;
    }
    // There is no back link, so the predecessor is found by walking. A node that is not in the
    // list changes nothing.
    for (CPtrNode* n = list.m_pFirst; n != nullptr; n = n->GetNextPtr()) {
        if (n->GetNextPtr() == this) {
            n->SetNext(GetNextIndex());
            return;
        }
    }
}

void CPtrList::Flush() {
    while (m_pFirst != nullptr) {
        CPtrNode* node = m_pFirst;
        node->Remove(*this);
        delete node;
    }
}

bool CPtrList::RemoveEntity(CEntity* entity) { return RemoveKey(CPtrNode::KeyOf(entity)); }

bool CPtrList::RemoveKey(uint32_t key) {
    if (key == CPtrNode::kNoKey) return false;
    // One walk: the predecessor is at hand when the node is found.
    CPtrNode* prev = nullptr;
    for (CPtrNode* n = m_pFirst; n != nullptr; prev = n, n = n->GetNextPtr()) {
        if (n->GetKey() != key) continue;
        // The list is joined up before the delete, after which the node's word may no longer be
        // read.
        if (prev == nullptr) m_pFirst = n->GetNextPtr();
        else prev->SetNext(n->GetNextIndex());
        delete n;
        return true;
    }
    return false;
}

void* CEntryInfoNode::operator new(size_t size) noexcept {
    if (CPools::ms_pEntryInfoNodePool == nullptr) return nullptr;
    void* p = CPools::ms_pEntryInfoNodePool->New();
    if (p != nullptr) std::memset(p, 0, size);
    return p;
}

void CEntryInfoNode::operator delete(void* p) {
    if (p != nullptr) CPools::ms_pEntryInfoNodePool->Delete(static_cast<CEntryInfoNode*>(p));
}

void CEntryInfoNode::Add(CEntryInfoList& list) {
    m_pPrev = nullptr;
    m_pNext = list.m_pFirst;
    if (list.m_pFirst != nullptr) list.m_pFirst->m_pPrev = this;
    list.m_pFirst = this;
}

void CEntryInfoNode::Remove(CEntryInfoList& list) {
    if (list.m_pFirst == this) list.m_pFirst = m_pNext;
    if (m_pPrev != nullptr) m_pPrev->m_pNext = m_pNext;
    if (m_pNext != nullptr) m_pNext->m_pPrev = m_pPrev;
    m_pPrev = m_pNext = nullptr;
}

void CEntryInfoList::Flush() {
    while (m_pFirst != nullptr) {
        CEntryInfoNode* node = m_pFirst;
        // Remove moves m_pFirst on, which is what ends the loop, and it must do so before the node
        // is freed.
        node->Remove(*this);
        delete node;
    }
}
