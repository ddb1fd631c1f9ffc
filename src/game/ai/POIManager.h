#pragma once
// The points-of-interest manager: switches scripted points off around the
// player by distance and period, picks one to switch on when a script
// asks, finds a free spot for a ped that looks for one, keeps up to 20
// dynamic points and ages them, runs the one scenario a scenario script
// may play, and reads and unloads the lists with their world data.
#include <cstdint>

#include "base/Vector.h"
#include "base/containers/FixedSizedVector.h"
#include "game/ai/POI.h"

class Archive;
class CPed;
class POIList;

class POIManager {
public:
    static constexpr int kMaxDynamicPOIs = 20;
    static constexpr int kScenarioIndex = -2;
    // Beyond its radius by this much a use-radius point goes off.
    static constexpr float kRadiusMargin = 10.0f;

    struct DynamicPOIWrapper {
        bool expired = false;
        CDynamicPOI* poi = nullptr;
    };

    static void CreateInstance();
    static void Initialise();
    static void ReInitialise();
    static void Update();
    // Lets go of the dynamic points and the scenario copy's peds and
    // group, before the world data's pools go.
    static void ReleaseAll();
    // Reads count "POI" blocks; an empty list goes again at once.
    static void LoadDAT(Archive& archive, int count, const char* name);
    // The lists of that DAT kind owned by the running script (any owner
    // when force), then every ped forgets what went.
    static void UnloadDAT(int datId, bool force);
    // The lists a placement slot made.
    static void Remove(int8_t slot);
    // The static-pool index of a named list's first point or of a named
    // point, -1 when none.
    static int GetPOIIndex(const char* name);
    // -2: the scenario copy; else the static pool's slot (null when free).
    static CStaticPOI* GetStaticPOI(int index);
    static int GetNPOILists();
    static POIList* GetPOIList(int slot);

    static int GetScriptedPOIToActivateId(int type);
    static bool AddPedToNearestStaticPOI(CPed* ped, float radius);
    static CDynamicPOI* CreateDynamicPOI(float lifetime, const CVector& position, float heading);
    static CDynamicPOI* FindDynamicPOIByPed(const CPed* ped);
    static int GetNumDynamicPOIs();

    static bool CanActivateStaticPOI(CStaticPOI* poi, const CVector& player);
    static bool CanDeactivateStaticPOI(CStaticPOI* poi, const CVector& player);
    static bool IsStaticPOIValid(CStaticPOI* poi, const CVector& player);
    static bool CheckPOI(CStaticPOI* poi, const CVector& player);
    // Starts the scenario copy on poi, or (null, while a scenario script
    // runs) empties it.
    static bool InitAmbientScenario(CStaticPOI* poi);

    // The name hash of the script playing the scenario (0: none); the
    // scenario-script commands set it, the script runtime clears it when
    // that script ends.
    static uint32_t GetScenarioScript() { return m_spInstance != nullptr ? m_spInstance->m_nScenarioScript : 0; }
    static void SetScenarioScript(uint32_t hash);
    static void SetSystemEnabled(bool on);
    static bool IsSystemEnabled() { return m_spInstance != nullptr && m_spInstance->m_bSystemEnabled; }
    // Both switches on: the system's and the player-not-too-fast one.
    static bool IsOn() { return m_spInstance != nullptr && m_spInstance->m_bSystemEnabled && m_spInstance->m_bAllowed; }

    // A live static or dynamic point, or the scenario copy.
    static bool IsLivePOI(const void* poi);
    // The kind of the point a ped holds (0 without one) and its place.
    static int GetPOIType(const void* poi);
    static CVector GetPOIPosition(const void* poi);

    static inline POIManager* m_spInstance = nullptr;

    FixedSizedVector<DynamicPOIWrapper, kMaxDynamicPOIs> m_aDynamicPOIs;
    bool m_bSystemEnabled = true;
    bool m_bAllowed = true;
    CStaticPOI m_ScenarioPOI;
    uint32_t m_nScenarioScript = 0;

private:
    static POIManager& Instance();
    static CVector PlayerPosition();
    static void TellPedsOfRemoval();
    static void DestroyList(POIList* list);
    // The point a random walk over the lists visits first that passes
    // test; null when none does.
    template <typename Test>
    static CStaticPOI* RandomWalk(Test test);
};
