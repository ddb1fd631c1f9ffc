#pragma once
// The pickups the area transitions' point lists, the objects and the peds
// make, find taken and remove: one made from the placement data (its
// handle, -1 when none is made), whether one of that model was taken there
// already, one or all removed, a dead ped's drops, a pickup a ped held
// falling again when the ped goes, and the object of a pickup that is there
// to be taken. game/progress answers (part of the player's progress,
// Progress.h); until then no pickup is made.
class CEntity;
class CPed;
class CVector;
class PickupButes;

class IPickupPlacement {
public:
    virtual ~IPickupPlacement() = default;
    virtual int PlacePickup(unsigned int nameHash, const CVector& position, int model, PickupButes* butes) {
        (void)nameHash, (void)position, (void)model, (void)butes;
        return -1;
    }
    virtual bool PickupPickedUp(int model, const CVector& position) const {
        (void)model, (void)position;
        return false;
    }
    virtual void RemovePickup(int handle, bool removeObject) { (void)handle, (void)removeObject; }
    virtual void RemoveAllPickups() {}
    virtual void DropDeadPedPickups(CPed* ped) { (void)ped; }
    virtual void ResettlePickup(int handle) { (void)handle; }
    // Null unless the pickup's handle still names it and it is present.
    virtual CEntity* PresentPickupEntity(int handle) const {
        (void)handle;
        return nullptr;
    }
};

// Null puts the resting answer back.
void SetPickupPlacement(IPickupPlacement* pickups);
IPickupPlacement& PickupPlacement();
