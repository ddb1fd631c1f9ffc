#pragma once
// Photos as JPEG: the glue between the album's photo textures (32-bit RGBA
// in the console's 4 x 4 tiles) and libjpeg. Rows are converted one at a
// time through one row buffer; compressed data goes through a 1,024-byte
// block into the caller's buffer, and a stored JPEG comes back the same way.
// Library errors return to the caller (never end the program); everything
// runs on the main thread, one operation at a time.
#include <cstdint>

class CTexture;

namespace photojpeg {

constexpr unsigned kMaxWidth = 640;  // the row buffer's width
constexpr int kQuality = 75;
constexpr unsigned kBlockSize = 1024;

// Where pixel (x, y) of a tiled RGBA8 image `width` pixels wide keeps its
// alpha; red follows it, green and blue are 32 bytes on.
inline uint32_t TiledOffset(unsigned width, unsigned x, unsigned y) {
    const unsigned tilesPerRow = (width + 3) / 4;
    const unsigned tile = (y / 4) * tilesPerRow + x / 4;
    const unsigned p = (y % 4) * 4 + (x % 4);
    return tile * 64 + 2 * p;
}
// The bytes a tiled RGBA8 image of this size takes.
inline uint32_t TiledSize(unsigned width, unsigned height) {
    return ((width + 3) / 4) * ((height + 3) / 4) * 64;
}

// True when the texture is one the layer can read or write: RGBA8 pixels
// of its whole tiled size, 1 to kMaxWidth pixels wide.
bool IsPhotoTexture(const CTexture* texture);

}  // namespace photojpeg

// Compresses the whole texture into buffer at the given quality. On entry
// *size is the buffer's capacity, on return the bytes kept. False when the
// texture is unusable, the library failed or the JPEG did not fit whole
// (then the bytes kept are a cut JPEG, not to be stored).
bool JPegCompressRasterToBuffer(CTexture* texture, char* buffer, unsigned* size,
                                int quality = photojpeg::kQuality);

// Decodes the JPEG of `size` bytes that *buffer points to into the texture
// (alpha 255). Past the end the decoder is handed an end-of-image marker, so
// a short or cut JPEG never reads beyond the buffer. False when the buffer
// is null, is not a JPEG image, is wider than the row buffer or could not be
// decoded whole; a buffer that is no JPEG at all leaves the texture as it
// was. Rows and columns beyond the texture are dropped.
bool JPegDecompressToVramFromBuffer(CTexture* texture, char** buffer, unsigned size);

// One texture row into the row buffer as R, G, B, A; and pixels fromX to
// toX - 1 of the row buffer back into a texture row with alpha 255.
void GetCameraRasterScanlineFromVRAM(CTexture* texture, int row);
void CopyCameraRasterScanlineToTexture(CTexture* texture, int row, unsigned fromX, unsigned toX);
// The row buffer (kMaxWidth pixels of 4 bytes).
uint8_t* JPegScanline();

// Waits until the graphics processor has drawn everything, so that the
// texture's memory is complete before it is read.
void InitVRAMAccess();
