#include "game/weapons/PropAnim.h"

#include "game/core/ScriptEvents.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"

CPropAnim::CPropAnim(int model, Trigger* trigger) : m_pTrigger(trigger) {
    SetType(ENTITY_TYPE_PROPANIM);
    m_pAnimInstance = &m_animObject;
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(model);
    if (mi != nullptr) m_nActionTreeIndex = mi->GetActionTreeStreamIndex();
}

CPropAnim::~CPropAnim() {
    ScriptEvents().OnPropEvent(this, IScriptEvents::PropEvent::Deleted);
    // The instance goes with the object, before the member it lives in.
    DeleteQvlObject();
    m_pAnimInstance = nullptr;
}

bool CPropAnim::HasObstacle() const {
    if (!m_bHasObstacle) return false;
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(m_nModelIndex);
    return info == nullptr || !CPAnimModelInfo::IsDoor(*info);
}

void CPropAnim::SetPropFlag(int flag, bool on) {
    if (flag < 0 || flag >= 32) return;
    const bool used = GetPropFlag(4);
    const bool broken = GetPropFlag(5);
    if (on) {
        m_nPropFlags |= 1u << flag;
    } else {
        m_nPropFlags &= ~(1u << flag);
    }
    if (!used && GetPropFlag(4)) ScriptEvents().OnPropEvent(this, IScriptEvents::PropEvent::Used);
    if (!broken && GetPropFlag(5)) ScriptEvents().OnPropEvent(this, IScriptEvents::PropEvent::Broken);
}

void CPropAnim::OpenDoor(bool, CPed*, bool) {
    m_bDoorOpen = true;
    ScriptEvents().OnPropEvent(this, IScriptEvents::PropEvent::DoorOpened);
}

void CPropAnim::CloseDoor(CPed*) {
    m_bDoorOpen = false;
    ScriptEvents().OnPropEvent(this, IScriptEvents::PropEvent::DoorClosed);
}

void CPropAnim::DeInitActionTree() {
    MARROWFEN_TRACE("CPropAnim::DeInitActionTree", m_nModelIndex);
    m_pActionTree = nullptr;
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
void CPropAnim::Update(float seconds) {
    // interim(game/weapons): the door, locker, fade, action-tree and light
    // steps come with the props; only the animation steps run.
    MARROWFEN_TRACE("CPropAnim::Update", m_nModelIndex, seconds);
    ++m_nInterimUpdates;
    m_fInterimLastUpdateSeconds = seconds;
    const CPAnimModelInfo* mi = CModelInfo::GetPAnimModelInfo(m_nModelIndex);
    if (mi == nullptr || !mi->IsProxyProp()) UpdateAnim();
    UpdateAnimPreRender();
}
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
