/*
 * Lets scripts clear, add and switch off garages, and store a vehicle or ask whether one is
 * stored. Adding a garage combines two pieces of world data: a trigger's perimeter gives the box,
 * and a point list gives the doors. The garages themselves are kept by CGarages.
 */
#include "game/script/commands/GarageCommands.h"

#include <atomic>

#include "base/General.h"
#include "base/SayOnce.h"
#include "engine/script/LuaParam.h"
#include "game/areas/Perimeter.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/vehicles/Garages.h"

namespace {
constexpr float kGarageDegToRad = 3.14159265358979323846f / 180.0f;
}  // namespace

int cmdGarageClearAll(lua_State*) {
    CGarages::RemoveAllGarages();
    return 0;
}

int cmdGarageAdd(lua_State* L) {
    const Trigger* trigger = g_TriggerManager.GetTrigger(LuaParam::GetInt(L, 0, -1));
    PointList* list = g_PointListManager.GetPointList(LuaParam::GetInt(L, 1, -1));
    // A trigger without a perimeter has no box to build a garage from.
    if (trigger == nullptr || trigger->m_pPerimeter == nullptr) {
        // The script gets -1 in place of a garage number.
        LuaParam::PushInt(L, -1);
        return 1;
    }
    const Perimeter& area = *trigger->m_pPerimeter;
    const CVector& at = trigger->m_vecPosition;
    // The perimeter is relative to the trigger, and depth counts downwards: with z 10, depth 2 and
    // height 5 the box runs from 8 to 15.
    const CVector corner1(at.x + area.m_fMinX, at.y + area.m_fMinY, at.z - area.m_fDepth);
    const CVector corner2(at.x + area.m_fMaxX, at.y + area.m_fMaxY, at.z + area.m_fHeight);
    CVector doors[CGarages::kMaxDoors];
    float headings[CGarages::kMaxDoors] = {};
    int count = 0;
    // The list keeps the walking position itself, so it must not be walked again inside this loop.
    // Without a list the garage is added with no doors.
    for (WorldPoint* p = list != nullptr ? list->Begin() : nullptr; p != nullptr; p = list->Next()) {
        // A garage has room for two doors; the rest of a longer list is left.
        if (count == CGarages::kMaxDoors) {
            static std::atomic<bool> s_Said{false};
            SayOnce(s_Said, "garages: a garage keeps the first two door points of its list; the rest are ignored");
            break;
        }
        doors[count] = p->m_vecPosition;
        // The point's yaw is in degrees and is converted to radians before the heading conversion.
        headings[count] = CGeneral::GetHeadingFromWorldEditorHeading(p->m_fYaw * kGarageDegToRad);
        ++count;
    }
    LuaParam::PushInt(L, CGarages::Add(corner1, corner2, doors, headings, count));
    return 1;
}

int cmdGaragesSetIsDeactivated(lua_State* L) {
    CGarages::SetAllIsDeactivated(LuaParam::GetBool(L, 0, false));
    return 0;
}

int cmdGarageSetStoredVehicle(lua_State* L) {
    CGarages::SetStoredVehicle(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1));
    return 0;
}

int cmdGarageHasStoredVehicle(lua_State* L) {
    LuaParam::PushBool(L, !CGarages::IsGarageEmpty());
    return 1;
}
