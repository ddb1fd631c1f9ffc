#pragma once
// The world's objects and pickups as streaming makes and removes them by
// model: the objects made from a model that may go deleted until nothing
// holds the model any more, a pickup of a model placed at a position (an
// animated prop's, or a dropped weapon's: its handle, -1 when none was
// made), and every pickup removed (a change of season).
// game/flow installs the answer once at start-up (tests through the
// streaming services); until then nothing is deleted or placed.
class CVector;

class IModelObjects {
public:
    virtual ~IModelObjects() = default;
    virtual void DeleteObjectsOfModel(int model) { (void)model; }
    virtual int GeneratePickup(const CVector& position, int model) {
        (void)position, (void)model;
        return -1;
    }
    virtual void RemoveAllPickups() {}
};

// Null puts the resting answer back.
void SetModelObjects(IModelObjects* objects);
IModelObjects& ModelObjects();
