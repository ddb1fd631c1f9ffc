#pragma once
// Six flags per surface class and a class for each surface type, read once
// from "CONFIG/Dat/SURFDATA.DAT".
#include <cstdint>
#include <vector>

#include "formats/SurfaceTables.h"

// A record's six flags in its top bits: the first in bit 31, the sixth in
// bit 26.
struct SurfaceData {
    uint32_t m_bits = 0;

    static constexpr int kNumFlags = formats::kNumSurfaceDataFlags;
    bool GetFlag(int k) const { return k >= 0 && k < kNumFlags && (m_bits >> (31 - k) & 1u) != 0; }
    void SetFlag(int k, bool on) {
        if (k < 0 || k >= kNumFlags) return;
        const uint32_t bit = 1u << (31 - k);
        m_bits = on ? m_bits | bit : m_bits & ~bit;
    }
};

class SurfaceDataMgr {
public:
    static constexpr int kNumSurfaces = formats::kNumSurfaceTypes;
    // More records than this in a file's count is taken for a corrupt count.
    static constexpr int kMaxRecords = formats::kMaxSurfaceDataRecords;
    static constexpr const char* kFileName = formats::kSurfaceDataFile;

    // The instance, reading its file on the first call.
    static SurfaceDataMgr& surfaceDataMgr();

    // Reads fileName. A file that does not open or breaks the form gives a
    // message naming it; what could not be read leaves every surface on
    // record 0 with no flags.
    explicit SurfaceDataMgr(const char* fileName);

    int GetNumRecords() const { return static_cast<int>(m_records.size()); }
    // The record index of a surface type (0 for one out of range).
    int GetRecordIndex(int surface) const;
    // The record of a surface type; all flags clear when there is none.
    SurfaceData GetSurfaceData(int surface) const;

private:
    uint8_t m_recordOfSurface[kNumSurfaces] = {};
    std::vector<SurfaceData> m_records;
};
