// The radar's map sections: N × N streamed texture dictionaries round the
// viewer (interior floors, the exterior, the exterior in winter), their
// names, requests and releases, the seasons, and the textures the radar
// keeps (the player's arrow, the icons, the map screens' pieces).
#include "game/hud/radar/HUDRadar.h"

#include <cmath>

#include "base/Maths.h"
#include <cstdio>

#include "base/MemoryMgr.h"
#include "base/Trace.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/core/GameTime.h"
#include "game/core/MemoryCleanUp.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/streaming/TxdStore.h"

namespace {

constexpr int kSectionFlags = STREAMFLAGS_DONT_DELETE | STREAMFLAGS_REQUIRED | STREAMFLAGS_PRIORITY;

// The slot is narrowed to int16_t to fit the section tables, where a negative entry means there is
// no dictionary to use.
int16_t SlotOf(const char* format, int number) {
    char name[32];
    std::snprintf(name, sizeof name, format, number);
    return int16_t(CTxdStore::FindTxdSlot(name, false));
}

// Makes the named textures of the dictionary of `slot` the sprites'.
template <size_t N>
void ReadSprites(int slot, CSprite2d (&sprites)[N], const char* const* names, size_t first) {
    // Without a loaded dictionary the sprites keep what they had. Past this point the push and pop
    // bracket the change, so the caller's current dictionary is back in place afterwards.
    if (slot < 0 || CTxdStore::GetDictionary(slot) == nullptr) return;
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(slot);
    for (size_t i = first; i < N; ++i)
        if (names[i] != nullptr && names[i][0] != '\0') sprites[i].SetTexture(names[i]);
    CTxdStore::PopCurrentTxd();
}

}  // namespace

// Fills the three tables that GetRadarTxdIds reads. They are numbered by the current m_nSections,
// as column + row * n, so a new section count needs a new pass. Entries past n * n are set to -1,
// which leaves no old slot behind when the grid shrinks.
void HUDRadar::SetupRadarTxdIds() {
    HUDRadar& radar = Get();
    const int n = radar.m_nSections;
    for (int s = 0; s < kMaxSections * kMaxSections; ++s) {
        const bool inside = s < n * n;
        radar.m_aInteriorTxd[s] = inside ? SlotOf(formats::kRadarInteriorTxd, s) : int16_t(-1);
        // Outdoors two neighbouring sections share one dictionary, the one with the odd number:
        // sections 6 and 7 both get the slot of number 7. Releasing either one therefore releases
        // the texture of the other. Interior sections have a dictionary each.
        radar.m_aExteriorTxd[s] = inside ? SlotOf(formats::kRadarExteriorTxd, s | 1) : int16_t(-1);
        radar.m_aWinterTxd[s] = inside ? SlotOf(formats::kRadarWinterTxd, s | 1) : int16_t(-1);
    }
}

// When the section's dictionary isn't loaded, the current one stays as it was. Nothing is pushed
// here, so a caller that needs the former dictionary back must save it.
void HUDRadar::SetRadarTxd(int section) {
    const int slot = GetRadarTxdIds(section, LookForInteriorTxd());
    if (slot >= 0 && CTxdStore::GetDictionary(slot) != nullptr) CTxdStore::SetCurrentTxd(slot);
}

// Leaves an empty string when the level has no floor texture. The exterior name takes the
// section's own number, not the odd one of its dictionary: section 6 looks for texture 6 inside
// dictionary 7.
void HUDRadar::GetRadarTextureName(char* out, size_t size, int season, int section, bool interior) {
    const HUDRadar& radar = Get();
    if (size == 0) return;
    out[0] = '\0';
    if (!interior) {
        std::snprintf(out, size, season == 2 ? formats::kRadarWinterTexture : formats::kRadarSummerTexture, section);
        return;
    }
    int level = radar.m_nRadarLevel;
    // A locked floor takes the place of the viewer's own, except on a multi-floor level. Levels 1
    // to 3 then pick entries 0 to 2 of the floor names.
    if (radar.m_bFloorLocked && level != RadarMapEnum::MULTI_FLOOR) level = radar.m_nLockedFloor;
    if (level >= 1 && level <= 3) std::snprintf(out, size, formats::kRadarFloorTextures[level - 1], section);
}

// Returns -1 for a section outside the grid as well as for one without a dictionary, so callers
// need only test for a negative slot.
int HUDRadar::GetRadarTxdIds(int section, bool interior) {
    const HUDRadar& radar = Get();
    if (section < 0 || section >= radar.m_nSections * radar.m_nSections) return -1;
    if (interior) return radar.m_aInteriorTxd[section];
    return radar.m_bWinter ? radar.m_aWinterTxd[section] : radar.m_aExteriorTxd[section];
}

// Only the minimap shows floors. In the other map states the exterior is used even while the
// viewer is indoors.
bool HUDRadar::LookForInteriorTxd() {
    const HUDRadar& radar = Get();
    return radar.m_eMapState == MINIMAP && radar.m_nRadarLevel != 0;
}

// Changes the caller's variables in place. With 8 sections a side, -1 becomes 0 and 8 becomes 7.
void HUDRadar::ClipRadarTileCoords(int& column, int& row) {
    const int n = Get().m_nSections;
    column = column < 0 ? 0 : column >= n ? n - 1 : column;
    row = row < 0 ? 0 : row >= n ? n - 1 : row;
}

// Works on its own copies of the coordinates, so a request beyond the edge turns into one for the
// edge section. That lets StreamRadarSections ask for a full 3 × 3 block anywhere on the map.
void HUDRadar::RequestMapSection(int column, int row) {
    const HUDRadar& radar = Get();
    ClipRadarTileCoords(column, row);
    // Outside the minimap, only columns from 7 up and rows 2 to 18 are requested.
    if (radar.m_eMapState != MINIMAP && !(column >= 7 && row > 1 && row < 19)) return;
    const int slot = GetRadarTxdIds(column + row * radar.m_nSections, LookForInteriorTxd());
    if (slot >= 0) CStreaming::RequestTxd(slot, kSectionFlags);
}

// Coordinates outside the grid are ignored here rather than clamped, because clamping would
// release an edge section that may still be wanted. Only the set now in use, interior or exterior,
// is looked at.
void HUDRadar::RemoveMapSection(int column, int row) {
    const HUDRadar& radar = Get();
    const int n = radar.m_nSections;
    if (column < 0 || column >= n || row < 0 || row >= n) return;
    const int slot = GetRadarTxdIds(column + row * n, LookForInteriorTxd());
    if (slot < 0) return;
    // Streaming entries for dictionaries start at kFirstTxd, hence the offset. A dictionary that
    // is not in the loaded state is left alone.
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(StreamIndex::kFirstTxd + slot);
    if (info != nullptr && info->m_status == STREAMSTATE_LOADED) CStreaming::RemoveTxd(slot);
}

// The map is centred on the world's origin. Columns grow with x, while rows grow as y falls. With
// 8 sections, each an eighth of the map, the origin gives column 4 and row ceil(7 - 4) = 3. The
// result isn't clamped, so a position off the map gives a section off the grid.
void HUDRadar::SectionOf(const CVector2D& position, int& column, int& row) {
    const HUDRadar& radar = Get();
    const float size = radar.SectionSize(), half = 0.5f * formats::kRadarMapSize;
    column = int(std::floor((position.x + half) / size));
    row = int(std::ceil(float(radar.m_nSections - 1) - (position.y + half) / size));
}

void HUDRadar::StreamRadarSections(const CVector& position) {
    HUDRadar& radar = Get();
    // The level must be stored before the sections are chosen, since LookForInteriorTxd reads it
    // to pick the table.
    radar.m_nRadarLevel = GetRadarLevel(position);
    int column = 0, row = 0;
    SectionOf(CVector2D(position.x, position.y), column, row);
    StreamRadarSections(column, row);
}

void HUDRadar::StreamRadarSections(int column, int row) {
    const HUDRadar& radar = Get();
    const int n = radar.m_nSections;
    if (radar.m_eMapState != MINIMAP) {
        const float pixels = radar.m_fBigPixelsPerSectionX > 0.0f ? radar.m_fBigPixelsPerSectionX : 1.0f;
        // Half the screen's width in sections, plus a margin of 3, used for rows as well. A screen
        // 640 wide with 64 pixels a section gives k = 8, a square 17 sections across. The fallback
        // of 1 pixel above keeps the division from meeting zero.
        const int k = int(3.0f + 0.5f * float(SCREEN_WIDTH) / pixels);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                if (std::abs(c - column) <= k && std::abs(r - row) <= k)
                    RequestMapSection(c, r);
                else
                    RemoveMapSection(c, r);
            }
        return;
    }
    const bool outdoors = radar.m_nRadarLevel == 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // The 3 × 3 block round the viewer is kept. Outdoors the next column on each side is
            // spared too, because it may share its dictionary with a section of the block.
            const int dc = std::abs(c - column), dr = std::abs(r - row);
            if (dc <= 1 && dr <= 1) continue;
            // Outdoors the sections two columns either side stay as they are.
            if (outdoors && dc == 2 && dr <= 1) continue;
            RemoveMapSection(c, r);
        }
    // The requests come after the releases, so whatever the loop above let go and the block still
    // needs is asked for again.
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = column - 1; c <= column + 1; ++c) RequestMapSection(c, r);
}

// Goes through all three tables, whatever the level, season or map state, unlike RemoveMapSection.
void HUDRadar::RemoveRadarSections() {
    MARROWFEN_TRACE("HUDRadar::RemoveRadarSections");
    HUDRadar& radar = Get();
    const int n = radar.m_nSections;
    for (int s = 0; s < n * n; ++s) {
        for (const int16_t* table : {radar.m_aInteriorTxd, radar.m_aExteriorTxd, radar.m_aWinterTxd}) {
            const int slot = table[s];
            if (slot < 0) continue;
            // The state is read afresh for each entry, because two exterior sections can name the
            // same slot.
            const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(StreamIndex::kFirstTxd + slot);
            if (info != nullptr && info->m_status == STREAMSTATE_LOADED) CStreaming::RemoveTxd(slot);
        }
    }
}

void HUDRadar::ChangeSeason() {
    MARROWFEN_TRACE("HUDRadar::ChangeSeason");
    RemoveRadarSections();
    // Season 2 is winter, as in GetRadarTextureName. From here on GetRadarTxdIds answers with the
    // other exterior table, so the next streaming pass asks for the new set.
    Get().m_bWinter = GameTime().CurrentSeason() == 2;
}

// The icons and piece 0 come from the HUD's own dictionary. The pieces from 2 on live in the radar
// items' dictionary and are read by SetMapState.
void HUDRadar::LoadTextures() {
    HUDRadar& radar = Get();
    const int slot = CTxdStore::FindTxdSlot(formats::kHudElemsSlot, false);
    ReadSprites(slot, radar.m_aIconSprites, formats::kRadarIconTextures, 0);
    if (slot < 0 || CTxdStore::GetDictionary(slot) == nullptr) return;
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(slot);
    radar.m_aPieces[0].SetTexture(formats::kRadarPieceNames[0]);
    CTxdStore::PopCurrentTxd();
}

void HUDRadar::ReleaseTextures() {
    HUDRadar& radar = Get();
    for (CSprite2d& s : radar.m_aPieces) s.Delete();
    for (CSprite2d& s : radar.m_aIconSprites) s.Delete();
}

// THUMBNAIL and BIGMAP bring in the radar items' dictionary and the pieces read from it; the other
// states drop both. The zoom starts midway between its limits, so limits of 1 and 3 give 2.
void HUDRadar::SetMapState(MapState state) {
    MARROWFEN_TRACE("HUDRadar::SetMapState", int(state));
    HUDRadar& radar = Get();
    radar.m_eMapState = state;
    if (state == THUMBNAIL || state == BIGMAP) {
        radar.m_bLegendEdit = false;
        radar.m_BigMapCentre = CVector2D(198.0f, -73.0f);
        radar.m_fBigMapZoom = 0.5f * (radar.m_fZoomLower + radar.m_fZoomUpper);
        radar.CalculateBigMapVariables();
        // Skipped when the dictionary is already there, so going from one large map to the other
        // neither loads it twice nor adds a second reference.
        if (radar.m_nRadarItemsSlot < 0 || CTxdStore::GetDictionary(radar.m_nRadarItemsSlot) == nullptr) {
            CStreaming::ImGonnaUseStreamingMemory();
            MemoryCleanUp().TidyUpMemory(true, false);
            {
                CMemIdScope id(18);
                if (radar.m_nRadarItemsSlot < 0)
                    radar.m_nRadarItemsSlot = CTxdStore::FindTxdSlot(formats::kRadarItemsSlot, false);
                if (radar.m_nRadarItemsSlot < 0) radar.m_nRadarItemsSlot = CTxdStore::AddTxdSlot(formats::kRadarItemsSlot);
                // The reference is taken only after a successful load. It pairs with the RemoveRef
                // below, which is likewise made only when the dictionary exists.
                if (radar.m_nRadarItemsSlot >= 0 && CTxdStore::LoadTxd(radar.m_nRadarItemsSlot, formats::kRadarItemsFile))
                    CTxdStore::AddRef(radar.m_nRadarItemsSlot);
            }
            CStreaming::IHaveUsedStreamingMemory();
        }
        ReadSprites(radar.m_nRadarItemsSlot, radar.m_aPieces, formats::kRadarPieceNames, 2);
        const int elems = CTxdStore::FindTxdSlot(formats::kHudElemsSlot, false);
        if (state == BIGMAP) {
            ReadSprites(elems, radar.m_aButtons, formats::kBigMapButtonTextures, 0);
            // A square of 2048 units about the screen's centre: on a screen 640 wide it runs from
            // -704 to 1344.
            radar.m_PolyClip = CRect(0.5f * float(SCREEN_WIDTH) - 1024.0f, 0.5f * float(SCREEN_HEIGHT) - 1024.0f,
                                     0.5f * float(SCREEN_WIDTH) + 1024.0f, 0.5f * float(SCREEN_HEIGHT) + 1024.0f);
        } else {
            for (CSprite2d& button : radar.m_aButtons) button.Delete();
        }
        return;
    }
    // The sprites let go of their textures before the dictionary that holds them is given up.
    for (int i = 2; i < formats::kRadarPieceCount; ++i) radar.m_aPieces[i].Delete();
    for (CSprite2d& button : radar.m_aButtons) button.Delete();
    if (radar.m_nRadarItemsSlot >= 0) {
        if (CTxdStore::GetDictionary(radar.m_nRadarItemsSlot) != nullptr) CTxdStore::RemoveRef(radar.m_nRadarItemsSlot);
        CTxdStore::RemoveTxdSlot(radar.m_nRadarItemsSlot);
        // Back to -1, so the next large map looks the slot up or adds it anew.
        radar.m_nRadarItemsSlot = -1;
    }
}
