#include "game/script/commands/GeometryCommands.h"

#include "engine/script/LuaParam.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"

namespace {

// x, y, z, the heading in degrees as authored, then two zeros kept for
// scripts that unpack six values.
void PushPoint(lua_State* L, const WorldPoint& point) {
    LuaParam::PushVector(L, point.m_vecPosition);
    LuaParam::PushFloat(L, point.m_fYaw);
    LuaParam::PushInt(L, 0);
    LuaParam::PushInt(L, 0);
}

constexpr int kPointResults = 6;

PointList* ListArg(lua_State* L) { return g_PointListManager.GetPointList(LuaParam::GetInt(L, 0)); }

}  // namespace

WorldPoint* PointOfList(PointList& list, int number) {
    WorldPoint* point = list.Begin();
    for (int count = 1; point != nullptr && count < number; ++count) {
        WorldPoint* next = list.Next();
        if (next == nullptr) break;
        point = next;
    }
    return point;
}

int cmdGetPointList(lua_State* L) {
    PointList* list = ListArg(L);
    if (list == nullptr) return 0;
    int results = 0;
    for (WorldPoint* point = list->Begin(); point != nullptr; point = list->Next()) {
        PushPoint(L, *point);
        results += kPointResults;
    }
    return results;
}

int cmdGetPointFromPointList(lua_State* L) {
    PointList* list = ListArg(L);
    const WorldPoint* point = list != nullptr ? PointOfList(*list, LuaParam::GetInt(L, 1)) : nullptr;
    if (point == nullptr) {
        for (int i = 0; i < kPointResults; ++i) LuaParam::PushInt(L, 0);
        return kPointResults;
    }
    PushPoint(L, *point);
    return kPointResults;
}

int cmdGetPointListSize(lua_State* L) {
    const PointList* list = ListArg(L);
    LuaParam::PushInt(L, list != nullptr ? list->Size() : 0);
    return 1;
}
