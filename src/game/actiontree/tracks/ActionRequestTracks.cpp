/*
 * Lets a node ask a ped for an action or for another node, and show a button in the HUD's button
 * history. Both kinds of request go through the ped's ActionIntention, and may also stamp its
 * attack time while the context's controller plays "Attacks". The dialog variant waits for the
 * current line to start, then hands the ped it selects to the UpdatePed it inherits. Begin stores
 * the context and clears the run-time state that Update relies on, and an Update that returns
 * false ends the track.
 */
#include "game/actiontree/tracks/ActionRequestTracks.h"

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/DialogLineTrack.h"
#include "game/hud/ConversationSystem.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDButtonHistory.h"
#include "game/peds/Ped.h"

namespace {

const StoredField kRequestFields[] = {
    AT_STORED_FIELD(ActionRequestTrack, m_Request, 24, S32),
    AT_STORED_FIELD(ActionRequestTrack, m_Activation, 28, S32),
    AT_STORED_FIELD(ActionRequestTrack, m_bKeepRunning, 32, S32),
};
const StoredField kNodeRequestFields[] = {
    AT_STORED_FIELD(ActionNodeRequestTrack, m_Node, 24, Name),
    AT_STORED_FIELD(ActionNodeRequestTrack, m_bKeepUntilPlaying, 28, S32),
    AT_STORED_FIELD(ActionNodeRequestTrack, m_bKeepWhilePlaying, 32, S32),
    AT_STORED_FIELD(ActionNodeRequestTrack, m_bKeepAfterwards, 36, S32),
};
// Only the field the derived class adds is listed; its layout below names ActionNodeRequestTrack
// as the base for the others.
const StoredField kDialogNodeRequestFields[] = {
    AT_STORED_FIELD(DialogActionNodeRequestTrack, m_PedSelector, 48, S32),
};
const StoredField kButtonHistoryFields[] = {
    AT_STORED_FIELD(ActionRegisterButtonHistoryTrack, m_bHeld, 24, S32),
    AT_STORED_FIELD(ActionRegisterButtonHistoryTrack, m_Line, 28, S32),
    AT_STORED_FIELD(ActionRegisterButtonHistoryTrack, m_Button, 32, S32),
    AT_STORED_FIELD(ActionRegisterButtonHistoryTrack, m_InputState, 36, S32),
};

constexpr const char* kAttacksNode = "Attacks";

// A missing context or controller counts as not attacking, so callers need not test for either.
bool ControllerPlaysAttacks(const ActionContext* context) {
    return context != nullptr && context->m_pController != nullptr &&
           context->m_pController->IsPlaying(kAttacksNode, true, true);
}

// The attack timer conditions read this stamp.
void StampAttackRequest(CPed& ped) { ped.m_PedMemory.RecordAttackTime(0); }

HUDButtonHistory* ButtonHistory() {
    // The cast gives null when the slot is empty or holds another kind of component, so each
    // caller tests the result.
    return dynamic_cast<HUDButtonHistory*>(CHud::m_HUDComponentPtrArray[HUDButtonHistory::kSlot]);
}

}  // namespace

AT_TRACK_LAYOUT(ActionRequestTrack, kRequestFields);
AT_TRACK_LAYOUT(ActionNodeRequestTrack, kNodeRequestFields);
AT_DERIVED_TRACK_LAYOUT(DialogActionNodeRequestTrack, ActionNodeRequestTrack, kDialogNodeRequestFields);
AT_TRACK_LAYOUT(ActionRegisterButtonHistoryTrack, kButtonHistoryFields);
ActionTreeName ActionRequestTrack::m_MembersClassName("ActionRequestTrack");
ActionTreeName ActionNodeRequestTrack::m_MembersClassName("ActionNodeRequestTrack");
ActionTreeName DialogActionNodeRequestTrack::m_MembersClassName("DialogActionNodeRequestTrack");
ActionTreeName ActionRegisterButtonHistoryTrack::m_MembersClassName("ActionRegisterButtonHistoryTrack");

// ---- ActionRequestTrack ----

void ActionRequestTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_Request = ActionIntention::NONE;
    m_Activation = ActionIntention::ActionRequestState::ONE_SHOT;
    m_bKeepRunning = 0;
}

bool ActionRequestTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_Cleared = 0;
    return true;
}

bool ActionRequestTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    if (intention == nullptr) return false;
    // The request is made on each update, not just the first. With m_bKeepRunning at 0 there is a
    // single update, and so a single request.
    intention->SetActionRequest(static_cast<ActionIntention::ActionRequest>(m_Request),
                                static_cast<ActionIntention::ActionRequestState::ActivationState>(m_Activation), 0.0f);
    switch (m_Request) {
        case ActionIntention::LIGHT_PUNCH:
        case ActionIntention::HEAVY_PUNCH:
        case ActionIntention::ACTION:
        case ActionIntention::WEAPON:
            // These four requests count as an attack only while "Attacks" is playing; otherwise
            // they are still sent but leave the attack time alone.
            if (ControllerPlaysAttacks(m_pContext)) StampAttackRequest(*ped);
            break;
        // A block is stamped whatever the controller is playing.
        case ActionIntention::BLOCK: ped->m_nLastBlockTime = CTimer::m_snTimeInMilliseconds; break;
        default: break;
    }
    return m_bKeepRunning != 0;
}

bool ActionRequestTrack::End() {
    // Only a charge needs a closing request: its release is sent here, when the track ends. The
    // ped is looked up afresh, and if it or its intention is missing there is nothing to release.
    if (m_Activation != ActionIntention::ActionRequestState::CHARGE) return true;
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr)
        intention->SetActionRequest(static_cast<ActionIntention::ActionRequest>(m_Request),
                                    ActionIntention::ActionRequestState::RELEASE, 0.0f);
    return true;
}

// ---- ActionNodeRequestTrack ----

void ActionNodeRequestTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_Node = ActionTreeName();
    m_bKeepUntilPlaying = m_bKeepWhilePlaying = m_bKeepAfterwards = 0;
}

bool ActionNodeRequestTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bNodePlaying = false;
    return true;
}

CPed* ActionNodeRequestTrack::Owner() const { return conditionpeds::Ped(m_pContext); }

// Moves between asking and watching by way of m_bNodePlaying. With all three keep settings at 0 it
// asks once and ends. m_bKeepUntilPlaying repeats the request until the node plays,
// m_bKeepWhilePlaying also stays until the node stops, and m_bKeepAfterwards decides whether the
// track goes on from there.
bool ActionNodeRequestTrack::UpdatePed(CPed* ped) {
    if (ped == nullptr) return false;
    auto plays = [&]() {
        ActionController* controller = ped->GetActionController();
        // A ped without a controller counts as not playing the node, so a track told to wait keeps
        // waiting.
        return controller != nullptr && controller->IsPlaying(m_Node, true, true);
    };
    if (!m_bNodePlaying) {
        if (ActionIntention* intention = ped->GetActionIntention()) intention->SetActionNodeRequest(m_Node);
        m_bNodePlaying = plays();
        // Asked again next update until the node plays, or as long as told.
        if (!m_bNodePlaying && (m_bKeepUntilPlaying != 0 || m_bKeepWhilePlaying != 0)) return true;
    }
    if (m_bNodePlaying && m_bKeepWhilePlaying != 0) {
        if (plays()) return true;
        // Clearing this means that, if m_bKeepAfterwards keeps the track alive, the next update
        // asks for the node again.
        m_bNodePlaying = false;
    }
    // Reached once the waiting is over or was not wanted, so an update that returned early above
    // leaves no stamp.
    if (ControllerPlaysAttacks(m_pContext)) StampAttackRequest(*ped);
    return m_bKeepAfterwards != 0;
}

// ---- DialogActionNodeRequestTrack ----

void DialogActionNodeRequestTrack::Reset() {
    ActionNodeRequestTrack::Reset();
    m_PedSelector = 0;
}

bool DialogActionNodeRequestTrack::Begin(ActionContext* context) {
    // Cleared on each start, so a replayed node waits for its line again.
    m_bLineStarted = false;
    return ActionNodeRequestTrack::Begin(context);
}

bool DialogActionNodeRequestTrack::Update(float) {
    if (!m_bLineStarted) {
        const DialogLineTrack* line = DialogLineTrack::CurrentLine;
        // Having no current line counts as started, so the track cannot hang without a dialog. The
        // flag then stays set, and a later line does not hold the request up.
        if (line == nullptr || line->HasStarted()) m_bLineStarted = true;
        // Returned even by the update that sees the line start, so the request goes out on the
        // following update at the earliest.
        return true;
    }
    CPed* owner = Owner();
    CPed* ped = nullptr;
    // The ped is chosen again on each update. Any selector other than the two named ones is passed
    // to the conversation system as it stands. If no ped results, UpdatePed ends the track.
    if (m_PedSelector == kOwner)
        ped = owner;
    else if (m_PedSelector == kGrappleTarget)
        ped = owner != nullptr ? owner->GetGrappleTarget() : nullptr;
    else
        ped = g_ConversationSystem.GetPed(m_PedSelector);
    return UpdatePed(ped);
}

// ---- ActionRegisterButtonHistoryTrack ----

void ActionRegisterButtonHistoryTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bHeld = 0;
    m_Line = 1;
    m_Button = 7;
    m_InputState = 1;
}

bool ActionRegisterButtonHistoryTrack::Begin(ActionContext* context) {
    // The input is sent as the track starts, whether or not the history is visible; only the line
    // added in Update depends on that.
    if (HUDButtonHistory* history = ButtonHistory()) history->SendButtonInput(m_Button, m_InputState);
    m_pContext = context;
    m_bAdded = false;
    m_Cleared = 0;
    return true;
}

// Each path returns false, so the track gets one update in which to add its button.
bool ActionRegisterButtonHistoryTrack::Update(float) {
    if (conditionpeds::Ped(m_pContext) == nullptr) return false;
    HUDButtonHistory* history = ButtonHistory();
    if (history == nullptr || !history->GetVisibility()) return false;
    if (m_InputState < 0 || m_InputState > 3) return false;
    // A button the history has no number for ends the track.
    if (m_Button < 0 || m_Button > HUDButtonHistory::kButtons) return false;
    if (!m_bAdded && !history->m_bBlockTrackInput) history->AddButton(m_Line, m_Button, m_bHeld != 0);
    // Set even when the history blocks track input, so a blocked button is dropped, not added
    // later.
    m_bAdded = true;
    return false;
}
