/*
 * Checks that the binary archive finds records by exact name, stops a reader at the end of the
 * file and refuses damaged files. Each test puts byte vectors on a CacheDisc and opens them with
 * BinArchive::Create; Read then calls back into Panel, which pulls its words from the archive's
 * cursor.
 */
#include <gtest/gtest.h>

#include "support/CacheDisc.h"
#include "base/BinArchive.h"
#include "formats/ArchiveWriters.h"

namespace {

class Panel : public IArchivableBin {
public:
    uint32_t first = 0, second = 0;
    bool failed = false;
    void ReadFromArchive(BinArchive& a) override {
        first = a.GetCursor().U32();
        second = a.GetCursor().U32();
        // Asked after both reads, so a one-word record such as Tail sets it even though first is
        // already filled.
        failed = !a.GetCursor().Ok();
    }
    void WriteToArchive(BinArchive&) const override {}
};

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words) {
        // Most significant byte first: 5 becomes 00 00 00 05.
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(w >> s));
    }
    return out;
}

TEST(BinArchive, FindsRecordsByExactName) {
    CacheDisc disc({{"HUD/layout.bin", formats::BuildBinArchive({{"Radar", Words({1, 2})},
                                                                 {"Health", Words({3, 4})},
                                                                 {"Tail", Words({5})}})}});
    BinArchive* a = BinArchive::Create("HUD/layout.bin", 0);
    ASSERT_NE(a, nullptr);
    Panel p;
    EXPECT_TRUE(a->Read(&p, "Health"));
    EXPECT_EQ(p.first, 3u);
    EXPECT_EQ(p.second, 4u);
    EXPECT_FALSE(a->Read(&p, "health"));
    // A record at the end of the file cannot be read past it.
    EXPECT_TRUE(a->Read(&p, "Tail"));
    EXPECT_EQ(p.first, 5u);
    EXPECT_TRUE(p.failed);
    BinArchive::Release(a);
}

TEST(BinArchive, MalformedFilesAreRefused) {
    std::vector<uint8_t> good = formats::BuildBinArchive({{"A", Words({1})}});
    std::vector<uint8_t> count = good;
    count[7] = 9;
    std::vector<uint8_t> offset = good;
    offset[30] = 0x7F;
    // Besides the two one-byte changes, one file is cut to 6 bytes and one is a single byte over
    // kMaxFileSize; missing.bin is not put on the disc.
    CacheDisc disc({{"count.bin", count},
                    {"offset.bin", offset},
                    {"short.bin", std::vector<uint8_t>(good.begin(), good.begin() + 6)},
                    {"huge.bin", std::vector<uint8_t>(BinArchive::kMaxFileSize + 1, 0)}});
    for (const char* name : {"count.bin", "offset.bin", "short.bin", "huge.bin", "missing.bin"}) {
        EXPECT_EQ(BinArchive::Create(name, 0), nullptr) << name;
    }
}

}  // namespace
