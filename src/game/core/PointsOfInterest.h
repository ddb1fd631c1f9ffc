#pragma once
// What the population asks of the AI's points of interest and the ped
// groups it builds at them, as one interface: game/flow installs the AI's
// answer. Until then there is no point of interest, so no group is made or
// filled and no ped stands at a scripted point.
#include "base/Vector.h"

class CPed;
class CPOI;
class CPOIGroup;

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
    // Whether a ped's current point (as the ped keeps it) is a script's.
    virtual bool IsScripted(const void* poi) const {
        (void)poi;
        return false;
    }
};

// Null puts the empty answer back.
void SetPointsOfInterest(IPointsOfInterest* pois);
IPointsOfInterest& PointsOfInterest();
