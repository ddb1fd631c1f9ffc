/*
 * Puts dummies on the sector lists and takes them off again. Add keeps a record of each list node
 * it files in an entry-info node held by the dummy, and Remove works from those records alone, so
 * it needs no bound rectangle and still works after the dummy has moved. The pointer tests read
 * the same records to tell a dummy in the world from one outside it.
 */
#include "game/world/Dummy.h"

#include "engine/render/scenegraph/QvlLights.h"
#include "game/world/PtrNode.h"
#include "game/world/World.h"

namespace {

constexpr int kDummyList = 4;

}  // namespace

void CDummy::Add() {
    if (CWorld::ms_aSectors == nullptr) return;
    int x0, y0, x1, y1;
    CWorld::GetClampedSectorRange(GetBoundRect(), x0, y0, x1, y1);
    const uint32_t key = GetPtrNodeKey();
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            CSector* sector = CWorld::GetSector(x, y);
            CPtrList& list = sector->m_lists[kDummyList];
            CPtrNode* node = CPtrNode::CreateFromKey(key);
            if (node == nullptr) continue;  // a full node pool skips this sector
            auto* entry = new CEntryInfoNode;
            // The list node is on no list yet, so deleting it is enough.
            if (entry == nullptr) {
                delete node;
                continue;
            }
            node->Add(list);
            entry->m_pList = &list;
            entry->m_pListNode = node;
            entry->m_pSector = sector;
            entry->Add(m_entryInfoList);
        }
    }
}

void CDummy::Remove() {
    // Each pass takes off the first record, so the loop ends with none left and a second call does
    // nothing.
    while (CEntryInfoNode* entry = m_entryInfoList.m_pFirst) {
        if (entry->m_pListNode != nullptr) {
            entry->m_pListNode->Remove(*entry->m_pList);
            delete entry->m_pListNode;
        }
        entry->Remove(m_entryInfoList);
        delete entry;
    }
}

void CDummy::SetupLighting() { CQvlLights::Blackout(); }

bool CDummy::IsDummyPointerValid_NotInWorld(CDummy* dummy) {
    return dummy != nullptr && CPools::ms_pDummyPool != nullptr && CPools::ms_pDummyPool->GetIndexFromPool(dummy) >= 0;
}

// The pool test has to come first: the records are read through the pointer.
bool CDummy::IsDummyPointerValid(CDummy* dummy) {
    return IsDummyPointerValid_NotInWorld(dummy) && dummy->m_entryInfoList.m_pFirst != nullptr;
}

CDummyObject::CDummyObject(CEntity* object) {
    SetModelIndexNoCreate(static_cast<unsigned int>(object->m_nModelIndex));
    // The object lets go before the dummy takes hold, so the render object has one holder at a
    // time.
    if (NrBase* renderObject = object->m_pQvlObject) {
        object->DetachFromQvlObject();
        AttachToQvlObject(renderObject);
    }
    m_nAreaCode = object->m_nAreaCode;
    m_nPlacementId = object->GetPlacementId();
}
