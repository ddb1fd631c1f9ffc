/*
 * Builds texture dictionary images in memory, passes them to the loader and checks the dictionary
 * that comes back, or that none does. A loaded dictionary keeps its image block and its textures
 * point into it, so they are examined before Destroy. Reads from one stream continue where the
 * previous image ended, which is how a dictionary in two parts is loaded. The damage tests patch
 * big-endian words in a copy of a good image, so they depend on the record offsets and on the
 * order of the textures in the sample.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "base/BufferedStream.h"
#include "base/ByteReader.h"
#include "engine/render/TexDictLoad.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "support/CacheDisc.h"
#include "support/RenderTestSupport.h"
#include "formats/TexDictionary.h"

namespace {

using formats::TexDictEntry;
using formats::TplPicture;

// The filters are the plainest there are, so any other filter found after loading was chosen by
// the loader.
TplPicture Solid(uint16_t size, uint32_t rgba, uint8_t maxLod = 0) {
    TplPicture p;
    p.width = p.height = size;
    // Widened first, since two large uint16_t sizes multiplied as int could overflow.
    p.rgba.assign(size_t(size) * size, rgba);
    p.maxLod = maxLod;
    p.minFilter = p.magFilter = 0;  // GX_NEAR
    return p;
}

// The order matters to the tests that patch by index: brick_red is texture 0 and moss texture 1.
// The linked byte is stored as given, even when it is neither 0 nor 1.
std::vector<uint8_t> SampleImage(uint8_t linked = 0) {
    TplPicture mask = Solid(4, 0xFFFFFFFFu);
    return formats::WriteTexDictionary({{"brick_red", formats::WriteTplImage(Solid(4, 0xC02010FFu))},
                                        {"moss", formats::WriteTplImage(Solid(8, 0x20A040FFu, 1))},
                                        {"fence_mask", formats::WriteTplImage(Solid(4, 0x808080FFu), &mask)}},
                                       linked);
}

// Reads one dictionary image (or the next of several) from memory.
struct StreamRead {
    explicit StreamRead(std::vector<uint8_t> data)
        : bytes(std::move(data)), stream(BufferedStream::OpenFromMemory(bytes.data(), int32_t(bytes.size()))) {}
    ~StreamRead() { stream->Close(); }
    CTexDictionary* Next() { return TexDictLoadUsingStream(stream, nullptr, "test.txd"); }
    // Must stay declared before stream: members are initialised in declaration order, and the
    // stream is opened on this vector's storage.
    std::vector<uint8_t> bytes;
    BufferedStream* stream;
};

// Does no range check; all four bytes from at must lie inside b.
void PutU32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}
uint32_t GetU32(const std::vector<uint8_t>& b, uint32_t at) { return ByteReader::BE32(b.data() + at); }

class TexDictFileTest : public rendertest::RenderWorldTest {
protected:
    void TearDown() override { CTexDictionary::SetCurrent(nullptr); }
};

TEST_F(TexDictFileTest, TexturesAreSetUpOverTheirImagesInTheKeptBlock) {
    const std::vector<uint8_t> file = SampleImage();
    StreamRead read(file);
    CTexDictionary* dict = read.Next();
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->m_kind, CTexDictionary::KindLoaded);
    ASSERT_EQ(dict->GetNumTextures(), 3);
    // The stored record in the kept block is untouched by the host objects.
    EXPECT_EQ(std::memcmp(dict->m_pImage, file.data() + 32, 16), 0);

    // Stored in lower case, so the search must ignore case.
    CTexture* brick = dict->FindNamedTexture("BRICK_RED");
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->GetOwnership(), 0);
    EXPECT_EQ(brick->GetDepth(), 1u);
    EXPECT_EQ(brick->GetWidth(), 4u);
    EXPECT_EQ(brick->GetFormat(), 0xFFFFFFFFu);
    EXPECT_EQ(brick->GetNumMips(), 1);
    // Pixel data lie inside the block; a single level keeps its header's filters.
    EXPECT_GE(brick->GetPixelData(), dict->m_pImage);
    EXPECT_LT(brick->GetPixelData(), dict->m_pImage + file.size());
    EXPECT_EQ(brick->GetTexObj(0)->minFilter, GX_NEAR);
    EXPECT_EQ(brick->GetTexObj(0)->magFilter, GX_NEAR);

    // Two levels: trilinear filtering and four-fold anisotropy.
    CTexture* moss = dict->FindNamedTexture("moss");
    ASSERT_NE(moss, nullptr);
    EXPECT_EQ(moss->GetNumMips(), 2);
    // The image asks for GX_NEAR here too; having more than one level makes the loader override
    // it.
    EXPECT_EQ(moss->GetTexObj(0)->minFilter, GX_LIN_MIP_LIN);
    EXPECT_EQ(moss->GetTexObj(0)->magFilter, GX_LINEAR);
    EXPECT_EQ(moss->GetTexObj(0)->maxAniso, GX_ANISO_4);
    EXPECT_NE(moss->GetTexObj(0)->flags & kTexObjEdgeLod, 0);

    CTexture* fence = dict->FindNamedTexture("fence_mask");
    ASSERT_NE(fence, nullptr);
    EXPECT_TRUE(fence->HasAlphaTexture());
    // Texture object 0 holds the colour picture and object 1 the mask.
    EXPECT_NE(fence->GetTexObj(1)->image, nullptr);

    CTexDictionary::SetCurrent(dict);
    EXPECT_EQ(CTexture::Read("Moss"), moss);
    EXPECT_EQ(CTexDictionary::Destroy(dict), 1);
    // Destroying the current dictionary also clears the current pointer, so no dangling one is
    // left.
    EXPECT_EQ(CTexDictionary::m_current, nullptr);
}

TEST_F(TexDictFileTest, LinkedFlagIsReadFromTheStoredRecord) {
    // Only a stored 1 counts as linked; other non-zero bytes such as 7 read as 0.
    const struct {
        uint8_t stored;
        uint8_t read;
    } cases[] = {{0, 0}, {1, 1}, {7, 0}, {0xCD, 0}};
    for (const auto& c : cases) {
        StreamRead read(SampleImage(c.stored));
        CTexDictionary* dict = read.Next();
        ASSERT_NE(dict, nullptr) << int(c.stored);
        EXPECT_EQ(dict->m_bLinked, c.read) << int(c.stored);
        CTexDictionary::Destroy(dict);
    }
}

TEST_F(TexDictFileTest, TwoPartImageJoinsIntoOneDictionary) {
    // The first image says a second follows; the second's textures are
    // appended to the first and freed with it.
    std::vector<uint8_t> file = SampleImage(1);
    const std::vector<uint8_t> second = formats::WriteTexDictionary(
        {{"roof_slate", formats::WriteTplImage(Solid(4, 0x404050FFu))}});
    // The second image follows directly, with nothing between, because the next read starts where
    // the first ended.
    file.insert(file.end(), second.begin(), second.end());
    StreamRead read(file);
    CTexDictionary* first = read.Next();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->m_bLinked, 1) << "the second part is expected";
    CTexDictionary* rest = read.Next();
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->m_bLinked, 0);
    // From here on only first is destroyed: the joined dictionary holds 3 + 1 = 4 textures, and
    // rest is not used again.
    ASSERT_TRUE(first->RelinkTextures(rest));
    EXPECT_EQ(first->GetNumTextures(), 4);
    CTexture* roof = first->FindNamedTexture("roof_slate");
    ASSERT_NE(roof, nullptr);
    EXPECT_EQ(roof->GetWidth(), 4u);
    EXPECT_EQ(read.Next(), nullptr) << "the stream is used up";
    EXPECT_EQ(CTexDictionary::Destroy(first), 1);
}

TEST_F(TexDictFileTest, LoadsFromAPathThroughItsAllocator) {
    // Counts the blocks handed out and not yet returned. It must outlive the dictionary, whose
    // Destroy calls Free on it.
    struct CountingAllocator : IChunkAllocator {
        void* Allocate(uint32_t size) override {
            ++live;
            return new uint8_t[size];
        }
        void Free(void* block) override {
            --live;
            delete[] static_cast<uint8_t*>(block);
        }
        int live = 0;
    } allocator;
    CacheDisc disc({{"TXD/yard.txd", SampleImage()}});
    CTexDictionary* dict = TexDictLoad("TXD/yard.txd", &allocator);
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(allocator.live, 1);
    EXPECT_EQ(CTexDictionary::Destroy(dict), 1);
    EXPECT_EQ(allocator.live, 0) << "the block goes back to the allocator it came from";
    // A path that cannot be opened and a null stream both give null.
    EXPECT_EQ(TexDictLoad("TXD/missing.txd", &allocator), nullptr);
    EXPECT_EQ(TexDictLoadUsingStream(nullptr), nullptr);
}

TEST_F(TexDictFileTest, CorruptImagesAreRejectedWhole) {
    const std::vector<uint8_t> good = SampleImage();
    const uint32_t t0 = formats::TexDictTextureAt(0), t1 = formats::TexDictTextureAt(1);
    const uint32_t total = GetU32(good, 8);
    // Each case breaks one rule of the format. A texture record starts with its next and previous
    // links (t0 and t0 + 4), and its picture pointer is at t0 + 128. Byte 39 is the last byte of
    // the texture count, which is 3 here, so 4 and 2 disagree with the list by one. The damage
    // functions are plain function pointers and capture nothing, so the offsets are passed in.
    const struct {
        const char* what;
        void (*damage)(std::vector<uint8_t>&, uint32_t t0, uint32_t t1, uint32_t total);
    } cases[] = {
        {"cut short", [](std::vector<uint8_t>& b, uint32_t, uint32_t, uint32_t) { b.erase(b.end() - 40, b.end()); }},
        {"root of another kind", [](std::vector<uint8_t>& b, uint32_t, uint32_t, uint32_t) { b[32] = 1; }},
        {"count past the list", [](std::vector<uint8_t>& b, uint32_t, uint32_t, uint32_t) { b[39] = 4; }},
        {"count short of the list", [](std::vector<uint8_t>& b, uint32_t, uint32_t, uint32_t) { b[39] = 2; }},
        {"pointer outside the chunk",
         [](std::vector<uint8_t>& b, uint32_t t0, uint32_t, uint32_t total) { PutU32(b, t0, total + 64); }},
        {"record running off the end",
         [](std::vector<uint8_t>& b, uint32_t t0, uint32_t, uint32_t total) { PutU32(b, t0, total - 8); }},
        {"list looping back",
         [](std::vector<uint8_t>& b, uint32_t t0, uint32_t t1, uint32_t) { PutU32(b, t1, t0); }},
        {"back link wrong", [](std::vector<uint8_t>& b, uint32_t t0, uint32_t t1, uint32_t) { PutU32(b, t1 + 4, t1); }},
        {"pointer word not in the pointer table",
         [](std::vector<uint8_t>& b, uint32_t t0, uint32_t, uint32_t) {
             // The table entry naming the first picture's word names the
             // word after it instead.
             const uint32_t table = GetU32(b, 16), count = GetU32(b, 20);
             // Redirects the table entry by one word, from t0 + 128 to t0 + 132, so the picture
             // pointer itself is no longer listed while the count stays the same.
             for (uint32_t i = 0; i < count; ++i) {
                 if (GetU32(b, table + 4 * i) == t0 + 128) PutU32(b, table + 4 * i, t0 + 132);
             }
         }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the damage from adding up.
        std::vector<uint8_t> bad = good;
        c.damage(bad, t0, t1, total);
        StreamRead read(bad);
        CTexDictionary* dict = read.Next();
        EXPECT_EQ(dict, nullptr) << c.what;
        // Reached with a dictionary only when a damaged image was wrongly accepted; frees it so
        // the remaining cases can run.
        if (dict) CTexDictionary::Destroy(dict);
    }
}

TEST_F(TexDictFileTest, DamagedPicturesAndNamesStayInsideTheImage) {
    std::vector<uint8_t> bad = SampleImage();
    const uint32_t t0 = formats::TexDictTextureAt(0);
    // A name filling all 32 bytes without a terminator is cut to 31.
    std::memset(bad.data() + t0 + 8, 'w', 32);
    // The first picture's texel offset points far past its image.
    const uint32_t tpl = GetU32(bad, t0 + 128);
    // Offsets inside a picture count from the picture's own start, so tpl is added to the stored
    // header offset. The texel offset is the word 8 bytes into that header.
    const uint32_t header = tpl + GetU32(bad, tpl + 12);
    PutU32(bad, header + 8, 0x7FFFFFF0u);
    StreamRead read(bad);
    CTexDictionary* dict = read.Next();
    ASSERT_NE(dict, nullptr);
    // Fetched by position, because its name was overwritten above.
    CTexture* first = dict->FindTextureAt(0);
    EXPECT_EQ(std::strlen(first->GetName()), 31u);
    // The texture keeps its place and its name and loses only its picture; a usable one has depth
    // 1.
    EXPECT_EQ(first->GetDepth(), 0u) << "an unusable picture draws untextured";
    EXPECT_EQ(dict->FindNamedTexture("moss")->GetDepth(), 1u) << "the others are unharmed";
    CTexDictionary::Destroy(dict);
}

}  // namespace
