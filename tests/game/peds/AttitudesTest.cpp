// The factions' attitude table: reading the file (and surviving a bad one),
// deterioration and its recovery, script overrides, and a ped's own set.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "formats/AttitudeFile.h"
#include "game/peds/AttitudeSet.h"
#include "game/peds/Attitudes.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"
#include "writers/formats/AttitudeWriter.h"

namespace {

using Row = std::array<std::string, formats::kAttitudeTargets>;

// Fills all kAttitudeTargets columns with one name, so a test only has to overwrite the cells it
// is about.
Row Uniform(const char* name) {
    Row row;
    row.fill(name);
    return row;
}

// CAttitudes keeps its table in static state, so each test starts from a freshly loaded one and
// TearDown shuts it down again. Pools and world are started once for the suite, because one test
// allocates a CPed from the ped pool.
class Attitudes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        EnsureRegistries();
        // The clock is global and the deterioration test moves it; TearDown puts this value back
        // so that later tests are not affected.
        savedTime_ = CTimer::m_snTimeInMilliseconds;
        // Each faction digs everyone; the jocks (line 3) abhor the nerds and
        // adore the player.
        std::vector<Row> rows(12, Uniform("Dig"));
        // The row is the faction that holds the attitude and the column is its target. Only this
        // direction changes: the nerds still dig the jocks, which the first test checks.
        rows[PedTypeEnum::JOCK][PedTypeEnum::NERD] = "Abhor";
        rows[PedTypeEnum::JOCK][12] = "Adore";
        Load(formats::WriteAttitudes(rows));
    }
    void TearDown() override {
        CAttitudes::Shutdown();
        CTimer::m_snTimeInMilliseconds = savedTime_;
    }
    // Shuts the current table down before loading, so that nothing of an earlier text can show
    // through when a test loads several in a row. The text goes in with its length, which lets it
    // carry NUL bytes.
    static void Load(const std::string& text) {
        CAttitudes::Shutdown();
        CAttitudes::LoadAttitudeSets(text.data(), text.size(), "Attitude.dat");
    }
    uint32_t savedTime_ = 0;
};

TEST_F(Attitudes, TheTableReadsItsLinesInFactionOrder) {
    EXPECT_EQ(CAttitudes::GetAttitude(PedTypeEnum::JOCK, PedTypeEnum::NERD), AttitudeEnum::Abhor);
    EXPECT_EQ(CAttitudes::GetAttitude(PedTypeEnum::JOCK, PedTypeEnum::PLAYER1), AttitudeEnum::Adore);
    EXPECT_EQ(CAttitudes::GetAttitude(PedTypeEnum::NERD, PedTypeEnum::JOCK), AttitudeEnum::Dig);
    // The player and the factionless have no row; nobody has a column for them.
    for (int from : {PedTypeEnum::PLAYER1, PedTypeEnum::PLAYER2, PedTypeEnum::DEFAULT}) {
        EXPECT_EQ(CAttitudes::GetAttitude(from, PedTypeEnum::NERD), AttitudeEnum::Dispassionate) << from;
        // All three ways of changing an attitude are tried on a faction without a row. The reading
        // afterwards is unchanged, so neither the default nor the override has taken hold.
        CAttitudes::SetDefaultAttitude(from, PedTypeEnum::NERD, AttitudeEnum::Abhor);
        CAttitudes::OverrideAttitude(from, PedTypeEnum::NERD, AttitudeEnum::Abhor);
        CAttitudes::DeteriorateAttitude(from, PedTypeEnum::NERD);
        EXPECT_EQ(CAttitudes::GetAttitude(from, PedTypeEnum::NERD), AttitudeEnum::Dispassionate) << from;
    }
    // A faction with a row still answers Dispassionate, not its usual Dig, when the target has no
    // column.
    EXPECT_EQ(CAttitudes::GetAttitude(PedTypeEnum::NERD, PedTypeEnum::DEFAULT), AttitudeEnum::Dispassionate);
}

TEST_F(Attitudes, DeteriorationTruncatesAndRecoversAMinuteAtATime) {
    const int from = PedTypeEnum::NERD, to = PedTypeEnum::GREASER;
    CTimer::m_snTimeInMilliseconds = 1000000;
    CAttitudes::Update();  // starts the recovery clock
    // Each call takes one off the counter for this pair, and the attitude moves by a third of the
    // counter, rounded towards zero. Two calls give -2 / 3 = 0 steps, the third gives -3 / 3 = -1,
    // and the fourth still gives -1.
    for (int i = 0; i < 2; ++i) CAttitudes::DeteriorateAttitude(from, to);
    EXPECT_EQ(CAttitudes::GetAttitude(from, to), AttitudeEnum::Dig) << "-2 / 3 truncates to nothing";
    CAttitudes::DeteriorateAttitude(from, to);
    EXPECT_EQ(CAttitudes::GetAttitude(from, to), AttitudeEnum::Dispassionate) << "-3 costs one step";
    CAttitudes::DeteriorateAttitude(from, to);
    EXPECT_EQ(CAttitudes::GetAttitude(from, to), AttitudeEnum::Dispassionate) << "-4 also one step";
    EXPECT_EQ(CAttitudes::GetAttitude(from, PedTypeEnum::JOCK), AttitudeEnum::Dig) << "only towards the target";

    // The clock stands at 1059999, one millisecond short of a minute after the first Update, so
    // the counter must stay at -4. The next millisecond completes the minute and gives back one
    // point, to -3, which is still one step down.
    CTimer::m_snTimeInMilliseconds += 59999;
    CAttitudes::Update();
    EXPECT_EQ(CAttitudes::m_spInstance->m_defaults[from].m_deterioration[to], -4);
    CTimer::m_snTimeInMilliseconds += 1;
    CAttitudes::Update();
    EXPECT_EQ(CAttitudes::m_spInstance->m_defaults[from].m_deterioration[to], -3);
    EXPECT_EQ(CAttitudes::GetAttitude(from, to), AttitudeEnum::Dispassionate);
    CTimer::m_snTimeInMilliseconds += 60000;
    CAttitudes::Update();
    EXPECT_EQ(CAttitudes::GetAttitude(from, to), AttitudeEnum::Dig) << "-2 again after another minute";

    // Many provocations bottom out at Abhor; a new default forgives them.
    for (int i = 0; i < 30; ++i) CAttitudes::DeteriorateAttitude(from, to);
    EXPECT_EQ(CAttitudes::GetAttitude(from, to), AttitudeEnum::Abhor);
    // Setting a default also clears the counter. Had the thirty provocations stayed in force, the
    // reading would be well below Adore.
    CAttitudes::SetDefaultAttitude(from, to, AttitudeEnum::Adore);
    EXPECT_EQ(CAttitudes::GetAttitude(from, to), AttitudeEnum::Adore);
}

TEST_F(Attitudes, OverridesWinUntilResetAndAPedsOwnSetWinsOverAll) {
    const int from = PedTypeEnum::PREPPY, to = PedTypeEnum::DROPOUT;
    CAttitudes::OverrideAttitude(from, to, AttitudeEnum::Averse);
    EXPECT_EQ(CAttitudes::GetAttitude(from, to), AttitudeEnum::Averse);
    // kNoOwnAttitude is the value that removes an override; it is not returned as an attitude
    // itself.
    CAttitudes::OverrideAttitude(from, to, CAttitudeSet::kNoOwnAttitude);
    EXPECT_EQ(CAttitudes::GetAttitude(from, to), AttitudeEnum::Dig) << "unset falls back to the default";
    // Leaves an override, a deteriorated counter and a global flag behind, so that one Reset has
    // to clear all three kinds of state.
    CAttitudes::OverrideAttitude(from, to, AttitudeEnum::Abhor);
    CAttitudes::DeteriorateAttitude(from, to);
    CAttitudes::m_bGlobalAttitude_Rumble_Ambient = 1;
    CAttitudes::Reset();
    EXPECT_EQ(CAttitudes::GetAttitude(from, to), AttitudeEnum::Dig);
    // The counter is read directly because the attitude cannot show it: a leftover -1 would
    // truncate to no step and still read as Dig.
    EXPECT_EQ(CAttitudes::m_spInstance->m_defaults[from].m_deterioration[to], 0);
    EXPECT_EQ(CAttitudes::m_bGlobalAttitude_Rumble_Ambient, 0);

    CPed& ped = *new CPed;  // from the ped pool, where the reset finds it
    ped.m_nPedType = from;
    // Nothing has been attached since construction, so the set must come from the CPed
    // constructor.
    ASSERT_NE(ped.m_pAttitudeSet, nullptr);
    // With no attitude of its own towards the target, the ped answers with that of its faction,
    // here the default Dig.
    EXPECT_EQ(ped.GetAttitudeTo(to), AttitudeEnum::Dig);
    ped.SetAttitudeTo(to, AttitudeEnum::Adore);
    EXPECT_EQ(ped.GetAttitudeTo(to), AttitudeEnum::Adore);
    // An own attitude covers a single target; the others still fall back to the faction.
    EXPECT_EQ(ped.GetAttitudeTo(PedTypeEnum::JOCK), AttitudeEnum::Dig);
    CAttitudes::ResetPedAttitudes();
    EXPECT_EQ(ped.GetAttitudeTo(to), AttitudeEnum::Dig);
    delete &ped;
}

TEST_F(Attitudes, ABadFileNeverReadsPastALineAndFallsBackPerName) {
    struct Case {
        const char* what;
        std::string text;
        int nerdToJock;  // line 2, column 3
        int nerdToPlayer;
    };
    // A sound line for the first faction, so that in the cases built on it the damage lands on the
    // second line, which is the nerds'.
    const std::string first = "Dig  Dig  Dig  Dig  Dig  Dig  Dig  Dig  Dig  Dig  Dig  Dig  Dig\n";
    // A line that exists but lacks a name, or holds an unknown one, reads as Abhor in that column;
    // a line that is absent reads as Dispassionate. Names are parted by two characters or more: in
    // "Dig Adore" the separator also takes the A, and what is left matches nothing. The NUL case
    // gives its length, 31, since a plain C string would end at the NUL.
    const std::vector<Case> cases = {
        {"a short line: the rest unknown", first + "Adore  Adore\nDig  Dig  Dig", AttitudeEnum::Abhor, AttitudeEnum::Abhor},
        {"one blank cuts the next name", first + "Dig  Dig Adore  Dig", AttitudeEnum::Abhor, AttitudeEnum::Abhor},
        {"wide columns", first + "Dig     Dig          Adore  Dig  Dig  Dig  Dig  Dig  Dig  Dig  Dig  Dig  Averse",
         AttitudeEnum::Adore, AttitudeEnum::Averse},
        {"an unknown name", first + "Dig  Dig  Smitten  Dig  Dig  Dig  Dig  Dig  Dig  Dig  Dig  Dig  Averse",
         AttitudeEnum::Abhor, AttitudeEnum::Averse},
        {"CR LF, tabs and comments", "# c\r\n\r\n" + first + "\t\tDig\t\tDig\t\tAdore  Dig  Dig  Dig  Dig  Dig  Dig  Dig  "
         "Dig  Dig  Averse\r\n", AttitudeEnum::Adore, AttitudeEnum::Averse},
        {"a NUL inside a line", first + std::string("Dig  Dig  Adore\0  Adore  Adore", 31), AttitudeEnum::Adore,
         AttitudeEnum::Abhor},
        {"no final line end", first + "Dig", AttitudeEnum::Abhor, AttitudeEnum::Abhor},
        {"empty", "", AttitudeEnum::Dispassionate, AttitudeEnum::Dispassionate},
        {"binary noise", std::string("\xff\xfe\x01\x02  \x7f\n\x80", 9), AttitudeEnum::Abhor, AttitudeEnum::Abhor},
        {"one line only", first, AttitudeEnum::Dispassionate, AttitudeEnum::Dispassionate},
    };
    for (const Case& c : cases) {
        Load(c.text);
        EXPECT_EQ(CAttitudes::GetAttitude(PedTypeEnum::NERD, PedTypeEnum::JOCK), c.nerdToJock) << c.what;
        EXPECT_EQ(CAttitudes::GetAttitude(PedTypeEnum::NERD, PedTypeEnum::PLAYER1), c.nerdToPlayer) << c.what;
    }

    // A long word at the end of a line never steps past it.
    std::array<std::string, formats::kAttitudeTargets> names;
    // Five characters and then a word of 300 that runs to the very end of the buffer, with no line
    // end to stop at.
    const std::string tail = "Dig  " + std::string(300, 'x');
    // The result counts the names found. The long word is kept whole, and the entries after the
    // last name are left empty.
    EXPECT_EQ(formats::ParseAttitudeNames(tail.data(), tail.size(), names), 2);
    EXPECT_EQ(names[1].size(), 300u);
    EXPECT_TRUE(names[2].empty());
    EXPECT_EQ(formats::ParseAttitudeNames("", 0, names), 0);
}

TEST_F(Attitudes, TheSampleDiscTableHasTwelveFullLines) {
    // Opened as binary so that the line ends reach the reader exactly as they are on the disc.
    std::ifstream in(std::string(SAMPLE_DISC_DIR) + "/" + formats::kAttitudeFile, std::ios::binary);
    ASSERT_TRUE(in) << "the sample disc has no attitude table";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<formats::AttitudeLine> lines = formats::ReadAttitudes(text.data(), text.size(), "disc");
    ASSERT_EQ(lines.size(), 12u);
    for (const formats::AttitudeLine& line : lines) {
        // A missing or misspelt name has no valid type, so this covers both the width of each line
        // and its spelling. A failure prints the line it came from.
        for (const std::string& name : line.names) EXPECT_GE(AttitudeEnum::GetType(name.c_str()), 0) << line.line;
    }
}

}  // namespace
