/*
 * Keeps the save points in one static array that fills in order of registration and is searched
 * from the start by hash. The getters all go through FindLocationByHashID.
 */
#include "game/frontend/SaveLocationRegistry.h"

#include <cstdio>

namespace NSaveLoad {

void CSaveLocationRegistry::RegisterSaveLocation(uint32_t hashId, const CVector& position, float headingInRadians,
                                                 int area, const CVector& cameraPosition) {
    CSaveLocationRegistry& r = m_sSaveLocationRegistry;
    // Tested before the limit, so registering a known hash again is silent even when the registry
    // is full.
    if (HasRegisteredSaveLocation(hashId)) return;
    if (r.m_nCount >= kMaxLocations) {
        std::fprintf(stderr, "save points: %d are registered already; 0x%08X is ignored\n", kMaxLocations,
                     unsigned(hashId));
        return;
    }
    // The values follow the order of CLocation's fields, not that of the parameters: the camera
    // position comes before the heading.
    r.m_aLocations[r.m_nCount++] = {hashId, position, cameraPosition, headingInRadians, area};
}

const CSaveLocationRegistry::CLocation* CSaveLocationRegistry::FindLocationByHashID(uint32_t hashId) {
    const CSaveLocationRegistry& r = m_sSaveLocationRegistry;
    for (int i = 0; i < r.m_nCount; ++i)
        if (r.m_aLocations[i].m_nHashId == hashId) return &r.m_aLocations[i];
    return nullptr;
}

// A zero result can also be a real position; HasRegisteredSaveLocation tells the two apart.
CVector CSaveLocationRegistry::GetPosition(uint32_t hashId) {
    const CLocation* l = FindLocationByHashID(hashId);
    return l != nullptr ? l->m_vecPosition : CVector(0.0f, 0.0f, 0.0f);
}

CVector CSaveLocationRegistry::GetCameraPosition(uint32_t hashId) {
    const CLocation* l = FindLocationByHashID(hashId);
    return l != nullptr ? l->m_vecCameraPosition : CVector(0.0f, 0.0f, 0.0f);
}

float CSaveLocationRegistry::GetHeadingInRadians(uint32_t hashId) {
    const CLocation* l = FindLocationByHashID(hashId);
    return l != nullptr ? l->m_fHeadingInRadians : 0.0f;
}

}  // namespace NSaveLoad
