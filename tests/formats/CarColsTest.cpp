// The vehicle colour file: what the writer stores the reader reads back,
// and the damaged lines it reads as far as they go.
#include <gtest/gtest.h>

#include "formats/CarCols.h"
#include "support/DamagedText.h"

namespace {

// Feeds colour-file text to ReadCarCols under the name "cols.dat" and checks both the parsed
// palette and cars and what is printed to stderr. The reader does not fail on damage: it keeps
// what it could read and reports it, so the tests capture stderr around the calls whose messages
// matter. Each capture has to be fetched before the next one starts, as GoogleTest allows one at a
// time.
formats::CarColsFile Read(const std::string& text) {
    return formats::ReadCarCols(text.data(), text.size(), "cols.dat");
}

TEST(CarCols, WrittenFileReadsBack) {
    const std::vector<std::array<uint8_t, 3>> palette = {{255, 0, 0}, {0, 128, 255}, {44, 7, 8}};
    // The second car has no pairs and must still be listed. The third name has 31 characters, the
    // longest that is kept whole.
    const std::vector<formats::CarColours> cars = {{"mudskiff", {{0, 1}, {2, 2}}}, {"reedrunner", {}},
                                                   {"abcdefghijklmnopqrstuvwxyz01234", {{1, 0}}}};
    const formats::CarColsFile read = Read(formats::WriteCarCols(palette, cars));
    EXPECT_EQ(read.palette, palette);
    ASSERT_EQ(read.cars.size(), cars.size());
    for (size_t i = 0; i < cars.size(); ++i) {
        EXPECT_EQ(read.cars[i].model, cars[i].model);
        EXPECT_EQ(read.cars[i].pairs, cars[i].pairs) << cars[i].model;
    }
}

TEST(CarCols, DamagedLinesAreReadAsFarAsTheyGo) {
    std::string many = "col\n";
    // Of the 300 lines the first 256 are kept; the 44 others must share a single message.
    for (int i = 0; i < 300; ++i) many += "1 2 3\n";
    many += "end\ncar\nlate 1,2\nend\n";
    testing::internal::CaptureStderr();
    const formats::CarColsFile full = Read(many);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(full.palette.size(), 256u);
    EXPECT_NE(message.find("cols.dat: more than 256 palette colours"), std::string::npos) << message;
    // The second search starts one character after the first hit, so it finds only a repeat. If
    // the message were absent, npos + 1 would wrap to 0 and this check would pass, but the one
    // before it would fail.
    EXPECT_EQ(message.find("more than", message.find("more than") + 1), std::string::npos) << "said once";
    ASSERT_EQ(full.cars.size(), 1u);  // the car section after it still reads

    // Numbers may be separated by blanks or commas, and lines may end in "\r\n". The fifth car
    // comes from a second car section, which adds to the first one's list.
    const formats::CarColsFile odd = Read(
        "# comment\r\ncol\r\n9\r\nx 1 2\r\n4,5,6\r\nend\r\ncar\r\n"
        "  skiff 1 2 3\r\n"                                        // an odd number: one pair
        "nine 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9\r\n"             // more than eight pairs
        "thisnameislongerthanthirtyonecharacters 0 0\r\n"
        "huge 99999999999 1\r\nend\r\n" +
        std::string("car\n") + std::string(2000, 'w') + " 1 1\nend\n");  // a line past 1,024 is cut
    ASSERT_EQ(odd.palette.size(), 3u);
    EXPECT_EQ(odd.palette[0], (std::array<uint8_t, 3>{9, 0, 0}));  // short of numbers: zeros
    EXPECT_EQ(odd.palette[1], (std::array<uint8_t, 3>{0, 0, 0}));  // not a number: still an entry
    EXPECT_EQ(odd.palette[2], (std::array<uint8_t, 3>{4, 5, 6}));
    ASSERT_EQ(odd.cars.size(), 5u);
    EXPECT_EQ(odd.cars[0].model, "skiff");
    EXPECT_EQ(odd.cars[0].pairs.size(), 1u);
    EXPECT_EQ(odd.cars[1].pairs.size(), 8u);
    EXPECT_EQ(odd.cars[2].model.size(), 31u);
    // A number too large for 32 bits is held at the maximum, not wrapped. Using at() turns a
    // missing pair into an exception instead of a read past the vector.
    EXPECT_EQ(odd.cars[3].pairs.at(0).first, INT32_MAX);
    EXPECT_EQ(odd.cars[4].model.size(), 31u);
    EXPECT_TRUE(odd.cars[4].pairs.empty());  // its numbers were past the cut
}

TEST(CarCols, DamagedFilesSayOnceWhatIsWrong) {
    const std::string good = formats::WriteCarCols({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
                                                   {{"mudskiff", {{0, 1}, {2, 2}}}, {"reedrunner", {{1, 1}}}});
    testing::internal::CaptureStderr();
    // The undamaged text must print nothing, so that the single message expected for each damaged
    // version below can only come from its damage.
    Read(good);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const DamagedText& d : DamagedVersions(good)) {
        testing::internal::CaptureStderr();
        Read(d.text);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(LinesNaming(said, "cols.dat: "), 1) << d.damage << ": " << said;
    }
    testing::internal::CaptureStderr();
    // The palette alone is well formed, but a file without cars is still reported.
    Read("col\n1 2 3\nend\n");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cols.dat: no car"), std::string::npos);
}

}  // namespace
