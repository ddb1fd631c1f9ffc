#include "game/world/SurfaceTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Trace.h"
#include "game/core/GameState.h"
#include "game/progress/SeasonManager.h"
#include "game/core/GameEffects.h"
#include "game/collision/ColModel.h"

float CSurfaceTable::ms_aAdhesiveLimitTable[kNumAdhesionGroups][kNumAdhesionGroups];

// Rows and columns: grippy (tyres, feet), slick (metal, glass), hard
// (tarmac, stone), loose (grass, gravel), soft (sand), wet.
const float CSurfaceTable::kDefaultAdhesiveLimits[kNumAdhesionGroups][kNumAdhesionGroups] = {
    {1.2f, 0.8f, 1.0f, 0.9f, 0.7f, 0.5f},   {0.8f, 0.6f, 0.7f, 0.5f, 0.45f, 0.3f},
    {1.0f, 0.7f, 0.9f, 0.75f, 0.6f, 0.4f},  {0.9f, 0.5f, 0.75f, 0.65f, 0.55f, 0.35f},
    {0.7f, 0.45f, 0.6f, 0.55f, 0.5f, 0.3f}, {0.5f, 0.3f, 0.4f, 0.35f, 0.3f, 0.2f},
};

namespace {

constexpr int kWorkBufferSize = 0x1C000;

// The table holds the built-in one from the start: a world stepped before
// (or without) start-up's read still grips.
[[maybe_unused]] const bool s_startsWithDefaults = (CSurfaceTable::UseDefaultTable(), true);

}  // namespace

void CSurfaceTable::UseDefaultTable() {
    std::memcpy(ms_aAdhesiveLimitTable, kDefaultAdhesiveLimits, sizeof ms_aAdhesiveLimitTable);
}

bool CSurfaceTable::ParseTable(const char* text, const char* fileName) {
    float read[kNumAdhesionGroups][kNumAdhesionGroups];
    if (formats::ReadAdhesionTable(text, fileName, read) != 0) {
        // Half a table would grip by numbers nobody chose.
        std::fprintf(stderr, "%s: adhesion table not read whole; the built-in table is used\n", fileName);
        UseDefaultTable();
        return false;
    }
    std::memcpy(ms_aAdhesiveLimitTable, read, sizeof ms_aAdhesiveLimitTable);
    return true;
}

void CSurfaceTable::Initialise(const char* fileName) {
    MARROWFEN_TRACE("CSurfaceTable::Initialise", fileName);
    std::vector<uint8_t> own;
    uint8_t* buffer = _work_buff;
    if (buffer == nullptr) {
        own.resize(kWorkBufferSize);
        buffer = own.data();
    }
    // One byte kept for the terminator.
    const int size = CFileMgr::LoadFile(fileName, buffer, kWorkBufferSize - 1, "rb");
    if (size < 0) {
        const std::string why = CFileMgr::OpenFailure(fileName);
        std::fprintf(stderr, "%s: adhesion table not read%s%s; the built-in table is used\n", fileName,
                     why.empty() ? "" : ": ", why.c_str());
        UseDefaultTable();
        return;
    }
    buffer[size] = 0;
    const char* text = reinterpret_cast<const char*>(buffer);
    if (std::strlen(text) != static_cast<size_t>(size)) {
        std::fprintf(stderr, "%s: adhesion table holds a NUL byte; the text after it is not read\n", fileName);
    }
    ParseTable(text, fileName);
}

int CSurfaceTable::GetAdhesionGroup(unsigned char surface) {
    switch (surface) {
        case 26: case 38: case 48:  // PED, RUBBER, WHEELBASE
            return 0;
        case 5: case 14: case 15: case 16: case 17: case 18: case 19: case 20: case 21: case 23: case 24:
        case 25: case 39: case 46: case 47: case 52: case 53:  // MUD, CAR ... METAL_GATE
            return 1;
        case 3: case 4: case 43: case 45: case 49:  // GRASS, GRAVEL, VEGETATION, STEEPHILL, CARDBOARDBOX
            return 3;
        case 27: case 54:  // SAND, SAND_NOTBEACH
            return 4;
        case 30:  // SHALLOW_WATER
            return 5;
        default:
            return 2;
    }
}

float CSurfaceTable::GetAdhesiveLimit(const CColPoint& point) {
    return ms_aAdhesiveLimitTable[GetAdhesionGroup(point.m_surfaceA)][GetAdhesionGroup(point.m_surfaceB)];
}

bool CSurfaceTable::IsWinterOutside() {
    return CGameState::IsOutSide(CGameState::currArea) && g_SeasonManager.GetCurrentSeason() == SeasonManager::WINTER;
}

float CSurfaceTable::GetWetMultiplier(unsigned char surface) {
    if (!CGameState::IsOutSide(CGameState::currArea)) return 1.0f;
    if (g_SeasonManager.GetCurrentSeason() == SeasonManager::WINTER) {
        switch (surface) {
            case 0: case 1: case 6: case 7: case 14: case 15: case 16: case 17: case 18: case 19: case 20:
            case 21: case 23: case 24: case 25: case 26: case 28: case 32: case 33: case 34: case 38: case 39:
            case 45: case 46: case 47: case 48: case 49: case 52: case 53: case 55:
                return 0.78f;
            default:
                return 0.86f;
        }
    }
    const float w = GameEffects().WetRoads();
    switch (surface) {
        // DEFAULT, TARMAC, MUD, PAVEMENT, SIDEWALK, TRANSPARENT_CLOTH, the
        // woods, VEGETATION, CARDBOARDBOX, TRANSPARENT_STONE, CONCRETE_BEACH
        case 0: case 1: case 5: case 6: case 7: case 16: case 32: case 33: case 34: case 43: case 49: case 52:
        case 55:
            return 1.0f - 0.05f * w;
        // GRASS, the car and metal surfaces, PED, RUBBER, PLASTIC, STEEPHILL,
        // CONTAINER, NEWS_VENDOR, WHEELBASE, METAL_GATE
        case 3: case 14: case 15: case 17: case 18: case 19: case 20: case 21: case 23: case 24: case 25: case 26:
        case 38: case 39: case 45: case 46: case 47: case 48: case 53:
            return 1.0f - 0.1f * w;
        case 27: case 54:  // SAND, SAND_NOTBEACH
            return 1.0f + 0.5f * w;
        default:
            return 1.0f;
    }
}
