/*
 * Carries out one-shot orders from action tree nodes: stopping missions, calling a ped's script
 * functions, noting the player's hiding place, opening a touched door, setting the shop's state
 * and offering a save. These do their whole work in Begin and return false. The timer is the
 * exception: Begin notes the start time and returns true, Update redraws the text until the limit
 * has passed, and End may clear it. Run-time members such as m_pContext stay out of the stored
 * field tables.
 */
#include "game/actiontree/tracks/MissionTracks.h"

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/areas/Trigger.h"
#include "game/core/EntityTypes.h"
#include "game/core/FrontEndScreens.h"
#include "game/hud/Hud.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"
#include "game/progress/Shop.h"
#include "game/weapons/PropAnim.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

namespace {

const StoredField kEndMissionFields[] = {
    AT_STORED_FIELD(EndMissionTrack, m_bPrimary, 24, S32),
    AT_STORED_FIELD(EndMissionTrack, m_bSecondary, 28, S32),
    AT_STORED_FIELD(EndMissionTrack, m_nUnused, 32, S32),
};
const StoredField kNotifyCriticalFields[] = {
    AT_STORED_FIELD(NotifyOnMissionCriticalTrack, m_bOnlyWithNotify, 24, S32)};
const StoredField kStealthPropFields[] = {AT_STORED_FIELD(SetInStealthPropTrack, m_bInProp, 24, S32)};
const StoredField kGameTimerFields[] = {
    AT_STORED_FIELD(GameTimerTrack, m_TextKey, 24, String),
    AT_STORED_FIELD(GameTimerTrack, m_fLimit, 28, F32),
    AT_STORED_FIELD(GameTimerTrack, m_bCountDown, 32, S32),
    AT_STORED_FIELD(GameTimerTrack, m_bWholeSeconds, 36, S32),
    AT_STORED_FIELD(GameTimerTrack, m_bClearMessage, 40, S32),
};

// A script function of the ped, called with its unique id when still valid.
void CallWithPedId(CPed& ped, ScriptFunction& function) {
    if (!function.IsValid()) return;
    // The id is passed by address with a count of 1, so it needs a local that lives through the
    // call.
    const int id = static_cast<int>(ped.GetUniqueId());
    function.Call(&id, 1, false);
}

void StopQuietly(CMissionRunInst& inst) {
    // Both flags are written before StopMission, so the run is already marked when the stop
    // begins.
    inst.m_bDontFadeIn = true;
    inst.m_bPassed = false;
    g_MissionMgr.StopMission(inst);
}

// The prop a node of this context acts on: the context's own prop, or the
// animated prop the ped targets.
CPropAnim* ContextProp(ActionContext* context, CPed* ped) {
    if (ped == nullptr) return context->m_PropAnim.Get();
    // A ped's target counts only when its type is that of an animated prop, which is what makes
    // the cast below valid; there is no falling back to the context's own prop.
    CEntity* target = ped->m_pTargetProp;
    if (target == nullptr || target->GetType() != ENTITY_TYPE_PROPANIM) return nullptr;
    return static_cast<CPropAnim*>(target);
}

}  // namespace

AT_TRACK_LAYOUT(EndMissionTrack, kEndMissionFields);
AT_TRACK_LAYOUT(NotifyOnMissionCriticalTrack, kNotifyCriticalFields);
AT_TRACK_LAYOUT(SetInStealthPropTrack, kStealthPropFields);
AT_TRACK_LAYOUT(GameTimerTrack, kGameTimerFields);
const StoredLayout ActivateDoorTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
ActionTreeName EndMissionTrack::m_MembersClassName("EndMissionTrack");
ActionTreeName NotifyOnMissionCriticalTrack::m_MembersClassName("NotifyOnMissionCriticalTrack");
ActionTreeName SetInStealthPropTrack::m_MembersClassName("SetInStealthPropTrack");
ActionTreeName GameTimerTrack::m_MembersClassName("GameTimerTrack");
ActionTreeName ActivateDoorTrack::m_MembersClassName("ActivateDoorTrack");

void EndMissionTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bPrimary = 0;
    m_bSecondary = 0;
    m_nUnused = 0;
}

bool EndMissionTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (m_bPrimary != 0) StopQuietly(g_MissionMgr.PrimInst());
    if (m_bSecondary != 0) StopQuietly(g_MissionMgr.SecInst());
    return false;
}

bool NotifyOnMissionCriticalTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || !ped->m_PedFlags.Get(kPedFlagMissionCritical)) return false;
    // The raw flag must be exactly 1 here, and it matters only when the node sets
    // m_bOnlyWithNotify.
    if (m_bOnlyWithNotify != 0 && ped->m_PedFlags.m_flags[kPedFlagCriticalHitNotify] != 1) return false;
    CallWithPedId(*ped, ped->m_MissionCriticalCallback);
    return false;
}

bool SetInStealthPropTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped != FindPlayerPed()) return false;
    // Position and heading are taken on leaving as well as on entering, since m_bInProp is not
    // looked at until the last step.
    g_MissionMgr.m_vecStealthPropPosition = ped->GetPosition();
    g_MissionMgr.m_fStealthPropHeading = ped->GetHeading();
    ped->m_bInStealthProp = m_bInProp != 0;
    return false;
}

void GameTimerTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_TextKey.SetString(nullptr);
    m_fLimit = 5.0f;
    m_bCountDown = 1;
    m_bWholeSeconds = 0;
    m_bClearMessage = 1;
}

bool GameTimerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_StartMs = CTimer::m_snTimeInMilliseconds;
    if (m_bClearMessage != 0) CHud::ClearBigTextMessage();
    return true;
}

bool GameTimerTrack::Update(float) {
    // The unsigned difference stays right when the millisecond clock wraps: a start 100 ms before
    // the wrap and a reading 200 ms after it give 300 ms, or 0.3 s.
    const float elapsed = static_cast<float>(CTimer::m_snTimeInMilliseconds - m_StartMs) / 1000.0f;
    CHud::ClearBigTextMessage();
    // With a limit of 5 and 1.25 s elapsed, counting down gives 3.75 and counting up 1.25; whole
    // seconds make these 3 and 1.
    float shown = m_bCountDown != 0 ? m_fLimit - elapsed : elapsed;
    // Whole seconds are cut toward zero, so the last second shows 0.
    if (m_bWholeSeconds != 0) shown = static_cast<float>(static_cast<int64_t>(shown));
    CHud::SetBigTextParam(shown);
    CHud::SetBigTextMessage(m_TextKey.GetString(), 1.1f);
    // The limit ends the timer in both directions: at exactly 5 s of 5 it goes on, at 5.01 s it
    // returns false.
    return m_fLimit - elapsed >= 0.0f;
}

bool GameTimerTrack::End() {
    if (m_bClearMessage != 0) CHud::ClearBigTextMessage();
    return false;
}

bool ActivateDoorTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    // ContextProp reads the context when there is no ped, so a null context must be caught before
    // the call.
    CPropAnim* prop = context != nullptr ? ContextProp(context, ped) : nullptr;
    if (ped == nullptr || prop == nullptr || prop->GetLocked() || prop->GetUseSecondaryColModel()) return false;
    // The reach is 0.2 wider than the ped's own sphere, so a ped just short of contact still
    // counts as touching.
    const float radius = 0.2f + CTempColModels::ms_PedSphereRadius;
    const CPed* partner = ped->GetGrappleTarget();
    if (prop->GetIsTouchingMoving(ped->GetPosition(), radius) ||
        (partner != nullptr && prop->GetIsTouchingMoving(partner->GetPosition(), radius)))
        prop->OpenDoor(false, ped, false);
    return false;
}

const StoredField kShopStateFields[] = {AT_STORED_FIELD(ShopSetStateTrack, m_State, 24, S32)};
AT_TRACK_LAYOUT(ShopSetStateTrack, kShopStateFields);
ActionTreeName ShopSetStateTrack::m_MembersClassName("ShopSetStateTrack");

bool ShopSetStateTrack::Begin(ActionContext* context) {
    m_pContext = context;
    cShop::getInstance().SetState(m_State);
    return false;
}

// Both layouts use the size inherited from ScriptNoticeTrack, which holds only while neither class
// adds data of its own.
const StoredLayout NotifyOnHearTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout NotifyOnSightPlayerTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
ActionTreeName NotifyOnHearTrack::m_MembersClassName("NotifyOnHearTrack");
ActionTreeName NotifyOnSightPlayerTrack::m_MembersClassName("NotifyOnSightPlayerTrack");

bool ScriptNoticeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Callback is virtual: the derived class picks the ped's function and this shared Begin calls
    // it.
    if (CPed* ped = conditionpeds::Ped(context)) CallWithPedId(*ped, Callback(*ped));
    return false;
}

ScriptFunction& NotifyOnHearTrack::Callback(CPed& ped) const { return ped.m_OnHearingCallback; }
ScriptFunction& NotifyOnSightPlayerTrack::Callback(CPed& ped) const { return ped.m_OnSightOfPlayerCallback; }

// How close in game time a second offer counts as the same use.
constexpr uint32_t kSameUseMs = 500;

const StoredLayout SaveGameTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
ActionTreeName SaveGameTrack::m_MembersClassName("SaveGameTrack");

bool SaveGameTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // One use offers one save: the using node, queued again in the frame
    // the save screen paused the game, starts once more as play resumes;
    // that is the same use, within moments of game time of the first.
    static uint32_t s_LastOfferAt = 0;
    // Needed apart from the time: with the clock at 300 ms, 300 - 0 is under 500 and the very
    // first offer would be refused.
    static bool s_Offered = false;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // After an offer at 10000 ms, a start at 10016 is dropped and one at 10500 goes through. A
    // dropped start leaves s_LastOfferAt alone, so repeats cannot stretch the window. The statics
    // are shared by all tracks of this class.
    if (s_Offered && now - s_LastOfferAt < kSameUseMs) return false;
    s_Offered = true;
    s_LastOfferAt = now;
    const CPropAnim* prop = context != nullptr ? context->m_PropAnim.Get() : nullptr;
    // A save screen opened with no trigger clears the point: a load must
    // not put the player back at one he saved elsewhere than.
    FrontEndScreens().SetLastSaveLocation(prop != nullptr && prop->m_pTrigger != nullptr ? prop->m_pTrigger->m_nNameHash
                                                                                           : 0u);
    FrontEndScreens().EnterSaveScreen();
    return false;
}
