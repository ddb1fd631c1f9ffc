/*
 * Converts a camera photo between a tiled RGBA8 texture and a JPEG held in memory, using libjpeg
 * with its own error, destination and source managers. Saving reads the texture one row at a time
 * into a shared scanline, which the compressor turns into blocks for the caller's buffer; loading
 * runs the same path backwards. Both directions share the scanline and the block buffer, so one
 * operation must end before another starts. IsPhotoTexture guards both entry points, because the
 * row copiers index pixel memory without checking the row themselves.
 */
#include "game/hud/photo/PhotoJpeg.h"

// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "engine/render/scenegraph/Texture.h"
#include "host/OSSystem.h"
#include "host/gx/GX.h"

namespace {

// Four bytes for each pixel of the widest row; each row overwrites the last, so a row must be used
// before the next is fetched.
uint8_t gJPegScanline[photojpeg::kMaxWidth * 4];
JOCTET jpegBuffer[photojpeg::kBlockSize];

// The error manager: errors jump back to the operation instead of ending
// the program; warnings (a corrupt stream the library can get past) are not
// printed.
struct PhotoJpegError {
    // Must stay the first member: libjpeg hands back a pointer to pub, and the error handler casts
    // it to the whole struct to reach jump.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void PhotoJpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<PhotoJpegError*>(info->err);
    std::longjmp(err->jump, 1);
}

void PhotoJpegQuiet(j_common_ptr) {}

// The memory destination: full blocks are kept while they fit, strictly
// under the capacity; anything dropped marks the JPEG as cut.
struct PhotoJpegDestination {
    // First member for the same reason: the callbacks cast info->dest back to this struct.
    jpeg_destination_mgr pub;
    uint8_t* out;
    unsigned capacity;
    unsigned fill;
    bool overflowed;
};

void BufferInitDestination(j_compress_ptr info) {
    info->dest->next_output_byte = jpegBuffer;
    info->dest->free_in_buffer = photojpeg::kBlockSize;
}

// libjpeg calls this when the block is full and expects the whole block to be consumed, whatever
// free_in_buffer says. A block that doesn't fit is dropped but compression carries on, so the
// flag, not fill, tells whether the JPEG is complete.
boolean BufferEmptyOutputBuffer(j_compress_ptr info) {
    auto* dest = reinterpret_cast<PhotoJpegDestination*>(info->dest);
    // The sum is widened to 64 bits so that it can't wrap. With 1,024-byte blocks and a capacity
    // of 2048, the first block is kept (1024 < 2048) and the second is dropped (2048 is not below
    // 2048).
    if (uint64_t(dest->fill) + photojpeg::kBlockSize < dest->capacity) {
        std::memcpy(dest->out + dest->fill, jpegBuffer, photojpeg::kBlockSize);
        dest->fill += photojpeg::kBlockSize;
    } else {
        dest->overflowed = true;
    }
    BufferInitDestination(info);
    return TRUE;
}

void BufferTermDestination(j_compress_ptr info) {
    auto* dest = reinterpret_cast<PhotoJpegDestination*>(info->dest);
    // The last block is usually partly filled; what isn't free is the number of bytes still to
    // copy.
    const unsigned n = unsigned(photojpeg::kBlockSize - info->dest->free_in_buffer);
    if (uint64_t(dest->fill) + n < dest->capacity) {
        std::memcpy(dest->out + dest->fill, jpegBuffer, n);
        dest->fill += n;
    } else if (n > 0) {
        dest->overflowed = true;
    }
}

// The memory source: 1,024-byte blocks of the buffer, then an end-of-image
// marker for as long as the decoder asks.
struct PhotoJpegSource {
    jpeg_source_mgr pub;
    const uint8_t* data;
    unsigned size;
    unsigned position;
    bool ranOut;  // an end-of-image marker was handed out
};

const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean BufferFillInputBuffer(j_decompress_ptr info) {
    auto* src = reinterpret_cast<PhotoJpegSource*>(info->src);
    if (src->position >= src->size) {
        // Counts as a warning in libjpeg, so decoding goes on; ranOut is what later turns the
        // result into a failure.
        WARNMS(info, JWRN_JPEG_EOF);
        src->ranOut = true;
        src->pub.next_input_byte = kFakeEoi;
        src->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    const unsigned n = std::min(photojpeg::kBlockSize, src->size - src->position);
    std::memcpy(jpegBuffer, src->data + src->position, n);
    src->position += n;
    src->pub.next_input_byte = jpegBuffer;
    src->pub.bytes_in_buffer = n;
    return TRUE;
}

// Skips across blocks: to pass 1500 bytes with 1024 buffered, it drops those 1024, refills and
// advances 476 more. Past the end of the data each refill still yields two bytes, so the loop
// ends.
void BufferSkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    auto* src = reinterpret_cast<PhotoJpegSource*>(info->src);
    while (size_t(count) > src->pub.bytes_in_buffer) {
        count -= long(src->pub.bytes_in_buffer);
        BufferFillInputBuffer(info);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= size_t(count);
}

bool CompressRaster(CTexture* texture, PhotoJpegDestination& dest, int quality) {
    const unsigned width = texture->GetWidth();
    const unsigned height = texture->GetHeight();
    jpeg_compress_struct info;
    PhotoJpegError err;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = PhotoJpegErrorExit;
    err.pub.output_message = PhotoJpegQuiet;
    // Errors raised by any libjpeg call below land here, so the handler has to be set before the
    // compressor is created.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    dest.pub.init_destination = BufferInitDestination;
    dest.pub.empty_output_buffer = BufferEmptyOutputBuffer;
    dest.pub.term_destination = BufferTermDestination;
    info.dest = &dest.pub;
    info.in_color_space = JCS_EXT_RGBX;
    info.input_components = 4;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.image_width = width;
    info.image_height = height;
    info.dct_method = JDCT_FLOAT;
    jpeg_start_compress(&info, TRUE);
    // Waits for the GPU to finish drawing before the CPU reads the texture's pixels.
    InitVRAMAccess();
    for (unsigned row = 0; info.next_scanline < info.image_height; ++row) {
        GetCameraRasterScanlineFromVRAM(texture, int(row));
        JSAMPROW line = gJPegScanline;
        // Stopping early leaves rows missing, which jpeg_finish_compress reports as an error, so
        // the function then returns false through the jump.
        if (jpeg_write_scanlines(&info, &line, 1) < 1) break;
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// -1: not a JPEG (texture untouched); 0: cut short or failed midway; 1: whole.
int DecompressToRaster(CTexture* texture, PhotoJpegSource& src) {
    jpeg_decompress_struct info;
    PhotoJpegError err;
    // Written after setjmp and read after a jump.
    volatile int result = -1;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = PhotoJpegErrorExit;
    err.pub.output_message = PhotoJpegQuiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return result;
    }
    jpeg_create_decompress(&info);
    src.pub.init_source = InitSource;
    src.pub.fill_input_buffer = BufferFillInputBuffer;
    src.pub.skip_input_data = BufferSkipInputData;
    src.pub.resync_to_restart = jpeg_resync_to_restart;
    src.pub.term_source = TermSource;
    // An empty buffer makes the decoder's first read call BufferFillInputBuffer, as InitSource
    // loads nothing.
    src.pub.next_input_byte = nullptr;
    src.pub.bytes_in_buffer = 0;
    info.src = &src.pub;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return -1;
    }
    info.out_color_space = JCS_EXT_RGBX;
    info.dct_method = JDCT_FLOAT;
    // The width limit keeps decoded rows inside gJPegScanline. Height needs no limit, since rows
    // below the texture are decoded but not copied.
    if (!jpeg_start_decompress(&info) || info.output_width > photojpeg::kMaxWidth || info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        return -1;
    }
    // From here on the texture may be partly overwritten, so a later error returns 0 instead of
    // -1.
    result = 0;
    const unsigned columns = std::min<unsigned>(info.output_width, texture->GetWidth());
    bool gotRow = true;
    while (info.output_scanline < info.output_height) {
        const unsigned row = info.output_scanline;
        JSAMPROW line = gJPegScanline;
        if (jpeg_read_scanlines(&info, &line, 1) < 1) {
            gotRow = false;
            break;
        }
        if (row < texture->GetHeight()) CopyCameraRasterScanlineToTexture(texture, int(row), 0, columns);
    }
    // A stream that ran out was fed end-of-image markers: its rows are grey
    // filler, so the photo is reported as not decoded.
    if (gotRow) jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return gotRow && !src.ranOut ? 1 : 0;
}

}  // namespace

namespace photojpeg {

bool IsPhotoTexture(const CTexture* texture) {
    if (texture == nullptr || texture->GetPixelData() == nullptr || texture->GetFormat() != GX_TF_RGBA8) return false;
    const unsigned width = texture->GetWidth(), height = texture->GetHeight();
    // The pixel data must cover the full tiled size, as the row copiers trust the computed
    // offsets.
    return width >= 1 && width <= kMaxWidth && height >= 1 && height <= 0xFFFF &&
           texture->GetPixelDataSize() >= TiledSize(width, height);
}

}  // namespace photojpeg

uint8_t* JPegScanline() { return gJPegScanline; }

void InitVRAMAccess() { GXDrawDone(); }

// An RGBA8 tile is 64 bytes for 4x4 pixels: alpha and red pairs fill the first 32 bytes, green and
// blue pairs the next 32. Hence a pixel's green lies 32 bytes after its alpha.
void GetCameraRasterScanlineFromVRAM(CTexture* texture, int row) {
    const uint8_t* pixels = texture->GetPixelData();
    const unsigned width = std::min(texture->GetWidth(), photojpeg::kMaxWidth);
    uint8_t* out = gJPegScanline;
    for (unsigned x = 0; x < width; ++x, out += 4) {
        const uint8_t* at = pixels + photojpeg::TiledOffset(texture->GetWidth(), x, unsigned(row));
        out[0] = at[1];
        out[1] = at[32];
        out[2] = at[33];
        out[3] = at[0];
    }
}

// Copies columns fromX up to but not including toX, with toX cut to the texture's width. The
// caller must keep row below the texture's height.
void CopyCameraRasterScanlineToTexture(CTexture* texture, int row, unsigned fromX, unsigned toX) {
    uint8_t* pixels = texture->GetPixelData();
    toX = std::min({toX, texture->GetWidth(), photojpeg::kMaxWidth});
    const uint8_t* in = gJPegScanline + fromX * 4;
    for (unsigned x = fromX; x < toX; ++x, in += 4) {
        uint8_t* at = pixels + photojpeg::TiledOffset(texture->GetWidth(), x, unsigned(row));
        // The JPEG carries no alpha, so the pixel is made opaque.
        at[0] = 255;
        at[1] = in[0];
        at[32] = in[1];
        at[33] = in[2];
    }
}

// On entry size holds the buffer's capacity, on return the bytes written, which can be above zero
// even on failure. The JPEG must be smaller than the capacity: with 5000, a JPEG of 4999 bytes
// succeeds and one of 5000 fails.
bool JPegCompressRasterToBuffer(CTexture* texture, char* buffer, unsigned* size, int quality) {
    if (size == nullptr) return false;
    const unsigned capacity = *size;
    *size = 0;
    if (buffer == nullptr || !photojpeg::IsPhotoTexture(texture)) return false;
    PhotoJpegDestination dest{};
    dest.out = reinterpret_cast<uint8_t*>(buffer);
    dest.capacity = capacity;
    const bool ok = CompressRaster(texture, dest, quality);
    *size = dest.fill;
    return ok && !dest.overflowed;
}

bool JPegDecompressToVramFromBuffer(CTexture* texture, char** buffer, unsigned size) {
    if (buffer == nullptr || *buffer == nullptr || size == 0 || !photojpeg::IsPhotoTexture(texture)) return false;
    PhotoJpegSource src{};
    src.data = reinterpret_cast<const uint8_t*>(*buffer);
    src.size = size;
    const int result = DecompressToRaster(texture, src);
    // Done even after a failed decode, since some rows may already have been written and must
    // reach memory from the CPU cache.
    DCFlushRange(texture->GetPixelData(), texture->GetPixelDataSize());
    GXHostTexturesWritten(texture->GetPixelData(), texture->GetPixelDataSize());
    return result > 0;
}
