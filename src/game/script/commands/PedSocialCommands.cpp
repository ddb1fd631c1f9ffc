/*
 * Lets scripts steer how peds feel and react: attitudes between types, emotions between peds,
 * stimuli, social actions and gifts. Commands resolve their peds, check indexes into the per-ped
 * tables, and then write to the ped's social state, memory and flags or to the shared attitude and
 * stimulus code. Changes to type attitudes, broadcast stimuli and subtitles are global, while the
 * rest mostly touch one ped. Queries differ on a missing ped: some push a neutral value, others
 * push nothing.
 */
#include "game/script/commands/PedSocialCommands.h"

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/script/LuaParam.h"
#include "game/ai/BroadcastStimulusManager.h"
#include "game/ai/PedSocial.h"
#include "game/ai/SocialOverrideNodes.h"
#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/peds/Attitudes.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/progress/GiftRequirements.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/CommandNames.h"
#include "game/script/commands/PedCommandShared.h"

namespace {

// Social actions and stimulus kinds index the ped's tables of 26.
bool IsSocialSlot(int index) { return index >= 0 && index < kNumSocialAnimSlots; }

// The stimulus kind that cmdPedHasJustKilledPedOfType searches for.
constexpr int kStimulusKill = 7;
// Both switches are written by cmdPedSetRequiredGift, from its arguments 2 and 3.
constexpr int kPedFlagGiftSwitchA = 69;
constexpr int kPedFlagGiftSwitchB = 71;

bool IsPlayerType(const CPed& ped) {
    return ped.GetPedType() == PedTypeEnum::PLAYER1 || ped.GetPedType() == PedTypeEnum::PLAYER2;
}

int SetSocialPedFlag(lua_State* L, int flag) {
    // A missing second argument reads as false, so the flag is cleared, not left alone.
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedFlags.Set(flag, LuaParam::GetBool(L, 1, false));
    return 0;
}

}  // namespace

int cmdPedRemovePedFromIgnoreList(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CPed* other = GetPed(L, 1, nullptr);
    if (ped != nullptr && other != nullptr) ped->m_PedMemory.RemoveIgnorePed(other);
    return 0;
}

int cmdPedAddPedToIgnoreList(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CPed* other = GetPed(L, 1, nullptr);
    if (ped != nullptr && other != nullptr) ped->m_PedMemory.AddIgnorePed(other);
    return 0;
}

int cmdPedIgnoreAttacks(lua_State* L) { return SetSocialPedFlag(L, kPedFlagIgnoreAttacks); }

// The stimulus code reads the ped's own switch.
int cmdPedIgnoreStimuli(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_bIgnoreStimuli = LuaParam::GetBool(L, 1, false);
    return 0;
}

// Loads an action tree file into the override node of a social action. The node is found by action
// alone and not by ped; cmdPedUseSocialOverride then switches overrides on for single peds.
int cmdPedSocialOverrideLoad(lua_State* L) {
    const int action = LuaParam::GetInt(L, 0);
    const char* file = GetActionTreeFileName(L, 1, "PedSocialOverrideLoad");
    if (file == nullptr || !IsSocialSlot(action)) return 0;
    ActionNodeFileReference* node = socialoverride::FindOverrideNode(false, action);
    if (node == nullptr) return 0;
    // The old contents are dropped before the node is given its new name, and the name must be set
    // before ReadFile, which takes no file argument.
    node->Delete();
    node->SetFileName(file, true);
    node->ReadFile();
    // The running script is told which action it overrode. Without a current script the file is
    // still loaded.
    if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->AddSocialOverride(action, node);
    return 0;
}

int cmdPedUseSocialOverride(lua_State* L) {
    CPed* ped = GetPedOrPlayer(L, 0);
    const int action = LuaParam::GetInt(L, 1);
    // Leaving out argument 2 switches the override on; false must be passed to switch it off.
    if (ped != nullptr && IsSocialSlot(action))
        ped->m_PedSocial.m_aSocialOverrides[action] = LuaParam::GetBool(L, 2, true) ? 1 : 0;
    return 0;
}

int cmdPedOverrideSocialResponseToStimulus(lua_State* L) {
    CPed* ped = GetPedOrPlayer(L, 0);
    const int stimulus = LuaParam::GetInt(L, 2);
    if (ped != nullptr && IsSocialSlot(stimulus))
        ped->m_PedSocial.m_aResponseStimuli[stimulus] = static_cast<int8_t>(LuaParam::GetInt(L, 1));
    return 0;
}

// Sets, clears or keeps the callback of one social action and restarts its phase.
int cmdPedRegisterSocialCallback(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const int action = LuaParam::GetInt(L, 1);
    if (ped == nullptr || !IsSocialSlot(action)) return 0;
    CPedSocial& social = ped->m_PedSocial;
    // With two arguments the callback stays as it is. A third that is not a function, nil
    // included, releases it.
    if (LuaParam::GetParamCount(L) > 2) {
        if (LuaParam::IsFunction(L, 2))
            LuaParam::GetFunction(L, 2, social.m_aActionCallbacks[action]);
        else
            social.m_aActionCallbacks[action].Release();
    }
    // Reset even when the callback was kept, so the command can also be used just to restart the
    // phase.
    social.m_aCallbackPhases[action] = 0;
    return 0;
}

int cmdPedSocialKeepAlive(lua_State* L) {
    // Stores the present game time in milliseconds, so a script has to repeat the call to keep the
    // stamp fresh.
    if (CPed* ped = GetPedOrPlayer(L, 0)) ped->m_PedSocial.m_nKeepAliveTime = CTimer::m_snTimeInMilliseconds;
    return 0;
}

int cmdPedSetTypeToTypeAttitude(lua_State* L) {
    CAttitudes::OverrideAttitude(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1), LuaParam::GetInt(L, 2));
    return 0;
}

int cmdPedGetTypeToTypeAttitude(lua_State* L) {
    LuaParam::PushInt(L, CAttitudes::GetAttitude(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1)));
    return 1;
}

int cmdPedSetDefaultTypeToTypeAttitude(lua_State* L) {
    CAttitudes::SetDefaultAttitude(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1), LuaParam::GetInt(L, 2));
    return 0;
}

int cmdPedResetTypeAttitudesToDefault(lua_State*) {
    CAttitudes::Reset();
    return 0;
}

int cmdPedSetPedToTypeAttitude(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->SetAttitudeTo(LuaParam::GetInt(L, 1), LuaParam::GetInt(L, 2));
    return 0;
}

int cmdPedGetPedToTypeAttitude(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    // A number is pushed even without a ped, so the script can compare the result without testing
    // for nil.
    LuaParam::PushInt(L, ped != nullptr ? ped->GetAttitudeTo(LuaParam::GetInt(L, 1)) : CAttitudes::kDispassionate);
    return 1;
}

int cmdPedResetAttitudes(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->ResetAttitudes();
    return 0;
}

// A script cannot make a ped the first player by faction.
int cmdPedSetFaction(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const int type = LuaParam::GetInt(L, 1);
    if (ped != nullptr && type != PedTypeEnum::PLAYER1) ped->m_nPedType = type;
    return 0;
}

int cmdPedHasJustKilledPedOfType(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    // Without a ped nothing is pushed, so the script gets nil and not false.
    if (ped == nullptr) return 0;
    // The time of the previous frame is passed as the limit, which is what makes the kill a recent
    // one.
    const CStimulus* kill = CStimulusBuffer::FindStimulus(
        ped, kStimulusKill, static_cast<int>(CTimer::m_snPreviousTimeInMilliseconds));
    const CPed* victim = kill != nullptr ? kill->GetPedObject() : nullptr;
    // A kill whose victim can no longer be resolved to a ped answers false, whatever type was
    // asked for.
    LuaParam::PushBool(L, victim != nullptr && victim->GetPedType() == LuaParam::GetInt(L, 1));
    return 1;
}

// Returns one or two values: whether such a stimulus exists and, if its object is still a ped,
// that ped's ID. The bool is pushed first, so it is the script's first result.
int cmdPedHasGeneratedStimulusOfType(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    // Passes -1 where cmdPedHasJustKilledPedOfType passes a frame time.
    const CStimulus* stimulus = CStimulusBuffer::FindStimulus(ped, LuaParam::GetInt(L, 1), -1);
    LuaParam::PushBool(L, stimulus != nullptr);
    const CPed* object = stimulus != nullptr ? stimulus->GetPedObject() : nullptr;
    if (object == nullptr) return 1;
    LuaParam::PushInt(L, static_cast<int>(GetPedID(object)));
    return 2;
}

int cmdPedRemoveStimulus(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    // With a second argument only stimuli of that kind are cleared, otherwise those of every kind
    // that involve the ped. The script gets the outcome as a bool.
    LuaParam::PushBool(L, LuaParam::GetParamCount(L) >= 2
                              ? CStimulusBuffer::ClearStimuliInvolvingPed(ped, LuaParam::GetInt(L, 1))
                              : CStimulusBuffer::ClearStimuliInvolvingPed(ped));
    return 1;
}

int cmdPedIsSocializing(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    // A missing ped answers false.
    LuaParam::PushBool(L, ped != nullptr && ped->m_PedSocial.IsSocializing());
    return 1;
}

int cmdPedIsWantingToSocialize(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, ped != nullptr && ped->m_PedSocial.GetWantsToSocialize());
    return 1;
}

// A handle naming nothing feels nothing: emotion 0.
int cmdPedGetEmotionTowardsPed(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CPed* other = GetPed(L, 1, nullptr);
    LuaParam::PushInt(L, ped != nullptr && other != nullptr
                             ? ped->m_PedSocial.GetSocialEmotionTowardsPed(other, false, nullptr)
                             : 0);
    return 1;
}

int cmdPedSetEmotionTowardsPed(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CPed* other = GetPed(L, 1, nullptr);
    if (ped == nullptr || other == nullptr) return 0;
    // The emotion is sticky only when a fourth argument is given and true.
    const bool sticky = LuaParam::GetParamCount(L) >= 4 && LuaParam::GetBool(L, 3, false);
    ped->m_PedSocial.SetSocialEmotionTowardsPed(other, LuaParam::GetInt(L, 2), sticky, false);
    return 0;
}

int cmdPedSetWantsToSocializeWithPed(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    int action = LuaParam::GetInt(L, 3, kSocialAnimNone);
    // An action outside the table does not refuse the call; it is treated as no particular action.
    if (!IsSocialSlot(action)) action = kSocialAnimNone;
    // The partner handle may name nobody, and null is then passed on.
    ped->m_PedSocial.SetWantsToSocializeWithPed(GetPed(L, 1, nullptr), LuaParam::GetBool(L, 2, false), action, false);
    return 0;
}

int cmdPedStopSocializing(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedSocial.StopSocializing();
    return 0;
}

// Sets up a fresh gift request: the type wanted and its two switches, then the ped is opened for
// gifts.
int cmdPedSetRequiredGift(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    ped->m_PedFlags.Set(kPedFlagGiftSwitchA, LuaParam::GetBool(L, 2, false));
    ped->m_PedFlags.Set(kPedFlagGiftSwitchB, LuaParam::GetBool(L, 3, false));
    ped->SetAcceptableGiftType(LuaParam::GetInt(L, 1));
    ped->SetCanAcceptGift(true);
    // Clears the mark of an earlier gift, so that cmdPedHasReceivedGift does not answer for the
    // old one.
    ped->SetAcceptedGift(false);
    return 0;
}

int cmdPedHasReceivedGift(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, ped != nullptr && ped->m_bAcceptedGift);
    return 1;
}

int cmdPedAddBroadcastStimulus(lua_State* L) {
    // The duration counts only when exactly two arguments are given; otherwise it is 0.
    const float duration = LuaParam::GetParamCount(L) == 2 ? LuaParam::GetFloat(L, 1) : 0.0f;
    CBroadcastStimulusManager::AddStimulus(LuaParam::GetInt(L, 0), duration);
    return 0;
}

int cmdPedRemoveBroadcastStimulus(lua_State* L) {
    CBroadcastStimulusManager::RemoveStimulus(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdPedSetSocialSubtitlesEnable(lua_State* L) {
    // A static of CPed, so it applies to all peds at once.
    CPed::gGlobalSocialSubtitlesEnable = LuaParam::GetBool(L, 0, false);
    return 0;
}

int cmdPedHasAggressed(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, ped != nullptr && ped->m_PedMemory.m_bHasAggressed);
    return 1;
}

int cmdPedClearHasAggressed(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedMemory.m_bHasAggressed = false;
    return 0;
}

int cmdPedSetGlobalAttitude_Rumble(lua_State* L) {
    // Both switches are written on each call, so leaving out the second argument turns the mission
    // one off.
    CAttitudes::m_bGlobalAttitude_Rumble_Ambient = LuaParam::GetBool(L, 0, false) ? 1 : 0;
    CAttitudes::m_bGlobalAttitude_Rumble_Mission = LuaParam::GetBool(L, 1, false) ? 1 : 0;
    return 0;
}

int cmdPedGetFaction(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    // -1 stands for no such ped.
    LuaParam::PushInt(L, ped != nullptr ? ped->GetPedType() : -1);
    return 1;
}

int cmdPedSetGlobalAttitude_IgnoreTruants(lua_State* L) {
    CAttitudes::m_bGlobalAttitude_Ignore_Truants = LuaParam::GetBool(L, 0, false) ? 1 : 0;
    return 0;
}

// Makes subject generate a stimulus towards object, at the subject's position. Both must exist.
int cmdPedCreateStimulus(lua_State* L) {
    CPed* subject = GetPedOrPlayer(L, 0);
    CPed* object = GetPedOrPlayer(L, 1);
    if (subject == nullptr || object == nullptr) return 0;
    // A busy subject is not disturbed: between two peds that are not players, a socialising
    // subject may only address an object whose social partner it is. If A is talking with B, a
    // stimulus from A to C is refused, while one from A to B passes when B's partner is A. With a
    // player on either side it always passes.
    const bool allowed = IsPlayerType(*subject) || IsPlayerType(*object) || !subject->m_PedSocial.IsSocializing() ||
                         object->m_PedSocial.GetSocialPartner() == subject;
    if (!allowed) return 0;
    // AddStimulus takes the position by pointer, so it needs a named copy.
    const CVector at = subject->GetPosition();
    CStimulusBuffer::AddStimulus(LuaParam::GetInt(L, 2), subject, object, &at, -1.0f, -1.0f);
    return 0;
}

int cmdPedEnableGiftRequirement(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    // Enabling looks up the requirement now active for this ped and stores its index; disabling,
    // or leaving out the argument, stores -1.
    ped->SetGiftRequirementIndex(LuaParam::GetBool(L, 1, false) ? g_GiftRequirements.GetActiveGiftRequirementForPed(ped)
                                                                : -1);
    return 0;
}
