#pragma once
// The global attitude table: each faction's defaults towards every faction
// (loaded from "Config/Dat/Attitude.dat", deteriorating when provoked and
// recovering over time) and script overrides that take precedence.
#include <cstddef>

#include "game/peds/AttitudeSet.h"

class CAttitudes {
public:
    static constexpr int kNumFactions = 12;
    static constexpr int kDispassionate = CAttitudeSet::kDispassionate;

    // Makes the table once and loads the file; clears the global flags.
    static void Initialise();
    static void Shutdown();
    // Loads a text as the file's (tests and reloads); makes the table.
    static void LoadAttitudeSets(const char* text, size_t size, const char* file);
    static void LoadAttitudeSets();
    // Dispassionate for a source without a faction 0..11.
    static int GetAttitude(int fromType, int toType);
    static void SetDefaultAttitude(int fromType, int toType, int attitude);
    static void OverrideAttitude(int fromType, int toType, int attitude);
    static void DeteriorateAttitude(int fromType, int toType);
    // Once a frame: recovery of the defaults.
    static void Update();
    // No deterioration, no override, the flags cleared.
    static void Reset();
    // Every ped's own set cleared, then Reset.
    static void ResetPedAttitudes();

    CVariableAttitudeSet m_defaults[kNumFactions];
    CAttitudeSet m_overrides[kNumFactions];

    static CAttitudes* m_spInstance;
    // Set by script, read by the AI.
    static inline uint8_t m_bGlobalAttitude_Rumble_Ambient = 0;
    static inline uint8_t m_bGlobalAttitude_Rumble_Mission = 0;
    static inline uint8_t m_bGlobalAttitude_Ignore_Truants = 0;

private:
    static void ClearGlobalFlags();
    // The source's faction slot (0..11), or -1.
    static int SourceSlot(int fromType);
};
