/*
 * Checks how textures are named, looked up, given pixel data, copied and freed, and how materials
 * find them. Images are built in memory, handed to a texture through SetPixelDataSize and
 * SetPixelData, and turned into texture objects by InitTexObj; a depth of 0 afterwards means the
 * image was refused. Lookups go through one static current dictionary, which the fixture clears
 * after a test. Ownership is a recurring theme: pixel blocks may be copied, borrowed or adopted,
 * and names may be borrowed or owned. The offsets in the hand-built images are chosen so that
 * blocks touch or overlap at exact bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "support/RenderTestSupport.h"
#include "host/gx/TPL.h"
#include "engine/render/device/ShaderManager.h"
#include "engine/render/scenegraph/Material.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"

namespace {

class TextureTest : public rendertest::RenderWorldTest {
protected:
    // The current dictionary is static, so a pointer left set here would still be seen by the next
    // test, after its dictionary had been destroyed.
    void TearDown() override { CTexDictionary::SetCurrent(nullptr); }

    // A heap dictionary holding heap textures of the given names.
    static CTexDictionary* MakeDictionary(std::initializer_list<const char*> names) {
        // Textures keep the order of the list, so the index given to FindTextureAt matches it:
        // "sky" as the third name is found at 2. The caller releases the result with
        // CTexDictionary::Destroy.
        CTexDictionary* dict = CTexDictionary::Create();
        for (const char* name : names) {
            CTexture* tex = new CTexture;
            tex->SetName(name);
            dict->AddTexture(tex);
        }
        return dict;
    }
};

TEST_F(TextureTest, LookupIgnoresCaseAndTheMaskName) {
    CTexDictionary* dict = MakeDictionary({"grass", "Brick_Wall", "sky"});
    EXPECT_EQ(CTexture::Read("brick_wall"), nullptr) << "no dictionary current";
    CTexDictionary::SetCurrent(dict);
    CTexture* brick = CTexture::Read("BRICK_wall");
    ASSERT_NE(brick, nullptr);
    EXPECT_STREQ(brick->GetName(), "Brick_Wall");
    // The second argument is a mask name. It takes no part in the match, so an unknown one still
    // finds the same texture.
    EXPECT_EQ(CTexture::Read("brick_wall", "anything"), brick);
    // Only a whole name matches; a prefix of "Brick_Wall" is not enough.
    EXPECT_EQ(CTexture::Read("brick"), nullptr);
    EXPECT_EQ(dict->FindTextureAt(2), CTexture::Read("sky"));
    EXPECT_EQ(dict->FindTextureAt(3), nullptr) << "past the last texture";
    EXPECT_EQ(CTexDictionary::Destroy(dict), 1);
    EXPECT_EQ(CTexDictionary::Destroy(nullptr), 0);
    EXPECT_EQ(CTexDictionary::m_current, nullptr) << "a destroyed dictionary is no longer current";
}

TEST_F(TextureTest, ForAllTexturesStopsAtNull) {
    CTexDictionary* dict = MakeDictionary({"a", "b", "c"});
    int visits = 0;
    // A null from the callback ends the walk, so with three textures the counter stops at 1.
    dict->ForAllTextures(
        [](CTexture*, void* data) -> CTexture* {
            ++*static_cast<int*>(data);
            return nullptr;
        },
        &visits);
    EXPECT_EQ(visits, 1);
    // The callback may destroy the texture it is given.
    dict->ForAllTextures(
        [](CTexture* tex, void*) -> CTexture* {
            // Deleting a texture takes it out of its dictionary, which is why the count is 0
            // afterwards. The walk therefore has to know its next texture before the callback
            // runs, and may not touch the current one after it.
            delete tex;
            // Any non-null value means "go on". The deleted pointer is no longer fit to return, so
            // a dummy stands in, and it must not be dereferenced.
            return reinterpret_cast<CTexture*>(1);
        },
        nullptr);
    EXPECT_EQ(dict->GetNumTextures(), 0);
    CTexDictionary::Destroy(dict);
}

TEST_F(TextureTest, MaterialResolvesOnceItsDictionaryIsCurrent) {
    CTexDictionary* other = MakeDictionary({"road"});
    CTexDictionary* dict = MakeDictionary({"door"});
    CMaterial m;
    m.SetTextureName("Door", true);
    CTexDictionary::SetCurrent(other);
    m.FixUp();
    EXPECT_EQ(m.GetTexture(), nullptr);
    EXPECT_STREQ(m.GetTextureName(), "Door") << "the name stays for the next fix-up";
    // Without a resolved texture the material falls back to the untextured shader; once it has
    // one, the argument chooses between the prelit and the lit shader.
    m.bind(false);
    ShaderManager* sm = ShaderManager::getInstance();
    EXPECT_EQ(sm->getCurrentShader(), sm->getShader(SHADER_UNLIT_NOTEXTURE));
    CTexDictionary::SetCurrent(dict);
    m.FixUp();
    EXPECT_EQ(m.GetTexture(), dict->FindNamedTexture("door"));
    m.bind(true);
    EXPECT_EQ(sm->getCurrentShader(), sm->getShader(SHADER_PRELIT_SINGLETEXTURE));
    m.bind(false);
    EXPECT_EQ(sm->getCurrentShader(), sm->getShader(SHADER_LIT_SINGLETEXTURE));
    // The shader manager is a shared instance, so the last shader bound is released rather than
    // left current.
    sm->unbind();
    CTexDictionary::Destroy(dict);
    CTexDictionary::Destroy(other);
}

TEST_F(TextureTest, MaterialCopiesOwnTheirNames) {
    CMaterial a;
    a.m_colour = RGBA{10, 20, 30, 128};
    {
        // A writable array instead of a literal, so that changing it later shows whether the copy
        // still points at it.
        char name[] = "window";
        a.SetTextureName(name, false);  // borrowed
        CMaterial b = a;
        name[0] = 'W';
        EXPECT_STREQ(b.GetTextureName(), "window") << "the copy holds its own name";
        EXPECT_EQ(b.m_colour.alpha, 128);
        // The material outlives this block but the array does not, so the borrowed pointer has to
        // be dropped first.
        a.SetTextureName(nullptr, false);
    }
    CMaterialList list;
    ASSERT_TRUE(list.SetNumMaterials(2));
    list.pMaterial(0)->SetTextureName("x", true);
    // Growing the list from 2 to 3 must carry the existing entries over, with their names. Valid
    // indices are then 0 to 2, and index 3 gives null instead of reading past the end.
    ASSERT_TRUE(list.SetNumMaterials(3));
    EXPECT_STREQ(list.pMaterial(0)->GetTextureName(), "x");
    EXPECT_EQ(list.pMaterial(3), nullptr);
}

TEST_F(TextureTest, SetTexObjKinds) {
    CTexture tex;
    GXTexObj obj{};
    obj.width = 8;
    tex.SetTexObj(&obj, 0);
    tex.SetTexObj(&obj, 1);
    EXPECT_EQ(tex.GetDepth(), 2u);
    EXPECT_EQ(tex.GetTexObj(1)->width, 8);
    // A null object with kind 17 clears the second slot: depth falls from 2 to 1 and slot 1 reads
    // width 0, while slot 0 keeps its 8.
    tex.SetTexObj(nullptr, 17);
    EXPECT_EQ(tex.GetDepth(), 1u);
    EXPECT_EQ(tex.GetTexObj(1)->width, 0);
    EXPECT_EQ(tex.GetTexObj(0)->width, 8);
}

TEST_F(TextureTest, PixelDataOwnership) {
    uint8_t borrowed[4] = {1, 2, 3, 4};
    CTexture tex;
    // The size goes first because SetPixelData takes no length; a copy relies on the size already
    // stored.
    tex.SetPixelDataSize(4);
    tex.SetPixelData(borrowed, CTexture::PixelDataOwnership::Copied);
    EXPECT_NE(tex.GetPixelData(), borrowed);
    EXPECT_EQ(std::memcmp(tex.GetPixelData(), borrowed, 4), 0);
    tex.SetPixelData(borrowed, CTexture::PixelDataOwnership::Borrowed);  // frees the copy
    EXPECT_EQ(tex.GetPixelData(), borrowed);
    // An adopted block passes to the texture, so the test keeps no pointer to it and must not free
    // it.
    tex.SetPixelData(new uint8_t[4], CTexture::PixelDataOwnership::Adopted);
    EXPECT_EQ(tex.Destroy(), 1);  // frees the adopted block under the lock
    EXPECT_EQ(tex.GetPixelData(), nullptr);
}

TEST_F(TextureTest, InitTexObjReadsTheImage) {
    std::vector<uint32_t> px(64, 0xFF0000FFu);
    // The closing 2 asks for two levels below the base, 4 × 4 and 2 × 2 under 8 × 8, which gives
    // the 3 mips expected below.
    std::vector<uint8_t> image = rendertest::MakeTplRgba8(8, 8, px, nullptr, 2);
    CTexture tex;
    tex.SetPixelDataSize(uint32_t(image.size()));
    tex.SetPixelData(image.data(), CTexture::PixelDataOwnership::Borrowed);
    InitTexObj(&tex, nullptr);
    EXPECT_EQ(tex.GetWidth(), 8u);
    EXPECT_EQ(tex.GetHeight(), 8u);
    EXPECT_EQ(tex.GetDepth(), 1u);
    EXPECT_EQ(tex.GetNumMips(), 3);
    EXPECT_EQ(tex.GetFormat(), 0xFFFFFFFFu);
    EXPECT_EQ(tex.GetTexObj(0)->minFilter, GX_LIN_MIP_LIN) << "a mip chain gets trilinear filtering";
    EXPECT_EQ(tex.GetTexObj(0)->maxAniso, GX_ANISO_4);

    // A truncated image leaves the texture without images.
    CTexture broken;
    // Only the stated size is cut short; the buffer behind it is whole. An 8 × 8 RGBA8 base level
    // needs 256 bytes, so 40 cannot hold it.
    broken.SetPixelDataSize(40);
    broken.SetPixelData(image.data(), CTexture::PixelDataOwnership::Borrowed);
    InitTexObj(&broken, nullptr);
    EXPECT_EQ(broken.GetDepth(), 0u);
}

TEST_F(TextureTest, CopyTexturePointsIntoItsOwnCopy) {
    uint32_t maskColour = 0x00FF00FFu;
    // Passing a mask colour adds a second picture to the image, hence the depth of 2 in the copy.
    auto source = rendertest::MakeTexture(4, 4, 0x11223344u, &maskColour);
    source->SetName("src");
    CTexture copy;
    ASSERT_TRUE(copy.CopyTexture(source.get()));
    EXPECT_STREQ(copy.GetName(), "src");
    EXPECT_EQ(copy.GetDepth(), 2u);
    EXPECT_EQ(copy.GetOwnership(), CTexture::PixelDataOwnership::Copied);
    const uint8_t* begin = copy.GetPixelData();
    const uint8_t* end = begin + copy.GetPixelDataSize();
    // Both texture objects must point into the copy's own block. One still aimed at the source
    // would dangle once the source is reset.
    for (int i = 0; i < 2; ++i) {
        auto* texels = static_cast<const uint8_t*>(GXGetTexObjData(copy.GetTexObj(i)));
        EXPECT_GE(texels, begin);
        EXPECT_LT(texels, end);
    }
    // Freeing the source leaves the copy intact.
    source.reset();
    auto* texels = static_cast<const uint8_t*>(GXGetTexObjData(copy.GetTexObj(0)));
    // RGBA8 tiles store alpha and red in pairs, so for 0x11223344 byte 0 is the alpha, 0x44, and
    // byte 1 the red, 0x11.
    EXPECT_EQ(texels[1], 0x11) << "first texel's red";

    CTexture untouched;
    EXPECT_FALSE(untouched.CopyTexture(nullptr));
    CTexture garbage;
    uint8_t junk[64] = {};
    garbage.SetPixelDataSize(sizeof junk);
    garbage.SetPixelData(junk, CTexture::PixelDataOwnership::Borrowed);
    EXPECT_FALSE(untouched.CopyTexture(&garbage));
    EXPECT_EQ(untouched.GetPixelData(), nullptr);
}

// A texture-palette image of size bytes with its table at 12 and the
// images' headers, texels and palettes wherever a case puts them.
struct TplPicture {
    // All but format, width, height and paletteEntries are byte offsets from the start of the
    // image. A paletteHeader of 0 means no palette.
    uint32_t header, format, width, height, texels;
    uint32_t paletteHeader = 0, paletteData = 0, paletteEntries = 0;
};
// Each table entry takes 8 bytes, so one picture's table ends at 20 and two pictures' at 28, the
// lowest offsets free for a header. Offsets are not checked against size: the caller must keep
// every header inside it.
std::vector<uint8_t> MakeTpl(uint32_t size, std::initializer_list<TplPicture> pictures) {
    std::vector<uint8_t> b(size, 0);
    auto put32 = [&](uint32_t at, uint32_t v) {
        // Big-endian, whatever the host: 640 is written as 00 00 02 80.
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
    };
    auto put16 = [&](uint32_t at, uint32_t v) { b[at] = uint8_t(v >> 8), b[at + 1] = uint8_t(v); };
    put32(0, kTPLVersion);
    put32(4, uint32_t(pictures.size()));
    put32(8, 12);
    uint32_t entry = 12;
    for (const TplPicture& p : pictures) {
        put32(entry, p.header);
        put32(entry + 4, p.paletteHeader);
        entry += 8;
        // Height comes before width in the header.
        put16(p.header, p.height);
        put16(p.header + 2, p.width);
        put32(p.header + 4, p.format);
        put32(p.header + 8, p.texels);
        if (p.paletteHeader != 0) {
            put16(p.paletteHeader, p.paletteEntries);
            put32(p.paletteHeader + 4, GX_TL_RGB565);
            put32(p.paletteHeader + 8, p.paletteData);
        }
    }
    return b;
}

TEST_F(TextureTest, TexelsOverlappingHeadersOrEachOtherAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    };
    // Every block here ends within its image, so a bounds check alone would let them pass. In the
    // second case both pictures claim 128 to 192. In the third, 32 bytes of RGB565 at 8 run to 40,
    // over the table and into the header at 32. In the last, C8 texels from 80 to 112 meet a
    // palette of 16 two-byte entries from 96 to 128.
    const Case cases[] = {
        // 4 × 4 RGBA8 is 64 bytes: at 32 they cover the back of the image's
        // own header (20 to 56), and headers plus texel size come to more
        // than the 96 bytes of the image.
        {"texels inside their header", MakeTpl(96, {{20, GX_TF_RGBA8, 4, 4, 32}})},
        {"two pictures on one texel block",
         MakeTpl(192, {{28, GX_TF_RGBA8, 4, 4, 128}, {64, GX_TF_RGBA8, 4, 4, 128}})},
        {"texels over the table", MakeTpl(96, {{32, GX_TF_RGB565, 4, 4, 8}})},
        {"texels over the palette",
         MakeTpl(128, {{20, GX_TF_C8, 8, 4, 80, 56, 96, 16}})},
    };
    for (const Case& c : cases) {
        CTexture tex;
        tex.SetPixelDataSize(uint32_t(c.image.size()));
        tex.SetPixelData(const_cast<uint8_t*>(c.image.data()), CTexture::PixelDataOwnership::Copied);
        InitTexObj(&tex, nullptr);
        EXPECT_EQ(tex.GetDepth(), 0u) << c.what;
        // Refusal drops the texture objects but leaves the recorded size as it was set.
        EXPECT_EQ(tex.GetPixelDataSize(), c.image.size()) << c.what;
        CTexture copy;
        EXPECT_FALSE(copy.CopyTexture(&tex)) << c.what;
        EXPECT_EQ(copy.GetPixelData(), nullptr) << c.what;
    }
}

TEST_F(TextureTest, PaletteImageKeepsItsSizeAndCopiesWithItsPalette) {
    // 8 × 4 C8 texels (32 bytes) at 96, then a 256-entry palette (512 bytes).
    std::vector<uint8_t> image = MakeTpl(640, {{20, GX_TF_C8, 8, 4, 96, 56, 128, 256}});
    CTexture tex;
    tex.SetPixelDataSize(uint32_t(image.size()));
    tex.SetPixelData(image.data(), CTexture::PixelDataOwnership::Copied);
    InitTexObj(&tex, nullptr);
    ASSERT_EQ(tex.GetDepth(), 1u);
    // The size must reach the palette's end, 128 + 512 = 640; counting only as far as the texels
    // would stop at 128 and lose the palette.
    EXPECT_EQ(tex.GetPixelDataSize(), 640u);
    CTexture copy;
    ASSERT_TRUE(copy.CopyTexture(&tex));
    EXPECT_EQ(copy.GetPixelDataSize(), 640u);
    const GXTexObj* obj = copy.GetTexObj(0);
    EXPECT_EQ(obj->image, copy.GetPixelData() + 96);
    EXPECT_EQ(obj->tlutData, copy.GetPixelData() + 128) << "the palette of the copy, not the source's";
    EXPECT_EQ(obj->tlutEntries, 256);
}

TEST_F(TextureTest, RelinkedImagesAreFreedWithTheirDictionary) {
    // Two dictionaries living in their own image blocks, textures inside.
    auto makeLoaded = [](const char* name) {
        // The block is handed over to the dictionary and is released with it, so nothing here
        // frees it.
        CTexDictionary* dict = CTexDictionary::CreateForImage(new uint8_t[64], nullptr, 1);
        CTexture* tex = &dict->m_pImageTextures[0];
        tex->SetName(name);
        dict->AddTexture(tex);
        return dict;
    };
    CTexDictionary* base = makeLoaded("summer");
    CTexDictionary* season = makeLoaded("snow");
    // The textures of season are appended after base's own, so "summer" stays at 0 and "snow"
    // follows at 1. From here base is responsible for season too, and season must not be destroyed
    // separately.
    ASSERT_TRUE(base->RelinkTextures(season));
    EXPECT_EQ(base->m_bLinked, 1);
    EXPECT_EQ(base->GetNumTextures(), 2);
    EXPECT_STREQ(base->FindTextureAt(1)->GetName(), "snow");
    EXPECT_FALSE(base->RelinkTextures(base));
    CTexDictionary* heap = CTexDictionary::Create();
    EXPECT_FALSE(heap->RelinkTextures(season)) << "kinds may not mix";
    CTexDictionary::Destroy(heap);
    EXPECT_EQ(CTexDictionary::Destroy(base), 1);  // both blocks go (the leak check sees it)
}

TEST_F(TextureTest, MaterialColourChannelsFollowTheApplyFlag) {
    CMaterial m;
    m.m_colour = RGBA{10, 20, 30, 128};
    CMaterial::sm_bApplyMatColor = false;
    // With the flag off the colour channels are white, but alpha still comes from the material, so
    // its transparency survives.
    GXColor c = m.ChannelColour();
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.b, 255);
    EXPECT_EQ(c.a, 128);
    CMaterial::sm_bApplyMatColor = true;
    c = m.ChannelColour();
    EXPECT_EQ(c.r, 10);
    EXPECT_EQ(c.a, 128);
}

}  // namespace
