// The ped type and stat profile tables: what the writers store reads back,
// and damaged text is read as far as it is sound, each bad line named.
#include <gtest/gtest.h>

#include "formats/PedData.h"
#include "formats/PedStats.h"
#include "support/DamagedText.h"

namespace {

// The file name given here is the one the tests look for in the reader's messages, so the two must
// change together.
std::vector<formats::PedDataLine> ReadTypes(const std::string& text) {
    return formats::ReadPedData(text.data(), text.size(), "types.dat");
}
// Uses another file name than ReadTypes, so that messages of both readers can be told apart when
// one capture holds them.
std::vector<formats::PedStatsLine> ReadProfiles(const std::string& text) {
    return formats::ReadPedStats(text.data(), text.size(), "profiles.dat");
}

// Steps the numbers by 0.25, so that two fields swapped on the way through writer and reader would
// show: a first of 100 gives 100, 100.25, 100.5 and so on.
formats::PedDataLine TypeLine(const char* type, float first, int32_t a, int32_t b) {
    formats::PedDataLine l;
    l.type = type;
    for (int k = 0; k < formats::kPedDataNumbers; ++k) l.numbers[k] = first + 0.25f * float(k);
    l.integers[0] = a;
    l.integers[1] = b;
    return l;
}

// Builds a profile with a token of the right kind in each field. Every case pushes exactly one
// token, which keeps the position in the vector equal to the field number k that PedStatTokenKind
// is asked about.
formats::PedStatsLine ProfileLine(const char* name, const char* weapon) {
    formats::PedStatsLine p;
    p.name = name;
    for (int k = 0; k < formats::kPedStatCount; ++k) {
        switch (formats::PedStatTokenKind(k)) {
            case formats::PedStatToken::Model:
            case formats::PedStatToken::ExtraModel:
                p.fields.push_back("none");
                break;
            case formats::PedStatToken::FightClass:
                p.fields.push_back("Striker");
                break;
            case formats::PedStatToken::Weapon:
                p.fields.push_back(weapon);
                break;
            case formats::PedStatToken::Mission:
                p.fields.push_back("init");
                break;
            case formats::PedStatToken::Integer:
                // Runs from -3 at k = 0 to 6 at k = 9 and then starts over, so negative values are
                // written and read as well.
                p.fields.push_back(std::to_string(k % 10 - 3));
                break;
        }
    }
    return p;
}

TEST(PedTables, WrittenTablesReadBack) {
    // The last type name has 31 characters and the last profile name below 23, the longest that
    // the readers keep. The 0.1 has no exact binary form, so it tests how many digits the writer
    // prints.
    const std::vector<formats::PedDataLine> types = {TypeLine("COP", 100.0f, 3, -7), TypeLine("PLAYER2", 0.1f, 0, 99),
                                                     TypeLine("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", -2.5f, 1, 2)};
    testing::internal::CaptureStderr();
    const std::vector<formats::PedDataLine> readTypes = ReadTypes(formats::WritePedData(types));
    const std::vector<formats::PedStatsLine> profiles = {ProfileLine("STAT_REED_CUTTER", "slingshot"),
                                                         ProfileLine("ABCDEFGHIJKLMNOPQRSTUVW", "unarmed")};
    const std::vector<formats::PedStatsLine> readProfiles = ReadProfiles(formats::WritePedStats(profiles));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_EQ(readTypes.size(), types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(readTypes[i].type, types[i].type);
        EXPECT_EQ(readTypes[i].given, formats::kPedDataNumbers + formats::kPedDataIntegers);
        // Compared without a tolerance: the printed text must lead back to the very same float.
        for (int k = 0; k < formats::kPedDataNumbers; ++k) EXPECT_EQ(readTypes[i].numbers[k], types[i].numbers[k]);
        EXPECT_EQ(readTypes[i].integers[0], types[i].integers[0]);
        EXPECT_EQ(readTypes[i].integers[1], types[i].integers[1]);
        EXPECT_EQ(readTypes[i].line, int(i) + 2) << "after the header";
    }
    ASSERT_EQ(readProfiles.size(), profiles.size());
    for (size_t i = 0; i < profiles.size(); ++i) {
        EXPECT_EQ(readProfiles[i].name, profiles[i].name);
        EXPECT_EQ(readProfiles[i].fields, profiles[i].fields);
    }
}

TEST(PedTables, LinesAreSplitAtBlanksCommasAndTabs) {
    const std::vector<formats::PedDataLine> types =
        ReadTypes("  # comment\r\n\r\n\t \nNERD,1.5,2\t3 4 5 6 7\r\nJOCK 1 2 3\n# JOCK 9 9 9 9 9 9 9");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].type, "NERD");
    EXPECT_EQ(types[0].numbers[1], 2.0f);
    // Five numbers come first and two integers after them, so the seventh value is integers[1].
    EXPECT_EQ(types[0].integers[1], 7);
    EXPECT_EQ(types[0].line, 4);
    EXPECT_EQ(types[1].given, 3) << "values missing at the end are not given";

    // Leading blanks are skipped, and the tab at the end must not add an empty fourth field.
    const std::vector<formats::PedStatsLine> profiles = ReadProfiles("\n#x 1\n  STAT_SHORT none 1,2\t\n\n");
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].line, 3);
    EXPECT_EQ(profiles[0].fields, (std::vector<std::string>{"none", "1", "2"}))
        << "the line stops short of its named fields: only what it gives";

    // Gives 70 values where a profile has room for 64; the surplus is dropped and the line kept.
    std::string many = "STAT_WIDE";
    for (int k = 0; k < 70; ++k) many += " 1";
    EXPECT_EQ(ReadProfiles(many).at(0).fields.size(), size_t(formats::kPedStatCount)) << "past 64 is ignored";

    // A full profile of 64 fields, many of several digits, runs well past
    // 255 characters; the line loader keeps it whole.
    std::string full = "STAT_LONG_ROW";
    for (int k = 0; k < formats::kPedStatCount; ++k) {
        full += ' ';
        full += std::to_string(1000 + k);
    }
    // These two guard the test text itself: 13 characters of name and 64 fields of 5 characters
    // each make 333. If the field count changes, they fail here before the row stops being the
    // long line it is meant to be.
    ASSERT_GT(full.size(), 300u);
    ASSERT_LT(full.size(), 349u);
    testing::internal::CaptureStderr();
    // A short line comes first, so the long one is also shown to leave its neighbour alone.
    const std::vector<formats::PedStatsLine> read = ReadProfiles("STAT_A none\n" + full + "\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].fields.size(), size_t(formats::kPedStatCount));
    EXPECT_EQ(read[1].fields.back(), "1063");
}

// Each damaged line is skipped with one message naming the file and line;
// the sound lines around it still read.
TEST(PedTables, DamagedLinesAreSkippedAndNamed) {
    // At 265 characters this is too long for the type reader. The profile reader takes longer
    // lines, 333 characters in the test above, so its case needs 400 digits to be refused.
    const std::string longLine = "NERD " + std::string(260, '1');
    struct Case {
        const char* what;
        std::string types;     // a PED.DAT line, between two good ones
        std::string profiles;  // a PEDSTATS.DAT line, between two good ones
        // Kept apart because the two readers can judge a case differently: "1e999" spoils a type
        // line, while the profile beside it is sound. Whole numbers out of range skip neither
        // line, unlike floats. The two width cases sit on either side of the limit: 32 against 31
        // characters for types, 24 against 23 for profiles.
        bool typeSkipped, profileSkipped;
    };
    const std::vector<Case> cases = {
        {"a line past its loader's length", longLine, "STAT_LONG " + std::string(400, '2'), true, true},
        {"a name past its width", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345 1 2 3 4 5 6 7",
         "ABCDEFGHIJKLMNOPQRSTUVWX 1 2", true, true},
        {"a word for a number", "NERD 1 2 three 4 5 6 7", "STAT_WORD none 1 two", true, true},
        {"a float beyond range", "NERD 1e999 2 3 4 5 6 7", "STAT_OK none", true, false},
        {"a whole number beyond range", "NERD 1 2 3 4 5 99999999999999999999 -99999999999999", "STAT_BIG none 99999999999999", false, false},
        {"a name at its width", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234 1", "ABCDEFGHIJKLMNOPQRSTUVW 1", false, false},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const std::vector<formats::PedDataLine> types = ReadTypes("COP 1 1 1 1 1 1 1\n" + c.types + "\nJOCK 2\n");
        const std::vector<formats::PedStatsLine> profiles =
            ReadProfiles("STAT_FIRST none\n" + c.profiles + "\nSTAT_LAST none\n");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(types.size(), c.typeSkipped ? 2u : 3u) << c.what;
        EXPECT_EQ(profiles.size(), c.profileSkipped ? 2u : 3u) << c.what;
        EXPECT_EQ(types.front().type, "COP") << c.what;
        EXPECT_EQ(types.back().type, "JOCK") << c.what;
        EXPECT_EQ(profiles.back().name, "STAT_LAST") << c.what;
        EXPECT_EQ(LinesNaming(said, "types.dat: line 2: "), c.typeSkipped ? 1 : 0) << c.what << ": " << said;
        EXPECT_EQ(LinesNaming(said, "profiles.dat: line 2: "), c.profileSkipped ? 1 : 0) << c.what << ": " << said;
    }
    const std::vector<formats::PedDataLine> big = ReadTypes("NERD 1 2 3 4 5 99999999999999999999 -99999999999999");
    ASSERT_EQ(big.size(), 1u);
    // Whole numbers past the range are held at the nearest limit, which is why their line is kept.
    EXPECT_EQ(big[0].integers[0], INT32_MAX);
    EXPECT_EQ(big[0].integers[1], INT32_MIN);
}

// Runs both readers over every damaged form of a good file. What survives depends on the damage,
// so only bounds are checked: no more entries than were written, and no name or field list past
// its limit.
TEST(PedTables, DamagedFilesReadOnlySoundLines) {
    std::vector<formats::PedDataLine> types;
    for (const char* t : {"PREFECT", "NERD", "JOCK", "COP", "TEACHER", "TOWNPERSON"}) types.push_back(TypeLine(t, 50, 1, 2));
    const std::string goodTypes = formats::WritePedData(types);
    const std::string goodProfiles = formats::WritePedStats(
        {ProfileLine("STAT_A_FEN", "unarmed"), ProfileLine("STAT_B_FEN", "slingshot"), ProfileLine("STAT_C_FEN", "unarmed")});
    for (const DamagedText& d : DamagedVersions(goodTypes)) {
        // A new capture for each text keeps its messages apart from those of the text before.
        testing::internal::CaptureStderr();
        const std::vector<formats::PedDataLine> read = ReadTypes(d.text);
        const std::string said = testing::internal::GetCapturedStderr();
        // Damage may cost lines but must not make the reader return more than the six written.
        EXPECT_LE(read.size(), types.size()) << d.damage;
        EXPECT_EQ(LinesNaming(said, "types.dat: line "), LinesNaming(said, "")) << d.damage << ": " << said;
        for (const formats::PedDataLine& l : read) EXPECT_LE(l.type.size(), formats::kPedTypeNameLength) << d.damage;
    }
    for (const DamagedText& d : DamagedVersions(goodProfiles)) {
        testing::internal::CaptureStderr();
        const std::vector<formats::PedStatsLine> read = ReadProfiles(d.text);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_LE(read.size(), 3u) << d.damage;
        EXPECT_EQ(LinesNaming(said, "profiles.dat: line "), LinesNaming(said, "")) << d.damage << ": " << said;
        for (const formats::PedStatsLine& l : read) {
            EXPECT_LE(l.name.size(), formats::kPedStatNameLength) << d.damage;
            EXPECT_LE(l.fields.size(), size_t(formats::kPedStatCount)) << d.damage;
        }
    }
}

}  // namespace
