// Texture dictionaries: the writer's records read back in list order with
// their pixels, and damaged lists are refused where they are wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/TexDictionary.h"
#include "support/ChunkBytes.h"

using namespace formats;

namespace {

// Wraps the bytes in a chunk and reads it only if the chunk itself is valid; if not, the error and
// the offset stay as the caller set them. What is read back refers to pixels by offset, so it can
// still be used after the local chunk is gone.
bool ReadDictBytes(const std::vector<uint8_t>& bytes, TexDictRead& out, std::string& error, uint32_t& at) {
    ChunkOverBytes image(bytes, base::cRelocatableChunk::kTexDictTag, "test.txd");
    return image.chunk->IsValid() && ReadTexDictionary(*image.chunk, out, error, at);
}

// Three kinds of entry: a 4 by 4 picture, one without any pixels, and one with a mask as a second
// picture. The last name has 31 characters and must come back uncut.
std::vector<TexDictEntry> Signs() {
    TplPicture red;
    red.width = red.height = 4;
    red.rgba.assign(16, 0xC02020FFu);
    TplPicture mask = red;
    mask.rgba.assign(16, 0xFFFFFF80u);
    return {{"sign_stop", WriteTplImage(red)},
            {"sign_blank", {}},
            {"sign_name_of_thirty_one_chars_x", WriteTplImage(red, &mask)}};
}

}  // namespace

TEST(TexDictionaryFormat, WrittenDictionaryReadsBack) {
    const std::vector<TexDictEntry> signs = Signs();
    // The 7 shows that the linked byte is stored as given and not reduced to 0 or 1.
    for (uint8_t linked : {0, 1, 7}) {
        const std::vector<uint8_t> bytes = WriteTexDictionary(signs, linked);
        TexDictRead read;
        std::string error;
        uint32_t at = 0;
        ASSERT_TRUE(ReadDictBytes(bytes, read, error, at)) << error << " at " << at;
        EXPECT_EQ(read.linked, linked);
        ASSERT_EQ(read.textures.size(), signs.size());
        for (size_t i = 0; i < signs.size(); ++i) {
            EXPECT_EQ(read.textures[i].name, signs[i].name) << i;
            ASSERT_EQ(read.textures[i].pixelSize, signs[i].tpl.size()) << i;
            // An entry without pixels has offset 0 and size 0, so there is nothing to compare.
            if (signs[i].tpl.empty()) {
                EXPECT_EQ(read.textures[i].pixels, 0u) << i;
                continue;
            }
            // The pixel offset counts from the start of the whole image, not from the texture's
            // record.
            const auto from = bytes.begin() + read.textures[i].pixels;
            EXPECT_EQ(std::vector<uint8_t>(from, from + read.textures[i].pixelSize), signs[i].tpl) << i;
        }
    }
    // No textures: an empty list.
    TexDictRead none;
    std::string error;
    uint32_t at = 0;
    ASSERT_TRUE(ReadDictBytes(WriteTexDictionary({}), none, error, at)) << error;
    EXPECT_TRUE(none.textures.empty());
}

TEST(TexDictionaryFormat, DamagedListsAreRefusedWhereTheyAreWrong) {
    const std::vector<uint8_t> good = WriteTexDictionary(Signs());
    // The word at byte 8 holds the size of the whole image.
    const uint32_t total = ImageWord(good, 8), root = kTexDictRecordAt;
    const uint32_t t0 = TexDictTextureAt(0), t1 = TexDictTextureAt(1), t2 = TexDictTextureAt(2);
    const uint32_t countWord = root + 4, sentinel = root + kTexDictListHead;
    // The texture count is the low half of its word. The high half is kept, so that the count
    // cases change nothing else.
    const uint32_t countAndFlag = ImageWord(good, countWord) & 0xFFFF0000u;
    // The textures form a ring: each record starts with its next link, has its back link 4 bytes
    // in, and the last leads to the list head in the root. A count of 4 reaches the head too early
    // and a count of 2 leaves t2 over, so those are the offsets reported. The word at root + 12
    // should name the last texture, t2, and the back link of t2 should name t1.
    const struct {
        const char* what;
        uint32_t word, value;
        uint32_t errorAt;  // 0: any offset
    } cases[] = {
        {"root of another kind", root, 0x07000000u, root},
        {"count longer than the list", countWord, countAndFlag | 4, sentinel},
        {"count shorter than the list", countWord, countAndFlag | 2, t2},
        {"list cut", t1, 0, 0},
        {"back link wrong", t2 + 4, t0, t2 + 4},
        {"last link wrong", root + 12, t1, root + 12},
        {"texture record off the end", t0, total - 40, total - 40},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        SetImageWord(bad, c.word, c.value);
        TexDictRead read;
        std::string error;
        uint32_t at = 0;
        EXPECT_FALSE(ReadDictBytes(bad, read, error, at)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // Zero stands for no fixed expectation, as in the case of the cut list.
        if (c.errorAt) {
            EXPECT_EQ(at, c.errorAt) << c.what << ": " << error;
        }
        EXPECT_TRUE(read.textures.empty()) << c.what;
    }
    // A stored pixel size of 0 or one past the image reads as the rest of
    // the image.
    for (uint32_t size : {0u, total}) {
        std::vector<uint8_t> bad = good;
        SetImageWord(bad, t0 + kTexDictTexturePixelSize, size);
        TexDictRead read;
        std::string error;
        uint32_t at = 0;
        ASSERT_TRUE(ReadDictBytes(bad, read, error, at)) << error;
        // The size is worked out from the pixels' own offset up to the end, so it takes in the
        // data of later textures too.
        EXPECT_EQ(read.textures[0].pixelSize, total - read.textures[0].pixels) << size;
    }
}
