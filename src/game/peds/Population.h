#pragma once
// interim(game/peds): the ambient population; nobody is spawned yet.
#include <cstdint>

#include "base/Vector.h"

class CEntity;
class CPed;

class Trigger;

class CPopulation {
public:
    static void Initialise();
    static void ReInitialise();
    // interim(game/peds): nobody is spawned or removed; the update only
    // records itself: how often, and whether the last was the full one.
    static void Update(bool full);
    static inline int ms_nInterimUpdates = 0;
    static inline bool ms_bInterimLastUpdateFull = false;
    // interim(game/peds): nobody to clear on a restart; the call names itself.
    static void OnRestart();
    // interim(game/peds): no object is converted yet; the call names itself.
    static void ConvertAllObjectsToDummyObjects();

    // interim(game/peds): the population information by area is not kept;
    // triggers with population data are only counted.
    static void OnTriggerLoad(Trigger*) { ++ms_nInterimPopulationTriggers; }
    static void OnTriggerRemoval(Trigger*) { --ms_nInterimPopulationTriggers; }
    static inline int ms_nInterimPopulationTriggers = 0;
    // interim(game/peds): the population does not track door use yet; a
    // door the player works is only counted.
    static void RecordDoorUse(CPed*, CEntity*) { ++ms_nInterimDoorUses; }
    static inline int ms_nInterimDoorUses = 0;

    // Every ped made and ended is counted, and the ambient ones (made by the
    // population or on a patrol path) apart.
    // interim(game/peds): the counts by ped type and model come with the
    // population's model lists.
    static void OnPedCreation(int model, bool ambient);
    static void OnPedDeletion(int model, bool ambient);
    static inline int ms_nTotalPeds = 0;
    static inline int ms_nAmbientPeds = 0;
    // A ped turned ambient or taken out of the ambient population.
    static void IncAmbientPopulation(int) { ++ms_nAmbientPeds; }
    static void DecAmbientPopulation(int) { --ms_nAmbientPeds; }

    // The living peds whose model name hashes to nameHash, counted up to
    // count.
    static int CloneIsAlive(uint32_t nameHash, int count);

    // interim(game/peds): nothing sets the forced-removal bit yet; with it
    // set, dead peds off screen fade whoever killed them.
    static inline bool ms_bForceRemoval = false;

    // interim(game/peds): no ambient population to move between areas yet.
    static void UpdatePopulationOnAreaTransition() {}
    // interim(game/peds): the turf keeps no count of knocked-out peds yet;
    // the notice is traced.
    static void OnTurfPedKO(CPed* ped);
    // interim(game/peds): no ambient peds to remove; the call names itself.
    static void RemovePedsInSphere(const CVector& centre, float radius);
};
