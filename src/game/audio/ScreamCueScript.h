#pragma once
// A cue of a loaded bank: its record's fields and its grain array.
#include <cstdint>

class GrainType;

class ScreamCueScript {
public:
    GrainType* GetGrain(int index) const;
    // -1 for a grain not of this cue.
    int GetGrainIndex(const GrainType* grain) const;
    // Null for null or the last grain.
    GrainType* GetNextGrain(const GrainType* grain) const;
    // The grain before; null for null or the first.
    GrainType* GetLastGrain(const GrainType* grain) const;
    // Frees the grain array.
    void Kill();

    uint32_t m_nGrainCount = 0;
    uint32_t m_nCueId = 0;
    char m_szName[64] = {};
    int32_t m_nLiveCount = 0;
    int32_t m_nMaxInstances = 0;
    // The variant the last cycle grain of this cue chose, shared by its
    // instances.
    uint8_t m_nCyclePosition = 0;
    float m_fVolume = 1.0f;
    // m_nGrainCount cells of GrainType::kCellSize bytes.
    unsigned char* m_pGrains = nullptr;
};
