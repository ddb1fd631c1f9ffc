#pragma once
// What the mirrors of game/visuals keep that folders below them read: the
// mirror current this frame (-1 none) and whether the reflected pass is
// being drawn. The reflection manager writes them.
#include <cstdint>

struct ReflectionActivity {
    static inline int8_t ms_nCurrentMirror = -1;
    static inline bool ms_bRenderingReflection = false;
};
