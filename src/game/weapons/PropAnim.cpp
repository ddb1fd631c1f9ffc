#include "game/weapons/PropAnim.h"

#include "engine/actiontree/GlobalName.h"
#include "game/core/ScriptEvents.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/PropDoor.h"
#include "game/weapons/PropMarkers.h"
#include "game/weapons/Tagging.h"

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

void CPropAnim::OpenDoor(bool value, CPed* ped, bool immediate) {
    m_bDoorOpen = PropDoor::OpenDoor(*this, value, GetPedAsEntity(ped), immediate) || m_bDoorOpen;
}

void CPropAnim::CloseDoor(CPed* ped) {
    if (PropDoor::CloseDoor(*this, GetPedAsEntity(ped))) m_bDoorOpen = false;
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
void CPropAnim::HandleDoors() { PropDoor::HandleDoors(*this); }
void CPropAnim::HandleLockerEffects() { PropMarkers::HandleLockerEffects(*this); }

float CPropAnim::GetStartFadingDistance() const {
    const CPAnimModelInfo* mi = CModelInfo::GetPAnimModelInfo(m_nModelIndex);
    return mi != nullptr ? mi->GetStartFadingDistance() : 60.0f;  // as without a record
}

float CPropAnim::GetFinishFadingDistance() const {
    const CPAnimModelInfo* mi = CModelInfo::GetPAnimModelInfo(m_nModelIndex);
    return mi != nullptr ? mi->GetFinishFadingDistance() : 30.0f;
}

CPropAnim* GetEntityAsPropAnim(CEntity* e) {
    return e != nullptr && e->GetType() == ENTITY_TYPE_PROPANIM ? static_cast<CPropAnim*>(e) : nullptr;
}

namespace {

constexpr int kModelBalanceBeam = 10082;
constexpr int kStreamLoaded = 1;
constexpr int kStreamRequested = 2;
// Kept loaded and faded in at once, without the priority of a required model.
constexpr int kPropTreeRequestFlags = STREAMFLAGS_PROTECTED | STREAMFLAGS_NOFADEIN;

// Sets the prop's action tree up once its streamed tree is in; true when
// it is set up.
bool PrepareActionTree(CPropAnim* prop) {
    if (prop->m_pActionTree != nullptr) return true;
    if (prop->m_nActionTreeIndex == -1) {
        prop->InitActionTree();
        return prop->m_pActionTree != nullptr;
    }
    const int index = StreamIndex::kFirstActionTree + prop->m_nActionTreeIndex;
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
    const int state = info != nullptr ? info->m_status : 0;
    if (state == kStreamLoaded) {
        prop->InitActionTree();
        return prop->m_pActionTree != nullptr;
    }
    if (state != kStreamRequested) CStreaming::RequestModel(index, kPropTreeRequestFlags);
    return false;
}

}  // namespace

void CPropAnim::ProcessNearCamera(const CVector& camera, float step) {
    if (GetInfo() != nullptr) UpdatePropSounds();
    if (!PrepareActionTree(this)) return;
    if (m_nModelIndex == kModelBalanceBeam && GetRailPointList() != nullptr) {
        if (m_nBeam != 0) {
            HandleBalanceBeam();
        } else {
            HandleRails();
        }
    } else if (GetNeedsTagRendering()) {
        g_Tagging.TagNeedsRendering(this);
    }
    StreamWeapon(camera);
    if (m_nHold == 0 && m_pActionTree != nullptr) {
        if (!m_bAnimUpdateRequest) {
            Update(step / 50.0f);
        } else {
            UpdateAnimPreRender();
        }
        m_bAnimUpdateRequest = false;
    } else if (m_pQvlObject != nullptr) {
        const CBaseModelInfo* info = CModelInfo::GetModelInfo(m_nModelIndex);
        if (info != nullptr && CPAnimModelInfo::IsDoor(*info)) {
            HandleDoors();
        } else if (GetInfo() != nullptr && GetInfo()->m_nClassNameHash == GlobalName::LOCKER.GetValue()) {
            HandleLockerEffects();
        }
    }
}

void CPropAnim::UpdateInCutscene(float step) {
    PreActionTreeUsage();
    m_ActionController.Update(step / 50.0f);
    UpdateAnim();
    ProcessControl();
}
