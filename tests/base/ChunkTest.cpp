#include <gtest/gtest.h>

#include <vector>

#include "base/BufferedStream.h"
#include "base/RelocatableChunk.h"
#include "formats/ChunkImage.h"

namespace {

struct Loaded {
    base::sChunkHeader header;
    uint8_t* body = nullptr;
    ~Loaded() { ChunkFree(body, nullptr); }
};

void Load(const std::vector<uint8_t>& image, Loaded& out) {
    BufferedStream* s = BufferedStream::OpenFromMemory(image.data(), static_cast<int32_t>(image.size()));
    out.body = ChunkLoadFromStream(s, "test chunk", out.header, nullptr);
    s->Close();
}

TEST(Chunk, NoEntriesLoadsUnchanged) {
    formats::ChunkBuilder b;
    b.AddWord(0xCAFEBABE);
    std::vector<uint8_t> image = b.Build();
    Loaded l;
    Load(image, l);
    ASSERT_NE(l.body, nullptr);
    base::cRelocatableChunk chunk(l.header, l.body, base::cRelocatableChunk::kClumpTag, 1, true, false);
    ASSERT_TRUE(chunk.IsValid());
    EXPECT_EQ(chunk.GetBody(), l.body);
    ByteReader r = chunk.Reader(32, 4);
    EXPECT_EQ(r.U32(), 0xCAFEBABEu);
    uint32_t target = 0;
    EXPECT_FALSE(chunk.ResolvePointer(32, target));
}

TEST(Chunk, PointerWordsResolveFromTheChunkBase) {
    formats::ChunkBuilder b;
    uint32_t first = b.AddPointer(40);  // at chunk offset 32: the first body word
    uint32_t zero = b.AddPointer(0);    // 0 is the chunk base, not null
    b.AddWord(7);
    ASSERT_EQ(first, 32u);
    Loaded l;
    Load(b.Build(), l);
    ASSERT_NE(l.body, nullptr);
    base::cRelocatableChunk chunk(l.header, l.body, base::cRelocatableChunk::kTexDictTag, 1, true, false);
    ASSERT_TRUE(chunk.IsValid());
    uint32_t target = 99;
    ASSERT_TRUE(chunk.ResolvePointer(first, target));
    EXPECT_EQ(target, 40u);
    EXPECT_EQ(chunk.Reader(target, 4).U32(), 7u);
    ASSERT_TRUE(chunk.ResolvePointer(zero, target));
    EXPECT_EQ(target, 0u);
    // The header is not in memory: a reader over it fails.
    EXPECT_TRUE(!chunk.Reader(0, 4).Ok());
    EXPECT_TRUE(!chunk.Reader(40, 100).Ok());
}

TEST(Chunk, UnregisteredClassIsRejected) {
    formats::ChunkBuilder b;
    uint32_t word = b.AddWord(0x1234);
    b.AddClassEntry(word);
    Loaded l;
    Load(b.Build(), l);
    ASSERT_NE(l.body, nullptr);
    base::cRelocatableChunk chunk(l.header, l.body, base::cRelocatableChunk::kClumpTag, 1, true, false);
    EXPECT_FALSE(chunk.IsValid());

    static int vtable = 0;
    base::sClasses[3] = {0x1234, &vtable};
    base::cRelocatableChunk registered(l.header, l.body, base::cRelocatableChunk::kClumpTag, 1, true, false);
    EXPECT_TRUE(registered.IsValid());
    EXPECT_EQ(registered.ClassAt(word), &vtable);
    base::sClasses[3] = {};
}

TEST(Chunk, CorruptImagesAreRejected) {
    formats::ChunkBuilder b;
    b.AddPointer(36);
    b.AddWord(5);
    const std::vector<uint8_t> good = b.Build();
    auto patch = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> image = good;
        image[at] = static_cast<uint8_t>(v >> 24);
        image[at + 1] = static_cast<uint8_t>(v >> 16);
        image[at + 2] = static_cast<uint8_t>(v >> 8);
        image[at + 3] = static_cast<uint8_t>(v);
        return image;
    };
    const uint32_t total = static_cast<uint32_t>(good.size());
    // Images that do not load at all.
    const std::vector<std::vector<uint8_t>> unloadable = {
        std::vector<uint8_t>(good.begin(), good.begin() + 20),  // short header
        std::vector<uint8_t>(good.begin(), good.end() - 1),     // short body
        patch(8, 16),                                           // total below the header
        patch(8, 0xFFFFFFF0u),                                  // total far beyond the file
    };
    for (const auto& image : unloadable) {
        Loaded l;
        Load(image, l);
        EXPECT_EQ(l.body, nullptr);
    }
    // Images that load but must not be fixed up.
    const std::vector<std::vector<uint8_t>> unfixable = {
        patch(16, total),           // pointer table past the end
        patch(16, 4),               // pointer table inside the header
        patch(20, 0x40000000u),     // pointer count far too large
        patch(total - 4, total),    // pointer entry names a word past the end
        patch(total - 4, 8),        // pointer entry names a header word
        patch(32, total + 4),       // pointer word points past the chunk
        patch(24, 0xFFFFFFFCu),     // class table offset wraps
    };
    for (const auto& image : unfixable) {
        Loaded l;
        Load(image, l);
        ASSERT_NE(l.body, nullptr);
        std::vector<uint8_t> image2 = image;
        if (&image == &unfixable.back()) {
            // A class table that wraps only matters when it has entries.
            l.header.classCount = 1;
        }
        base::cRelocatableChunk chunk(l.header, l.body, base::cRelocatableChunk::kClumpTag, 1, true, false);
        EXPECT_FALSE(chunk.IsValid()) << &image - unfixable.data();
    }
}

TEST(Chunk, DatSwapperTurnsDiscOrderIntoHostOrder) {
    const uint8_t stored[4] = {0x12, 0x34, 0x56, 0x78};
    uint32_t value;
    std::memcpy(&value, stored, 4);
    datSwapper(value);
    EXPECT_EQ(value, 0x12345678u);
    uint16_t half;
    std::memcpy(&half, stored, 2);
    datSwapper(half);
    EXPECT_EQ(half, 0x1234u);
    struct V { float x, y, z, w; } v{};
    const uint8_t one[4] = {0x3F, 0x80, 0, 0};
    std::memcpy(&v.z, one, 4);
    datSwapper(v);
    EXPECT_EQ(v.z, 1.0f);
}

}  // namespace
