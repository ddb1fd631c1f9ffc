#include "engine/render/scenegraph/ModelNative.h"

#include <cstdio>
#include <new>

#include "engine/render/scenegraph/ImageRecord.h"
#include "engine/render/scenegraph/NativeGeometry.h"
#include "engine/render/scenegraph/WiiGeometry.h"
#include "formats/ModelImage.h"

namespace {

using sgimage::Field;

struct StoredNative {
    uint32_t size = 0;
    float sphere[4] = {};
    uint32_t layoutSize = 0, layout = 0, paletteSize = 0, palette = 0, skinSize = 0, skin = 0;
};
const Field<StoredNative> kNativeFields[] = {
    SG_IMAGE_FIELD(StoredNative, size, 4, U32),           SG_IMAGE_FIELD(StoredNative, sphere[0], 20, F32),
    SG_IMAGE_FIELD(StoredNative, sphere[1], 24, F32),     SG_IMAGE_FIELD(StoredNative, sphere[2], 28, F32),
    SG_IMAGE_FIELD(StoredNative, sphere[3], 32, F32),     SG_IMAGE_FIELD(StoredNative, layoutSize, 68, U32),
    SG_IMAGE_FIELD(StoredNative, layout, 72, Pointer),    SG_IMAGE_FIELD(StoredNative, paletteSize, 76, U32),
    SG_IMAGE_FIELD(StoredNative, palette, 80, Pointer),   SG_IMAGE_FIELD(StoredNative, skinSize, 84, U32),
    SG_IMAGE_FIELD(StoredNative, skin, 88, Pointer),
};
constexpr uint32_t kNativeSize = formats::kModelNativeSize;

bool BlockInImage(const base::cRelocatableChunk& chunk, uint32_t at, uint32_t size) {
    if (size == 0) return true;
    return at != 0 && at <= chunk.GetTotalSize() && size <= chunk.GetTotalSize() - at;
}

}  // namespace

bool ReadImageNative(const base::cRelocatableChunk& chunk, uint32_t at, const char* name, NativeGeometry*& native) {
    native = nullptr;
    StoredNative stored;
    sgimage::ReadError error;
    if (!sgimage::ReadRecord(chunk, at, kNativeSize, kNativeFields, stored, error)) {
        std::fprintf(stderr, "%s: model rejected: %s (offset %u)\n", name, error.what, error.at);
        return false;
    }
    const struct {
        uint32_t at, size, field;
        const char* what;
    } blocks[] = {{stored.layout, stored.layoutSize, 72, "actor layout"},
                  {stored.palette, stored.paletteSize, 80, "geometry palette"},
                  {stored.skin, stored.skinSize, 88, "skin data"}};
    for (const auto& b : blocks) {
        if (!BlockInImage(chunk, b.at, b.size)) {
            std::fprintf(stderr, "%s: model rejected: its %s block lies outside the image (offset %u)\n", name,
                         b.what, at + b.field);
            return false;
        }
    }
    // Without an actor layout there is nothing to draw.
    if (stored.layoutSize == 0) return true;
    CWiiGeometry* wii = new (std::nothrow) CWiiGeometry;
    if (!wii) {
        std::fprintf(stderr, "%s: out of memory for the model\n", name);
        return false;
    }
    const uint8_t* body = chunk.GetBody();
    auto block = [&](uint32_t offset, uint32_t size) {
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
        std::fprintf(stderr, "%s: model rejected: its native geometry is unusable (offset %u)\n", name, at);
        delete wii;
        return false;
    }
    native = wii;
    return true;
}

void DestroyImageNative(NativeGeometry* native) { delete native; }
