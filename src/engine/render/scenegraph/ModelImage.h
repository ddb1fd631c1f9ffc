#pragma once
// Model images: the clump list of a ".DFF" relocatable chunk with each
// clump's frame tree, atomics, geometries, materials and native geometry
// data. The stored records are read through field tables into host objects
// (every pointer word, count and block checked against the chunk), fixed up
// against the current texture dictionary, and the first clump is cloned out
// with g_bCloneGeometry set, so the clone owns everything it needs; the
// objects read from the image are freed before the clone is handed back.
#include <cstdint>

#include "base/RelocatableChunk.h"

class CClump;

enum class ModelImageResult : uint8_t {
    Cloned,     // the clone is returned
    EmptyList,  // the clump list holds no clump
    Rejected,   // corrupt image or out of memory (a message names the file)
};

// The fresh clone of the first clump of a fixed-up model chunk, or null
// (see result). name is the file, for messages.
CClump* CloneFirstClumpOfImage(const base::cRelocatableChunk& chunk, const char* name,
                               ModelImageResult* result = nullptr);
