#pragma once
// The native geometry part of a stored geometry record: the object the
// character pipeline draws from, made over the three data blocks (actor
// layout, geometry palette, skin data) the model image's reader checked.
#include "base/RelocatableChunk.h"
#include "formats/ModelImage.h"

class NativeGeometry;

// Makes the native geometry over the blocks of `stored`. False, with a
// message naming the file, when the blocks are unusable. native is the
// object made, or null when there is no display data to draw.
bool MakeImageNative(const base::cRelocatableChunk& chunk, const formats::ModelNativeRecord& stored, const char* name,
                     NativeGeometry*& native);
// Frees an object MakeImageNative made.
void DestroyImageNative(NativeGeometry* native);
