#pragma once
// The save points of the world, by the name hash of the trigger each stands
// in: where the player is put and where the camera stands when a game saved
// there is loaded, and the one the player is using now. Scripts register
// them; the first registration of a hash wins, and at most ten are held (a
// further one is ignored). The registrations last the whole run.
#include <cstdint>

#include "base/Vector.h"

namespace NSaveLoad {

class CSaveLocationRegistry {
public:
    static constexpr int kMaxLocations = 10;

    struct CLocation {
        uint32_t m_nHashId = 0;
        CVector m_vecPosition;
        CVector m_vecCameraPosition;
        float m_fHeadingInRadians = 0.0f;
        int32_t m_nArea = 0;
    };

    static void RegisterSaveLocation(uint32_t hashId, const CVector& position, float headingInRadians, int area,
                                     const CVector& cameraPosition);
    static bool HasRegisteredSaveLocation(uint32_t hashId) { return FindLocationByHashID(hashId) != nullptr; }
    static const CLocation* FindLocationByHashID(uint32_t hashId);
    // The location's values; zero for a hash that is not registered.
    static CVector GetPosition(uint32_t hashId);
    static CVector GetCameraPosition(uint32_t hashId);
    static float GetHeadingInRadians(uint32_t hashId);

    // The save point the player is using now (0: none yet).
    void SetLastLocation(uint32_t nameHash) { m_nLastLocation = nameHash; }
    uint32_t GetLastLocation() const { return m_nLastLocation; }
    int Count() const { return m_nCount; }
    // Tests: back to the empty registry of start-up.
    static void Clear() { m_sSaveLocationRegistry = CSaveLocationRegistry{}; }

    static CSaveLocationRegistry m_sSaveLocationRegistry;

private:
    CLocation m_aLocations[kMaxLocations];
    int m_nCount = 0;
    uint32_t m_nLastLocation = 0;
};
inline CSaveLocationRegistry CSaveLocationRegistry::m_sSaveLocationRegistry;

}  // namespace NSaveLoad
