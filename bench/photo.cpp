// One photo taken and stored: the frame's rectangle of a 640 × 480 picture
// copied into a tiled RGBA8 texture, compressed through the tiled rows into
// the work buffer and decoded back into a texture; beside libjpeg doing the
// same on a plain buffer with its own memory destination and source.
#include <benchmark/benchmark.h>

// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/scenegraph/Texture.h"
#include "game/hud/photo/AlbumInfo.h"
#include "game/hud/photo/PhotoJpeg.h"

namespace {

constexpr unsigned kScreenW = 640, kScreenH = 480;
constexpr unsigned kX0 = 100, kY0 = 134, kX1 = 540, kY1 = 464;  // the default frame in frame-buffer pixels
// Both ends are half-open: 540 - 100 gives 440 columns and 464 - 134 gives 330 rows. The rectangle
// lies wholly inside the picture, so neither benchmark clips its copy.
constexpr unsigned kW = kX1 - kX0, kH = kY1 - kY0;

// A picture with smooth areas and edges, like a town scene.
const std::vector<uint8_t>& Screen() {
    // Painted once, on the first call, then shared by both benchmarks, so they compress the same
    // pixels.
    static const std::vector<uint8_t> screen = [] {
        std::vector<uint8_t> s(kScreenW * kScreenH * 4);
        for (unsigned y = 0; y < kScreenH; ++y)
            for (unsigned x = 0; x < kScreenW; ++x) {
                uint8_t* p = &s[(y * kScreenW + x) * 4];
                p[0] = uint8_t(x * 255 / kScreenW);
                // Green flips every 16 pixels: (16, 0) gives 200 and (16, 16) gives 60. As the
                // rectangle starts at (100, 134), these edges fall inside JPEG's 8 × 8 blocks, not
                // on their borders.
                p[1] = uint8_t((x / 16 + y / 16) % 2 ? 200 : 60);
                p[2] = uint8_t(y * 255 / kScreenH);
                p[3] = 255;
            }
        return s;
    }();
    return screen;
}

// The texture must be kW by kH, because TiledOffset is given kW as the row width and nothing here
// checks the bounds.
void CopyRectToTiled(CTexture* texture) {
    const std::vector<uint8_t>& screen = Screen();
    uint8_t* pixels = texture->GetPixelData();
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x) {
            const uint8_t* s = &screen[((kY0 + y) * kScreenW + kX0 + x) * 4];
            uint8_t* d = pixels + photojpeg::TiledOffset(kW, x, y);
            // A pixel is split in two: alpha and red go at its offset, green and blue 32 bytes
            // further on.
            d[0] = s[3], d[1] = s[0], d[32] = s[1], d[33] = s[2];
        }
}

void BM_PhotoTakenAndStored(benchmark::State& state) {
    // The raw rectangle is 440 × 330 × 4 = 580,800 bytes, so a photo has to shrink about five
    // times to fit.
    std::vector<char> work(114688);
    size_t bytes = 0;
    for (auto _ : state) {
        CTexture* photo = nullptr;
        CTexture* back = nullptr;
        if (!CreatePhotoTexture(&photo, kW, kH) || !CreatePhotoTexture(&back, kW, kH)) {
            state.SkipWithError("no texture");
            // SkipWithError only marks the run as failed; the break keeps a null texture from
            // reaching the copy below.
            break;
        }
        CopyRectToTiled(photo);
        // Goes in as the buffer's capacity; what the compressor leaves in it is the length given
        // to the decoder and reported as jpeg_bytes.
        unsigned size = unsigned(work.size());
        if (!JPegCompressRasterToBuffer(photo, work.data(), &size)) state.SkipWithError("compression failed");
        char* p = work.data();
        if (!JPegDecompressToVramFromBuffer(back, &p, size)) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(back->GetPixelData()[100]);
        bytes = size;
        DestroyPhotoTexture(photo);
        DestroyPhotoTexture(back);
    }
    state.counters["jpeg_bytes"] = double(bytes);
}
BENCHMARK(BM_PhotoTakenAndStored)->Unit(benchmark::kMillisecond);

void BM_PlainLibjpeg(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> rect(kW * kH * 4);
        const std::vector<uint8_t>& screen = Screen();
        for (unsigned y = 0; y < kH; ++y)
            std::memcpy(&rect[y * kW * 4], &screen[((kY0 + y) * kScreenW + kX0) * 4], kW * 4);

        jpeg_compress_struct c;
        jpeg_error_mgr cerr;
        // The standard handlers end the process on a fatal libjpeg error, so no call below needs
        // its result checked.
        c.err = jpeg_std_error(&cerr);
        jpeg_create_compress(&c);
        // A null buffer and zero size make jpeg_mem_dest allocate its own and grow it. Both
        // variables are final only after jpeg_finish_compress.
        unsigned char* out = nullptr;
        unsigned long outSize = 0;
        jpeg_mem_dest(&c, &out, &outSize);
        c.image_width = kW;
        c.image_height = kH;
        c.input_components = 4;
        c.in_color_space = JCS_EXT_RGBX;
        // Needs in_color_space already set, and resets quality and DCT method, so those two must
        // come after it.
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 75, TRUE);
        c.dct_method = JDCT_FLOAT;
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
            JSAMPROW row = &rect[c.next_scanline * kW * 4];
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);

        std::vector<uint8_t> back(kW * kH * 4);
        jpeg_decompress_struct d;
        jpeg_error_mgr derr;
        d.err = jpeg_std_error(&derr);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, out, outSize);
        // Reading the header also sets the default output settings, so the colour space and DCT
        // method are chosen between it and jpeg_start_decompress.
        jpeg_read_header(&d, TRUE);
        d.out_color_space = JCS_EXT_RGBX;
        d.dct_method = JDCT_FLOAT;
        jpeg_start_decompress(&d);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = &back[d.output_scanline * kW * 4];
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(back[100]);
        bytes = outSize;
        // The decoder reads this malloc'd buffer in place, so it is released only once decoding is
        // over.
        std::free(out);
    }
    state.counters["jpeg_bytes"] = double(bytes);
}
BENCHMARK(BM_PlainLibjpeg)->Unit(benchmark::kMillisecond);

}  // namespace
