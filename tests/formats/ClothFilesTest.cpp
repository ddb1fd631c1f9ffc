// The clothing tables' text: lines, words and their limits, the writer's
// output read back, and damaged files.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "formats/ClothFiles.h"
#include "support/DamagedText.h"
#include "writers/formats/ClothWriter.h"

namespace {

// The name passed here is the one the reader puts in front of its messages, and the tests that
// capture stderr look for it.
std::vector<formats::ClothCatalogueLine> ReadCatalogueText(const std::string& text) {
    return formats::ReadClothingCatalogue(text.data(), text.size(), "Cloths.dat");
}

}  // namespace

TEST(ClothFiles, CatalogueLinesAndTheirWords) {
    const std::string longWord(40, 'W');
    // The words and blanks before BAREARM take 21 + 220 = 241 characters, BAREARM and a blank
    // bring that to 249, and the six letters of LONGSL end at 255. The cut therefore falls inside
    // the last word, which is kept shortened instead of being dropped.
    const std::string longLine = "Padded HEAD CASUAL 1 " + std::string(220, ' ') + "BAREARM LONGSLEEVE";
    struct Case {
        const char* what;
        std::string text;
        // How many lines should be accepted, 0 or 1. When it is 0 the fields below are
        // placeholders that the loop never compares.
        size_t items;
        std::string name;
        int warmth;
        std::vector<std::string> flags;
    };
    const std::vector<Case> cases = {
        {"four words, no flags", "Cap HEAD JOCK 2", 1, "Cap", 2, {}},
        {"three flags", "Cap HEAD JOCK 2 a b c", 1, "Cap", 2, {"a", "b", "c"}},
        {"an eighth word is ignored", "Cap HEAD JOCK 2 a b c d", 1, "Cap", 2, {"a", "b", "c"}},
        {"commas and tabs separate", "Cap,HEAD\tJOCK,\t-3\r", 1, "Cap", -3, {}},
        {"comment after blanks", " \t  # Cap HEAD JOCK 2", 0, "", 0, {}},
        {"blank line", " \t \r\n\n", 0, "", 0, {}},
        {"high bytes then a word", "\x01\x85 Cap HEAD JOCK 2", 1, "Cap", 2, {}},
        {"a word is cut at 31", longWord + " HEAD JOCK 2", 1, std::string(31, 'W'), 2, {}},
        {"the line is cut at its buffer", longLine, 1, "Padded", 1, {"BAREARM", "LONGSL"}},
        {"three words are skipped", "Cap HEAD JOCK", 0, "", 0, {}},
        {"warmth must be a number", "Cap HEAD JOCK warm SHORTSLEEVE", 0, "", 0, {}},
        {"warmth beyond the int range", "Cap HEAD JOCK 99999999999", 0, "", 0, {}},
        {"warmth with letters after it", "Cap HEAD JOCK 2x", 0, "", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        const auto items = ReadCatalogueText(c.text);
        // The capture ends before the first ASSERT, because a failed ASSERT returns at once and
        // would leave it running; googletest allows only one stderr capture at a time. The text is
        // dropped, as this test looks only at the parsed result.
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(items.size(), c.items);
        if (c.items == 0) continue;
        EXPECT_EQ(items[0].name, c.name);
        EXPECT_EQ(items[0].warmth, c.warmth);
        EXPECT_EQ(items[0].flags, c.flags);
    }
}

TEST(ClothFiles, RefusalsAndCutsSayWhichLine) {
    testing::internal::CaptureStderr();
    ReadCatalogueText("# header\nCap HEAD\n" + std::string(300, 'x') + " HEAD JOCK 1\n");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Cloths.dat: line 2"), std::string::npos) << said;
    EXPECT_NE(said.find("Cloths.dat: line 3 is longer"), std::string::npos) << said;
}

TEST(ClothFiles, WrittenTablesReadBack) {
    std::vector<formats::ClothCatalogueLine> items(3);
    items[0] = {"Knit_Hat", "HEAD", "NERD", 2, {"INITIALCLOTHING"}, 0};
    // Covers a negative warmth together with three flags, the most a line keeps. The entry after
    // it has no flags at all, so the writer must cope with both ends.
    items[1] = {"Reed_Coat", "TORSO", "GREASER", -1, {"LONGSLEEVE", "BAREARM", "UNGIVEABLE"}, 0};
    items[2] = {"Bun", "HAIR", "CASUAL", 0, {}, 0};
    const auto read = ReadCatalogueText(formats::WriteClothingCatalogue(items));
    // The loop indexes both vectors by the same i, so a difference in length has to stop the test
    // here.
    ASSERT_EQ(read.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(read[i].name, items[i].name);
        EXPECT_EQ(read[i].slot, items[i].slot);
        EXPECT_EQ(read[i].style, items[i].style);
        EXPECT_EQ(read[i].warmth, items[i].warmth);
        EXPECT_EQ(read[i].flags, items[i].flags);
    }

    std::array<std::string, formats::kClothOpinionWords> row;
    row.fill("like");
    // The mixed case is expected back unchanged, so neither the writer nor the reader may fold the
    // words to one case.
    row[3] = "Dislike";
    const std::string opinions = formats::WriteClothingOpinions({row, row});
    const auto rows = formats::ReadClothingOpinions(opinions.data(), opinions.size(), "clthopin.dat");
    ASSERT_EQ(rows.size(), 2u);
    // Checking the second row also shows that the writer ends each row's line; run together, the
    // 22 words would make a single row.
    EXPECT_EQ(rows[1].found, formats::kClothOpinionWords);
    EXPECT_EQ(rows[1].words, row);
}

TEST(ClothFiles, ShortOpinionLinesAreKeptAndNamed) {
    // The first line has two words, the second is blank, and the third has the full eleven and one
    // more, which must be ignored.
    const std::string text = "LIKE LIKE\n\nLIKE NEUTRAL DISLIKE LIKE LIKE LIKE LIKE LIKE LIKE LIKE LIKE EXTRA\n";
    testing::internal::CaptureStderr();
    const auto rows = formats::ReadClothingOpinions(text.data(), text.size(), "clthopin.dat");
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].found, 2);
    EXPECT_EQ(rows[0].words[2], "");
    EXPECT_EQ(rows[1].found, formats::kClothOpinionWords);
    EXPECT_EQ(rows[1].line, 3);
    EXPECT_NE(said.find("clthopin.dat: line 1 gives 2 of 11"), std::string::npos) << said;
}

TEST(ClothFiles, DamagedTablesReadWithinTheirLimits) {
    std::vector<formats::ClothCatalogueLine> items(40, {"Plain_Tee", "TORSO", "CASUAL", 1, {"SHORTSLEEVE"}, 0});
    std::array<std::string, formats::kClothOpinionWords> row;
    row.fill("NEUTRAL");
    const std::vector<std::string> goods = {formats::WriteClothingCatalogue(items),
                                            formats::WriteClothingOpinions(std::vector(15, row))};
    // Both texts go through the catalogue reader, the opinions included. What is checked is that
    // the limits hold, not that the contents make sense, so any damaged text is fit input.
    for (const std::string& good : goods) {
        for (const DamagedText& damaged : DamagedVersions(good)) {
            SCOPED_TRACE(damaged.damage);
            testing::internal::CaptureStderr();
            for (const auto& item : ReadCatalogueText(damaged.text)) {
                EXPECT_LE(item.name.size(), formats::kClothWordMax);
                EXPECT_LE(item.flags.size(), size_t(formats::kClothMaxFlagWords));
            }
            // The line limit is checked on the splitter itself, because the catalogue reader
            // returns only separate words and would not show an overlong line.
            for (const auto& line : formats::SplitClothLines(damaged.text.data(), damaged.text.size(), "x")) {
                EXPECT_LE(line.text.size(), formats::kClothLineMax);
            }
            testing::internal::GetCapturedStderr();
        }
    }
}
