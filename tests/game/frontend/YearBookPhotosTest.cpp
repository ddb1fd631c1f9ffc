// The yearbook's photo list: its order and the player's and rival's places,
// one mask bit per photo across the three upgrade words, and which models
// count, answered from the list alone.
#include <gtest/gtest.h>

#include <strings.h>

#include "game/frontend/YearBookPhotos.h"
#include "game/streaming/ModelInfo.h"

namespace {

TEST(YearBookPhotos, SixtyOneSortedNamesEachWithOneMaskBit) {
    // Strictly less, so the check rules out duplicates as well as disorder; case is ignored.
    for (int i = 1; i < YearBookPhotos::kCount; ++i) {
        EXPECT_LT(strcasecmp(YearBookPhotos::Name(i - 1), YearBookPhotos::Name(i)), 0) << i;
        EXPECT_EQ(std::string(YearBookPhotos::Name(i)).rfind("N_", 0), 0u);
    }
    EXPECT_STREQ(YearBookPhotos::Name(YearBookPhotos::kCount), "");
    struct Case {
        int index, a, b, c;
    };
    // The index divided by 32 picks the word and the remainder the bit: 60 is bit 28 of the second
    // word. Indexes outside the list set no bit.
    const Case cases[] = {{0, 1, 0, 0}, {27, 1 << 27, 0, 0}, {31, int(1u << 31), 0, 0}, {32, 0, 1, 0},
                          {60, 0, 1 << 28, 0}, {61, 0, 0, 0}, {-1, 0, 0, 0}};
    for (const Case& c : cases) {
        // Starts from 9 so that a word Mask forgot to write would show.
        int a = 9, b = 9, w = 9;
        YearBookPhotos::Mask(c.index, a, b, w);
        EXPECT_EQ(a, c.a) << c.index;
        EXPECT_EQ(b, c.b) << c.index;
        EXPECT_EQ(w, c.c) << c.index;
    }
    EXPECT_EQ(YearBookPhotos::IndexOfHash(YearBookPhotos::Hash(YearBookPhotos::kRival)), YearBookPhotos::kRival);
}

TEST(YearBookPhotos, OnlyNamedModelsOfTheListCount) {
    // Empties the shared model table, so that 42 is sure to have no entry; the same call at the
    // end removes the two test models.
    CModelInfo::Initialise();
    ASSERT_NE(CModelInfo::AddSimpleModel(40, YearBookPhotos::Name(YearBookPhotos::kPlayer)), nullptr);
    ASSERT_NE(CModelInfo::AddSimpleModel(41, "lamppost"), nullptr);
    EXPECT_TRUE(IsPedValidForYearBookPhoto(40));
    EXPECT_FALSE(IsPedValidForYearBookPhoto(41));
    EXPECT_FALSE(IsPedValidForYearBookPhoto(42));  // no description
    EXPECT_FALSE(IsPedValidForYearBookPhoto(-5));
    int a = 0, b = 0, c = 0;
    // The player's bit lies in the first word, so the other two must stay 0.
    YearBookAnswer().GetYearBookPhotoMask(40, a, b, c);
    EXPECT_EQ(a, 1 << YearBookPhotos::kPlayer);
    EXPECT_EQ(b | c, 0);
    YearBookAnswer().GetYearBookPhotoMask(41, a, b, c);
    EXPECT_EQ(a | b | c, 0);
    // For a model without a description the words are not written at all, unlike 41, which gets
    // zeros.
    a = b = c = 7;
    GetYearBookPhotoMask(42, a, b, c);  // left as given
    EXPECT_EQ(a & b & c, 7);
    CModelInfo::Initialise();
}

}  // namespace
