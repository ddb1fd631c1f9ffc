/*
 * Turns Lua calls into orders for peds. A command resolves its ped from a script handle, reads the
 * other arguments by zero-based index, and then either builds an objective for the ped's
 * m_ObjectiveQueue or moves, turns or seats the ped at once. A handle that yields no ped makes a
 * command do nothing. The returned int is the number of values pushed for the script, which is 0
 * for all but the next-node query. Objectives are reference counted, so a pointer used after
 * AddObjective needs either a held reference or the queue's acceptance.
 */
#include "game/script/commands/PedObjectiveCommands.h"

#include <cmath>

#include "base/General.h"
#include "base/Pool.h"
#include "engine/actiontree/ActionController.h"
#include "engine/script/LuaParam.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/FaceObjectives.h"
#include "game/ai/FleeObjective.h"
#include "game/ai/MoveObjectives.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathObjectives.h"
#include "game/ai/Path.h"
#include "game/ai/PedFindStuff.h"
#include "game/ai/SimpleObjectives.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/PointList.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/physics/Object.h"
#include "game/placement/PropFromTrigger.h"
#include "game/weapons/PropAnim.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

constexpr float kObjectivePi = 3.14159265358979f;
// Used by the move commands when the script gives no radius.
constexpr float kDefaultArrivalRadius = 0.3f;
// Same value as entry 1 of the table in LuaGetIntentionSpeed. Only the move commands pass it; path
// following and wandering use the default declared with that function.
constexpr float kDefaultMoveSpeed = 0.7f;
// Stands in for a missing argument in cmdPedJump and is the fixed value in cmdPedClimbWall.
constexpr float kDefaultJumpValue = 1.5f;
constexpr float kEnterVehicleRange = 15.0f;

// Scripts give angles in degrees while the ped code works in radians, so 90 becomes about 1.571.
float DegreesToRadians(float degrees) { return degrees * kObjectivePi / 180.0f; }

// A ped may have no task controller, in which case there is nothing to stop.
void StopTasks(CPed* ped) {
    if (ActionController* tasks = ped->GetTaskController()) tasks->Stop();
}

// A function binds the callback, nil clears it; an absent argument (or any
// other value) keeps what it had.
void BindAllowNil(lua_State* L, int i, ScriptFunction& callback) {
    // The index is compared with the argument count before the nil test, which tells an explicit
    // nil from an argument left out. With four arguments, index 4 is absent and the callback
    // stays; a nil passed as the fifth releases it.
    if (LuaParam::IsFunction(L, i))
        LuaParam::GetFunction(L, i, callback);
    else if (i < LuaParam::GetParamCount(L) && LuaParam::IsNil(L, i))
        callback.Release();
}

// Zero or a missing argument acts at once; any other number queues an objective.
InterpEnum InterpArg(lua_State* L, int i) { return LuaParam::GetInt(L, i, 0) == 0 ? kInterpNow : kInterpObjective; }

// The entity of argument i read with the type of argument i + 1.
CEntity* EntityArg(lua_State* L, int i) {
    // Takes up two argument slots, so the options of a command that uses it start at i + 2. A
    // missing handle or type is looked up as -1.
    return GetEntity(static_cast<unsigned>(LuaParam::GetInt(L, i, -1)),
                     static_cast<EntityTypeEnum>(LuaParam::GetInt(L, i + 1, -1)), false, false);
}

// Expects radians. The matrix is updated second so that it is built from the new heading.
void TurnNow(CPed* ped, float heading) {
    ped->SetPedHeading(heading);
    ped->UpdateQvlMatrix();
}

// Both peds of a two-ped command, or neither.
bool TwoPeds(lua_State* L, CPed*& ped, CPed*& other) {
    // Both outputs are written even when the result is false, and one of them may then be null, so
    // callers must go by the return value.
    ped = GetPed(L, 0, nullptr);
    other = GetPed(L, 1, nullptr);
    return ped != nullptr && other != nullptr;
}

}  // namespace

// Shared operations.

float LuaGetIntentionSpeed(lua_State* L, int index, float dflt) {
    // Maps a script's speed number to a speed: 2 gives 1.1, while 7, a negative number or a value
    // that is not an integer gives dflt.
    if (!LuaParam::IsInt(L, index)) return dflt;
    // Entry 4 is a valid choice and hands on -1.0, so users of the result must expect a negative
    // speed.
    static constexpr float kSpeeds[] = {0.3f, 0.7f, 1.1f, 1.5f, -1.0f};
    const int speed = LuaParam::GetInt(L, index, -1);
    return speed >= 0 && speed < 5 ? kSpeeds[speed] : dflt;
}

// Looks up point n of the list named by argument index. On failure pos and heading are left
// untouched, so the result must be checked before they are used. The heading comes out in radians,
// converted from the world editor's convention.
bool GetPointPosHeading(lua_State* L, int index, CVector& pos, float& heading, int n) {
    const WorldPoint* point = SelectPoint(ScriptPointList(LuaParam::GetInt(L, index, -1)), n);
    if (point == nullptr) return false;
    pos = point->m_vecPosition;
    heading = CGeneral::GetHeadingFromWorldEditorHeading(DegreesToRadians(point->m_fYaw));
    return true;
}

// Places whichever body has to move: the player through the area transition manager, a riding ped
// by way of its vehicle, any other ped directly. Does nothing for a null ped.
void PedSetPos(CPed* ped, const CVector& position) {
    if (ped == nullptr) return;
    CVector at = position;
    // A height at or below the lowest ground counts as no height, and the ground under x and y is
    // used instead. This comes before the branches so that all three get the corrected height.
    if (at.z <= CWorld::ms_LowestGroundZ) at.z = CWorld::FindGroundZForCoord(at.x, at.y, 1);
    // The player test comes before the vehicle test, so a player in a vehicle also takes this
    // path. The current heading and area are passed along unchanged.
    if (ped->IsPlayer()) {
        theAreaTransitionManager().PlayerSetPos(at, ped->GetHeading(), VisibleAreaEnum(CGameState::currArea));
        return;
    }
    // The ped travels with the vehicle, so the vehicle is teleported. Positions refer to the
    // centre of mass: with a base 0.5 below it, a target height of 10 becomes 10.5 and the base
    // rests on the target.
    if (CVehicle* vehicle = ped->m_pMyVehicle.Get(); vehicle != nullptr && ped->IsInVehicle()) {
        at.z += vehicle->GetDistanceFromCentreOfMassToBaseOfModel();
        vehicle->Teleport(at);
        return;
    }
    // The same lift as for a vehicle, with the ped's own base distance.
    at.z += ped->GetDistanceFromCentreOfMassToBaseOfModel();
    ped->Teleport(at);
}

// Turns the ped towards a point, at once for kInterpNow and through a queued objective otherwise.
void PedFaceCoord(CPed* ped, InterpEnum interp, const CVector& position) {
    if (ped == nullptr) return;
    if (interp != kInterpNow) {
        ped->m_ObjectiveQueue.AddObjective(new FacePositionObjective(ped, position));
        return;
    }
    CVector dir = position - ped->GetPosition();
    // Only the horizontal direction matters; dropping z keeps a higher or lower target from
    // shortening the normalised x and y.
    dir.z = 0.0f;
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // Standing on the point gives no direction: the ped keeps its heading.
    if (length <= 0.0f) return;
    // Headings are a quarter turn behind the angle of the direction. An angle of 0 gives -1.571,
    // which the next line wraps to 4.712, keeping the heading from going negative.
    float heading = CGeneral::GetATanOfXY(dir.x / length, dir.y / length) - kObjectivePi / 2.0f;
    if (heading < 0.0f) heading += 2.0f * kObjectivePi;
    ped->SetPedHeading(heading);
}

// Takes radians; callers convert script degrees first.
void PedFaceHeading(CPed* ped, InterpEnum interp, float heading) {
    if (ped == nullptr) return;
    if (interp == kInterpNow)
        TurnNow(ped, heading);
    else
        ped->m_ObjectiveQueue.AddObjective(new FaceHeadingObjective(ped, heading, false));
}

// Commands.

int cmdPedRemoveCurrentObjective(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_ObjectiveQueue.RemoveCurrentObjective();
    return 0;
}

// Drops the orders, the memory of who hit the ped and the running tasks. It sets no default
// objective, which is where it differs from cmdPedStop.
int cmdPedClearObjectives(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    ped->m_ObjectiveQueue.ClearObjectives();
    ped->RememberHitByPed(nullptr);
    StopTasks(ped);
    return 0;
}

// Besides emptying the queue this makes idling the default objective, replacing one set earlier by
// cmdPedWander or cmdPedFollowFocus.
int cmdPedStop(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    StopTasks(ped);
    ped->m_ObjectiveQueue.ClearObjectives();
    ped->m_ObjectiveQueue.SetDefaultObjective(new IdleObjective(ped));
    return 0;
}

// Argument 1 is the heading in degrees; argument 2 chooses between turning now and queueing.
int cmdPedFaceHeading(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped != nullptr) PedFaceHeading(ped, InterpArg(L, 2), DegreesToRadians(LuaParam::GetFloat(L, 1, 0.0f)));
    return 0;
}

int cmdPedFaceXYZ(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    const CVector at(LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f), LuaParam::GetFloat(L, 3, 0.0f));
    PedFaceCoord(ped, InterpArg(L, 4), at);
    return 0;
}

int cmdPedFaceObject(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CEntity* entity = ped != nullptr ? EntityArg(L, 1) : nullptr;
    if (entity == nullptr) return 0;
    // Argument 3 chooses the queued form. Argument 4 is read only when five or more arguments
    // came; otherwise the objective is told to end once the ped faces the entity.
    if (LuaParam::GetInt(L, 3, 0) != 0) {
        const bool removeWhenFacing = LuaParam::GetParamCount(L) >= 5 ? LuaParam::GetBool(L, 4, true) : true;
        ped->m_ObjectiveQueue.AddObjective(new FaceEntityObjective(ped, entity, removeWhenFacing));
    } else {
        // The immediate form aims once at where the entity is now and does not track it
        // afterwards.
        PedFaceCoord(ped, kInterpNow, entity->GetPosition());
    }
    return 0;
}

// Wandering is installed as the default objective, not added to the queue as an order.
int cmdPedWander(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr))
        ped->m_ObjectiveQueue.SetDefaultObjective(new WanderObjective(ped, LuaGetIntentionSpeed(L, 1)));
    return 0;
}

// Starts a path, or carries on with one the ped already has. Repeating the command for the same
// path without a start point keeps the progress made; giving a start point, or another path,
// begins afresh.
int cmdPedFollowPath(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    const int path = LuaParam::GetInt(L, 1, -1);
    const int mode = LuaParam::GetInt(L, 2, 0);
    const Path* target = PathManager::GetPath(path);
    const int points = target != nullptr ? target->Size() : 0;
    // An unknown or empty path, or a single point without the mode meant for it, is refused before
    // anything is cleared, so a bad call leaves the ped's present orders alone.
    if (points <= 0 || (points == 1 && mode != kFollowPathSinglePoint)) return 0;
    // The start point is argument 5, so six arguments are needed for it to count.
    const bool hasStart = LuaParam::GetParamCount(L) >= 6;
    ObjectiveQueue& queue = ped->m_ObjectiveQueue;
    FollowPathObjective* objective = nullptr;
    if (!hasStart) {
        objective = ObjectiveCast<FollowPathObjective>(queue.FindObjectiveOfType(kObjectiveFollowPath));
        // An objective for a different path is not reused, since its point index belongs to that
        // path.
        if (objective != nullptr && objective->m_PathInfo.m_nPathIndex != path) objective = nullptr;
    }
    if (objective == nullptr) {
        StopTasks(ped);
        queue.ClearObjectives();
        objective = new FollowPathObjective(ped);
        // An objective the queue turned away may already be gone, so nothing touches it after a
        // refusal.
        if (!queue.AddObjective(objective)) return 0;
        objective->m_PathInfo.m_nPathIndex = path;
        // Only a new objective gets its point set here; a reused one keeps the index it had
        // reached.
        objective->m_PathInfo.m_nPointIndex = hasStart ? LuaParam::GetInt(L, 5, 0) : 0;
    }
    // A reused objective may be waiting behind others, so it is brought to the front.
    queue.MoveObjectiveToHead(objective);
    // From here on new and reused objectives are treated alike, so a repeated command can change
    // the mode and speed under way.
    objective->m_PathInfo.m_nFollowMode = mode;
    objective->m_fSpeed = LuaGetIntentionSpeed(L, 3);
    // Argument 5 is the start point, hence the gap between 4 and 6. A reused objective implies
    // fewer than six arguments, so its last two callbacks stay as they were.
    BindAllowNil(L, 4, objective->m_PathInfo.m_NodeReachedCallback);
    BindAllowNil(L, 6, objective->m_PathInfo.m_NodeLeftCallback);
    BindAllowNil(L, 7, objective->m_PathInfo.m_PointActionCallback);
    return 0;
}

int cmdPedResumePath(lua_State* L) {
    if (!LuaParam::IsInt(L, 0)) return 0;
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    // Only brings an existing path objective back to the front; without one the command does
    // nothing.
    if (Objective* path = ped->m_ObjectiveQueue.FindObjectiveOfType(kObjectiveFollowPath))
        ped->m_ObjectiveQueue.MoveObjectiveToHead(path);
    return 0;
}

// Replaces all queued orders with a flight from the ped's focus ped along a path. Arguments are
// the path, the follow mode and the first point.
int cmdPedFleeOnPathOnBike(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    ped->m_ObjectiveQueue.ClearObjectives();
    auto* flee = new FleeOnPathOnBikeObjective(ped, ped->m_PedMemory.GetFocusPed());
    const int path = LuaParam::GetInt(L, 1, -1);
    flee->m_PathInfo.m_nPathIndex = path;
    flee->m_PathInfo.m_nPointIndex = LuaParam::GetInt(L, 3, 0);
    // With an unknown path the mode from the constructor stays. For a known one a missing argument
    // means mode 1.
    if (PathManager::GetPath(path) != nullptr) flee->m_PathInfo.m_nFollowMode = LuaParam::GetInt(L, 2, 1);
    // The fields are filled in before queueing, so the pointer is not needed once the queue has
    // it.
    ped->m_ObjectiveQueue.AddObjective(flee);
    return 0;
}

// Answers only while the path flight is the current objective. Otherwise no value is pushed and
// the script sees nil, not a number.
int cmdPedFleeOnBikeGetNextNode(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    const auto* flee = ObjectiveCast<FleeOnPathOnBikeObjective>(ped->m_ObjectiveQueue.GetCurrentObjective());
    if (flee == nullptr) return 0;
    LuaParam::PushInt(L, flee->m_PathInfo.m_nPointIndex);
    return 1;
}

int cmdPedFleeOnRoadOnBike(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    // The ped to flee from is optional. A missing handle, -1 or a handle that names no ped falls
    // back to the focus ped.
    CPed* from = LuaParam::GetInt(L, 1, -1) != -1 ? GetPed(L, 1, nullptr) : nullptr;
    if (from == nullptr) from = ped->m_PedMemory.GetFocusPed();
    ped->m_ObjectiveQueue.ClearObjectives();
    ped->m_ObjectiveQueue.AddObjective(new FleeOnRoadOnBikeObjective(ped, from));
    return 0;
}

int cmdPedFollowObject(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CEntity* entity = ped != nullptr ? EntityArg(L, 1) : nullptr;
    // The entity takes arguments 1 and 2, so the float option is argument 3 and defaults to 0.
    if (entity != nullptr)
        ped->m_ObjectiveQueue.AddObjective(new FollowEntityObjective(ped, entity, LuaParam::GetFloat(L, 3, 0.0f)));
    return 0;
}

int cmdPedFollowFocus(lua_State* L) {
    CPed* ped = nullptr;
    CPed* focus = nullptr;
    if (!TwoPeds(L, ped, focus)) return 0;
    // The focus is stored in the ped's memory as well as in the objective, so the flee commands
    // that fall back on the focus ped will pick the same one.
    ped->m_PedMemory.SetFocusPed(focus);
    ped->m_ObjectiveQueue.SetDefaultObjective(new FollowFocusObjective(ped, focus));
    return 0;
}

namespace {

// Shared by the two commands that move to a position. Speed is read from argument 1 in both;
// firstOption is the index of the radius, followed by two flags. Returns the queued move, which
// the queue owns, or null when it was not kept.
MoveToPosObjective* AppendMoveToPos(CPed* ped, lua_State* L, const CVector& at, int firstOption) {
    // A full queue turns every further move away (a move is never the
    // duplicate of the last order): scripts that repeat the order each frame
    // make and free nothing.
    if (ped->m_ObjectiveQueue.GetNumObjectives() >= ObjectiveQueue::kMaxObjectives) return nullptr;
    auto* move = new MoveToPosObjective(ped, at, LuaGetIntentionSpeed(L, 1, kDefaultMoveSpeed),
                                        LuaParam::GetFloat(L, firstOption, kDefaultArrivalRadius),
                                        LuaParam::GetBool(L, firstOption + 1, false),
                                        LuaParam::GetBool(L, firstOption + 2, false));
    // The extra reference keeps the move alive through AddObjective whatever the queue decides.
    // After Release only the queue's own reference holds it, so a refused move must not be
    // returned.
    move->AddRef();
    const bool kept = ped->m_ObjectiveQueue.AddObjective(move);
    move->Release();
    return kept ? move : nullptr;
}

}  // namespace

int cmdPedMoveToXYZ(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    const float x = LuaParam::GetFloat(L, 2, 0.0f);
    const float y = LuaParam::GetFloat(L, 3, 0.0f);
    // Five arguments are needed for a height, the last being z. Without one, or when it is not a
    // number, the ground under x and y is used.
    const bool hasZ = LuaParam::GetParamCount(L) > 4 && LuaParam::IsFloat(L, 4);
    const float z = hasZ ? LuaParam::GetFloat(L, 4) : CWorld::FindGroundZForCoord(x, y, 1);
    AppendMoveToPos(ped, L, CVector(x, y, z), 5);
    return 0;
}

int cmdPedMoveToPoint(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    // Argument 2 names the point list and argument 3 the point in it, the first by default.
    const WorldPoint* point = SelectPoint(ScriptPointList(LuaParam::GetInt(L, 2, -1)), LuaParam::GetInt(L, 3, 1));
    if (point == nullptr) return 0;
    CVector at = point->m_vecPosition;
    bool found = false;
    // Searching from the point's own height suits places with several floors. If no ground is
    // found, the height stored in the point stands.
    const float ground = CWorld::FindGroundZFor3DCoord(at.x, at.y, at.z, &found, 1);
    if (found) at.z = ground;
    // The callback can only be bound once the queue has kept the move, because a refused one comes
    // back as null.
    if (MoveToPosObjective* move = AppendMoveToPos(ped, L, at, 5)) BindAllowNil(L, 4, move->m_ArrivalCallback);
    return 0;
}

int cmdPedMoveToObject(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CEntity* entity = ped != nullptr ? EntityArg(L, 1) : nullptr;
    if (entity == nullptr) return 0;
    // The entity takes two arguments, which shifts speed to 3 and the arrival callback to 4, with
    // radius and flags after them.
    auto* move = new MoveToEntityObjective(ped, entity, LuaGetIntentionSpeed(L, 3, kDefaultMoveSpeed),
                                           LuaParam::GetFloat(L, 5, kDefaultArrivalRadius),
                                           LuaParam::GetBool(L, 6, false), LuaParam::GetBool(L, 7, false));
    // The reference is held until the callback is bound, so the pointer stays valid whether or not
    // the queue accepts the move.
    move->AddRef();
    if (ped->m_ObjectiveQueue.AddObjective(move)) BindAllowNil(L, 4, move->m_ArrivalCallback);
    move->Release();
    return 0;
}

int cmdPedSetPosXYZ(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped != nullptr)
        PedSetPos(ped, CVector(LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f),
                               LuaParam::GetFloat(L, 3, 0.0f)));
    return 0;
}

int cmdPedSetPosPoint(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    // The point number counts only when exactly three arguments are given; any other count uses
    // point 1.
    const int n = LuaParam::GetParamCount(L) == 3 ? LuaParam::GetInt(L, 2, 1) : 1;
    const WorldPoint* point = SelectPoint(ScriptPointList(LuaParam::GetInt(L, 1, -1)), n);
    if (point == nullptr) return 0;
    // The move comes first because PedSetPos hands the ped's old heading to the transition manager
    // for a player. The point's heading is set over it afterwards.
    PedSetPos(ped, point->m_vecPosition);
    ped->SetPedHeading(PointHeadingForPed(point->m_fYaw));
    return 0;
}

int cmdPedEnterVehicle(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    CVehicle* vehicle = nullptr;
    // A missing handle or -1 means a vehicle found within kEnterVehicleRange of the ped; any other
    // value must name one.
    if (LuaParam::GetInt(L, 1, -1) == -1) {
        CEntity* close = PedFindStuff::FindCloseVehicle(ped, kEnterVehicleRange, 1, true, false);
        // The cast is not checked and relies on the search returning nothing but vehicles or null.
        vehicle = static_cast<CVehicle*>(close);
    } else {
        vehicle = LuaParam::GetVehicle(L, 1);
    }
    if (vehicle == nullptr) return 0;
    ped->m_PedMemory.m_pRememberedVehicle = vehicle;
    ped->m_ObjectiveQueue.AddObjective(new EnterVehicleObjective(ped, vehicle));
    return 0;
}

int cmdPedExitVehicle(lua_State* L) {
    // Leaving goes in through JumpQueue, not AddObjective as the other orders do.
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_ObjectiveQueue.JumpQueue(new ExitVehicleObjective(ped));
    return 0;
}

int cmdPlayerFaceHeadingNow(lua_State* L) {
    // There is no ped handle here, so the heading in degrees is argument 0. The world may have no
    // player ped yet.
    if (CPed* player = CWorld::Player.m_pPed) TurnNow(player, DegreesToRadians(LuaParam::GetFloat(L, 0, 0.0f)));
    return 0;
}

int cmdPedPlayCatch(lua_State* L) {
    CPed* ped = nullptr;
    CPed* partner = nullptr;
    if (TwoPeds(L, ped, partner))
        ped->m_ObjectiveQueue.AddObjective(new PlayCatchObjective(ped, partner, LuaParam::GetInt(L, 2, 0)));
    return 0;
}

int cmdPedPassBall(lua_State* L) {
    CPed* ped = nullptr;
    CPed* partner = nullptr;
    if (TwoPeds(L, ped, partner))
        ped->m_ObjectiveQueue.AddObjective(new PassBallObjective(ped, partner, LuaParam::GetInt(L, 2, 0)));
    return 0;
}

int cmdPedReceiveBall(lua_State* L) {
    CPed* ped = nullptr;
    CPed* partner = nullptr;
    if (TwoPeds(L, ped, partner)) {
        // Read as a float and cut towards zero, so 2.9 becomes 2.
        const int value = static_cast<int>(LuaParam::GetFloat(L, 2, 0.0f));
        ped->m_ObjectiveQueue.AddObjective(new ReceiveBallObjective(ped, partner, value));
    }
    return 0;
}

int cmdPedWarpIntoCar(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    // The vehicle is looked up only when the ped exists, so one null test covers both.
    CVehicle* vehicle = ped != nullptr ? LuaParam::GetVehicle(L, 1) : nullptr;
    if (vehicle != nullptr) ped->WarpPedIntoCar(vehicle, LuaParam::GetInt(L, 2, 0));
    return 0;
}

int cmdPedWarpOutOfCar(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->WarpPedOutOfCar();
    return 0;
}

int cmdPedPickup(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr))
        ped->m_ObjectiveQueue.AddObjective(new PickupObjective(ped, static_cast<uint32_t>(LuaParam::GetInt(L, 1, 0))));
    return 0;
}

// Seats the ped on a bike at once, without an objective. Anything that is not a bike is refused
// before either side is changed.
int cmdPedPutOnBike(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CVehicle* bike = ped != nullptr ? LuaParam::GetVehicle(L, 1) : nullptr;
    if (bike == nullptr || !bike->IsBike()) return 0;
    // The link is made on both sides, rider on the bike and bike on the ped, before the ped is
    // moved and its riding action starts.
    bike->AddRider(ped);
    ped->PutOnBike(bike);
    ped->SetPosition(bike->GetPosition());
    // The node for ordinary bikes; the two vehicle classes tested below have riding actions of
    // their own.
    const char* node = "/Global/Vehicles/Bikes/Vehicles_Ride";
    if (bike->GetVehicleClass() == VEHCLASS_COP_BIKE)
        node = "/Global/Vehicles/Motorcycle/Vehicles_Ride";
    else if (bike->GetVehicleClass() == VEHCLASS_SCOOTER)
        node = "/Global/Vehicles/Scooter/Vehicles_Ride";
    ped->SetActionNode(node, "Act/Vehicles.act");
    return 0;
}

int cmdPedFlee(lua_State* L) {
    CPed* ped = nullptr;
    CPed* from = nullptr;
    if (TwoPeds(L, ped, from)) ped->m_ObjectiveQueue.AddObjective(new FleeObjective(ped, from));
    return 0;
}

int cmdPedFaceObjectNow(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    CEntity* entity = ped != nullptr ? EntityArg(L, 1) : nullptr;
    if (entity == nullptr) return 0;
    // Only for its aim: the objective is never queued.
    auto* probe = new FaceEntityObjective(ped, entity, true);
    probe->AddRef();
    // The heading is copied out before Release, since the probe must not be used after that.
    const float heading = probe->GetHeading();
    probe->Release();
    TurnNow(ped, heading);
    return 0;
}

namespace {

// Takes the point list from argument 1 and the point number from pointArg, as the two callers
// place it differently. Queues nothing when the point does not exist.
void AppendJump(lua_State* L, CPed* ped, int pointArg, float value) {
    CVector at;
    float heading = 0.0f;
    if (!GetPointPosHeading(L, 1, at, heading, LuaParam::GetInt(L, pointArg, 1))) return;
    ped->m_ObjectiveQueue.AddObjective(new JumpObjective(ped, at, heading, value));
}

}  // namespace

int cmdPedJump(lua_State* L) {
    // Argument 2 is the jump value and argument 3 the point number, 1 if left out.
    if (CPed* ped = GetPed(L, 0, nullptr)) AppendJump(L, ped, 3, LuaParam::GetFloat(L, 2, kDefaultJumpValue));
    return 0;
}

int cmdPedClimbWall(lua_State* L) {
    // Builds the same JumpObjective as cmdPedJump, but with no value argument, so the point number
    // moves up to argument 2.
    if (CPed* ped = GetPed(L, 0, nullptr)) AppendJump(L, ped, 2, kDefaultJumpValue);
    return 0;
}

int cmdPedClimbLadder(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    CVector at;
    float heading = 0.0f;
    // The first point of the list is used, with no argument to choose another.
    if (GetPointPosHeading(L, 1, at, heading, 1))
        ped->m_ObjectiveQueue.AddObjective(new ClimbLadderObjective(ped, at, heading));
    return 0;
}

int cmdPedPathNodeReachedDistance(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) {
        ped->m_PedMemory.m_fPathNodeReachedDistance = LuaParam::GetFloat(L, 1, 0.0f);
        // The flag records that a script chose the distance, which lets a chosen 0 be told from
        // none.
        ped->m_PedMemory.m_bPathNodeReachedDistanceSet = true;
    }
    return 0;
}

int cmdPedOnBikePathSmoothing(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedMemory.m_fBikePathSmoothing = LuaParam::GetFloat(L, 1, 0.0f);
    return 0;
}

int cmdPedSetObjectiveRemovedCallback(lua_State* L) {
    if (!LuaParam::IsInt(L, 0)) return 0;
    CPed* ped = GetPed(L, 0, nullptr);
    // Only a function is accepted. Unlike the path callbacks, nil does not clear this one.
    if (ped == nullptr || !LuaParam::IsFunction(L, 1)) return 0;
    ScriptFunction callback;
    LuaParam::GetFunction(L, 1, callback);
    // The cast to an rvalue lets the queue take over the local reference, which is not used again.
    ped->m_ObjectiveQueue.SetObjectiveRemovedCallback(static_cast<ScriptFunction&&>(callback));
    return 0;
}

namespace {

// Finds a prop by name hash, either through the trigger of that name or by the model name of an
// object in the pool.
CEntity* PropOfHash(uint32_t hash, bool isTrigger) {
    if (isTrigger) {
        // A negative index means that no trigger has this hash.
        const int index = g_TriggerManager.GetTriggerIndexFromHash(hash);
        return index >= 0 ? GetPropFromTrigger(g_TriggerManager.GetTrigger(index)) : nullptr;
    }
    CPool<CObject, CObject>* pool = CPools::ms_pObjectPool;
    if (pool == nullptr) return nullptr;
    // Walks every slot until a match. If several objects share the model, the one in the lowest
    // slot wins, whatever its distance from the ped.
    for (int i = 0; i < pool->GetSize(); ++i) {
        CObject* object = pool->GetSlot(i);
        if (object == nullptr) continue;
        const CBaseModelInfo* info = CModelInfo::GetModelInfo(object->m_nModelIndex);
        if (info != nullptr && info->m_nameHash == hash) return object;
    }
    return nullptr;
}

}  // namespace

int cmdPedUseProp(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    // Argument 2 says whether the hash names a trigger; left out, it is taken as a model name.
    CEntity* prop = PropOfHash(LuaParam::GetHashID(L, 1), LuaParam::GetBool(L, 2, false));
    if (prop != nullptr) ped->m_ObjectiveQueue.AddObjective(new UsePropObjective(ped, prop));
    return 0;
}

int cmdPedClearObjective(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    // Removes by the number in argument 1. The ped forgets who hit it, as in
    // cmdPedClearObjectives, but its tasks are not stopped here.
    ped->m_ObjectiveQueue.RemoveObjective(LuaParam::GetInt(L, 1, -1));
    ped->RememberHitByPed(nullptr);
    return 0;
}

int cmdPedSetWorldAnchor(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    CMatrix& anchor = ped->m_GrappleHookAnchor;
    anchor.SetTranslate(CVector(LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f),
                                LuaParam::GetFloat(L, 3, 0.0f)));
    // Argument 4 is passed on as given, without the conversion from degrees made for headings
    // elsewhere.
    anchor.SetRotateZOnly(LuaParam::GetFloat(L, 4, 0.0f));
    // Comes last so that it takes in both the position and the rotation.
    anchor.UpdateQvl();
    return 0;
}
