#pragma once
// What placement and the world lend of the AI's authored paths: the paths
// a placement file carries and their points, the AI data a placement slot
// made going with it, the frame's step of the entities moved along paths
// and the patrol path of a ped being deleted. game/ai answers through
// game/flow, which installs the answer once at start-up; until then no
// path is made, none is found, and nothing is stepped or forgotten.
#include <cstdint>

#include "base/Vector.h"

class CPed;
class Path;
class WorldPathPoint;

class IAiPaths {
public:
    virtual ~IAiPaths() = default;
    // A placed path by its slot, name hash and kind (null: none is kept),
    // and a point appended to it.
    virtual Path* NewPlacedPath(int slot, uint32_t nameHash, int kind) {
        (void)slot, (void)nameHash, (void)kind;
        return nullptr;
    }
    virtual void AddPathPoint(Path* path, const WorldPathPoint& point) { (void)path, (void)point; }
    // The points of interest and paths a placement slot made go with it.
    virtual void RemoveSlotAiData(int slot) { (void)slot; }
    // The frame's step of the entities' paths.
    virtual void UpdateEntityPaths() {}
    // A ped is being deleted: the patrol path whose ped it was forgets it.
    virtual void PatrolPedDeleted(CPed* ped) { (void)ped; }
    // The authored route a vehicle follows, by path index: its number of
    // points (0 when no path has that index) and a point's position (a
    // point past the end reads as the last; the origin when there is none).
    virtual int RoutePointCount(int route) {
        (void)route;
        return 0;
    }
    virtual CVector RoutePointPosition(int route, int point) {
        (void)route, (void)point;
        return CVector(0.0f, 0.0f, 0.0f);
    }
};

// Null puts the resting answer back.
void SetAiPaths(IAiPaths* paths);
IAiPaths& AiPaths();
