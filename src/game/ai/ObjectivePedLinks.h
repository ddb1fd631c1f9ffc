#pragma once
// What the objectives read and ask of a ped and its surroundings, in one
// replaceable place (tests install a double).
#include <cstdint>

class CEntity;
class CPed;

class ObjectivePedLinks {
public:
    virtual ~ObjectivePedLinks() = default;
    // The motion speed of the ped's intention (0 without an action tree).
    virtual float IntentionSpeed(CPed& ped);
    virtual bool IsScenarioPed(const CPed& ped);
    virtual void FlagToDestroyWhenNextProcessed(CPed& ped);
    // The action and task controllers of the ped's action tree, when it
    // has one.
    virtual void StopActionController(CPed& ped);
    virtual void StopTaskController(CPed& ped);
    // Whether a scripted in-game scene plays: the game's links read the
    // cutscene commands' flag; the built-in answer is that none plays.
    virtual bool IsNISRunning();
    // The chosen prop of the ped's memory (its score stays), and emptying
    // it with the interactive target (entity null, id 0; scores stay).
    virtual void SetChosenProp(CPed& ped, CEntity* prop, uint32_t id);
    virtual void ClearPropTargets(CPed& ped);
    // The ammunition of the ped's current weapon.
    virtual int GetWeaponAmmo(CPed& ped);
};

// Null puts the built-in links back.
void SetObjectivePedLinks(ObjectivePedLinks* links);
ObjectivePedLinks& ObjectivePeds();
