// The scene tracks that show texts, call script functions and start
// missions. The drawing text tracks draw once per game millisecond, so two
// trees' tracks (or a stopped clock) never draw a text twice.
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/input/Pads.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/ConversationLayoutTracks.h"
#include "game/ai/PedSocial.h"
#include "game/areas/TriggerManager.h"
#include "game/core/ScriptAnswers.h"
#include "game/hud/Font.h"
#include "game/hud/HUDText.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"
#include "game/weapons/PropAnim.h"

namespace {

// Shared by every "Text" track; "TextGood" keeps its own.
uint32_t s_TextTrackStamp = 0xFFFFFFFFu;
// Starts at a value the millisecond clock reaches only after about 49.7 days, so the first draw is
// not mistaken for a repeat. It is separate from the stamp above, so both kinds of text can appear
// in the same millisecond.
uint32_t s_DrawTextTrackStamp = 0xFFFFFFFFu;

// A ped in a social exchange with someone other than the player shows
// nothing of the exchange's texts.
bool SceneTextHiddenForPartner(const CPed* ped) {
    if (ped == nullptr || ped->IsPlayer() || !ped->m_PedSocial.IsInExchange()) return false;
    // A missing partner hides the text too. DrawTextTrack makes its own test, in which a missing
    // partner hides nothing.
    const CPed* partner = ped->m_PedSocial.GetSocialPartner();
    return partner == nullptr || !partner->IsPlayer();
}

}  // namespace

bool TextLineTrack::Begin(ActionContext*) {
    const char* key = m_sTextKey.GetString();
    // The text is given the track's own length as its display time.
    if (key != nullptr && key[0] != '\0') CHud::SetSmallTextMessage(key, m_fTimeEnd - m_fTimeStart);
    return true;
}

// The track goes on until CROSS is pressed beyond a tenth of its range.
bool TextLineTrack::Update(float) { return !(Platform_GetUserInputStateByName("CROSS", 0) > 0.1f); }

bool TextTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool TextTrack::Update(float) {
    // Tested before the stamp is claimed, so a hidden ped's track does not use up the draw of
    // another track in this millisecond.
    if (SceneTextHiddenForPartner(conditionpeds::Ped(m_pContext))) return false;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // Returns true although nothing is drawn: the track must stay alive for the next millisecond.
    if (s_TextTrackStamp == now) return true;
    s_TextTrackStamp = now;
    // Clears what earlier drawing left in the shared font state, so the settings below start from
    // the defaults.
    CFont::Reset();
    CFont::SetColor(CRGBA(200, 0, 0, 255));
    CFont::SetFontStyle(static_cast<int16_t>(m_nFontStyle));
    CFont::SetJustification(m_nCentred != 0 ? JustificationEnum::CENTRE : JustificationEnum::LEFT);
    CFont::SetScale(TextSizeEnum::LARGE);
    CFont::SetDropShadow(m_nDropShadow != 0 ? 2 : 0, CRGBA(0, 0, 0, 255));
    CFont::PrintString(static_cast<float>(m_nScreenX), static_cast<float>(m_nScreenY), TextManager::Get(m_sTextKey.GetString() != nullptr ? m_sTextKey.GetString() : ""), false);
    MARROWFEN_TRACE("TextTrack::Draw", m_sTextKey.GetString() != nullptr ? m_sTextKey.GetString() : "");
    return true;
}

bool DrawTextTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool DrawTextTrack::Update(float) {
    const CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped != nullptr && !ped->IsPlayer() && ped->m_PedSocial.IsInExchange()) {
        const CPed* partner = ped->m_PedSocial.GetSocialPartner();
        // With the player as partner the text shows only while social subtitles are enabled; with
        // another partner it is hidden either way.
        if (partner != nullptr && (!partner->IsPlayer() || !CPed::gGlobalSocialSubtitlesEnable)) return false;
    }
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (s_DrawTextTrackStamp == now) return true;
    s_DrawTextTrackStamp = now;
    const char* key = m_sTextKey.GetString();
    if (key != nullptr && key[0] != '\0') CutsceneSubtitleText().SetString(m_nDisplayStyle, key);
    return true;
}

// ---- Script

bool ScriptTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_nUpdates = 0;
    return true;
}

// True on the first update and false on the second, so the track asks to finish at its second
// update. The script call itself waits for End.
bool ScriptTrack::Update(float) { return ++m_nUpdates < 2; }

bool ScriptTrack::End() {
    const char* script = m_sScriptName.GetString();
    const char* function = m_sFunctionName.GetString();
    const bool hasScript = script != nullptr && script[0] != '\0';
    const bool hasFunction = function != nullptr && function[0] != '\0';
    if (!hasScript && !hasFunction) return true;
    ScriptTrackCall call;
    call.script = script;
    call.function = function;
    call.passArguments = m_nPassArguments != 0;
    call.number = m_fNumber;
    CPed* ped = conditionpeds::Ped(m_pContext);
    // The ped and the trigger exclude each other, and the ped wins when both are asked for.
    if (m_nPassPedId != 0) {
        call.passPedId = true;
        call.ped = ped;
    } else if (m_nPassTrigger == 1) {
        call.passTrigger = true;
        const CPropAnim* prop = m_pContext != nullptr ? m_pContext->m_PropAnim.Get() : nullptr;
        // -1 tells the script that there is no prop or that the prop has no trigger.
        call.trigger = prop != nullptr && prop->m_pTrigger != nullptr ? g_TriggerManager.GetTriggerIndex(prop->m_pTrigger) : -1;
    }
    // Starts out of range, so a call that leaves no number selects no child below.
    int result = -1;
    if (!ScriptAnswers().CallForTrack(call, &result) || !hasFunction) return true;
    // A call that passes arguments does not go on to choose a child, even when the track asks for
    // the returned node.
    if (call.passArguments || m_nPlayReturnedNode == 0) return true;
    // The function's number picks the child of the current node to play.
    ActionController* controller = ped != nullptr ? ped->GetActionController() : nullptr;
    CPropAnim* prop = m_pContext != nullptr ? m_pContext->m_PropAnim.Get() : nullptr;
    // The controller is sought in order: the ped's own, the prop's, then the context's. The first
    // one found supplies the current node and also plays the child.
    if (controller == nullptr && prop != nullptr) controller = &prop->m_ActionController;
    if (controller == nullptr && m_pContext != nullptr) controller = m_pContext->m_pController;
    ActionNode* node = controller != nullptr ? controller->GetCurrentNode() : nullptr;
    // With three children, results 0 to 2 pick one; any other number plays nothing and still
    // counts as a normal end.
    if (node == nullptr || result < 0 || result >= node->GetChildCount()) return true;
    if (ActionNode* child = node->GetChild(result)) controller->Play(child);
    return true;
}

// ---- Mission

bool MissionTrack::Begin(ActionContext*) {
    // Set before the name is tested, so a track that starts no mission has an Update that returns
    // false.
    m_nMission = -1;
    if (m_MissionName.GetValue() == 0) return false;
    m_nMission = g_MissionMgr.FindMission(m_MissionName);
    // An unknown mission is not started, yet Begin still returns true; the -1 then ends the track
    // in Update.
    if (m_nMission >= 0) g_MissionMgr.MissionStart(m_nMission, m_nStartFlag != 0);
    return true;
}

bool MissionTrack::Update(float) { return m_nMission >= 0 && g_MissionMgr.IsMissionRunning(m_nMission); }
