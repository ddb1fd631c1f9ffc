#include "game/weapons/PropAnim.h"

#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"

CPropAnim::CPropAnim(int model, Trigger* trigger) : m_pTrigger(trigger) {
    SetType(ENTITY_TYPE_PROPANIM);
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(model);
    if (mi != nullptr) m_nActionTreeIndex = mi->GetActionTreeStreamIndex();
}

void CPropAnim::PreActionTreeUsage() { MARROWFEN_TRACE("CPropAnim::PreActionTreeUsage", m_nModelIndex); }

void CPropAnim::InitActionTree() {
    MARROWFEN_TRACE("CPropAnim::InitActionTree", m_nModelIndex);
    m_pActionTree = &m_ActionController;
}

void CPropAnim::UpdatePropSounds() { MARROWFEN_TRACE("CPropAnim::UpdatePropSounds", m_nModelIndex); }
void CPropAnim::HandleBalanceBeam() { MARROWFEN_TRACE("CPropAnim::HandleBalanceBeam", m_nModelIndex); }
void CPropAnim::HandleRails() { MARROWFEN_TRACE("CPropAnim::HandleRails", m_nModelIndex); }
void CPropAnim::StreamWeapon(const CVector&) { MARROWFEN_TRACE("CPropAnim::StreamWeapon", m_nModelIndex); }
void CPropAnim::Update(float seconds) { MARROWFEN_TRACE("CPropAnim::Update", m_nModelIndex, seconds); }
void CPropAnim::HandleDoors() { MARROWFEN_TRACE("CPropAnim::HandleDoors", m_nModelIndex); }
void CPropAnim::HandleLockerEffects() { MARROWFEN_TRACE("CPropAnim::HandleLockerEffects", m_nModelIndex); }

float CPropAnim::GetStartFadingDistance() const {
    const CPAnimModelInfo* mi = CModelInfo::GetPAnimModelInfo(m_nModelIndex);
    return mi != nullptr ? mi->GetStartFadingDistance() : 60.0f;  // as without a record
}

float CPropAnim::GetFinishFadingDistance() const {
    const CPAnimModelInfo* mi = CModelInfo::GetPAnimModelInfo(m_nModelIndex);
    return mi != nullptr ? mi->GetFinishFadingDistance() : 30.0f;
}
