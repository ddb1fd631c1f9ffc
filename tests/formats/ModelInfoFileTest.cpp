// Model-information members: the length word the writer puts before the
// records frames them when read back, and a word that does not fit the
// member's sectors is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/ModelInfoFile.h"

using namespace formats;

TEST(ModelInfoMemberFormat, LengthWordFramesTheRecords) {
    ModelInfoMember m;
    m.Record(modelinfo::kObjects, {ObjectEntry(0, 40, "fence_post", "fences", 120.0f, 0, 255, {0, 0, 0})}, 40, 40)
        .Bare(FourCC("zzzz"));
    const std::vector<uint8_t> built = m.Build();
    std::vector<uint8_t> sectors = built;
    sectors.resize(2048, 0);  // a member fills its sectors
    ModelInfoRecords read;
    ASSERT_TRUE(ReadModelInfoMember(sectors.data(), sectors.size(), read));
    ASSERT_EQ(read.length, built.size() - 4);
    EXPECT_EQ(read.data, sectors.data() + 4);
    EXPECT_EQ(std::vector<uint8_t>(read.data, read.data + read.length),
              std::vector<uint8_t>(built.begin() + 4, built.end()));

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        uint32_t length;
    } cases[] = {
        {"no bytes", {}, false, 0},
        {"a word cut short", {0, 0, 0}, false, 0},
        {"no records", {0, 0, 0, 0}, true, 0},
        {"records filling the member", {0, 0, 0, 2, 7, 7}, true, 2},
        {"a word past the member", {0, 0, 0, 3, 7, 7}, false, 3},
        {"a word of the top bit", {0x80, 0, 0, 0, 7, 7}, false, 0x80000000u},
    };
    for (const auto& c : cases) {
        // Copied into a buffer of exactly its size, so a read past it shows.
        std::vector<uint8_t> exact(c.bytes);
        exact.shrink_to_fit();
        ModelInfoRecords r;
        EXPECT_EQ(ReadModelInfoMember(exact.data(), exact.size(), r), c.ok) << c.what;
        EXPECT_EQ(r.length, c.length) << c.what;
    }
}
