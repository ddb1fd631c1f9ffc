// The vehicle colour file: the palette, each model's colour pairs, and what
// damaged or oversized files leave behind.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "game/streaming/ModelInfo.h"
#include "game/core/ModelIndices.h"
#include "support/CacheDisc.h"
#include "formats/CarCols.h"

namespace {

class VehicleColours : public ::testing::Test {
protected:
    void SetUp() override {
        CModelInfo::Initialise();
        InitModelIndices();
        for (CRGBA& c : CVehicleModelInfo::ms_vehicleColourTable) c = CRGBA{9, 9, 9, 9};
        kart_ = CModelInfo::AddVehicleModel(70, "gokart", false);
        cab_ = CModelInfo::AddVehicleModel(71, "taxicab", false);
        MI_FIRSTCAR = 70;
        MI_LASTCAR = 71;
        CModelInfo::AddSimpleModel(72, "lamppost");
    }
    void TearDown() override {
        CModelInfo::Initialise();
        CModelInfo::DropIndex();
        InitModelIndices();
    }
    static bool Load(const std::string& text) {
        CacheDisc disc({{"Config/Dat/CARCOLS.DAT", Bytes(text)}});
        return CVehicleModelInfo::LoadVehicleColours();
    }
    CVehicleModelInfo* kart_ = nullptr;
    CVehicleModelInfo* cab_ = nullptr;
};

TEST_F(VehicleColours, PaletteAndPairsAreRead) {
    const std::string text = formats::WriteCarCols({{255, 0, 0}, {0, 128, 255}, {44, 7, 8}},
                                                   {{"GOKART", {{0, 1}, {2, 0}}}, {"taxicab", {{1, 1}}}});
    ASSERT_TRUE(Load(text));
    const CRGBA& blue = CVehicleModelInfo::ms_vehicleColourTable[1];
    EXPECT_EQ(blue.red, 0);
    EXPECT_EQ(blue.green, 128);
    EXPECT_EQ(blue.blue, 255);
    EXPECT_EQ(blue.alpha, 255);
    EXPECT_EQ(CVehicleModelInfo::ms_vehicleColourTable[3].red, 9) << "entries past the file keep their colour";
    ASSERT_EQ(kart_->GetNumColourPairs(), 2);
    EXPECT_EQ(kart_->m_primaryColours[1], 2);
    EXPECT_EQ(kart_->m_secondaryColours[1], 0);
    EXPECT_EQ(cab_->GetNumColourPairs(), 1);
}

TEST_F(VehicleColours, CarLinesTable) {
    struct Case {
        const char* line;
        int pairs, lastPrimary, lastSecondary;
    };
    const Case cases[] = {
        {"gokart", 0, -1, -1},                                // a name alone: no pairs
        {"gokart 4", 0, -1, -1},                              // one number: still no pair
        {"gokart 4 5 6", 1, 4, 5},                            // an odd count drops the last
        {"gokart,1,2,3,4", 2, 3, 4},                          // commas read as spaces
        {"gokart 1 2 x 4", 1, 1, 2},                          // the numbers end at the first non-number
        {"gokart 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18", 8, 15, 16},  // at most eight pairs
        {"gokart 257 -1", 1, 1, 255},                         // stored as their low byte
        {"gokart 99999999999999999999 3", 1, 255, 3},         // saturated, then the low byte
        {"nosuchcar 1 2", 0, -1, -1},                         // unknown models are ignored
        {"lamppost 1 2", 0, -1, -1},                          // and so is a model of another kind
    };
    for (const Case& c : cases) {
        kart_->m_numColours = 0;
        ASSERT_TRUE(Load(std::string("car\n") + c.line + "\nend\n"));
        ASSERT_EQ(kart_->GetNumColourPairs(), c.pairs) << c.line;
        if (c.pairs == 0) continue;
        EXPECT_EQ(kart_->m_primaryColours[c.pairs - 1], c.lastPrimary) << c.line;
        EXPECT_EQ(kart_->m_secondaryColours[c.pairs - 1], c.lastSecondary) << c.line;
    }
    uint8_t p = 1, s = 1;
    kart_->m_numColours = 0;
    kart_->ChooseVehicleColour(p, s);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(s, 0);
}

TEST_F(VehicleColours, SectionsCommentsAndBlankLines) {
    ASSERT_TRUE(Load("# note\r\n\r\n   \t\r\ngokart 1 2\r\ncolours\r\n  10, 20, 30\r\n#gone\r\nend\r\n"
                     "cars\r\n\tgokart 5,6\r\nendless\r\n11 12 13\r\n"));
    EXPECT_EQ(CVehicleModelInfo::ms_vehicleColourTable[0].green, 20);
    EXPECT_EQ(CVehicleModelInfo::ms_vehicleColourTable[1].red, 9) << "the line after the section is outside it";
    EXPECT_EQ(kart_->GetNumColourPairs(), 1);
    EXPECT_EQ(kart_->m_primaryColours[0], 5);
}

TEST_F(VehicleColours, OversizedFilesStayInBounds) {
    // More palette lines than entries: the first 256 are kept.
    std::string text = "col\n";
    for (int i = 0; i < 300; ++i) text += std::to_string(i % 256) + " " + std::to_string(i / 256) + " 2\n";
    text += "end\n";
    // A line far beyond the line length: cut, the rest passed over.
    text += "car\ngokart 7 8" + std::string(5000, ' ') + " 9 10\n";
    text += std::string(3000, 'x') + " 1 2\nend\n";
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(CVehicleModelInfo::ms_vehicleColourTable[255].red, 255);
    EXPECT_EQ(CVehicleModelInfo::ms_vehicleColourTable[0].green, 0) << "lines past the palette change nothing";
    EXPECT_EQ(CVehicleModelInfo::ms_vehicleColourTable[43].green, 0);
    EXPECT_EQ(kart_->GetNumColourPairs(), 1) << "the numbers past the cut are not read";
    // A short palette line keeps its place; what it lacks reads 0.
    ASSERT_TRUE(Load("col\n1 2\n3 4 5\nend\n"));
    EXPECT_EQ(CVehicleModelInfo::ms_vehicleColourTable[0].blue, 0);
    EXPECT_EQ(CVehicleModelInfo::ms_vehicleColourTable[1].red, 3);
}

TEST_F(VehicleColours, MissingFileIsReported) {
    CacheDisc disc({{"Config/Dat/other.dat", Bytes("x")}});
    EXPECT_FALSE(CVehicleModelInfo::LoadVehicleColours());
}

// Damaged copies of a good file: every byte value, cuts anywhere, no end.
TEST_F(VehicleColours, CorruptInputIsReadWithoutHarm) {
    const std::string good = formats::WriteCarCols({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
                                                   {{"gokart", {{0, 1}, {1, 2}, {2, 0}}}, {"taxicab", {{2, 2}}}});
    std::mt19937 rng(77);
    for (int round = 0; round < 200; ++round) {
        std::string bad = good;
        if (rng() % 3 == 0) bad.resize(rng() % bad.size());
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips && !bad.empty(); ++i) bad[rng() % bad.size()] = static_cast<char>(rng());
        ASSERT_TRUE(Load(bad));
        ASSERT_LE(kart_->GetNumColourPairs(), CVehicleModelInfo::kMaxColourPairs);
        ASSERT_LE(cab_->GetNumColourPairs(), CVehicleModelInfo::kMaxColourPairs);
        uint8_t p = 0, s = 0;
        kart_->ChooseVehicleColour(p, s);
    }
    // Text in memory runs through the same reader, nulls included.
    const std::string withNul = std::string("car\ngokart 1 2\0 3 4\nend\n", 24);
    CVehicleModelInfo::ReadVehicleColours(withNul.data(), withNul.size(), "memory");
    EXPECT_EQ(kart_->GetNumColourPairs(), 1);
}

}  // namespace
