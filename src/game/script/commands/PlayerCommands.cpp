/*
 * Carries out the script commands that place the player, ask about his surroundings and vehicle,
 * take or return control, and change his money. They share one lookup of the player's ped, which
 * may be null before he is created, so the commands test it or fall back to a neutral answer. Most
 * moves go through the area transition manager, while creation and the simple move set the
 * position directly. Script angles are mostly degrees and are turned into radians before they are
 * passed on.
 */
#include "game/script/commands/PlayerCommands.h"

#include "base/General.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/input/UserInputManager.h"
#include "engine/script/LuaParam.h"
#include "game/ai/FaceObjectives.h"
#include "game/ai/SimpleObjectives.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/hud/ConversationSystem.h"
#include "game/missions/MissionLinks.h"
#include "game/streaming/ModelInfo.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/GeometryCommands.h"
#include "game/script/commands/ObjectCommands.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

constexpr float kPlayerPi = 3.14159265358979f;

CPed* ThePlayerPed() { return CWorld::Player.m_pPed; }

CVector PlayerPositionArgs(lua_State* L) {
    return CVector(LuaParam::GetFloat(L, 0), LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2));
}

void PushVehicleHandle(lua_State* L, const CVehicle* vehicle) {
    // The pool is tested as well as the vehicle, since the handle is worked out from the pool.
    // Scripts see -1 for no vehicle.
    const bool named = vehicle != nullptr && CPools::ms_pVehiclePool != nullptr;
    LuaParam::PushInt(L, named ? CPools::GetVehicleIndex(vehicle) : -1);
}

// Null for a handle naming no live vehicle.
const CVehicle* PlayerVehicleArg(lua_State* L, int i) {
    // Only the low 16 bits of the script's number are used, so -1 is looked up as 65535.
    return CPools::ms_pVehiclePool != nullptr ? CPools::GetVehicle(LuaParam::GetInt(L, i) & 0xFFFF) : nullptr;
}

// Moves the player to a point of a list: the index counts from 1, anything
// at or below 1 is the first point and anything past the end the last. A
// list that does not resolve, or has no points, leaves the player where he
// is. areaArg < 0: the list's own area (the current one for a list without).
void MovePlayerToPoint(int listHandle, bool indexGiven, int index, int areaArg, bool areaGiven) {
    // Cutting to 16 bits and sign-extending turns both -1 and 65535 into -1 before the list is
    // looked up.
    PointList* list = g_PointListManager.GetPointList(static_cast<int16_t>(listHandle & 0xFFFF));
    if (list == nullptr) return;
    const WorldPoint* point = PointOfList(*list, indexGiven ? index : 1);
    if (point == nullptr) return;
    // The list stores yaw in degrees: 180 becomes pi here, and the call then turns the editor's
    // heading into the game's.
    const float heading = CGeneral::GetHeadingFromWorldEditorHeading(kPlayerPi * point->m_fYaw / 180.0f);
    int area = areaArg;
    // The flag areaGiven decides this, not the value of areaArg, so an area passed by a script is
    // used as it is, even when negative. A list whose own area code is -1 takes the current area.
    if (!areaGiven) area = list->m_nAreaCode == -1 ? CGameState::currArea : list->m_nAreaCode;
    theAreaTransitionManager().PlayerSetPos(point->m_vecPosition, heading, VisibleAreaEnum(area));
}

}  // namespace

void LuaCreatePlayer(float x, float y, float z) {
    // A second creation moves the player there: two player peds would
    // leave the first one orphaned in the world.
    CPed* player = ThePlayerPed();
    // The ped is set up only on the first call. Later calls skip to the move, so his model, stats
    // and belongings are not set up again here.
    if (player == nullptr) {
        player = SetupPlayerPed();
        if (player == nullptr) return;
        player->SetCharCreatedBy(2, true, true);
        // The stats his model's profile gives (he was made before his model
        // was set): their pace runs his trees, which a pace of 0 would stop.
        player->InitFromStatsProfile(nullptr, false);
    }
    // He is taken out of play while his position changes and brought back afterwards. The camera
    // is reset last, so that it starts from his new place.
    DeactivatePlayerPed();
    if (z <= CWorld::ms_LowestGroundZ) z = CWorld::FindGroundZForCoord(x, y, 1);
    // A ped's position is its centre, not its feet, so the point is raised by that distance. With
    // ground at 10 and a distance of 1, he is set at 11 and stands on the ground.
    z += player->GetDistanceFromCentreOfMassToBaseOfModel();
    player->SetPosition(x, y, z);
    ReactivatePlayerPed();
    g_CameraManager.Reset();
}

int cmdPlayerClearLastVehicle(lua_State* L) {
    (void)L;
    // After this cmdPlayerGetLastBikeId gives -1 until another vehicle is recorded. The vehicle
    // itself is not touched.
    if (CPed* player = ThePlayerPed()) player->m_pLastVehicle = nullptr;
    return 0;
}

int cmdPlayerCreateXYZ(lua_State* L) {
    LuaCreatePlayer(LuaParam::GetFloat(L, 0), LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2));
    // The script gets 0 as the player's handle, the same number cmdPlayerGetPedIndex gives.
    LuaParam::PushInt(L, 0);
    return 1;
}

int cmdPlayerSetPosXYZ(lua_State* L) {
    theAreaTransitionManager().PlayerSetPos(PlayerPositionArgs(L));
    return 0;
}

int cmdPlayerSetPosPoint(lua_State* L) {
    // The index counts only in a call of exactly two arguments; any other number of arguments
    // means the first point.
    const bool indexGiven = LuaParam::GetParamCount(L) == 2;
    MovePlayerToPoint(LuaParam::GetInt(L, 0), indexGiven, indexGiven ? LuaParam::GetInt(L, 1) : 1, -1, false);
    return 0;
}

int cmdPlayerSetPosPointArea(lua_State* L) {
    // The area comes first here, so the list and the index each stand one place later than in
    // cmdPlayerSetPosPoint.
    const bool indexGiven = LuaParam::GetParamCount(L) == 3;
    MovePlayerToPoint(LuaParam::GetInt(L, 1), indexGiven, indexGiven ? LuaParam::GetInt(L, 2) : 1,
                      LuaParam::GetInt(L, 0), true);
    return 0;
}

int cmdPlayerSetPosXYZArea(lua_State* L) {
    const CPed* player = ThePlayerPed();
    // No heading is taken from the script: he keeps the one he has, or gets 0 when there is no
    // ped.
    theAreaTransitionManager().PlayerSetPos(PlayerPositionArgs(L), player != nullptr ? player->GetHeading() : 0.0f,
                                            VisibleAreaEnum(LuaParam::GetInt(L, 3)));
    return 0;
}

int cmdPlayerGetPosXYZ(lua_State* L) {
    const CPed* player = ThePlayerPed();
    CVector position(0.0f, 0.0f, 0.0f);
    if (player != nullptr) {
        const CVehicle* vehicle = player->m_pMyVehicle;
        // While he rides, the vehicle's position is given instead of his own.
        position = vehicle != nullptr ? vehicle->GetPosition() : player->GetPosition();
    }
    LuaParam::PushVector(L, position);
    return 3;
}

int cmdPlayerFaceHeading(lua_State* L) {
    CPed* player = ThePlayerPed();
    if (player == nullptr) return 0;
    const float heading = LuaParam::GetFloat(L, 0);
    // Without a second argument, or with 0, he turns at once and the heading is passed on
    // unchanged. Any other number queues an objective instead.
    if (LuaParam::GetInt(L, 1, 0) == 0) {
        player->SetPedHeading(heading);
    } else {
        // Degrees here: the objective turns him over the next frames.
        player->m_ObjectiveQueue.AddObjective(new FaceHeadingObjective(player, kPlayerPi * heading / 180.0f, false));
    }
    return 0;
}

int cmdPlayerIsInTrigger(lua_State* L) {
    const CPed* player = ThePlayerPed();
    // Passing a boolean as the second argument, whether true or false, asks for no answer while he
    // is dead or in a grapple. Nothing is pushed then, so the script receives nil, which Lua
    // treats as false in a condition.
    if (LuaParam::GetParamCount(L) == 2 && LuaParam::IsBool(L, 1) && player != nullptr &&
        (player->m_bIsDead || player->GetGrappleTarget() != nullptr))
        return 0;
    // The trigger handle is read as a signed 16-bit number, so 65535 becomes -1 and is stopped
    // before the lookup.
    const int index = static_cast<int16_t>(LuaParam::GetInt(L, 0) & 0xFFFF);
    const Trigger* trigger = index >= 0 ? g_TriggerManager.GetTrigger(index) : nullptr;
    LuaParam::PushBool(L, trigger != nullptr && player != nullptr && trigger->IsPointWithin3D(player->GetPosition()));
    return 1;
}

int cmdPlayerIsInVehicle(lua_State* L) {
    const CPed* player = ThePlayerPed();
    const CVehicle* vehicle = PlayerVehicleArg(L, 0);
    // Both pointers must be non-null. Otherwise a player on foot would match a handle that names
    // no vehicle, null being equal to null.
    LuaParam::PushBool(L, player != nullptr && vehicle != nullptr && player->m_pMyVehicle == vehicle);
    return 1;
}

int cmdPlayerIsInAnyVehicle(lua_State* L) {
    const CPed* player = ThePlayerPed();
    LuaParam::PushBool(L, player != nullptr && player->m_pMyVehicle != nullptr);
    return 1;
}

int cmdPlayerPutOnBike(lua_State* L) {
    // A handle that names no vehicle (a bike since removed) does nothing.
    // Vehicles have no bike kind yet, so no vehicle takes a rider.
    (void)PlayerVehicleArg(L, 0);
    return 0;
}

int cmdPlayerGetBikeId(lua_State* L) {
    const CPed* player = ThePlayerPed();
    PushVehicleHandle(L, player != nullptr ? static_cast<const CVehicle*>(player->m_pMyVehicle) : nullptr);
    return 1;
}

int cmdPlayerGetLastBikeId(lua_State* L) {
    const CPed* player = ThePlayerPed();
    PushVehicleHandle(L, player != nullptr ? static_cast<const CVehicle*>(player->m_pLastVehicle) : nullptr);
    return 1;
}

int cmdPlayerSetPosSimple(lua_State* L) {
    CPed* player = ThePlayerPed();
    if (player == nullptr) return 0;
    // The order matters: he is removed before the position changes and added back only once the
    // matrix agrees with the new position. This move bypasses the area transition manager, so
    // neither area nor heading is passed along.
    player->Remove();
    player->SetPosition(PlayerPositionArgs(L));
    player->UpdateQvlMatrix();
    player->Add();
    return 0;
}

int cmdPlayerSetControl(lua_State* L) {
    // Mode 0 takes control away and mode 1 gives it back; any other number does nothing.
    const int mode = LuaParam::GetInt(L, 0);
    CPed* player = ThePlayerPed();
    if (mode == 0) {
        CWorld::Player.MakePlayerSafe(true);
        g_UserInputManager.SetInputEnabledFromScripts(false);
        // The safe state and the input switch belong to the player record and the input manager,
        // so they are set even without a ped. Only the steps below need one.
        if (player == nullptr) return 0;
        ActionIntention* intention = player->GetActionIntention();
        if (intention != nullptr) intention->Clear();
        player->ResetMotionIntentionDirection();
        // The direction is reset first and then copied, so the intention holds the reset
        // direction. Without this he could go on moving on the input held when control was taken.
        if (intention != nullptr) intention->m_IntentionVectors[1] = player->GetMotionIntentionDirection();
    } else if (mode == 1) {
        if (player != nullptr) player->m_bIgnoreStimuli = false;
        CWorld::Player.MakePlayerSafe(false);
        g_UserInputManager.SetInputEnabledFromScripts(true);
        // Input can also be held off by an area transition, under a separate switch. It is
        // released here too, or he could stay locked after the script gives control back.
        MissionLinks().SetInputEnabledFromAreaTransitions(true);
    }
    return 0;
}

int cmdPlayerStopAllActionControllers(lua_State* L) {
    (void)L;
    const CPed* player = ThePlayerPed();
    if (player == nullptr) return 0;
    for (ActionController* controller :
         {player->GetTaskController(), player->GetActionController(), player->GetFacialController()}) {
        // Each controller is tested by itself, so one that is missing does not keep the others
        // running.
        if (controller != nullptr) controller->Stop();
    }
    return 0;
}

int cmdPlayerDismountBike(lua_State* L) {
    (void)L;
    const CPed* player = ThePlayerPed();
    ActionIntention* intention = player != nullptr && player->IsInVehicle() ? player->GetActionIntention() : nullptr;
    // He is not taken off the bike here. A single press of the action input is requested, and his
    // action tree has to answer it. On foot nothing is requested.
    if (intention != nullptr)
        intention->SetActionRequest(ActionIntention::ACTION, ActionIntention::ActionRequestState::ONE_SHOT, 0.0f);
    return 0;
}

int cmdPlayerSwapModel(lua_State* L) {
    CPed* player = ThePlayerPed();
    if (player == nullptr || !LuaParam::IsString(L, 0)) return 0;
    // The index starts at -1, so a lookup that leaves it alone is recognised as a failure below.
    int index = -1;
    CModelInfo::GetModelInfo(LuaParam::GetString(L, 0), &index);
    // An unknown name leaves him as he is rather than modelless.
    if (index >= 0) player->SetModelIndex(index, true);
    return 0;
}

namespace {

// The heading argument of an area test, given in degrees, as the marker's
// rotation.
CVector AreaMarkerRotation(lua_State* L, int i, int countNeeded) {
    // The heading is the last, optional argument, so countNeeded is i + 1. A shorter call gives no
    // rotation, and 90 degrees gives about 1.571 around z.
    const float degrees = LuaParam::GetParamCount(L) >= countNeeded ? LuaParam::GetFloat(L, i) : 0.0f;
    return CVector(0.0f, 0.0f, kPlayerPi * degrees / 180.0f);
}

}  // namespace

int cmdPlayerIsInAreaXYZ(lua_State* L) {
    const float radius = LuaParam::GetFloat(L, 3);
    // The one radius serves all three axes. The player is named by the type kScriptPlayer with
    // handle 0, not by a ped pointer.
    LuaParam::PushBool(L, IsObjectInArea(true, 0, kScriptPlayer, LuaParam::GetFloat(L, 0), LuaParam::GetFloat(L, 1),
                                         LuaParam::GetFloat(L, 2), radius, radius, radius, LuaParam::GetInt(L, 4),
                                         AreaMarkerRotation(L, 5, 6), -1, -1, false, nullptr, true));
    return 1;
}

int cmdPlayerIsInAreaObject(lua_State* L) {
    const auto handle = static_cast<unsigned>(LuaParam::GetInt(L, 0));
    const auto type = static_cast<EntityTypeEnum>(LuaParam::GetInt(L, 1));
    // The entity is checked first because its position is the centre of the area. A handle that
    // names nothing answers false instead of testing around a meaningless point.
    if (GetEntity(handle, type, false, false) == nullptr) {
        LuaParam::PushBool(L, false);
        return 1;
    }
    const CVector centre = GetPosition(handle, type);
    const float radius = LuaParam::GetFloat(L, 2);
    const int count = LuaParam::GetParamCount(L);
    // Arguments 4 to 6 are optional: -1 stands for no icon given, false for the flag and 0 for the
    // heading.
    const int icon = count >= 5 ? LuaParam::GetInt(L, 4) : -1;
    const bool markerFlag = count >= 6 && LuaParam::GetBool(L, 5);
    LuaParam::PushBool(L, IsObjectInArea(true, 0, kScriptPlayer, centre.x, centre.y, centre.z, radius, radius, radius,
                                         LuaParam::GetInt(L, 3), AreaMarkerRotation(L, 6, 7), icon, -1, markerFlag,
                                         nullptr, true));
    return 1;
}

int cmdPlayerDetachFromVehicle(lua_State*) {
    CPed* player = ThePlayerPed();
    CVehicle* vehicle = player != nullptr ? static_cast<CVehicle*>(player->m_pMyVehicle) : nullptr;
    if (vehicle == nullptr) return 0;
    // His action and task trees are stopped before the seat is emptied, so neither goes on running
    // a riding action after he has lost the vehicle. The facial controller is left running.
    for (ActionController* controller : {player->GetActionController(), player->GetTaskController()}) {
        if (controller != nullptr) controller->Stop();
    }
    vehicle->m_seatList.RemoveDriver();
    if (g_ConversationSystem.IsRunning()) g_ConversationSystem.VehicleDeletedNotify(player);
    return 0;
}

int cmdPlayerFixToBackOfVehicle(lua_State* L) {
    CPed* player = ThePlayerPed();
    if (player == nullptr || !player->IsPlayer()) return 0;
    // True attaches him and needs a live vehicle. False undoes the attachment and ignores the
    // vehicle argument, so it also works once the vehicle is gone.
    if (LuaParam::GetBool(L, 1)) {
        // A handle naming no live vehicle does nothing.
        CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
        if (vehicle == nullptr) return 0;
        // A refused objective is released by the queue.
        if (!player->m_ObjectiveQueue.JumpQueue(new FPPassengerObjective(player, vehicle))) return 0;
        player->Teleport(vehicle->GetPosition());
        return 0;
    }
    // The release restores each piece of state separately: vehicle link, objectives, collision,
    // full opacity, camera control and the passenger flag. Anything new the passenger state
    // changes needs its counterpart here.
    player->m_pFPPassengerVehicle = nullptr;
    player->m_ObjectiveQueue.ClearObjectives();
    player->m_flags.Set(EF_USES_COLLISION, true);
    player->SetAlpha(255, false);
    g_CameraManager.SetControlMode(1, 0, true, nullptr, 0);
    player->m_bFPPassenger = false;
    return 0;
}

int cmdPlayerSetTakeDamageWhenAttachedToVehicle(lua_State* L) {
    if (CPed* player = ThePlayerPed()) player->m_bTakeDamageWhenAttachedToVehicle = LuaParam::GetBool(L, 0);
    return 0;
}

// Money, in cents. A negative amount takes its size away (never below
// nothing); the optional second argument of the add has no effect.
int cmdPlayerAddMoney(lua_State* L) {
    CPed* player = ThePlayerPed();
    if (player == nullptr) return 0;
    const int64_t cents = LuaParam::GetInt(L, 0);
    // Widened first, so the most negative int still has a size.
    const auto amount = static_cast<uint32_t>(cents < 0 ? -cents : cents);
    if (cents < 0) {
        player->SubtractMoneyInCents(amount);
    } else {
        player->AddMoneyInCents(amount);
    }
    return 0;
}

int cmdPlayerSetMoney(lua_State* L) {
    CPed* player = ThePlayerPed();
    const int cents = LuaParam::GetInt(L, 0);
    // A negative amount is ignored here and the money stays as it was, unlike in
    // cmdPlayerAddMoney, where it subtracts.
    if (player != nullptr && cents >= 0) player->SetMoneyCarriedInCents(static_cast<uint32_t>(cents));
    return 0;
}

int cmdPlayerGetMoney(lua_State* L) {
    const CPed* player = ThePlayerPed();
    LuaParam::PushInt(L, player != nullptr ? static_cast<int>(player->m_nMoneyCents) : 0);
    return 1;
}
