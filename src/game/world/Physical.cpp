/*
 * Applies forces to a physical entity's speeds and manages its place in the world's moving list.
 * The entity owns its list node, and a null node pointer means it is not in the list, which makes
 * both adding and removing harmless to repeat.
 */
#include "game/world/Physical.h"

#include "base/Matrix.h"
#include "game/world/PtrNode.h"
#include "game/world/World.h"

CPhysical* GetEntityAsPhysical(CEntity* e) {
    if (e == nullptr) return nullptr;
    switch (e->GetType()) {
    case ENTITY_TYPE_VEHICLE:
    case ENTITY_TYPE_PED:
    case ENTITY_TYPE_OBJECT:
    case ENTITY_TYPE_ACCESSORY: return static_cast<CPhysical*>(e);
    default: return nullptr;
    }
}

void CPhysical::ApplyMoveForce(float x, float y, float z) {
    // A body without mass is not moved (the division would give infinities).
    if (m_fMass == 0.0f) return;
    m_vecMoveSpeed += CVector(x, y, z) / m_fMass;
}

void CPhysical::ApplyTurnForce(float fx, float fy, float fz, float px, float py, float pz) {
    if (m_fTurnMass == 0.0f) return;
    CMatrix m;
    GetTransform(&m);
    // Only the rotation is applied, so the centre stays an offset from the entity's position, like
    // the point it is subtracted from.
    const CVector c = Multiply3x3(m, m_vecCentreOfMass);
    const CVector arm(px - c.x, py - c.y, pz - c.z);
    m_vecTurnSpeed += CrossProduct(arm, CVector(fx, fy, fz)) / m_fTurnMass;
}

void CPhysical::AddToMovingList() {
    if (m_pMovingListNode != nullptr || GetFlag(EF_FIXED)) return;
    m_pMovingListNode = CPtrNode::Create(this);
    if (m_pMovingListNode != nullptr) m_pMovingListNode->Add(CWorld::ms_listMovingEntityPtrs);
}

void CPhysical::RemoveFromMovingList() {
    if (m_pMovingListNode == nullptr) return;
    // The world's walk over the list may be due to visit this node next. Moving it on first keeps
    // it from following a deleted node.
    if (CWorld::ms_pProcessControlNextNode == m_pMovingListNode) {
        CWorld::ms_pProcessControlNextNode = m_pMovingListNode->GetNextPtr();
    }
    m_pMovingListNode->Remove(CWorld::ms_listMovingEntityPtrs);
    delete m_pMovingListNode;
    m_pMovingListNode = nullptr;
}
