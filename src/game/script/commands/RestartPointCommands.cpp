/*
 * Turns script calls into restart points for three cases: knocked out, arrested and asleep. Each
 * exported command only fixes the kind, and for adding also whether the point is an interior one;
 * the shared helpers do the work. They resolve point lists to world points, collect the values in
 * a RestartPointPlace and hand it to the IRestartPoints service. Nothing is passed on when the
 * service is absent or a needed list yields no point, and no command pushes a result, so scripts
 * aren't told of it.
 */
#include "game/script/commands/RestartPointCommands.h"

#include "engine/script/LuaParam.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/core/RestartPoints.h"

namespace {

// The first point of the list the argument names; null for an index that
// names no list or a list without points, which the command then ignores.
const WorldPoint* FirstPointOfList(lua_State* L, int i) {
    PointList* list = g_PointListManager.GetPointList(LuaParam::GetInt(L, i));
    return list != nullptr ? list->Begin() : nullptr;
}

// A restart faces a quarter turn from the way the list's point faces.
float RestartHeadingOf(const WorldPoint& point) { return point.m_fYaw - 90.0f; }

// The point, area, hours and second point of an add or set-default command
// whose point list is argument `first`; false when a list names no point.
// Hours are read for first + 4 or first + 6 arguments, the second point
// for first + 6 only.
bool ReadRestartPointArgs(lua_State* L, int first, RestartPointPlace& place) {
    // The main point is resolved first, so a bad list leaves the place untouched.
    const WorldPoint* main = FirstPointOfList(L, first);
    if (main == nullptr) return false;
    place.position = main->m_vecPosition;
    // The result isn't wrapped into a range: a yaw of 30 gives a heading of -60.
    place.heading = RestartHeadingOf(*main);
    place.area = LuaParam::GetInt(L, first + 1);
    // Counting from `first` lets one layout serve both forms. An interior call with 7 arguments
    // has first = 1 and a count of 6, so it reads hours and a second point just as a plain call
    // with 6 does. With any other count, such as 5, the extra arguments are ignored and those
    // fields keep their initial values.
    const int count = LuaParam::GetParamCount(L) - first;
    if (count == 4 || count == 6) {
        place.startHour = LuaParam::GetInt(L, first + 2);
        place.endHour = LuaParam::GetInt(L, first + 3);
    }
    if (count == 6) {
        const WorldPoint* second = FirstPointOfList(L, first + 4);
        // By now the main point and hours are already written, so on false the caller must drop
        // the whole place, as both callers do.
        if (second == nullptr) return false;
        place.altPosition = second->m_vecPosition;
        place.altHeading = RestartHeadingOf(*second);
        place.altArea = LuaParam::GetInt(L, first + 5);
    }
    return true;
}

// An interior command carries one extra integer in front, which shifts the point list to argument
// 1. Other commands start with the list and pass -1 in that integer's place.
int AddRestartPoint(lua_State* L, RestartKind kind, bool interior) {
    IRestartPoints* points = RestartPoints();
    RestartPointPlace place;
    if (points == nullptr || !ReadRestartPointArgs(L, interior ? 1 : 0, place)) return 0;
    points->AddRestartPoint(kind, interior ? LuaParam::GetInt(L, 0) : -1, place);
    return 0;
}

int SetDefaultRestartPoint(lua_State* L, RestartKind kind) {
    IRestartPoints* points = RestartPoints();
    RestartPointPlace place;
    if (points != nullptr && ReadRestartPointArgs(L, 0, place)) points->SetDefaultRestartPoint(kind, place);
    return 0;
}

// The point to remove is identified by kind and position, so the script must name a list whose
// first point is the one used when adding.
int RemoveRestartPoint(lua_State* L, RestartKind kind) {
    IRestartPoints* points = RestartPoints();
    const WorldPoint* point = FirstPointOfList(L, 0);
    if (points != nullptr && point != nullptr) points->RemoveRestartPoint(kind, point->m_vecPosition);
    return 0;
}

// Argument 0 names the restart point by its position and argument 1 supplies the camera's. Both
// lists must yield a point, or nothing changes.
int SetRestartCameraPos(lua_State* L, RestartKind kind) {
    IRestartPoints* points = RestartPoints();
    const WorldPoint* point = FirstPointOfList(L, 0);
    const WorldPoint* camera = FirstPointOfList(L, 1);
    if (points != nullptr && point != nullptr && camera != nullptr) {
        points->SetRestartCameraPos(kind, point->m_vecPosition, camera->m_vecPosition);
    }
    return 0;
}

// The default needs no position to identify it, so the camera's list moves up to argument 0.
int SetDefaultRestartCameraPos(lua_State* L, RestartKind kind) {
    IRestartPoints* points = RestartPoints();
    const WorldPoint* camera = FirstPointOfList(L, 0);
    if (points != nullptr && camera != nullptr) points->SetDefaultRestartCameraPos(kind, camera->m_vecPosition);
    return 0;
}

}  // namespace

int cmdAddKORestartPoint(lua_State* L) { return AddRestartPoint(L, RestartKind::KnockedOut, false); }
int cmdAddArrestRestartPoint(lua_State* L) { return AddRestartPoint(L, RestartKind::Arrested, false); }
int cmdAddInteriorKORestartPoint(lua_State* L) { return AddRestartPoint(L, RestartKind::KnockedOut, true); }
int cmdAddInteriorArrestRestartPoint(lua_State* L) { return AddRestartPoint(L, RestartKind::Arrested, true); }
// Sleep has only the interior form of adding and no remove command, unlike the other two kinds.
int cmdAddInteriorAsleepRestartPoint(lua_State* L) { return AddRestartPoint(L, RestartKind::Asleep, true); }
int cmdRemoveKORestartPoint(lua_State* L) { return RemoveRestartPoint(L, RestartKind::KnockedOut); }
int cmdRemoveArrestRestartPoint(lua_State* L) { return RemoveRestartPoint(L, RestartKind::Arrested); }
int cmdSetKORestartPointCameraPos(lua_State* L) { return SetRestartCameraPos(L, RestartKind::KnockedOut); }
int cmdSetArrestRestartPointCameraPos(lua_State* L) { return SetRestartCameraPos(L, RestartKind::Arrested); }
int cmdSetAsleepRestartPointCameraPos(lua_State* L) { return SetRestartCameraPos(L, RestartKind::Asleep); }
int cmdSetDefaultKORestartCameraPos(lua_State* L) { return SetDefaultRestartCameraPos(L, RestartKind::KnockedOut); }
int cmdSetDefaultArrestRestartCameraPos(lua_State* L) {
    return SetDefaultRestartCameraPos(L, RestartKind::Arrested);
}
int cmdSetDefaultAsleepRestartCameraPos(lua_State* L) { return SetDefaultRestartCameraPos(L, RestartKind::Asleep); }
int cmdSetDefaultKOPoint(lua_State* L) { return SetDefaultRestartPoint(L, RestartKind::KnockedOut); }
int cmdSetDefaultArrestPoint(lua_State* L) { return SetDefaultRestartPoint(L, RestartKind::Arrested); }
int cmdSetDefaultAsleepPoint(lua_State* L) { return SetDefaultRestartPoint(L, RestartKind::Asleep); }
