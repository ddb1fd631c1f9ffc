#pragma once
// interim(game/ai): points of interest. The point-of-interest section of a
// DAT file is passed over ("POI" blocks) and nothing is kept.
#include <cstdint>

#include "base/Vector.h"

class Archive;
class CDynamicPOI;
class CPed;
class CStaticPOI;


class POIManager {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
    static void LoadDAT(Archive& archive, int count, const char* unused);
    static void UnloadDAT(int kind, bool all) { (void)kind; (void)all; }
    // interim(game/ai): no point of interest is kept, so none of a placement
    // slot's is there to remove.
    static void Remove(int8_t slot) { (void)slot; }
    // interim(game/ai): no named list or point is kept, so no name is found.
    static int GetPOIIndex(const char* name) {
        (void)name;
        return -1;
    }
    // The name hash of the script playing the scenario (0: none); the
    // scenario-script commands set it, the script runtime clears it when
    // that script ends.
    static uint32_t GetScenarioScript() { return ms_nScenarioScript; }
    static void SetScenarioScript(uint32_t hash) { ms_nScenarioScript = hash; }
    // interim(game/ai): there is no scenario copy yet; starting or stopping
    // it only names itself and answers false.
    static bool InitAmbientScenario(CStaticPOI* poi);
    // interim(game/ai): no dynamic point of interest is kept; none is
    // found for any ped.
    static CDynamicPOI* FindDynamicPOIByPed(const CPed* ped);
    // interim(game/ai): no static point of interest is kept; none is
    // assigned and the answer is false.
    static bool AddPedToNearestStaticPOI(CPed* ped, float radius);
    // The kind of the point of interest a ped holds (0 without one).
    static int GetPOIType(const void* poi);
    static CVector GetPOIPosition(const void* poi);

private:
    static inline uint32_t ms_nScenarioScript = 0;
};
