/*
 * Lets code that knows only the IPointsOfInterest interface work with points, groups and placed
 * lists. Calls go through one shared object without data members, and untyped pointers stand for
 * lists and for the points peds hold.
 */
#pragma once
// The AI's answer to what the population and the placement loader ask of
// the points of interest (game/core/PointsOfInterest.h); game/flow installs
// it.
#include "game/core/PointsOfInterest.h"

class CPOIService final : public IPointsOfInterest {
public:
    bool GroupsAllowed() const override;
    // keep may be null; a group it answers false for is deleted at once, so it must not hold on to
    // that one.
    void UpdateStaticPOIs(const CVector& player, bool (*keep)(CPOIGroup* group)) override;
    CPOI* GroupPOI(const CPOIGroup* group) const override;
    bool GroupIsFull(const CPOIGroup* group) const override;
    int GroupPedType(const CPOIGroup* group) const override;
    int GroupSize(const CPOIGroup* group) const override;
    int GroupGender(const CPOIGroup* group) const override;
    CVector GroupPosition(const CPOIGroup* group) const override;
    bool GroupHasPedWithModel(const CPOIGroup* group, int model) const override;
    bool NextFreeGroupPosition(CPOIGroup* group, CVector& place, CVector& toCentre) override;
    bool IgnoresPopulation(const CPOI* poi) const override;
    int OverrideLimit(const CPOI* poi) const override;
    bool HasPedGroup(const CPOI* poi) const override;
    bool AddPed(CPOI* poi, CPed* ped) override;
    // The result is the first argument for AddPlacedPoint, which ignores a null one.
    void* NewPlacedList(int slot, const char* name, uint32_t value) override;
    void AddPlacedPoint(void* list, const PlacedPOI& point) override;
    bool IsScripted(const void* poi) const override;
    int PointType(const void* poi) const override;
    void ReleasePed(void* poi, CPed* ped) override;
};

CPOIService& ThePOIService();
