#pragma once
// The places the game may be saved at, by the name hash of the trigger
// each stands in, and the one the last save was made at.
// interim(game/frontend): locations are not registered yet (the scripts'
// AreaSetSavePointLocation reaches nothing); only the last location's name
// hash is kept.
#include <cstdint>

namespace NSaveLoad {

class CSaveLocationRegistry {
public:
    void SetLastLocation(uint32_t nameHash) { m_nLastLocation = nameHash; }
    uint32_t GetLastLocation() const { return m_nLastLocation; }
    uint32_t m_nLastLocation = 0;

    static CSaveLocationRegistry m_sSaveLocationRegistry;
};
inline CSaveLocationRegistry CSaveLocationRegistry::m_sSaveLocationRegistry;

}  // namespace NSaveLoad
