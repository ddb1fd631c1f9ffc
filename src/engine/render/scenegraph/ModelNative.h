#pragma once
// The native geometry part of a stored geometry record: its fixed fields and
// the three data blocks (actor layout, geometry palette, skin data) that the
// character pipeline draws from, each checked to lie inside the image.
#include <cstdint>

#include "base/RelocatableChunk.h"

class NativeGeometry;

// Where the blocks of one stored native geometry lie (chunk offsets; an
// offset of 0 with size 0 is an absent block).
struct StoredNativeBlocks {
    float sphere[4] = {};  // bounding centre and radius
    uint32_t layoutAt = 0, layoutSize = 0;
    uint32_t paletteAt = 0, paletteSize = 0;
    uint32_t skinAt = 0, skinSize = 0;
};

// Reads and checks the stored native geometry at chunk offset at. False,
// with a message naming the file, when a field or block lies outside the
// image. native is the object made over the blocks, or null when there is
// no display data to draw.
bool ReadImageNative(const base::cRelocatableChunk& chunk, uint32_t at, const char* name, NativeGeometry*& native);
// Frees an object ReadImageNative made.
void DestroyImageNative(NativeGeometry* native);
