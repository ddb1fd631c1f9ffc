#include "game/visuals/ScreenParticles.h"

#include "base/Trace.h"

namespace {
struct HeatHazeEntry {
    bool used = false;
    CVector position;
    CVector direction;
    float size = 0.0f;
    float intensity = 0.0f;
};
HeatHazeEntry s_heatHaze[CScreenParticles::kHeatHazeEntries];
}  // namespace

int CScreenParticles::LocalizedHeatHazeTableAddEntry(const CVector& position, const CVector& direction, float size,
                                                     float intensity) {
    MARROWFEN_TRACE("CScreenParticles::LocalizedHeatHazeTableAddEntry", size);
    for (int i = 0; i < kHeatHazeEntries; ++i) {
        HeatHazeEntry& e = s_heatHaze[i];
        if (e.used) continue;
        e = HeatHazeEntry{true, position, direction, size, intensity};
        return i;
    }
    return -1;
}

void CScreenParticles::LocalizedHeatHazeTableRemoveEntry(int index) {
    MARROWFEN_TRACE("CScreenParticles::LocalizedHeatHazeTableRemoveEntry", index);
    if (index >= 0 && index < kHeatHazeEntries) s_heatHaze[index].used = false;
}

void CScreenParticles::LocalizedHeatHazeTableSetIntensity(int index, float intensity) {
    if (index >= 0 && index < kHeatHazeEntries && s_heatHaze[index].used) s_heatHaze[index].intensity = intensity;
}

void CScreenParticles::LocalizedHeatHazeTableClear() {
    for (HeatHazeEntry& e : s_heatHaze) e = HeatHazeEntry{};
}
