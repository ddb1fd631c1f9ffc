/*
 * Puts nodes of the action tree to work on peds and doors. Each track first finds its node: the
 * two play tracks through their stored reference, the door track by building a name path.
 * PlayTrack does its work in Update with the context kept by Begin, while the other two act once
 * in Begin. The play tracks hand the node to a ped's controller, and the door track hands it to
 * its own NodeExecution, which Update and End then drive.
 */
#include "game/actiontree/tracks/NodePlayTracks.h"

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/areas/Trigger.h"

namespace {
// The numbers are offsets in the stored data. The context pointer at 48 is inside kStoredSize but
// has no entry, since Begin fills it.
const StoredField kPlayFields[] = {
    AT_STORED_FIELD(PlayTrack, m_bUnique, 40, S32),
    AT_STORED_FIELD(PlayTrack, m_bRepeat, 44, S32),
};
const StoredField kTargetPlayFields[] = {
    AT_STORED_FIELD(TargetPlayTrack, m_bUnique, 40, S32),
    AT_STORED_FIELD(TargetPlayTrack, m_bReceiverFlag, 44, S32),
};


// The camera node of a door: by the name key of the trigger that placed it,
// else the default one.
ActionNode* FindDoorCameraNode(const CPropAnim& door) {
    ActionTreeName names[4] = {ActionTreeName("Door"), ActionTreeName("Door"), ActionTreeName("Door_Cameras"),
                               ActionTreeName("Default")};
    // The path is built once and searched again after names[3] is rewritten, so the lookup depends
    // on the path reading this array at search time.
    ActionTreeNamePath path(4, names);
    if (door.m_pTrigger) {
        names[3] = ActionTreeName::FromKey(door.m_pTrigger->m_nNameHash);
        if (ActionNode* node = ActionNode::Find(&path, nullptr)) return node;
        // Puts the default name back before the second search, which otherwise would repeat the
        // failed one.
        names[3] = ActionTreeName("Default");
    }
    return ActionNode::Find(&path, nullptr);
}
}  // namespace

ActionTreeName PlayTrack::m_MembersClassName("PlayTrack");
AT_DERIVED_TRACK_LAYOUT(PlayTrack, NodeReferenceTrack, kPlayFields);
ActionTreeName TargetPlayTrack::m_MembersClassName("TargetPlayTrack");
AT_DERIVED_TRACK_LAYOUT(TargetPlayTrack, NodeReferenceTrack, kTargetPlayFields);
ActionTreeName ExecuteDoorTrack::m_MembersClassName("ExecuteDoorTrack");
const StoredLayout ExecuteDoorTrack::s_StoredLayout = {&Track::s_StoredLayout, nullptr, 0,
                                                       ExecuteDoorTrack::kStoredSize};

void PlayTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bUnique = 1;
    m_bRepeat = 1;
}

// A missing node ends the track even when it repeats. A missing ped, controller or match does not:
// with m_bRepeat set, the next update tries again.
bool PlayTrack::Update(float) {
    ActionNode* node = m_Reference.GetActionNode(-1);
    if (node == nullptr) return false;
    CPed* ped = conditionpeds::Ped(m_pContext);
    ActionController* controller = ped != nullptr ? ped->GetActionController() : nullptr;
    if (controller != nullptr) {
        // The node is only the starting point of the match; what gets played is the answer, which
        // may change between updates.
        ActionNode* answer = node->Match(ped->GetContext());
        if (answer != nullptr) {
            if (m_bUnique)
                controller->PlayTracksUnique(answer);
            else
                controller->Play(answer);
        }
    }
    return m_bRepeat != 0;
}

void TargetPlayTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bUnique = 0;
    m_bReceiverFlag = 1;
}

bool TargetPlayTrack::Begin(ActionContext* context) {
    m_pContext = context;
    ActionNode* node = m_Reference.GetActionNode(-1);
    if (node == nullptr) return false;
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = ped ? ped->GetGrappleTarget() : nullptr;
    if (target == nullptr) return true;
    // Set before the context test, so the target is marked as receiver even when nothing can be
    // played on it.
    target->SetGrappleRCV(true, m_bReceiverFlag != 0);
    ActionContext* targetContext = target->GetContext();
    if (targetContext == nullptr || targetContext->m_pController == nullptr) return true;
    // The target resolves the node's references and descendant tests along
    // the attacker's tree.
    if (targetContext->GetCurrentVirtualID() != context->GetCurrentVirtualID())
        targetContext->PushBranchID(context->GetCurrentVirtualID());
    ActionController* controller = target->GetActionController();
    // Only a full play is followed by starting the sequenced tracks; adding tracks leaves that
    // step out.
    if (m_bUnique) {
        controller->PlayTracksUnique(node);
    } else {
        controller->Play(node);
        controller->StartSequencedTracks(0.0f, false);
    }
    return true;
}

bool ExecuteDoorTrack::Begin(ActionContext* context) {
    // Clearing first means the early returns below leave no node of an earlier run for Update and
    // End to work on.
    m_Execution.Clear(context);
    CPed* ped = conditionpeds::Ped(context);
    CEntity* prop = ped ? ped->m_pTargetProp : nullptr;
    // The cast to CPropAnim further down relies on this type test.
    if (prop == nullptr || prop->GetType() != ENTITY_TYPE_PROPANIM) return true;
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(prop->m_nModelIndex);
    if (info == nullptr || !CPAnimModelInfo::IsDoor(*info)) return true;
    ActionNode* node = FindDoorCameraNode(*static_cast<CPropAnim*>(prop));
    if (node) m_Execution.Begin(context, node, m_fTimeEnd);
    return true;
}
