#pragma once
// What the objectives read and ask of a ped and its surroundings that the
// ped, its memory and the script runtime do not offer yet, in one
// replaceable place (tests install a double).
#include <cstdint>

class CEntity;
class CPed;

class ObjectivePedLinks {
public:
    virtual ~ObjectivePedLinks() = default;
    // interim(game/peds): the action tree's motion speed is not kept on the
    // ped yet; every ped stands still (0).
    virtual float IntentionSpeed(CPed& ped);
    // interim(game/peds): no ped is marked as placed by a scenario yet.
    virtual bool IsScenarioPed(const CPed& ped);
    // interim(game/peds): the destroy-when-next-processed flag is not kept
    // yet; the call names itself and the ped stays.
    virtual void FlagToDestroyWhenNextProcessed(CPed& ped);
    // The first controller of the ped's action tree.
    virtual void StopActionController(CPed& ped);
    // interim(game/peds): the ped has no task controller yet; the call
    // names itself.
    virtual void StopTaskController(CPed& ped);
    // interim(game/script): whether a scripted in-game scene plays is not
    // told to the AI yet; none plays.
    virtual bool IsNISRunning();
    // interim(game/ai): the memory keeps no chosen prop or interactive
    // target yet; setting and emptying them name themselves.
    virtual void SetChosenProp(CPed& ped, CEntity* prop, uint32_t id);
    virtual void ClearPropTargets(CPed& ped);
    // interim(game/ai): the ammunition query of ped combat; a ped holds no
    // weapon yet, so it has no ammunition (0).
    virtual int GetWeaponAmmo(CPed& ped);
};

// Null puts the built-in links back.
void SetObjectivePedLinks(ObjectivePedLinks* links);
ObjectivePedLinks& ObjectivePeds();
