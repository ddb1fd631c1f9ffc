#pragma once
// What the population asks of the AI's points of interest and the ped
// groups it builds at them, and what the placement loader hands them, as
// one interface: game/flow installs the AI's answer. Until then there is no
// point of interest, so no group is made or filled, no ped stands at a
// scripted point and a placement file's points are passed over.
#include <cstdint>

#include "base/Vector.h"

class CPed;
class CPOI;
class CPOIGroup;

// One point of a placement file's point-of-interest list, as read: the
// gender, name, type and ped type names, the type value, place and turn
// (yaw in degrees first), then the eleven flags, the float and the last
// two values.
struct PlacedPOI {
    const char* gender = "";
    const char* name = "";
    const char* type = "";
    const char* pedType = "";
    uint32_t typeValue = 0;
    CVector position;
    CVector yawPitchRoll;
    uint32_t values[11] = {};
    float value = 0.0f;
    uint32_t value12 = 0;
    uint32_t value13 = 0;
};

class IPointsOfInterest {
public:
    virtual ~IPointsOfInterest() = default;
    // The system is on and the player is not moving too fast.
    virtual bool GroupsAllowed() const { return false; }
    // Deactivates the static points whose groups may go, and builds a group
    // at each spectator or hang-out point that may be activated and stands
    // on the walkable mesh; each new group is offered to keep (false: it is
    // not kept and its point stays as it was).
    virtual void UpdateStaticPOIs(const CVector& player, bool (*keep)(CPOIGroup* group)) {
        (void)player;
        (void)keep;
    }
    virtual CPOI* GroupPOI(const CPOIGroup*) const { return nullptr; }
    virtual bool GroupIsFull(const CPOIGroup*) const { return true; }
    // The group's ped type (outside 0-11: none yet), its size, its gender
    // (GenderEnum) and its centre.
    virtual int GroupPedType(const CPOIGroup*) const { return -1; }
    virtual int GroupSize(const CPOIGroup*) const { return 0; }
    virtual int GroupGender(const CPOIGroup*) const { return 0; }
    virtual CVector GroupPosition(const CPOIGroup*) const { return CVector(0.0f, 0.0f, 0.0f); }
    virtual bool GroupHasPedWithModel(const CPOIGroup*, int) const { return false; }
    // The group's first free place and the vector from it to the centre.
    virtual bool NextFreeGroupPosition(CPOIGroup*, CVector&, CVector&) { return false; }
    // The point's "IGNOREPOPULATION" flag and "OVERRIDELIMIT" number.
    virtual bool IgnoresPopulation(const CPOI*) const { return false; }
    virtual int OverrideLimit(const CPOI*) const { return 0; }
    virtual bool HasPedGroup(const CPOI*) const { return false; }
    virtual bool AddPed(CPOI*, CPed*) { return false; }
    // A placement slot's list (null: not kept) and a point appended to it.
    virtual void* NewPlacedList(int slot, const char* name, uint32_t value) {
        (void)slot;
        (void)name;
        (void)value;
        return nullptr;
    }
    virtual void AddPlacedPoint(void* list, const PlacedPOI& point) {
        (void)list;
        (void)point;
    }
    // Whether a ped's current point (as the ped keeps it) is a script's.
    virtual bool IsScripted(const void* poi) const {
        (void)poi;
        return false;
    }
    // The kind (POITypeEnum) of a point a ped keeps; 0 without one or once
    // it is no longer live.
    virtual int PointType(const void* poi) const {
        (void)poi;
        return 0;
    }
    // Lets the ped go from a point it keeps (as the ped keeps it); a point
    // that is no longer live is left alone.
    virtual void ReleasePed(void* poi, CPed* ped) {
        (void)poi;
        (void)ped;
    }
};

// Null puts the empty answer back.
void SetPointsOfInterest(IPointsOfInterest* pois);
IPointsOfInterest& PointsOfInterest();
