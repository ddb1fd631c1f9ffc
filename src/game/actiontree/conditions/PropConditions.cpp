/*
 * Answers questions about the animated prop an action context acts on, from its identity, model
 * and health to the sockets a ped stands near. Most of the Match methods look the prop up afresh
 * through GetPropFromContext and fail when there is none, then compare one fact with the stored
 * fields. Some do more than answer: evaluating them can request a model, raise the player's use
 * prompt or refresh the ped's prop target. The field tables and the statics macros tie each class
 * to its stored layout, so a changed field has to be changed in both.
 */
#include "game/actiontree/conditions/PropConditions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/Matrix.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/areas/DATManager.h"
#include "game/areas/Trigger.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/PropAnim.h"

namespace {

// The number in an entry is the field's byte offset in the stored record. The size given to the
// statics macro further down ends one 4-byte word after the last offset: a last field at 4 gives
// 8, one at 8 gives 12.
const StoredField kPropUniqueIdFields[] = {AT_STORED_FIELD(ConditionPropUniqueID, m_Id, 4, Name)};
const StoredField kPropModelIdFields[] = {AT_STORED_FIELD(ConditionPropModelID, m_Model, 4, Name)};
const StoredField kPropModelLoadedFields[] = {
    AT_STORED_FIELD(ConditionPropModelLoaded, m_Model, 4, Name),
    AT_STORED_FIELD(ConditionPropModelLoaded, m_bContextProp, 8, S32),
};
const StoredField kPropHealthFields[] = {
    AT_STORED_FIELD(ConditionPropHealth, m_fValue, 4, F32),
    AT_STORED_FIELD(ConditionPropHealth, m_Op, 8, S32),
};
const StoredField kPropTagPercentageFields[] = {
    AT_STORED_FIELD(ConditionPropTagPercentage, m_fValue, 4, F32),
    AT_STORED_FIELD(ConditionPropTagPercentage, m_Op, 8, S32),
};
// The nearest names are listed one by one, so a larger kNearestNames also needs more entries here
// and a larger record size than 36.
const StoredField kPedNearPropSocketFields[] = {
    AT_STORED_FIELD(ConditionPedNearPropSocket, m_fDistance, 4, F32),
    AT_STORED_FIELD(ConditionPedNearPropSocket, m_bHeightOnly, 8, S32),
    AT_STORED_FIELD(ConditionPedNearPropSocket, m_nSyncIndex, 12, S32),
    AT_STORED_FIELD(ConditionPedNearPropSocket, m_Socket, 16, Name),
    AT_STORED_FIELD(ConditionPedNearPropSocket, m_bNearestMode, 20, S32),
    AT_STORED_FIELD(ConditionPedNearPropSocket, m_Nearest[0], 24, Name),
    AT_STORED_FIELD(ConditionPedNearPropSocket, m_Nearest[1], 28, Name),
    AT_STORED_FIELD(ConditionPedNearPropSocket, m_Nearest[2], 32, Name),
};
const StoredField kTargetInteractivePropFields[] = {
    AT_STORED_FIELD(ConditionTargetInteractiveProp, m_fRadius, 4, F32),
    AT_STORED_FIELD(ConditionTargetInteractiveProp, m_ClassName, 8, Name),
    AT_STORED_FIELD(ConditionTargetInteractiveProp, m_bCheckHeight, 12, S32),
    AT_STORED_FIELD(ConditionTargetInteractiveProp, m_fHeightTolerance, 16, F32),
    AT_STORED_FIELD(ConditionTargetInteractiveProp, m_bSkipUsageChecks, 20, S32),
    AT_STORED_FIELD(ConditionTargetInteractiveProp, m_bAllowPlayerOnly, 24, S32),
    AT_STORED_FIELD(ConditionTargetInteractiveProp, m_bAllowNonPlayerOnly, 28, S32),
    AT_STORED_FIELD(ConditionTargetInteractiveProp, m_bWhileGrappling, 32, S32),
};

// A tag this close to done is done: its progress creeps towards 1.
constexpr float kPropCondTagDone = 0.99999f;
constexpr int kPropCondRequestFlags = STREAMFLAGS_NOFADEIN;

// The world position of the prop's socket; false without the socket.
bool PropCondSocket(const CEntity* prop, uint32_t name, CVector* out) {
    CMatrix matrix;
    // A zero name is refused before the lookup, and out is written only on success.
    if (name == 0 || !G_GetSocketMat(prop, name, &matrix, true)) return false;
    *out = matrix.pos;
    return true;
}

// The level data's placeholder trigger of slot 0 stands for no trigger.
bool PropCondRealTrigger(const Trigger* trigger) {
    // Without a trigger pool the placeholder is null, and the test below comes down to a plain
    // null check.
    const Trigger* placeholder = DATManager::ms_pTriggerPool != nullptr ? DATManager::ms_pTriggerPool->GetSlot(0) : nullptr;
    return trigger != nullptr && trigger != placeholder;
}

}  // namespace

AT_CONDITION_STATICS(ConditionPropUniqueID, kPropUniqueIdFields, 8);
AT_CONDITION_STATICS(ConditionPropModelID, kPropModelIdFields, 8);
AT_CONDITION_STATICS(ConditionPropModelLoaded, kPropModelLoadedFields, 12);
// No stored fields of its own are listed, hence the null table and the count of 0.
AT_DERIVED_CONDITION_STATICS(ConditionPropIsPlaying, ConditionIsPlaying, nullptr, 0, 12);
AT_CONDITION_STATICS(ConditionPropHealth, kPropHealthFields, 12);
AT_CONDITION_STATICS(ConditionPropTagPercentage, kPropTagPercentageFields, 12);
AT_BARE_CONDITION_STATICS(ConditionPropPedIsUsingMe);
AT_BARE_CONDITION_STATICS(ConditionPropDisplayUseText);
AT_CONDITION_STATICS(ConditionPedNearPropSocket, kPedNearPropSocketFields, 36);
AT_CONDITION_STATICS(ConditionTargetInteractiveProp, kTargetInteractivePropFields, 36);

bool ConditionPropUniqueID::Match(ActionContext* context) {
    const CPropAnim* prop = GetPropFromContext(context);
    if (prop == nullptr) return false;
    // A prop whose trigger is null or the slot 0 placeholder is known by its own hash instead.
    // With a real trigger the prop's own hash is not compared at all.
    const uint32_t id = PropCondRealTrigger(prop->m_pTrigger) ? prop->m_pTrigger->m_nNameHash : prop->m_nHashID;
    return id == m_Id.GetValue();
}

bool ConditionPropModelID::Match(ActionContext* context) {
    const CPropAnim* prop = GetPropFromContext(context);
    const CBaseModelInfo* info = prop != nullptr ? CModelInfo::GetModelInfo(prop->m_nModelIndex) : nullptr;
    return info != nullptr && info->m_nameHash == m_Model.GetValue();
}

bool ConditionPropModelLoaded::Match(ActionContext* context) {
    // With the flag set the stored name is ignored and nothing is requested: the prop must have an
    // animation instance that already holds its model.
    if (m_bContextProp != 0) {
        const CPropAnim* prop = GetPropFromContext(context);
        return prop != nullptr && prop->m_pAnimInstance != nullptr && prop->m_pAnimInstance->m_pModel != nullptr;
    }
    // Only animated-prop models are looked for; a name of none has no
    // streaming record, so nothing is asked for it.
    if (MI_FIRSTPANIM < 0 || MI_LASTPANIM < MI_FIRSTPANIM) return false;
    const int model = CModelInfo::GetModelIndexGivenNameHash(m_Model.GetValue(), MI_FIRSTPANIM, MI_LASTPANIM);
    const CStreamingInfo* info = model >= 0 ? CStreaming::GetStreamingInfoOrNull(model) : nullptr;
    if (info == nullptr) return false;
    if (info->m_status == STREAMSTATE_LOADED) return true;
    // The condition may be evaluated again and again while the model streams in, so a request goes
    // out only when none is pending or loading. This evaluation still answers false; a later one
    // finds the loaded state.
    if (info->m_status != STREAMSTATE_REQUESTED && !CStreaming::IsModelLoading(model))
        CStreaming::RequestModel(model, kPropCondRequestFlags);
    return false;
}

bool ConditionPropIsPlaying::Match(ActionContext* context) {
    CPropAnim* prop = GetPropFromContext(context);
    if (prop == nullptr) return false;
    // This runs before the controller is handed to the inherited Plays, which does the actual node
    // test.
    prop->PreActionTreeUsage();
    return Plays(&prop->m_ActionController);
}

bool ConditionPropHealth::Match(ActionContext* context) {
    const CPropAnim* prop = GetPropFromContext(context);
    // The measured ratio is the left operand and the stored value the right. With the defaults,
    // 1.0 and operator 5, a ratio of 1.0 matches and 0.99 does not.
    return prop != nullptr && Conditional::CompareFloat(prop->GetHealthRatio(), m_fValue, m_Op);
}

bool ConditionPropTagPercentage::Match(ActionContext* context) {
    const CPropAnim* prop = GetPropFromContext(context);
    if (prop == nullptr) return false;
    // A progress of 0.999995 is compared as exactly 1, so an "at least 1" test can succeed, while
    // 0.9999 is compared as it stands.
    const float progress = prop->m_fProgress > kPropCondTagDone ? 1.0f : prop->m_fProgress;
    return Conditional::CompareFloat(progress, m_fValue, m_Op);
}

bool ConditionPropPedIsUsingMe::Match(ActionContext* context) {
    const CPropAnim* prop = GetPropFromContext(context);
    return prop != nullptr && prop->GetUser() != nullptr;
}

bool ConditionPropDisplayUseText::Match(ActionContext*) {
    // The flag is set on the player whatever the context holds, and nothing here clears it.
    // Without a player the condition still answers true.
    if (CPed* player = FindPlayerPed()) player->m_PedTarget.m_bDisplayUseText = true;
    return true;
}

void ConditionPedNearPropSocket::Reset() {
    m_fDistance = 2.0f;
    m_bHeightOnly = 0;
    m_nSyncIndex = 0;
    m_Socket = ActionTreeName();
    m_bNearestMode = 0;
    for (ActionTreeName& name : m_Nearest) name = ActionTreeName();
}

// Compares squared distances, which keep the same order as real ones and save the square roots.
// Squared distances of 1, 4 and 2.25 give first = 1 and others = 2.25, a match; a tie matches too.
bool ConditionPedNearPropSocket::MatchNearest(const CEntity* prop, const CVector& ped) const {
    uint32_t names[kNearestNames] = {};
    int count = 0;
    for (const ActionTreeName& name : m_Nearest)
        if (name.GetValue() != 0) names[count++] = name.GetValue();
    // One socket is nearest of nothing: the mode compares.
    if (count < 2) return false;
    float first = 0.0f;
    float others = 0.0f;
    for (int i = 0; i < count; ++i) {
        CVector at;
        // One named socket missing from the prop fails the whole test, even if the others would
        // decide it.
        if (!PropCondSocket(prop, names[i], &at)) return false;
        const float d = (at - ped).MagnitudeSqr();
        if (i == 0)
            first = d;
        else
            others = i == 1 ? d : std::min(others, d);
    }
    return first <= others;
}

bool ConditionPedNearPropSocket::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    const CPropAnim* prop = ped != nullptr ? GetPropFromContext(context) : nullptr;
    if (prop == nullptr) return false;
    const CVector at = ped->GetPosition();
    // Nearest mode uses neither the distance limit, the height flag, the single socket name nor
    // the sync index.
    if (m_bNearestMode != 0) return MatchNearest(prop, at);
    // A stored socket name takes precedence; the sync index counts only when that name is empty.
    uint32_t name = m_Socket.GetValue();
    if (name == 0) {
        // A prop has five sync points; any other index names none.
        if (m_nSyncIndex < 0 || m_nSyncIndex >= CPAnimModelInfo::kNumSyncs) return false;
        name = CPAnimModelInfo::GetSyncHashName(m_nSyncIndex);
    }
    CVector socket;
    if (!PropCondSocket(prop, name, &socket)) return false;
    // Height-only mode ignores how far away the ped is sideways: with a limit of 2, a socket 1
    // above and 5 to the side matches, while the full distance of about 5.1 would not. The limit
    // itself still matches.
    const float distance = m_bHeightOnly != 0 ? std::fabs(socket.z - at.z) : (socket - at).Magnitude();
    return distance <= m_fDistance;
}

void ConditionTargetInteractiveProp::Reset() {
    m_fRadius = 2.0f;
    m_ClassName = ActionTreeName();
    m_bCheckHeight = 0;
    m_fHeightTolerance = 2.0f;
    m_bSkipUsageChecks = 0;
    m_bAllowPlayerOnly = 0;
    m_bAllowNonPlayerOnly = 0;
    m_bWhileGrappling = 0;
}

bool ConditionTargetInteractiveProp::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // The player asking with no radius and no height test asks about the
    // target he has; the search would drop it.
    const bool currentOnly = ped->IsPlayer() && m_bCheckHeight == 0 && m_fRadius == 0.0f;
    if (!currentOnly)
        ped->m_PedTarget.UpdatePropTarget(m_fRadius, m_bCheckHeight != 0, m_fHeightTolerance, m_bSkipUsageChecks != 0);
    // A ped with a grapple target is refused unless the flag allows it.
    if (ped->GetGrappleTarget() != nullptr && m_bWhileGrappling == 0) return false;
    return ped->m_PedTarget.IsPropTargeted(m_ClassName.GetValue(), m_fRadius, -1, false, m_bAllowPlayerOnly != 0,
                                           m_bAllowNonPlayerOnly != 0);
}
