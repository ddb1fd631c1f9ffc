#pragma once
// What the folders below the AI tell and ask of its navigation: the
// walkable meshes (a walkable collision model given an entity joins them
// and leaves them when it goes; a link id names one), the point tests the
// path graphs ask for their nodes, the obstacles peds avoid and a door's
// passable change. game/ai answers through game/flow, which installs the
// answer once at start-up. Until then no mesh is kept (every point lies on
// it, none in an exclusion zone, no path is found) and there are no
// obstacles.
class CColModel;
class CEntity;
class CPed;
class CVector;

class INavigation {
public:
    virtual ~INavigation() = default;
    virtual void AddWalkableMesh(CColModel* model) { (void)model; }
    virtual void RemoveWalkableMesh(CColModel* model) { (void)model; }
    // The mesh of a link id; null for none.
    virtual CColModel* LinkedWalkableMesh(int linkId) {
        (void)linkId;
        return nullptr;
    }
    // Whether a point lies on the walkable mesh, and whether it lies in an
    // exclusion zone for the ped.
    virtual bool PointOnWalkableMesh(const CVector& point, bool roads) {
        (void)point, (void)roads;
        return true;
    }
    virtual bool PointExcluded(CPed* ped, const CVector& point, bool roads) {
        (void)ped, (void)point, (void)roads;
        return false;
    }
    // An entity streamed in that peds avoid joins the obstacles; a level's
    // removal drops them all; a broken object no longer blocks the way.
    virtual void RegisterObstacle(CEntity* entity) { (void)entity; }
    virtual void DeregisterAllObstacles() {}
    virtual void DeregisterObstacle(CEntity* entity) { (void)entity; }
    // An entity joins the obstacles once the frame's registrations are
    // taken (it may still move this frame).
    virtual void DeferObstacleRegistration(CEntity* entity) { (void)entity; }
    // A door opening or closing changes whether peds may walk through it.
    virtual void DoorPathableChanged(CEntity* door, bool passable) { (void)door, (void)passable; }
    // The first point of a walkable-mesh path from one point to another, as
    // the shared path finder plans it; false when no path is found.
    virtual bool FirstMeshPathPoint(const CVector& from, const CVector& to, CVector& point) {
        (void)from, (void)to, (void)point;
        return false;
    }
};

// Null puts the resting answer back.
void SetNavigation(INavigation* navigation);
INavigation& Navigation();
