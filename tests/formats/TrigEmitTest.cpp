// The volume emitters' table: its records as the game keeps them, and every
// line it cannot use named with the file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/AmbienceFiles.h"
#include "formats/TrigEmit.h"

namespace {

bool NamedLine(const std::vector<std::string>& errors, int line) {
    const std::string mark = "trigemit.txt:" + std::to_string(line) + ":";
    for (const std::string& e : errors)
        if (e.find(mark) != std::string::npos) return true;
    return false;
}

TEST(TrigEmitFile, ReadsTheRecordsAndNamesEachLineItCannotUse) {
    const std::string longWord(64, 'w');
    const std::string text =
        "# trigger\tarea\tsound\tweather\n"        // 1 comment
        "a\tb\n"                                     // 2 short: skipped
        "PondSide\tMainMap\tFountain\tall\n"       // 3
        "ShedRoof\tmainmap\tRainTap\tR\n"          // 4 the area in any case
        "Nowhere\tNoSuchArea\tHum\tall\n"          // 5 no such area
        "Gate\tMainMap\t" + longWord + "\tall\n" +  // 6 a word too long
        "Lonely\tMainMap\tHum\n"                   // 7 three words
        "Yard\tTenement\tDrip\tWS\n";              // 8
    std::vector<std::string> errors;
    const std::vector<formats::TrigEmitLine> lines = formats::ReadTrigEmit(text, "trigemit.txt", errors);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].trigger, "PondSide");
    EXPECT_EQ(lines[0].sound, "Fountain");
    EXPECT_EQ(lines[0].areaCode, 0);
    EXPECT_EQ(lines[0].weatherMask, formats::kWeatherAll);
    EXPECT_EQ(lines[1].areaCode, 0);
    EXPECT_EQ(lines[1].weatherMask, formats::kWeatherRain);
    EXPECT_EQ(lines[2].line, 8);
    // Weather letters combine: W and S together set both bits, while `all` gives the full mask.
    EXPECT_EQ(lines[2].weatherMask, formats::kWeatherWinter | formats::kWeatherSummer);
    // Exactly three errors means that the comment and the two-word line were passed over in
    // silence. Three words are already enough to count as a faulty record.
    EXPECT_EQ(errors.size(), 3u);
    for (int line : {5, 6, 7}) EXPECT_TRUE(NamedLine(errors, line)) << line;
}

TEST(TrigEmitFile, KeepsAHundredAndThirtyRecordsAndNamesTheSurplus) {
    std::vector<formats::TrigEmitLine> written;
    // Three more than the table holds, so that the limit and the report of each surplus record can
    // both be seen.
    for (int i = 0; i < 133; ++i) {
        formats::TrigEmitLine l;
        l.trigger = "Zone" + std::to_string(i);
        l.area = "MainMap";
        l.sound = "Hum";
        l.weather = "all";
        written.push_back(l);
    }
    const std::string text = formats::TrigEmitText(written);
    std::vector<std::string> errors;
    const std::vector<formats::TrigEmitLine> lines = formats::ReadTrigEmit(text, "trigemit.txt", errors);
    ASSERT_EQ(lines.size(), formats::kTrigEmitMaxRecords);
    // The records are kept from the front: Zone0 to Zone129 make 130, and the last three are
    // dropped.
    EXPECT_EQ(lines.back().trigger, "Zone129");
    ASSERT_EQ(errors.size(), 3u);
    // The header is line 1, so the 131st record is line 132.
    EXPECT_TRUE(NamedLine(errors, 132));
    // The last record is the 133rd, and the header line moves it to 134.
    EXPECT_TRUE(NamedLine(errors, 134));
}

TEST(TrigEmitFile, AnOverlongOrBinaryLineIsNamedNotRead) {
    // Has the four words of a proper record, so its length is the one thing wrong with it.
    std::string text = "Pond\tMainMap\t" + std::string(600, 'x') + "\tall\n";
    text += std::string("\x01\x02\xff\xfe garbage\tMainMap\n");
    // The zero byte is pushed on by itself because a string built from a literal would stop at it.
    // The reader gets the text with its length and must cope with a zero in the middle.
    text.push_back('\0');
    text += "tail\n";
    std::vector<std::string> errors;
    const std::vector<formats::TrigEmitLine> lines = formats::ReadTrigEmit(text, "trigemit.txt", errors);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(NamedLine(errors, 1));
    EXPECT_TRUE(NamedLine(errors, 2));
}

}  // namespace
