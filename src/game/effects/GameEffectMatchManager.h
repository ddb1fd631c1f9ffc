#pragma once
// The surfaces' step effects: for each surface type the effect of a step,
// of a print in snow and of a print left on leaving it, with a factor for
// slow steps; read from "Config/Dat/ColStpEf.dat".
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/EffectFiles.h"

class GameEffectMatchManager {
public:
    static constexpr int kNumSurfaces = 67;

    // What stepping on a surface leaves: the print left on the surfaces
    // that follow, the effect of a step with its share at a slow walk, and
    // the print left in snow; -1 where there is none.
    struct StepEffects {
        int leavingFootprint = -1;
        int step = -1;
        float slowMultiplier = 1.0f;
        int snowFootprint = -1;
    };
    // No surface has effects; every multiplier 1.0.
    static void Clear();
    static StepEffects GetStepEffects(int surface);
    // A file that is missing or damaged is named; a block naming no
    // surface is skipped and named.
    static void LoadCollisionMaterialStepEffectFile(const char* path);
    static void LoadRecords(const std::vector<formats::StepEffectRecord>& records, const char* file);

    static bool SurfaceTypeHasStepEffect(int surface) { return Entry(s_step, surface) != -1; }
    static uint16_t GetSurfaceTypeStepEffect(int surface) { return static_cast<uint16_t>(Entry(s_step, surface)); }
    static float GetSurfaceTypeStepEffectSlowSpeedMultiply(int surface) {
        return surface >= 0 && surface < kNumSurfaces ? s_slow[static_cast<size_t>(surface)] : 1.0f;
    }
    static bool SurfaceTypeHasSnowFootPrintEffect(int surface) { return Entry(s_snow, surface) != -1; }
    static uint16_t GetSurfaceTypeSnowFootPrintEffect(int surface) { return static_cast<uint16_t>(Entry(s_snow, surface)); }
    static bool SurfaceTypeHasLeavingFootPrintEffect(int surface) { return Entry(s_leaving, surface) != -1; }
    static uint16_t GetSurfaceTypeLeavingFootPrintEffect(int surface) {
        return static_cast<uint16_t>(Entry(s_leaving, surface));
    }

private:
    using IdTable = std::array<int32_t, kNumSurfaces>;
    static constexpr IdTable NoIds() {
        IdTable t{};
        for (int32_t& id : t) id = -1;
        return t;
    }
    static constexpr std::array<float, kNumSurfaces> Ones() {
        std::array<float, kNumSurfaces> t{};
        for (float& f : t) f = 1.0f;
        return t;
    }
    static int Entry(const IdTable& table, int surface) {
        return surface >= 0 && surface < kNumSurfaces ? table[static_cast<size_t>(surface)] : -1;
    }
    // No surface has effects until the file is read.
    static inline IdTable s_step = NoIds();
    static inline std::array<float, kNumSurfaces> s_slow = Ones();
    static inline IdTable s_snow = NoIds();
    static inline IdTable s_leaving = NoIds();
};
