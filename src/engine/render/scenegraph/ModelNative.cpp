/*
 * Builds the native geometry for one stored record: it finds the three data blocks in the chunk
 * body, hands them over with their sizes and the bounding sphere, then has the object fix itself
 * up. The caller owns the result and gives it back through DestroyImageNative.
 */
#include "engine/render/scenegraph/ModelNative.h"

#include <cstdio>
#include <new>

#include "engine/render/scenegraph/NativeGeometry.h"
#include "engine/render/scenegraph/WiiGeometry.h"

bool MakeImageNative(const base::cRelocatableChunk& chunk, const formats::ModelNativeRecord& stored, const char* name,
                     NativeGeometry*& native) {
    native = nullptr;
    // Without an actor layout there is nothing to draw.
    if (stored.layoutSize == 0) return true;
    CWiiGeometry* wii = new (std::nothrow) CWiiGeometry;
    if (!wii) {
        std::fprintf(stderr, "%s: out of memory for the model\n", name);
        return false;
    }
    const uint8_t* body = chunk.GetBody();
    auto block = [&](uint32_t offset, uint32_t size) {
        // Stored offsets count from the start of the chunk, header included, while body starts
        // after the header: an offset of kChunkHeaderSize is the first body byte. An empty block
        // gives null whatever its offset says.
        return size ? body + (offset - base::kChunkHeaderSize) : nullptr;
    };
    wii->SetName(name);
    wii->SetBlocks(block(stored.layout, stored.layoutSize), stored.layoutSize, block(stored.palette, stored.paletteSize),
                   stored.paletteSize, block(stored.skin, stored.skinSize), stored.skinSize);
    CBoundingSphere sphere;
    sphere.center = CVector(stored.sphere[0], stored.sphere[1], stored.sphere[2]);
    sphere.radius = stored.sphere[3];
    wii->SetBoundingSphere(sphere);
    // A block of the wrong version or a corrupt one rejects the model here,
    // before anything is cloned from it.
    if (!wii->FixUp()) {
        std::fprintf(stderr, "%s: model rejected: its native geometry is unusable (offset %u)\n", name, stored.at);
        delete wii;
        return false;
    }
    native = wii;
    return true;
}

void DestroyImageNative(NativeGeometry* native) { delete native; }
