/*
 * Tests what action controllers are playing and where a ped's parametric value, gait cycle,
 * conversation and node tree stand. The field tables at the top map words of the stored image to
 * members, the statics tie each table to its class, and Match then compares the members with live
 * state. Tests about a ped fetch it from the context first and answer false without one, except
 * the target play time, which goes on with 0 seconds. The cooldown test is more than a question:
 * when it holds it also starts a cooldown, so how often it is matched matters.
 */
#include "game/actiontree/conditions/NodeConditions.h"

#include <iterator>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/ConditionGroup.h"
#include "engine/actiontree/GlobalName.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/hud/ConversationSystem.h"
#include "game/actiontree/tracks/ParametricTracks.h"
#include "game/anim/AnimResources.h"
#include "game/anim/motion/MotionTrack.h"
#include "game/core/HudService.h"
#include "game/core/Pools.h"
#include "game/world/HitRecord.h"
#include "game/peds/Ped.h"

namespace {

// Each entry gives a member, its byte offset in the stored image and its stored kind. The offsets
// belong to the stored data, so they must stay as they are even if the members of the class are
// reordered.
const StoredField kIsPlayingFields[] = {
    AT_STORED_FIELD(ConditionIsPlaying, m_Node, 4, Name),
    AT_STORED_FIELD(ConditionIsPlaying, m_bWithDescendants, 8, S32),
};
const StoredField kTargetPlayTimeFields[] = {
    AT_STORED_FIELD(ConditionTargetPlayTime, m_fSeconds, 4, F32),
    AT_STORED_FIELD(ConditionTargetPlayTime, m_Op, 8, S32),
};
const StoredField kThisNodeIsPlayingFields[] = {AT_STORED_FIELD(ConditionThisNodeIsPlaying, m_fRadius, 4, F32)};
const StoredField kHasNodeCooldownFields[] = {AT_STORED_FIELD(ConditionHasNodeCooldown, m_fSeconds, 4, F32)};
const StoredField kParametricTimeFields[] = {
    AT_STORED_FIELD(ConditionParametricTime, m_fValue, 4, F32),
    AT_STORED_FIELD(ConditionParametricTime, m_Op, 8, S32),
};
const StoredField kOpeningBranchFields[] = {
    AT_STORED_FIELD(ConditionOpeningBranchChildHasChild, m_Child, 4, Name),
    AT_STORED_FIELD(ConditionOpeningBranchChildHasChild, m_Grandchild, 8, Name),
};
const StoredField kMoodFields[] = {AT_STORED_FIELD(ConditionPedConversationMood, m_nMood, 4, S32)};
const StoredField kStatusFields[] = {AT_STORED_FIELD(ConditionPedConversationStatus, m_nStatus, 4, S32)};
const StoredField kNeutralFields[] = {AT_STORED_FIELD(ConditionMePlayingDefaultNeutralState, m_nUnused, 4, S32)};
const StoredField kHasActionNodeFields[] = {AT_STORED_FIELD(ConditionHasActionNode, m_Node, 4, Name)};
const StoredField kMotionCycleFields[] = {
    AT_STORED_FIELD(ConditionMotionCycle, m_fPosition, 4, F32),
    AT_STORED_FIELD(ConditionMotionCycle, m_Op, 8, S32),
};

}  // namespace

// This base declares only a layout and no other statics, so the layout is written out by hand. The
// three derived conditions below chain to it with no fields of their own and the same size of 12,
// which is how they receive the node name and the descendants flag.
const StoredLayout ConditionIsPlaying::s_StoredLayout = {&Condition::s_StoredLayout, kIsPlayingFields,
                                                         std::size(kIsPlayingFields), 12};
AT_DERIVED_CONDITION_STATICS(ConditionMePlaying, ConditionIsPlaying, nullptr, 0, 12);
AT_DERIVED_CONDITION_STATICS(ConditionAIIsPlaying, ConditionIsPlaying, nullptr, 0, 12);
AT_DERIVED_CONDITION_STATICS(ConditionTargetPlaying, ConditionIsPlaying, nullptr, 0, 12);
AT_CONDITION_STATICS(ConditionTargetPlayTime, kTargetPlayTimeFields, 12);
AT_CONDITION_STATICS(ConditionThisNodeIsPlaying, kThisNodeIsPlayingFields, 8);
AT_DERIVED_CONDITION_STATICS(ConditionThisNodeIsNotPlaying, ConditionThisNodeIsPlaying, nullptr, 0, 8);
AT_CONDITION_STATICS(ConditionHasNodeCooldown, kHasNodeCooldownFields, 8);
AT_CONDITION_STATICS(ConditionParametricTime, kParametricTimeFields, 12);
// The chained layout supplies both the value and the operator, so this class adds no fields; its
// own default operator applies until the stored one is read.
AT_DERIVED_CONDITION_STATICS(ConditionAnimationParametric, ConditionParametricTime, nullptr, 0, 12);
AT_CONDITION_STATICS(ConditionOpeningBranchChildHasChild, kOpeningBranchFields, 12);
AT_CONDITION_STATICS(ConditionHasActionNode, kHasActionNodeFields, 8);
AT_CONDITION_STATICS(ConditionMotionCycle, kMotionCycleFields, 12);
AT_CONDITION_STATICS(ConditionPedConversationMood, kMoodFields, 8);
AT_CONDITION_STATICS(ConditionPedConversationStatus, kStatusFields, 8);
AT_CONDITION_STATICS(ConditionMePlayingDefaultNeutralState, kNeutralFields, 8);
AT_BARE_CONDITION_STATICS(ConditionPedInConversation);
ActionTreeName CConversationActiveCond::m_MembersClassName("ConversationActive");
const StoredLayout CConversationActiveCond::s_StoredLayout = {&Condition::s_StoredLayout, nullptr, 0, 4};
AT_BARE_CONDITION_STATICS(ConditionIsParametricStatic);
AT_BARE_CONDITION_STATICS(ConditionCheckActionTimer);
AT_BARE_CONDITION_STATICS(ConditionActionNodePlayTimePast);

bool ConditionIsPlaying::Plays(ActionController* controller) const {
    // A null controller counts as playing nothing, so callers can pass on whatever the ped returns
    // without testing it.
    return controller != nullptr && controller->IsPlaying(m_Node, m_bWithDescendants != 0, true);
}

bool ConditionMePlaying::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && Plays(ped->GetActionController());
}

bool ConditionAIIsPlaying::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // The same test as MePlaying but on the task controller, so a node played only by the main
    // controller does not count here.
    return ped != nullptr && Plays(ped->GetTaskController());
}

bool ConditionTargetPlaying::Match(ActionContext* context) {
    CPed* target = conditionpeds::TargetPed(conditionpeds::Ped(context));
    return target != nullptr && Plays(target->GetActionController());
}

bool ConditionTargetPlayTime::Match(ActionContext* context) {
    CPed* target = conditionpeds::TargetPed(conditionpeds::Ped(context));
    const ActionController* controller = target != nullptr ? target->GetActionController() : nullptr;
    // A missing target or controller reads as 0 seconds and is still compared. With the defaults,
    // 0 seconds and operator 5 (>=), the condition therefore holds even when there is no target
    // ped.
    const float seconds = controller != nullptr ? controller->m_fNodeTime : 0.0f;
    return Conditional::CompareFloat(seconds, m_fSeconds, m_Op);
}

bool ConditionThisNodeIsPlaying::NeighbourPlays(ActionContext* context, float radius) {
    CPed* ped = conditionpeds::Ped(context);
    // The node under test comes from the context and not from a stored field, so the same
    // condition can be reused under different nodes.
    if (ped == nullptr || context->m_pNodeUnderTest == nullptr || CPools::ms_pPedPool == nullptr) return false;
    const CVector at = ped->GetPosition();
    for (int slot = CPools::ms_pPedPool->GetSize() - 1; slot >= 0; --slot) {
        CPed* other = CPools::ms_pPedPool->GetSlot(slot);
        // Empty pool slots, the ped itself and peds of another type are passed over. Without the
        // self test a ped already playing the node would count as its own neighbour.
        if (other == nullptr || other == ped || other->GetPedType() != ped->GetPedType()) continue;
        CVector apart = other->GetPosition() - at;
        // Height is dropped, so a ped on another floor can count. With a radius of 3, an offset of
        // (2, 1, 10) measures about 2.24 and is inside; a distance of exactly the radius is inside
        // too.
        apart.z = 0.0f;
        if (apart.Magnitude() > radius) continue;
        ActionController* controller = other->GetActionController();
        // A descendant of the node counts as well as the node itself, and the first neighbour
        // found ends the scan.
        if (controller != nullptr && controller->IsPlaying(context->m_pNodeUnderTest, true, true)) return true;
    }
    return false;
}

bool ConditionThisNodeIsPlaying::Match(ActionContext* context) { return NeighbourPlays(context, m_fRadius); }

// Without a ped the opposite of "none plays" would let any owner through;
// the negation keeps the rule that a missing ped answers false.
bool ConditionThisNodeIsNotPlaying::Match(ActionContext* context) {
    // The ped is tested apart from the negation because NeighbourPlays gives one false for several
    // cases. With a ped but no node under test that false is negated, so the answer is true.
    return conditionpeds::Ped(context) != nullptr && !NeighbourPlays(context, m_fRadius);
}

bool ConditionHasNodeCooldown::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || context->m_pNodeUnderTest == nullptr) return false;
    const ActionTreeName& name = context->m_pNodeUnderTest->GetName();
    PedMemory* memory = ped->GetPedMemory();
    // A refused match leaves here before anything is written, so asking again while the node is
    // cooling down does not prolong the cooldown.
    if (!memory->HasNodeCooldown(name)) return false;
    // A negative or huge stored time would make the cast undefined.
    const float ms = m_fSeconds * 1000.0f;
    // 1.5 seconds become 1500 ms and -2 seconds become 0. The test is written as a negated
    // comparison so that a NaN also ends as 0. 5000000 seconds would be 5000000000 ms, more than
    // 32 bits hold, and are cut to 4294967295.
    const uint32_t clamped = !(ms > 0.0f) ? 0u : ms >= 4294967295.0f ? 4294967295u : static_cast<uint32_t>(ms);
    // The cooldown is filed under the node's name, not its address, so nodes of this ped that
    // share a name also share the cooldown.
    memory->AddNodeCooldown(name, clamped);
    return true;
}

// AnimationParametric inherits this method unchanged and differs only in its default operator.
bool ConditionParametricTime::Match(ActionContext* context) {
    return context != nullptr && context->m_pParametricValue != nullptr &&
           Conditional::CompareFloat(*context->m_pParametricValue, m_fValue, m_Op);
}

bool ConditionOpeningBranchChildHasChild::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // A name of value 0 is unset and is refused, since it could otherwise match a node whose own
    // name is unset.
    if (ped == nullptr || m_Child.m_Value == 0 || m_Grandchild.m_Value == 0) return false;
    // The branch is taken from the ped's own context, which need not be the context passed in.
    const ActionContext* main = ped->GetContext();
    const ActionNode* branch = main != nullptr ? main->m_pOpeningRoot : nullptr;
    if (branch == nullptr) return false;
    const ActionNode* child = nullptr;
    // The loop ends at the first child with the name. If that child lacks the grandchild, a later
    // child of the same name is not tried.
    for (int i = 0; i < branch->GetChildCount() && child == nullptr; ++i) {
        const ActionNode* candidate = branch->GetChild(i);
        if (candidate != nullptr && candidate->GetName() == m_Child) child = candidate;
    }
    if (child == nullptr) return false;
    for (int i = 0; i < child->GetChildCount(); ++i) {
        const ActionNode* grandchild = child->GetChild(i);
        if (grandchild != nullptr && grandchild->GetName() == m_Grandchild) return true;
    }
    return false;
}

bool ConditionHasActionNode::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    ActionNode* root = ped != nullptr ? ped->GetActionTreeRoot() : nullptr;
    // An unset name is refused before the search, so it cannot find an unnamed node.
    return root != nullptr && m_Node.m_Value != 0 && root->FindChildNode(m_Node) != nullptr;
}

// Measures t from mark a as a fraction of the cycle, then stretches the part from a to b onto
// 0..0.5 and the part from b back to a onto 0.5..1. With d 1, a 0.2 and b 0.7, a time of 0.2 gives
// 0, 0.45 gives 0.25, 0.7 gives 0.5, and 0.1, which lies before the first mark, gives 0.9.
float ConditionMotionCycle::CycleTime2CycleTimeNormalized(float t, float d, float a, float b) {
    // The length is tested first because everything below divides by it; the negated form also
    // turns away a NaN length.
    if (!(d > 0.0f) || t < 0.0f || t > d) return 0.0f;
    float g = t / d - a / d;
    // A time before the first mark belongs to the end of the previous turn, so one whole cycle is
    // added. The distance between the marks is wrapped below in the same way when b lies before a.
    if (g < 0.0f) g += 1.0f;
    float l = b / d - a / d;
    if (l < 0.0f) l += 1.0f;
    // For marks inside the cycle g is not negative here, so g < l means l is above 0 and the
    // division has a divisor.
    if (g < l) return 0.5f * g / l;
    // Marks that coincide leave no second half to stretch over.
    return l < 1.0f ? 0.5f + 0.5f * (g - l) / (1.0f - l) : 0.5f;
}

bool ConditionMotionCycle::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const AM_RenObj* model = ped->GetMotionObject();
    if (model == nullptr) return false;
    // The master track is asked for with 1 first and with 0 only if that gives none, so the first
    // kind wins when both exist.
    AM_MotionTrack* loco = AM_MotionTrack::GetMasterLoco(model, 1);
    if (loco == nullptr) loco = AM_MotionTrack::GetMasterLoco(model, 0);
    if (loco == nullptr) return false;
    const AM_Animation* animation = loco->GetCurAnimation(0);
    const AM_GaitEntry* entry = loco->GetGaitEntry(loco->GetCurrentEntry());
    // Both are needed: the animation supplies the cycle length and the gait entry supplies the
    // marks.
    if (animation == nullptr || entry == nullptr) return false;
    // The cycle's marks are those the phase requests are placed by: the
    // first and third of the gait record (two steps to a cycle).
    const float p = CycleTime2CycleTimeNormalized(loco->GetCycleTime(), animation->m_fLength, entry->m_Markers.m[0],
                                                  entry->m_Markers.m[2]);
    // A cycle time outside the animation's length comes back as position 0 and is still compared,
    // so it looks like a cycle standing at its first mark.
    return Conditional::CompareFloat(p, m_fPosition, m_Op);
}

bool ConditionPedInConversation::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && HudService().IsPedInConversation(ped);
}

bool CConversationActiveCond::Match(ActionContext* context) {
    if (conditionpeds::Ped(context) != nullptr) return false;
    return g_ConversationSystem.IsActive();
}

// Reads one global, so at a given moment the answer is the same for every context.
bool ConditionIsParametricStatic::Match(ActionContext*) { return g_bParametricIsStatic; }

bool ConditionCheckActionTimer::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // A missing ped answers false and is not taken as a timer that stands still.
    return ped != nullptr && !ped->IsActionTimerRunning();
}

bool ConditionPedConversationMood::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_nConversationMood == m_nMood;
}

bool ConditionPedConversationStatus::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_nConversationStatus == m_nStatus;
}

bool ConditionMePlayingDefaultNeutralState::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    ActionController* controller = ped != nullptr ? ped->GetActionController() : nullptr;
    // The controller is non-null only when the ped is, so the last operand can read the ped
    // without a test of its own. Reordering the operands would lose that.
    return controller != nullptr && controller->IsPlaying(GlobalName::Default_KEY, true, true) &&
           ped->m_nNeutralStateWord == 0;
}

bool ConditionActionNodePlayTimePast::Match(ActionContext* context) {
    if (context == nullptr || context->m_pController == nullptr || context->m_pHitRecord == nullptr) return false;
    // The time is that of the controller in the context, with no ped involved. Equal times count
    // as past: a node time of 0.5 against a hit value of 0.5 holds.
    return context->m_pController->m_fNodeTime >= context->m_pHitRecord->m_fHitValue;
}
