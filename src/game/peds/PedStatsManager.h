#pragma once
// The named ped stat profiles of "Config/Dat/PEDSTATS.DAT": each a row of 64
// numbers a ped copies when it is made (senses, health, weapons, fight
// class, speeds). Ped descriptions name their profile.
#include <cstddef>
#include <cstdint>

namespace formats {
struct PedStatsLine;
}

class CPedStatProfile {
public:
    static constexpr int kNumStats = 64;
    static constexpr size_t kNameSize = 24;

    // No name, hash -1, every stat 0.
    CPedStatProfile();
    // Reads one line into the profile: its name and as many stats as it
    // gives (the rest keep their values). False, with nothing changed, for a
    // line that is not a profile.
    bool LoadStats(char* line);
    void LoadStats(const formats::PedStatsLine& line);

    char m_name[kNameSize];
    uint32_t m_nameHash;
    int32_t m_stats[kNumStats];
};

class CPedStatsManager {
public:
    // Makes the manager once and loads the stats.
    static void Initialise();
    static void Shutdown();
    // Reads the file: one profile per line that is neither empty nor a
    // comment, each a line skipped with a message when it is damaged.
    static void LoadPedStats();
    // Reads the file again into the profiles made at load, in order; lines
    // past their count are passed over.
    static void ReloadPedStats();
    // The same two from text already in memory; file names it in messages.
    static void LoadPedStats(const char* text, size_t size, const char* file);
    static void ReloadPedStats(const char* text, size_t size, const char* file);
    // The first profile of that name, null when none.
    static CPedStatProfile* GetPedStatsProfile(const char* name);
    static int GetNumProfiles() { return m_spInstance != nullptr ? m_spInstance->m_nNumProfiles : 0; }

    static CPedStatsManager* m_spInstance;

    CPedStatProfile* m_pProfiles = nullptr;
    int m_nNumProfiles = 0;

private:
    ~CPedStatsManager() { delete[] m_pProfiles; }
};
