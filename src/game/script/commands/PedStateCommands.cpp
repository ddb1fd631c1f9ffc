/*
 * Answers script questions about a ped and switches its per-ped state. A command takes the ped
 * handle as argument 0, resolves it through GetPed or GetPedOrPlayer, and returns the number of
 * values it pushed, as Lua expects of a C function. Setters push nothing and leave the ped side
 * alone when the handle finds no ped; most queries then push false or zeros, while a few push
 * nothing at all. Angles arrive from scripts in degrees and are converted before they reach the
 * area and facing tests. The rectangle command also writes the global g_WrestlingPoint, which
 * keeps its corners after the call.
 */
#include "game/script/commands/PedStateCommands.h"

#include <algorithm>
#include <cmath>

#include "base/Vector.h"
#include "engine/script/LuaParam.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedFlags.h"
#include "game/peds/WrestlingPoint.h"
#include "game/script/commands/ObjectCommands.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/streaming/PedModelInfo.h"
#include "game/vehicles/Vehicle.h"

namespace {

// Multiplying by this turns script degrees into radians: 90 becomes about 1.5708.
constexpr float kStateDegreesToRadians = 3.14159265f / 180.0f;
// An exclusive bound: scripts may name flags 0 to 136, and 137 is already refused.
constexpr int kNumScriptPedFlags = 137;
// Flag 12 keeps the ped's hits off; scripts may read it but not write it.
constexpr int kScriptLockedPedFlag = kPedFlagHitsDisabled;
// The sense is negative: a set flag means no scripted collision, so cmdPedSetUsesCollisionScripted
// writes the opposite of its argument.
constexpr int kEntityFlagNoScriptedCollision = 0;
constexpr int kEntityFlagCollisionResponse = 17;
// Compared with GetType() of the entity a ped stands on, when the script accepts any vehicle.
constexpr int kEntityTypeVehicle = 2;

// Shared body of the commands that switch one fixed flag. The flag number comes from the calling
// command, not from the script, so no range test is made here; a new caller must pass a valid one.
int SetStatePedFlag(lua_State* L, int flag) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedFlags.Set(flag, LuaParam::GetBool(L, 1, false));
    return 0;
}

// Pushes three separate numbers rather than a table, and returns 3 so that a command can hand the
// result straight back to Lua.
int PushXYZ(lua_State* L, const CVector& v) {
    LuaParam::PushFloat(L, v.x);
    LuaParam::PushFloat(L, v.y);
    LuaParam::PushFloat(L, v.z);
    return 3;
}

}  // namespace

// Tests whether a point lies in a horizontal cone around the ped's forward direction. The angle is
// the full width of the cone in degrees, so half of it counts to either side. With 90 the limit is
// cos(45), about 0.707: a point 30 degrees off gives 0.866 and passes, one 60 degrees off gives
// 0.5 and fails. Height plays no part, and a point exactly on the edge fails.
bool PedIsFacingCoord(CPed* ped, float angle, float x, float y, float z) {
    (void)z;
    if (ped == nullptr) return false;
    CVector forward = ped->GetForwardVector();
    forward.z = 0.0f;
    CVector to(x - ped->GetPosition().x, y - ped->GetPosition().y, 0.0f);
    const float forwardLength = std::sqrt(forward.x * forward.x + forward.y * forward.y);
    const float toLength = std::sqrt(to.x * to.x + to.y * to.y);
    // A ped standing exactly on the point, or one whose forward vector is vertical, has no
    // horizontal direction to compare. Leaving here also keeps the division below from dividing by
    // zero.
    if (forwardLength <= 0.0f || toLength <= 0.0f) return false;
    // Dividing by both lengths leaves the cosine of the angle between the two directions, whatever
    // the distance to the point.
    const float dot = (forward.x * to.x + forward.y * to.y) / (forwardLength * toLength);
    return dot > std::cos(angle * 0.5f * kStateDegreesToRadians);
}

int cmdPedSetAsleep(lua_State* L) { return SetStatePedFlag(L, kPedFlagAsleep); }

// The position is that of PlaceEntityOf(ped), which the area test below uses as well. A handle
// that finds no ped gives three zeros, which a script cannot tell from a ped at the origin.
int cmdPedGetPosXYZ(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return PushXYZ(L, CVector(0.0f, 0.0f, 0.0f));
    return PushXYZ(L, PlaceEntityOf(ped)->GetPosition());
}

int cmdPedIsInAreaXYZ(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) {
        LuaParam::PushBool(L, false);
        return 1;
    }
    // One radius serves as the extent on all three axes.
    const float radius = LuaParam::GetFloat(L, 4);
    // The count includes the ped, so the heading at index 6 is present only with seven arguments
    // or more; without it the area is not turned.
    const float heading = LuaParam::GetParamCount(L) >= 7 ? LuaParam::GetFloat(L, 6) * kStateDegreesToRadians : 0.0f;
    // The ped already found; its handle is not looked up a second time.
    LuaParam::PushBool(L, IsEntityInArea(true, PlaceEntityOf(ped), LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2),
                                         LuaParam::GetFloat(L, 3), radius, radius, radius, LuaParam::GetInt(L, 5),
                                         CVector(0.0f, 0.0f, heading), -1, -1, false, nullptr, true));
    return 1;
}

// Centres the area on another entity, named by a handle in argument 1 and its type in argument 2.
// If either the ped or the entity is not found the answer is false.
int cmdPedIsInAreaObject(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    const CEntity* area = ped != nullptr ? GetEntity(static_cast<unsigned>(LuaParam::GetInt(L, 1)),
                                                     static_cast<EntityTypeEnum>(LuaParam::GetInt(L, 2)), false, false)
                                         : nullptr;
    if (area == nullptr) {
        LuaParam::PushBool(L, false);
        return 1;
    }
    const int count = LuaParam::GetParamCount(L);
    // The area reaches three times the script's number on each axis: 2 gives a reach of 6.
    const float reach = LuaParam::GetFloat(L, 3) * 3.0f;
    // Each optional argument is read only when the count covers its index: six arguments bring the
    // icon at 5, seven the marker flag at 6, eight the heading at 7. An absent icon is passed as
    // -1.
    const int radarIcon = count >= 6 ? LuaParam::GetInt(L, 5) : -1;
    const bool markerFlag = count >= 7 && LuaParam::GetBool(L, 6, false);
    const float heading = count >= 8 ? LuaParam::GetFloat(L, 7) * kStateDegreesToRadians : 0.0f;
    const CVector& at = area->GetPosition();
    // Here the ped goes in by id and type, so the area test gets a handle and not the entity
    // itself as in cmdPedIsInAreaXYZ.
    LuaParam::PushBool(L, IsObjectInArea(true, GetPedID(ped), kScriptPed, at.x, at.y, at.z, reach, reach, reach,
                                         LuaParam::GetInt(L, 4), CVector(0.0f, 0.0f, heading), radarIcon, -1,
                                         markerFlag, nullptr, true));
    return 1;
}

int cmdPedIsInVehicle(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    const CVehicle* vehicle = LuaParam::GetVehicle(L, 1);
    // Matching GetMyVehicle() alone is not enough; the ped must also report that it is in a
    // vehicle.
    LuaParam::PushBool(L, ped != nullptr && vehicle != nullptr && ped->IsInVehicle() && ped->GetMyVehicle() == vehicle);
    return 1;
}

int cmdPedIsInAnyVehicle(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, ped != nullptr && ped->IsInVehicle());
    return 1;
}

int cmdPedIsStandingOnVehicle(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    // The entity underfoot is held through a reference that may be empty, so its result is tested
    // before use.
    const CEntity* under = ped != nullptr ? ped->m_pStandingOnEntity.Get() : nullptr;
    bool standing = false;
    if (under != nullptr) {
        // A vehicle argument of -1 accepts any vehicle. Otherwise the two pointers must match, and
        // since the entity underfoot is not null here, a vehicle handle that finds nothing can
        // never match.
        standing = LuaParam::GetInt(L, 1) == -1 ? under->GetType() == kEntityTypeVehicle
                                                : under == static_cast<const CEntity*>(LuaParam::GetVehicle(L, 1));
    }
    LuaParam::PushBool(L, standing);
    return 1;
}

int cmdPedIsFacingXYZ(lua_State* L) {
    LuaParam::PushBool(L, PedIsFacingCoord(GetPed(L, 0, nullptr), LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2),
                                           LuaParam::GetFloat(L, 3), LuaParam::GetFloat(L, 4)));
    return 1;
}

int cmdPedIsFacingObject(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const CEntity* target = ped != nullptr ? GetEntity(static_cast<unsigned>(LuaParam::GetInt(L, 1)),
                                                       static_cast<EntityTypeEnum>(LuaParam::GetInt(L, 2)), false, false)
                                           : nullptr;
    // The default vector is only a filler: the test below stops at a null target before the
    // coordinates are used.
    const CVector at = target != nullptr ? target->GetPosition() : CVector();
    LuaParam::PushBool(L, target != nullptr && PedIsFacingCoord(ped, LuaParam::GetFloat(L, 3), at.x, at.y, at.z));
    return 1;
}

// The same test as cmdPedIsInAnyVehicle, but with no ped it pushes no value, so a script that
// assigns the result gets nil and not false. What the ped stands on is not looked at.
int cmdPedIsOnVehicle(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    LuaParam::PushBool(L, ped->IsInVehicle());
    return 1;
}

int cmdPedSetStationary(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    // The flag lives in the ped's action tree object, so a ped without one is skipped.
    if (ped != nullptr && ped->m_pPedActionTree != nullptr)
        ped->m_pPedActionTree->m_bStationary = LuaParam::GetBool(L, 1, false);
    return 0;
}

int cmdPedSetCheering(lua_State* L) { return SetStatePedFlag(L, kPedFlagCheering); }

int cmdPedIsModel(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, ped != nullptr && static_cast<int>(ped->m_nModelIndex) == LuaParam::GetInt(L, 1));
    return 1;
}

int cmdPedIsOnScreen(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, ped != nullptr && ped->GetIsOnScreen());
    return 1;
}

int cmdPedIsPlayer(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, ped != nullptr && ped->IsPlayer());
    return 1;
}

int cmdPedIsInTrigger(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    const int index = LuaParam::GetInt(L, 1);
    // An index of -1 means no trigger and is dropped before the manager is asked.
    const Trigger* trigger = ped != nullptr && index != -1 ? g_TriggerManager.GetTrigger(index) : nullptr;
    // The test is in three dimensions, so a ped above or below the trigger volume is outside it.
    LuaParam::PushBool(L, trigger != nullptr && trigger->IsPointWithin3D(ped->GetPosition()));
    return 1;
}

// A ped that names nothing lies in no rectangle; the corners are kept all
// the same.
int cmdPedInRectangle(lua_State* L) {
    const float x1 = LuaParam::GetFloat(L, 1), y1 = LuaParam::GetFloat(L, 2);
    const float x2 = LuaParam::GetFloat(L, 3), y2 = LuaParam::GetFloat(L, 4);
    // Sorting lets the script give any two opposite corners: (10, 5) and (2, 8) are stored as (2,
    // 5) and (10, 8). The store is global, so each call replaces the corners of the one before,
    // even when no ped is found.
    g_WrestlingPoint[0].x = std::min(x1, x2);
    g_WrestlingPoint[0].y = std::min(y1, y2);
    g_WrestlingPoint[1].x = std::max(x1, x2);
    g_WrestlingPoint[1].y = std::max(y1, y2);
    const CPed* ped = GetPedOrPlayer(L, 0);
    bool inside = false;
    if (ped != nullptr) {
        const CVector& p = ped->GetPosition();
        // Only x and y are compared, so the rectangle has no floor or ceiling.
        inside = p.x >= g_WrestlingPoint[0].x && p.x <= g_WrestlingPoint[1].x && p.y >= g_WrestlingPoint[0].y &&
                 p.y <= g_WrestlingPoint[1].y;
    }
    LuaParam::PushBool(L, inside);
    return 1;
}

int cmdPedSetFlag(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const int flag = LuaParam::GetInt(L, 1);
    // A flag that is out of range or locked is ignored without any sign to the script.
    if (ped != nullptr && flag >= 0 && flag < kNumScriptPedFlags && flag != kScriptLockedPedFlag)
        ped->m_PedFlags.Set(flag, LuaParam::GetBool(L, 2, false));
    return 0;
}

// A flag outside the block reads as clear.
int cmdPedGetFlag(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    const int flag = LuaParam::GetInt(L, 1);
    // The range is tested first, so Get never sees a bad index. The locked flag is not excluded,
    // as reading it is allowed.
    LuaParam::PushBool(L, flag >= 0 && flag < kNumScriptPedFlags && ped->m_PedFlags.Get(flag));
    return 1;
}

int cmdPedSetEntityFlag(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const int flag = LuaParam::GetInt(L, 1);
    // Entity flags are a separate block from the ped flags, with a bound of their own and no
    // locked entry.
    if (ped != nullptr && flag >= 0 && flag < CEntityFlags::kNumFlags) ped->m_flags.Set(flag, LuaParam::GetBool(L, 2, false));
    return 0;
}

int cmdPedIgnoreAttackCone(lua_State* L) { return SetStatePedFlag(L, kPedFlagIgnoreAttackCone); }

int cmdPedSetPunishmentPoints(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->SetPunishmentPoints(LuaParam::GetInt(L, 1, 0));
    return 0;
}

// The heading is pushed as stored, with no conversion to degrees. Without a ped nothing is pushed.
int cmdPedGetHeading(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    LuaParam::PushFloat(L, ped->m_fCurrentHeading);
    return 1;
}

int cmdPedCanTeleportOnAreaTransition(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_bCanTeleportOnAreaTransition = LuaParam::GetBool(L, 1, false);
    return 0;
}

int cmdPedSetAlwaysStrafe(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_bAlwaysStrafe = LuaParam::GetBool(L, 1, false);
    return 0;
}

int cmdPedSetEffectedByGravity(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->SetEffectedByGravity(LuaParam::GetBool(L, 1, false), false);
    return 0;
}

int cmdPedSetInfiniteSprint(lua_State* L) { return SetStatePedFlag(L, kPedFlagInfiniteSprint); }

// A ped that names nothing has its head at the origin, as -1 does.
int cmdPedGetHeadPos(lua_State* L) {
    // The raw handle is compared with -1 before the lookup, so GetPed gets no chance to resolve
    // that value to a ped.
    const CPed* ped = LuaParam::GetInt(L, 0) == -1 ? nullptr : GetPed(L, 0, nullptr);
    return PushXYZ(L, ped != nullptr ? ped->m_PedSense.GetHeadPosition() : CVector(0.0f, 0.0f, 0.0f));
}

int cmdPedSetCheap(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_bCheap = LuaParam::GetBool(L, 1, false);
    return 0;
}

int cmdPedSetUsesCollisionScripted(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr))
        ped->m_flags.Set(kEntityFlagNoScriptedCollision, !LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdPedAllowCollisionResponse(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr))
        ped->m_flags.Set(kEntityFlagCollisionResponse, LuaParam::GetBool(L, 1, false));
    return 0;
}

// Turns an offset in the ped's own frame into a world position. For a ped at (10, 0, 0) that has
// turned half round about the vertical axis, the offset (0, 2, 0) becomes (0, -2, 0) and the
// result is (10, -2, 0).
int cmdPedGetOffsetInWorldCoords(lua_State* L) {
    // The handle must be an integer; any other type is treated like a ped that was not found and
    // gives zeros.
    const CPed* ped = LuaParam::IsInt(L, 0) ? GetPed(L, 0, nullptr) : nullptr;
    if (ped == nullptr) return PushXYZ(L, CVector(0.0f, 0.0f, 0.0f));
    CMatrix m;
    ped->GetTransform(&m);
    const CVector offset(LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2), LuaParam::GetFloat(L, 3));
    // Only the 3x3 part of the matrix is applied, so the ped's position has to be added
    // afterwards.
    const CVector turned = Multiply3x3(m, offset);
    const CVector& at = ped->GetPosition();
    return PushXYZ(L, CVector(at.x + turned.x, at.y + turned.y, at.z + turned.z));
}

// The scenario conditions read the ped's own scenario word.
int cmdPedSetScenarioObjFlag(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_nScenarioObjFlag = LuaParam::GetBool(L, 1, false) ? 1 : 0;
    return 0;
}

int cmdPedGetScenarioObjFlag(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, ped != nullptr && ped->m_nScenarioObjFlag != 0);
    return 1;
}

int cmdPedGetLastVehicle(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    const CVehicle* last = ped != nullptr ? ped->GetLastVehicle() : nullptr;
    // With no last vehicle the script gets nil, not a number it could mistake for a vehicle
    // handle; otherwise it gets the vehicle's pool index.
    if (last == nullptr)
        LuaParam::PushNil(L);
    else
        LuaParam::PushInt(L, CPools::GetVehicleIndex(last));
    return 1;
}

int cmdPedIsFemale(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    const CPedModelInfo* info = ped != nullptr ? ped->GetPedModelInfo() : nullptr;
    LuaParam::PushBool(L, info != nullptr && info->IsFemale());
    return 1;
}

int cmdPedIsUsingProp(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushBool(L, ped != nullptr && ped->m_PedMemory.m_pUsedProp.Get() != nullptr);
    return 1;
}

int cmdPedDisableMoveOutOfWay(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_nMoveOutOfWayLock = LuaParam::GetBool(L, 1, false) ? 1 : 0;
    return 0;
}

// The box is given in the ped's own frame; a ped that names nothing holds
// nobody in a box.
int cmdPedIsPedInBox(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    const CPed* other = GetPed(L, 1, nullptr);
    if (ped == nullptr || other == nullptr) {
        LuaParam::PushBool(L, false);
        return 1;
    }
    // The bounds come in pairs by axis, x1, x2, y1, y2, z1, z2, and not as two corner points.
    const float x1 = LuaParam::GetFloat(L, 2), x2 = LuaParam::GetFloat(L, 3);
    const float y1 = LuaParam::GetFloat(L, 4), y2 = LuaParam::GetFloat(L, 5);
    const float z1 = LuaParam::GetFloat(L, 6), z2 = LuaParam::GetFloat(L, 7);
    CBox box;
    // Each pair is sorted so that the box has its minimum below its maximum: an x pair of 3 and -1
    // becomes -1 to 3.
    box.Set(CVector(std::min(x1, x2), std::min(y1, y2), std::min(z1, z2)),
            CVector(std::max(x1, x2), std::max(y1, y2), std::max(z1, z2)));
    CMatrix m;
    ped->GetTransform(&m);
    // The other ped is brought into this ped's frame, so the box turns and moves with its owner.
    // With the owner unrotated at (10, 0, 0), a ped at (12, 1, 0) is tested as (2, 1, 0).
    LuaParam::PushBool(L, box.PointInBox(InverseXform(m, other->GetPosition())));
    return 1;
}
