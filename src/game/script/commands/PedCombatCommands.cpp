/*
 * Turns script calls into fight orders, target choices and perception queries on single peds. A
 * command resolves its handles first and gives up quietly when one it needs names nothing. Orders
 * build an objective and put it in the ped's objective queue, appended or jumping ahead, while
 * other commands write straight to the ped's target, memory, combat zones or stealth fields.
 * Queries push one result, but several of them push none when the ped itself is missing. Argument
 * positions count from 0, and the helpers that read several arguments go on from the position they
 * are given.
 */
#include "game/script/commands/PedCombatCommands.h"

#include <cmath>
#include <cstring>

#include "base/Timer.h"
#include "engine/script/LuaParam.h"
#include "game/actiontree/conditions/SenseConditions.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/CoverManager.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/PedFindStuff.h"
#include "game/ai/PedTarget.h"
#include "game/ai/PlayerAwarenessMeter.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/StimulusBuffer.h"
#include "game/areas/PointList.h"
#include "game/areas/TriggerManager.h"
#include "game/core/CameraService.h"
#include "game/core/EntityTypes.h"
#include "game/peds/Ped.h"
#include "game/placement/PropFromTrigger.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/World.h"

namespace {

// The rule for cover objectives and offset prop attacks, whose commands take no rule argument, and
// the default for cmdPedAttackProp.
constexpr TargetRuleEnum kFixedRule = 3;
constexpr int kFlagAttackFlag60 = 60;
// Set: the ped cannot be targeted.
constexpr int kEntityFlagUntargetable = 41;
constexpr float kAttackCarRange = 2.6f;
// The score that marks no usable target. It is compared for exact equality, so it must stay the
// very value CalcTargetScore returns.
constexpr float kNoTargetScore = -1e11f;
constexpr size_t kProfileNameMax = 39;

CPed* PlayerPed() { return CWorld::Player.m_pPed; }

// A target argument: 0 the player, anything else a ped id.
CPed* TargetArg(lua_State* L, int i) {
    // An absent argument reads as -1, not 0, so leaving the target out does not pick the player.
    const int handle = LuaParam::GetInt(L, i, -1);
    return handle == 0 ? PlayerPed() : GetPed(static_cast<unsigned>(handle), kScriptPed);
}

// A rule argument: the number itself, or the lock rule with the switch.
TargetRuleEnum RuleArg(lua_State* L, int i) {
    // An integer is the rule itself, so 3 means rule 3. A boolean or a missing argument goes to
    // GetTargetRule instead, with the first flag fixed to true.
    if (LuaParam::IsInt(L, i)) return LuaParam::GetInt(L, i);
    return targetrule::GetTargetRule(true, LuaParam::GetBool(L, i, true));
}

// The first cover-profile argument at i: seven floats, four integers, a flag.
void ReadProfile(lua_State* L, int i, CoverProfile& profile) {
    // The order of these pointers is the order of the script's arguments; moving one changes what
    // existing scripts set.
    float* const reals[] = {&profile.m_fSpareA,       &profile.m_fSpareB,     &profile.m_fBreakDistance,
                            &profile.m_fMinStayTime,  &profile.m_fMaxStayTime, &profile.m_fState3Time,
                            &profile.m_fState5Time};
    // Each read falls back to the value already in the profile, so arguments left out keep it.
    // Starting at 3, the floats take 3 to 9, the integers 10 to 13 and the flag 14.
    for (float* real : reals) *real = LuaParam::GetFloat(L, i++, *real);
    for (int& value : profile.m_anSpare) value = LuaParam::GetInt(L, i++, value);
    profile.m_bHold = LuaParam::GetBool(L, i, profile.m_bHold);
}

// A profile name as scripts give it, cut to the longest a name may be.
bool CopyNamedProfile(const char* name, CoverProfile& out) {
    if (name == nullptr) return false;
    // The buffer is zero-filled and one longer than the copy, because strncpy writes no terminator
    // when the name has 39 characters or more.
    char kept[kProfileNameMax + 1] = {};
    std::strncpy(kept, name, kProfileNameMax);
    return gCoverManager.ApplyPedCoverProfile(kept, out);
}

// Only attacking a ped and taking cover count as combat here, and a null objective, from an idle
// queue, does not.
bool IsCombatKind(const Objective* objective) {
    return objective != nullptr &&
           (objective->GetKind() == kObjectiveAttackPed || objective->GetKind() == kObjectiveCover);
}

CEntity* PropOfTrigger(int index) {
    Trigger* trigger = index >= 0 ? g_TriggerManager.GetTrigger(index) : nullptr;
    return trigger != nullptr ? GetPropFromTrigger(trigger) : nullptr;
}

}  // namespace

// The type of the first rule argument picks the layout. From cmdPedAttack, where ruleArg is 2, the
// arguments 3, true give rule 3 and jump the queue, while true, false both go to GetTargetRule and
// the attack waits behind what is queued. The objective is handed to the queue and not touched
// again here.
void QueueScriptAttack(lua_State* L, int ruleArg, CPed& ped, CPed* target) {
    TargetRuleEnum rule = 0;
    bool jumpQueue = false;
    if (LuaParam::IsInt(L, ruleArg)) {
        rule = LuaParam::GetInt(L, ruleArg);
        jumpQueue = LuaParam::GetBool(L, ruleArg + 1, false);
    } else {
        rule = targetrule::GetTargetRule(LuaParam::GetBool(L, ruleArg, true), LuaParam::GetBool(L, ruleArg + 1, true));
    }
    auto* attack = new AttackPedObjective(&ped, target, rule);
    if (jumpQueue)
        ped.m_ObjectiveQueue.JumpQueue(attack);
    else
        ped.m_ObjectiveQueue.AddObjective(attack);
}

// Arguments 2 and 3 belong to QueueScriptAttack, which leaves position 4 for the flag. Without a
// ped or a target neither the flag nor the queue changes.
int cmdPedAttack(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CPed* target = ped != nullptr ? TargetArg(L, 1) : nullptr;
    if (target == nullptr) return 0;
    // Written on each order that finds its target: anything but a boolean true clears the flag, so
    // a value from an earlier attack does not linger.
    ped->m_PedFlags.Set(kFlagAttackFlag60, LuaParam::IsBool(L, 4) && LuaParam::GetBool(L, 4));
    QueueScriptAttack(L, 2, *ped, target);
    return 0;
}

// A focus handle that names no ped is ignored rather than clearing the focus; cmdPedClearFocus
// does that.
int cmdPedSetFocus(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CPed* focus = GetPed(L, 1, nullptr);
    if (ped != nullptr && focus != nullptr) ped->m_PedMemory.SetFocusPed(focus);
    return 0;
}

// All three zones are written together and a missing count reads as 0, so a script that changes
// one zone must pass the other two as well.
int cmdPedSetNumCombatants(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) {
        for (int zone = 0; zone < 3; ++zone) ped->m_PedCombat.SetZoneCapacity(zone, LuaParam::GetInt(L, 1 + zone, 0));
    }
    return 0;
}

// Takes the three capacities back from the tuning record. When that is not loaded the ped keeps
// the ones it has.
int cmdPedRestoreNumCombatants(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const AIButes* ai = AIButes::s_pAIButes;
    if (ped == nullptr || ai == nullptr) return 0;
    ped->m_PedCombat.SetZoneCapacity(0, ai->m_nCombatants0);
    ped->m_PedCombat.SetZoneCapacity(1, ai->m_nCombatants1);
    ped->m_PedCombat.SetZoneCapacity(2, ai->m_nCombatants2);
    return 0;
}

int cmdPedSetMinEngage(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedMemory.m_fMinEngageDistance = LuaParam::GetFloat(L, 1, 0.0f);
    return 0;
}

int cmdPedLockTarget(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    // -1, which a missing argument also reads as, drops the lock. A handle that merely names no
    // ped falls through and leaves the present lock in place.
    if (LuaParam::GetInt(L, 1, -1) == -1) {
        ped->m_PedTarget.SetTarget(nullptr);
        return 0;
    }
    CPed* target = GetPed(L, 1, nullptr);
    if (target != nullptr) ped->m_PedTarget.SetTarget(target, RuleArg(L, 2), CVector(0.0f, 0.0f, 0.0f));
    return 0;
}

int cmdPedTargetPAnim(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    const int trigger = LuaParam::GetInt(L, 1, 0);
    // Trigger 0 is the request to let go, and it must clear both places this command writes: the
    // ped's target and its target prop.
    if (trigger == 0) {
        ped->m_PedTarget.SetTarget(nullptr);
        ped->m_pTargetProp = nullptr;
        return 0;
    }
    CEntity* prop = PropOfTrigger(trigger);
    TargetRuleEnum rule = 0;
    // The last numeric argument from position 2 on wins and the others are skipped: with true, 3
    // the rule is 3, and with no number at all it stays 0.
    for (int i = 2; i < LuaParam::GetParamCount(L); ++i) {
        if (LuaParam::IsInt(L, i) || LuaParam::IsFloat(L, i)) rule = LuaParam::GetInt(L, i);
    }
    if (prop != nullptr && prop->GetType() == ENTITY_TYPE_PROPANIM) ped->m_pTargetProp = prop;
    ped->m_PedTarget.SetTarget(prop, rule, CVector(0.0f, 0.0f, 0.0f));
    return 0;
}

int cmdPedAttackProp(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CEntity* prop = ped != nullptr ? PropOfTrigger(LuaParam::GetInt(L, 1, -1)) : nullptr;
    if (prop == nullptr) return 0;
    const TargetRuleEnum rule = LuaParam::GetInt(L, 2, kFixedRule);
    // Argument 3 means jump the queue only when argument 2 is an integer rule; otherwise the
    // attack is appended whatever argument 3 holds.
    const bool jumpQueue = LuaParam::IsInt(L, 2) && LuaParam::GetBool(L, 3, false);
    auto* attack = new BreakPropObjective(ped, prop, rule, LuaParam::GetFloat(L, 4, 0.0f),
                                          LuaParam::GetFloat(L, 5, 0.0f), LuaParam::GetFloat(L, 6, 0.0f));
    if (jumpQueue)
        ped->m_ObjectiveQueue.JumpQueue(attack);
    else
        ped->m_ObjectiveQueue.AddObjective(attack);
    return 0;
}

int cmdPedAttackPropOffset(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CEntity* prop = ped != nullptr ? PropOfTrigger(LuaParam::GetInt(L, 1, -1)) : nullptr;
    if (prop == nullptr) return 0;
    // Arguments 2 and 3 are distances along the ped's own right and up axes, turned into a world
    // offset once, at the call. With right (0, 1, 0) and up (0, 0, 1), 0.5 and 1.2 give (0, 0.5,
    // 1.2).
    const CVector offset =
        ped->GetRightVector() * LuaParam::GetFloat(L, 2, 0.0f) + ped->GetUpVector() * LuaParam::GetFloat(L, 3, 0.0f);
    ped->m_ObjectiveQueue.AddObjective(new BreakPropObjective(ped, prop, kFixedRule, offset.x, offset.y, offset.z));
    return 0;
}

int cmdPedClearFocus(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedMemory.SetFocusPed(nullptr);
    return 0;
}

// Argument 2 gives the entity type for the lookup. An entity that is not found answers false, but
// a missing ped gives the script no result at all.
int cmdPedCanSeeObject(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    const CEntity* entity = GetEntity(static_cast<unsigned>(LuaParam::GetInt(L, 1, -1)),
                                      static_cast<EntityTypeEnum>(LuaParam::GetInt(L, 2, -1)), false, false);
    LuaParam::PushBool(L, entity != nullptr && ped->m_PedSense.CanSee(entity));
    return 1;
}

int cmdPedIsTargetable(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    const CPed* target = GetPed(L, 1, nullptr);
    const TargetingSystem* system = ped != nullptr ? ped->GetTargetingSystem() : nullptr;
    bool targetable = false;
    if (system != nullptr && target != nullptr) {
        // The tests run in this order because the score needs the kind found first, and a target
        // of no kind or out of sight is never scored.
        const ETargetType kind = system->EvaluateTarget(target);
        targetable = kind != TARGET_NONE && system->CanSee(target, false) &&
                     system->CalcTargetScore(kind, target, CameraService().ZoomPercent() != 0.0f) != kNoTargetScore;
    }
    LuaParam::PushBool(L, targetable);
    return 1;
}

int cmdPedMakeTargetable(lua_State* L) {
    // The entity flag means the opposite of the argument, hence the negation; a missing argument
    // reads as true and makes the ped targetable.
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_flags.Set(kEntityFlagUntargetable, !LuaParam::GetBool(L, 1, true));
    return 0;
}

// The point list is required and the target is not: without an integer in argument 1 the cover
// objective gets a null target. The profile is filled in before the objective is queued.
int cmdPedCoverSet(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    PointList* list = ped != nullptr ? ScriptPointList(LuaParam::GetInt(L, 2, -1)) : nullptr;
    if (list == nullptr) return 0;
    CPed* target = LuaParam::IsInt(L, 1) ? TargetArg(L, 1) : nullptr;
    auto* cover = new CoverObjective(ped, target, kFixedRule, list);
    ReadProfile(L, 3, cover->m_CoverProfile);
    ped->m_ObjectiveQueue.AddObjective(cover);
    return 0;
}

// Reaches only the objective that is current at the time of the call. A cover objective still
// waiting behind another one does not get the callback.
int cmdPedCoverSetOnCoverCallback(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr || !LuaParam::IsFunction(L, 1)) return 0;
    if (auto* cover = ObjectiveCast<CoverObjective>(ped->m_ObjectiveQueue.GetCurrentObjective()))
        LuaParam::GetFunction(L, 1, cover->m_OnCoverCallback);
    return 0;
}

int cmdPedCoverSetFromProfile(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    PointList* list = ped != nullptr ? ScriptPointList(LuaParam::GetInt(L, 2, -1)) : nullptr;
    if (list == nullptr) return 0;
    CPed* target = nullptr;
    // A negative handle means no target, and 0 still means the player through TargetArg.
    if (LuaParam::IsInt(L, 1) && LuaParam::GetInt(L, 1) >= 0) target = TargetArg(L, 1);
    auto* cover = new CoverObjective(ped, target, kFixedRule, list);
    // An unknown name keeps the objective's own default profile.
    CopyNamedProfile(LuaParam::GetString(L, 3, nullptr), cover->m_CoverProfile);
    ped->m_ObjectiveQueue.AddObjective(cover);
    return 0;
}

// The lookup result is stored even when null, so a second argument that names no ped ends the
// guarding just as cmdPedClearGuard does.
int cmdPedGuardPed(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_pGuardedPed = GetPed(L, 1, nullptr);
    return 0;
}

int cmdPedClearGuard(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_pGuardedPed = nullptr;
    return 0;
}

int cmdPedTargetVehicle(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    TargetingSystem* system = ped->GetTargetingSystem();
    if (LuaParam::GetInt(L, 1, -1) == -1) {
        if (system != nullptr) system->SetTarget(nullptr);
        return 0;
    }
    CVehicle* vehicle = LuaParam::GetVehicle(L, 1);
    if (vehicle == nullptr) return 0;
    // A vehicle is recorded twice, in the ped's own target and in its targeting system, but the
    // second only if the ped has such a system.
    ped->m_PedTarget.SetTarget(vehicle, RuleArg(L, 2), CVector(0.0f, 0.0f, 0.0f));
    if (system != nullptr) system->SetTarget(vehicle);
    return 0;
}

// Each call sets all three masks, and a missing argument turns its zone's mask off.
int cmdPedSetCombatZoneMask(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) {
        for (int zone = 0; zone < 3; ++zone)
            ped->m_PedCombat.SetCombatZoneMask(zone, LuaParam::GetBool(L, 1 + zone, false));
    }
    return 0;
}

int cmdPedSetStealthBehavior(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    SetStealthMissionPed(ped, true);
    const int behaviour = LuaParam::GetInt(L, 1, 1);
    // -1 and a missing argument both select behaviour 1; other numbers are stored unchecked.
    ped->m_nStealthBehaviour = behaviour == -1 ? 1 : behaviour;
    ScriptFunction* const callbacks[] = {&ped->m_OnSightOfPlayerCallback, &ped->m_OnHearingCallback};
    // Argument 2 is the sight callback and 3 the hearing one. A function replaces the stored
    // callback, an explicit nil releases it, and an argument left out keeps it; the count test
    // tells the last two apart.
    for (int i = 0; i < 2; ++i) {
        if (LuaParam::IsFunction(L, 2 + i))
            LuaParam::GetFunction(L, 2 + i, *callbacks[i]);
        else if (2 + i < LuaParam::GetParamCount(L) && LuaParam::IsNil(L, 2 + i))
            callbacks[i]->Release();
    }
    return 0;
}

int cmdPedSetStealthVisionHeight(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedSense.m_fStealthVisionHeight = LuaParam::GetFloat(L, 1, 0.0f);
    return 0;
}

// Tries sight, then hearing distance, then stimuli, and stops at the first that succeeds. The
// sight delay works across calls through the ped's sight timer, so a script has to poll this
// command for the delay to run out.
int cmdPedIsAlerted(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    const int count = LuaParam::GetParamCount(L);
    const uint32_t sightDelay = count >= 2 ? static_cast<uint32_t>(LuaParam::GetInt(L, 1, 0)) : 0u;
    const int window = count >= 3 ? LuaParam::GetInt(L, 2, 200) : 200;
    CPed* player = PlayerPed();
    bool alerted = false;
    PedMemory& memory = ped->m_PedMemory;
    if (player != nullptr && ped->m_PedSense.CanSee(player)) {
        const uint32_t now = CTimer::m_snTimeInMilliseconds;
        // 0 means the player was not in view at the last call. With a delay of 500, a first
        // sighting at 10000 alerts from 10500 on, and losing sight in between resets the timer and
        // starts the wait again.
        if (memory.m_nSightTimer == 0) memory.m_nSightTimer = now;
        if (now >= memory.m_nSightTimer + sightDelay) {
            memory.SetEvaluatedPed(player);
            alerted = true;
        }
    } else {
        memory.m_nSightTimer = 0;
    }
    // Runs also while the player is in view but the delay has not passed, so a close enough player
    // alerts the ped early. The distance goes from 2.0 above the ped's position to 1.0 above the
    // player's.
    if (!alerted && player != nullptr) {
        const CVector ears = ped->GetPosition() + CVector(0.0f, 0.0f, 2.0f);
        const CVector source = player->GetPosition() + CVector(0.0f, 0.0f, 1.0f);
        if (std::sqrt((ears - source).MagnitudeSqr()) < PlayerAwarenessMeter::GetAudibleRange()) {
            memory.SetEvaluatedPed(player);
            alerted = true;
        }
    }
    // A stimulus alerts the ped without setting an evaluated ped, unlike the two tests above.
    if (!alerted) alerted = CStimulusBuffer::GetLoudestNewStimulus(ped, window) != nullptr;
    LuaParam::PushBool(L, alerted);
    return 1;
}

// Looks at the current objective alone; an attack still waiting in the queue does not count.
int cmdPedIsInCombat(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, ped != nullptr && IsCombatKind(ped->m_ObjectiveQueue.GetCurrentObjective()));
    return 1;
}

int cmdPedAttackCar(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CVehicle* vehicle = ped != nullptr ? LuaParam::GetVehicle(L, 1) : nullptr;
    if (vehicle != nullptr) ped->m_ObjectiveQueue.AddObjective(new AttackVehicleObjective(ped, vehicle));
    return 0;
}

int cmdPedAttackNearestCar(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    // Nothing is queued when no vehicle is found within 2.6 of the ped.
    if (CEntity* vehicle = PedFindStuff::FindCloseVehicle(ped, kAttackCarRange, -1, true, false))
        ped->m_ObjectiveQueue.AddObjective(new AttackVehicleObjective(ped, vehicle));
    return 0;
}

// Argument 0 goes through TargetArg, so here the subject itself may be the player, given as 0.
int cmdPedIsSpotted(lua_State* L) {
    CPed* ped = TargetArg(L, 0);
    LuaParam::PushBool(L, ped != nullptr && ConditionSpotted::IsSpotted(ped, LuaParam::GetInt(L, 1, 0)));
    return 1;
}

int cmdPedRooftopAttacker(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_ObjectiveQueue.AddObjective(new RooftopAttackerObjective(ped));
    return 0;
}

int cmdPedAddCover(lua_State* L) {
    PointList* list = ScriptPointList(LuaParam::GetInt(L, 0, -1));
    WorldPoint* first = SelectPoint(list, 1);
    if (first == nullptr) return 0;
    CoverPoint* point = gCoverManager.CreateCoverPoint(ScriptManager::GetScriptByState(L));
    if (point == nullptr) return 0;
    CVector firstPos;
    float heading = 0.0f;
    point->m_vecPosition = first->m_vecPosition;
    // Next goes on from where SelectPoint left the list's cursor, which for point 1 is the first
    // point. No other walk of this list may come between the two calls.
    const WorldPoint* second = list->Next();
    point->m_nPointCount = second != nullptr ? 2 : 1;
    point->m_vecSecondPosition = second != nullptr ? second->m_vecPosition : first->m_vecPosition;
    if (GetPointPosHeading(L, 0, firstPos, heading, 1)) point->m_fHeading = heading;
    // A profile name takes one argument, so the weight is argument 2. A written-out profile takes
    // twelve, from 1 to 12, which moves the weight to 13.
    if (LuaParam::IsString(L, 1)) {
        CopyNamedProfile(LuaParam::GetString(L, 1), point->m_Profile);
        point->m_fWeight = LuaParam::GetFloat(L, 2, 1.0f);
    } else {
        ReadProfile(L, 1, point->m_Profile);
        point->m_fWeight = LuaParam::GetFloat(L, 13, 1.0f);
    }
    return 0;
}

// Queues cover with neither a target nor a point list. The handle must be an integer, or the call
// is ignored.
int cmdPedAutoCover(lua_State* L) {
    if (!LuaParam::IsInt(L, 0)) return 0;
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped != nullptr) ped->m_ObjectiveQueue.AddObjective(new CoverObjective(ped, nullptr, kFixedRule, nullptr));
    return 0;
}

int cmdPedSetGrappleTarget(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->SetGrappleTarget(GetPed(L, 1, nullptr));
    return 0;
}

int cmdPedJoinCombatZone(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CPed* target = GetPed(L, 1, nullptr);
    bool joined = false;
    if (ped != nullptr && target != nullptr) {
        const int zone = LuaParam::GetInt(L, 2, -1);
        if (zone >= 0 && zone <= 2) {
            joined = ped->m_PedCombat.JoinCombatZone(target, static_cast<CombatZoneEnum>(zone), 0);
        } else {
            // Any number outside 0 to 2 means whichever zone will take the ped: they are tried in
            // the order 0, 1, 2, and the first that accepts ends the search.
            for (int z = 0; z < 3 && !joined; ++z)
                joined = ped->m_PedCombat.JoinCombatZone(target, static_cast<CombatZoneEnum>(z), 0);
        }
    }
    LuaParam::PushBool(L, joined);
    return 1;
}

int cmdPedLeaveCombatZone(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) {
        ped->m_PedCombat.CleanupCombatZone();
        ped->m_PedCombat.ReleaseAttackRightsForTarget();
    }
    return 0;
}

int cmdPedGetTargetPed(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    CEntity* target = ped->GetTarget();
    // The type is checked before the cast because a target may also be a vehicle or a prop; those
    // read as -1, the same as no target.
    const bool isPed = target != nullptr && target->GetType() == ENTITY_TYPE_PED;
    LuaParam::PushInt(L, isPed ? static_cast<int>(GetPedID(static_cast<CPed*>(target))) : -1);
    return 1;
}

// Jumps the queue, so the brawl does not wait behind objectives given earlier.
int cmdPedBikeBrawl(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_ObjectiveQueue.JumpQueue(new BikeBrawlObjective(ped));
    return 0;
}

int cmdPedGetGrappleTargetPed(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    const CPed* target = ped->GetGrappleTarget();
    LuaParam::PushInt(L, target != nullptr ? static_cast<int>(GetPedID(target)) : -1);
    return 1;
}
