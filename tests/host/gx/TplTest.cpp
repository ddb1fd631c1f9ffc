// Texture-palette files: a well-formed two-image file, and truncated or
// corrupt variants that must be refused without reading outside the bytes.
#include <functional>
#include <vector>

#include "support/GXTestUtil.h"
#include "host/gx/TPL.h"

using namespace gxtest;

namespace {

// Builds a small big-endian palette file in memory and checks that it binds, yields descriptors
// and texture objects, and draws. Damaged copies of the same bytes must fail to bind and leave the
// palette empty. The byte writers fill the file at fixed offsets, and both binding tests start
// from it. The last test needs no file and checks texture buffer sizes alone.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v >> 24), b[at + 1] = static_cast<uint8_t>(v >> 16);
    b[at + 2] = static_cast<uint8_t>(v >> 8), b[at + 3] = static_cast<uint8_t>(v);
}
// Only the low 16 bits of v are kept. The bytes must already exist, since b is indexed and never
// grown.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v >> 8), b[at + 1] = static_cast<uint8_t>(v);
}

// Layout: header 0, table 12 (two entries), image header 0 at 28, image
// header 1 at 64, palette header 1 at 100, palette data at 112 (4 entries),
// texels 0 at 128 (RGB565 4 × 4, 32 bytes), texels 1 at 160 (C8 8 × 4).
std::vector<uint8_t> MakeTpl() {
    // Whatever is not written below stays 0, including the LOD bytes at 33 and 34 of each image
    // header.
    std::vector<uint8_t> b(192, 0);
    Put32(b, 0, kTPLVersion);
    Put32(b, 4, 2);
    Put32(b, 8, 12);
    // Each table entry is an image header offset, then a palette header offset; 0 means no
    // palette, which the first test sees as a null CLUTHeader.
    Put32(b, 12, 28), Put32(b, 16, 0);
    Put32(b, 20, 64), Put32(b, 24, 100);
    // Height is stored before width, the reverse of the argument order.
    auto header = [&](size_t at, uint32_t w, uint32_t h, uint32_t fmt, uint32_t data) {
        Put16(b, at, h), Put16(b, at + 2, w);
        Put32(b, at + 4, fmt), Put32(b, at + 8, data);
        Put32(b, at + 12, GX_REPEAT), Put32(b, at + 16, GX_MIRROR);
        Put32(b, at + 20, GX_LINEAR), Put32(b, at + 24, GX_NEAR);
        Put32(b, at + 28, 0x3F000000);  // LOD bias 0.5
        b[at + 32] = 1;                 // edge LOD
    };
    header(28, 4, 4, GX_TF_RGB565, 128);
    header(64, 8, 4, GX_TF_C8, 160);
    Put16(b, 100, 4), Put32(b, 104, GX_TL_RGB565), Put32(b, 108, 112);
    Put16(b, 112 + 2 * 2, 0x07E0);  // palette entry 2: green
    Put16(b, 128, 0xF800);          // texel (0, 0) of image 0: red
    b[160] = 2;                     // texel (0, 0) of image 1: index 2
    return b;
}

}  // namespace

TEST(GxTpl, ReadsImagesPalettesAndTextureObjects) {
    std::vector<uint8_t> file = MakeTpl();
    TPLPalette pal;
    ASSERT_TRUE(TPLBind(&pal, file.data(), static_cast<uint32_t>(file.size())));
    EXPECT_EQ(pal.numDescriptors, 2u);
    TPLDescriptor* d0 = TPLGet(&pal, 0);
    ASSERT_NE(d0, nullptr);
    EXPECT_EQ(d0->CLUTHeader, nullptr);
    EXPECT_EQ(d0->textureHeader->width, 4);
    // The file's offset 128 has become a pointer into the caller's bytes, so the vector must
    // outlive the use of pal.
    EXPECT_EQ(d0->textureHeader->data, file.data() + 128);
    EXPECT_FLOAT_EQ(d0->textureHeader->LODBias, 0.5f);
    EXPECT_EQ(TPLGet(&pal, 2), nullptr);

    GXTexObj obj;
    ASSERT_TRUE(TPLGetGXTexObjFromPalette(&pal, &obj, 0));
    EXPECT_EQ(GXGetTexObjWidth(&obj), 4);
    EXPECT_EQ(GXGetTexObjFmt(&obj), uint32_t(GX_TF_RGB565));
    EXPECT_EQ(GXGetTexObjWrapS(&obj), GX_REPEAT);
    EXPECT_EQ(GXGetTexObjWrapT(&obj), GX_MIRROR);
    EXPECT_EQ(obj.minFilter, GX_LINEAR);
    // The bias is held in steps of 1/256: 0.5 * 256 = 128.
    EXPECT_EQ(obj.lodBias256, 128);
    EXPECT_FALSE(GXGetTexObjMipMap(&obj));
    EXPECT_FALSE(TPLGetGXTexObjFromPalette(&pal, &obj, 2));

    // The palette image draws through the palette carried by its object.
    Reset2D();
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    ASSERT_TRUE(TPLGetGXTexObjFromPalette(&pal, &obj, 1));
    // The file asks for linear minification; nearest keeps the black neighbours of texel (0, 0)
    // out of the pixel checked below.
    GXInitTexObjFilter(&obj, GX_NEAR, GX_NEAR);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    Quad(0, 0, 8, 4, GXColor{255, 255, 255, 255});
    EXPECT_EQ(Peek(0, 0), (GXColor{0, 255, 0, 255}));
}

TEST(GxTpl, RefusesTruncatedAndCorruptFiles) {
    const std::vector<uint8_t> good = MakeTpl();
    TPLPalette pal;
    // The last texel block ends at 160 + 32 = 192, the file's size, so losing even one byte must
    // be refused.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(TPLBind(&pal, cut.data(), static_cast<uint32_t>(cut.size()))) << n;
        // pal is reused, so a failed bind has to clear the count itself.
        EXPECT_EQ(pal.numDescriptors, 0u);
    }
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // Each case breaks one rule of the good file. Texels at 180 would end at 212, past 192; at
    // 0xFFFFFFF0, adding 32 wraps to 16 in 32 bits and would look in range. Texels at 144 end at
    // 176, inside the block at 160, and those at 104 to 136 cover the palette data at 112.
    const Case cases[] = {
        {"version", [](auto& b) { Put32(b, 0, 2142001); }},
        {"no images", [](auto& b) { Put32(b, 4, 0); }},
        {"image count past the table", [](auto& b) { Put32(b, 4, 0x10000000); }},
        {"table offset", [](auto& b) { Put32(b, 8, 0xFFFFFFF0); }},
        {"header offset", [](auto& b) { Put32(b, 12, 190); }},
        {"texel offset", [](auto& b) { Put32(b, 28 + 8, 180); }},
        {"texel offset wraps", [](auto& b) { Put32(b, 28 + 8, 0xFFFFFFF0); }},
        {"format", [](auto& b) { Put32(b, 28 + 4, 7); }},
        {"width 0", [](auto& b) { Put16(b, 28 + 2, 0); }},
        {"too large", [](auto& b) { Put16(b, 28 + 2, 4096); }},
        {"LOD range", [](auto& b) { b[28 + 33] = 2; }},
        {"mipmaps past the end", [](auto& b) { b[28 + 34] = 2; }},
        {"wrap mode", [](auto& b) { Put32(b, 28 + 12, 3); }},
        {"palette image without palette", [](auto& b) { Put32(b, 24, 0); }},
        {"palette header offset", [](auto& b) { Put32(b, 24, 188); }},
        {"palette entries past the end", [](auto& b) { Put16(b, 100, 200); }},
        {"palette format", [](auto& b) { Put32(b, 104, 3); }},
        {"texels inside their header", [](auto& b) { Put32(b, 28 + 8, 32); }},
        {"texels over the palette", [](auto& b) { Put32(b, 28 + 8, 104); }},
        {"two images on one texel block", [](auto& b) { Put32(b, 64 + 8, 128); }},
        {"texels reaching into the next block", [](auto& b) { Put32(b, 28 + 8, 144); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        c.spoil(b);
        EXPECT_FALSE(TPLBind(&pal, b.data(), static_cast<uint32_t>(b.size()))) << c.what;
        EXPECT_EQ(TPLGet(&pal, 0), nullptr) << c.what;
    }
    // The length is nonzero, so the null pointer itself must be the reason for refusal.
    EXPECT_FALSE(TPLBind(&pal, nullptr, 100));
}

TEST(GxTpl, TextureBufferSizes) {
    struct Case {
        uint16_t w, h;
        uint32_t fmt;
        GXBool mip;
        uint8_t maxLod;
        uint32_t bytes;
    };
    // Sizes count whole tiles: a 9-wide I4 image needs a second 8-wide tile, so 64 bytes. A
    // maximum LOD of 1 adds one half-size level, 128 + 32 for CMPR. The chain stops at 1x1, so the
    // last case stays at 32 despite its LOD of 3.
    const Case cases[] = {
        {8, 8, GX_TF_I4, GX_FALSE, 0, 32},        {9, 8, GX_TF_I4, GX_FALSE, 0, 64},
        {8, 4, GX_TF_I8, GX_FALSE, 0, 32},        {4, 4, GX_TF_RGBA8, GX_FALSE, 0, 64},
        {640, 480, GX_TF_RGBA8, GX_FALSE, 0, 640 * 480 * 4}, {640, 480, GX_TF_Z16, GX_FALSE, 0, 640 * 480 * 2},
        {8, 8, GX_TF_CMPR, GX_FALSE, 0, 32},      {16, 16, GX_TF_CMPR, GX_TRUE, 1, 128 + 32},
        {256, 256, GX_TF_I4, GX_TRUE, 1, 32768 + 8192}, {1, 1, GX_TF_RGB565, GX_TRUE, 3, 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GXGetTexBufferSize(c.w, c.h, c.fmt, c.mip, c.maxLod), c.bytes) << c.w << "x" << c.h << " " << c.fmt;
}
