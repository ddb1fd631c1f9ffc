/*
 * Keeps the settings of the extra area in static members and turns them into model requests.
 * Enable only stores its arguments; models are asked for when RequestTexturesFadeIn runs and reads
 * the centre, radius and texture flag from there.
 */
#include "game/world/ExtraArea.h"

#include <algorithm>

#include "game/core/RenderVisibility.h"
#include "game/streaming/Streaming.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

void CExtraArea::Initialise() {
    ms_bEnabled = false;
    ms_bLoadIpls = false;
    ms_bLoadCollision = false;
    ms_bLoadTextures = false;
    ms_vPos = CVector(0.0f, 0.0f, 0.0f);
    ms_Area = 1;
}

void CExtraArea::Enable(CVector pos, bool loadIpls, bool loadCollision, bool loadTextures, signed char area,
                        float radius) {
    ms_bEnabled = true;
    ms_vPos = pos;
    ms_bLoadIpls = loadIpls;
    ms_bLoadCollision = loadCollision;
    ms_bLoadTextures = loadTextures;
    ms_Area = area;
    ms_fRadius = radius;
}

void CExtraArea::RequestTexturesFadeIn() {
    if (!ms_bLoadTextures || CWorld::ms_aSectors == nullptr) return;
    // Clamping keeps a range that runs past the map edge on valid sector indices: a raw index of
    // -2 becomes 0.
    auto sector = [](float v) { return std::clamp(CWorld::GetSectorIndexRaw(v), 0, CWorld::kSectorsX - 1); };
    // The range is a square of whole sectors, so entities farther away than the radius are visited
    // too.
    const int x0 = sector(ms_vPos.x - ms_fRadius), x1 = sector(ms_vPos.x + ms_fRadius);
    const int y0 = sector(ms_vPos.y - ms_fRadius), y1 = sector(ms_vPos.y + ms_fRadius);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            CSector* s = CWorld::GetSector(x, y);
            for (CPtrList& list : s->m_lists) {
                for (CPtrNode* node = list.m_pFirst; node != nullptr; node = node->GetNextPtr()) {
                    CEntity* entity = node->GetEntity();
                    if (entity == nullptr) continue;
                    // The renderer is asked first, so its check runs even while streaming is
                    // disabled.
                    if (RenderVisibility().WantsStreamingForView(entity) && !CStreaming::ms_disableStreaming)
                        CStreaming::RequestModel(entity->m_nModelIndex, 0);
                }
            }
        }
    }
}
