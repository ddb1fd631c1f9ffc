#pragma once
// What the doors and lockers ask of and tell the folders above them: peds,
// parked vehicles, the area transitions and the camera. The weapons sit
// below those and know them only as entities, so these go through one
// interface: game/flow installs the answer at start-up, tests install a
// double. Until then no entity is a rat, a dog, grappling or on an
// objective, no vehicle is parked, no door leads anywhere, and what the
// doors tell a ped is dropped.
#include "game/world/Entity.h"

class CPropAnim;

class IDoorLinks {
public:
    virtual ~IDoorLinks() = default;

    virtual bool IsPlayer(const CEntity* ped) const { return ped != nullptr && ped->IsPlayerPed(); }
    // The player ped; null before there is one.
    virtual CEntity* Player() const { return nullptr; }
    // The ped's action context refuses doors.
    virtual bool RefusesDoors(const CEntity*) const { return false; }
    virtual bool IsRatOrDog(const CEntity*) const { return false; }
    // False without a current objective; with one, the target of an attack
    // objective (null for any other objective or an attack without one).
    virtual bool CurrentObjective(const CEntity*, CEntity** attackTarget) const {
        *attackTarget = nullptr;
        return false;
    }
    virtual CEntity* GrappleTarget(const CEntity*) const { return nullptr; }

    // The door the ped pushes (null none), whether a door blocks its way,
    // and how far it pushes the door open (0 to 1).
    virtual CEntity* PushedDoor(const CEntity*) const { return nullptr; }
    virtual void SetPushedDoor(CEntity*, CEntity*) const {}
    virtual void SetDoorBlocked(CEntity*, bool) const {}
    virtual void SetDoorPush(CEntity*, float) const {}

    // The player walking into a door that leads elsewhere: the door's
    // trigger becomes the pending transition (false when one is pending
    // already); whether he already plays a prop action; his taking the door
    // by its socket with the node given.
    virtual bool TakeTransition(CPropAnim*) const { return false; }
    virtual bool PlaysPropAction(const CEntity*) const { return false; }
    virtual void UseDoor(CEntity* /*player*/, CPropAnim*, const char* /*socket*/, ActionNode*) const {}
    // The trigger that placed the door is a door transition, and the area
    // it leads to (-1 when it names none).
    virtual bool IsDoorTransition(const CPropAnim*) const { return false; }
    virtual int TransitionArea(const CPropAnim*) const { return -1; }

    // The vehicles of the pool that no driver sits in.
    virtual int VehicleSlots() const { return 0; }
    virtual CEntity* ParkedVehicle(int) const { return nullptr; }
    // Takes the vehicle out of the world and deletes it.
    virtual void RemoveVehicle(CEntity*) const {}

    // The cut-scene borders are up: no markers are shown.
    virtual bool WideScreen() const { return false; }
};

// Null puts the resting answer back.
void SetDoorLinks(IDoorLinks* links);
const IDoorLinks& DoorLinks();
