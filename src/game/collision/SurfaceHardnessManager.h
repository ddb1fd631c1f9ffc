#pragma once
// The hardness class of each surface type, read from a table whose row i
// (after a header row) belongs to surface type i - 1.
#include <cstdint>

#include "formats/SurfaceTables.h"

enum SurfaceHardnessEnum : int32_t {
    SURFACE_HARDNESS_NONE = 0,
    SURFACE_HARDNESS_SOFT = 1,
    SURFACE_HARDNESS_MEDIUM = 2,
    SURFACE_HARDNESS_HARD = 3,
};
// "NONE", "SOFT", "MEDIUM", "HARD"; "INVALID" for any other value.
const char* GetName(SurfaceHardnessEnum hardness);

class SurfaceHardnessManager {
public:
    static constexpr int kNumSurfaces = formats::kNumSurfaceTypes;

    // Column 1 of rows 1 to 67 names each surface's class (any case); a name
    // that is none of them, or a row the file lacks, gives -1.
    void LoadFromFile(const char* fileName);
    // -1 for no class or a surface out of range.
    int32_t GetSurfaceHardness(int surface) const;
    // The class whose name hashes to hash; -1 for none.
    static int32_t GetSurfaceHardnessFromHash(unsigned int hash);
    bool IsLoaded() const { return m_loaded; }

private:
    int32_t m_hardness[kNumSurfaces] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool m_loaded = false;
};

extern SurfaceHardnessManager g_SurfaceHardnessManager;
