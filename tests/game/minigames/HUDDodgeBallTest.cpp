// The dodgeball HUD: its 104-byte layout record, read with its checks, and
// the second message's limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/BinArchive.h"
#include "engine/render/Sprite2d.h"
#include "formats/ArchiveWriters.h"
#include "formats/ByteWriter.h"
#include "formats/HudDataFile.h"
#include "game/minigames/HUDDodgeBall.h"

namespace {

// One alignment pair, horizontal name first and vertical second, in the order Record writes them.
struct Pair {
    const char* h;
    const char* v;
};

// Builds the record as twelve 16-bit numbers (24 bytes) followed by five pairs of 8-byte names (80
// bytes), 104 in all. A smaller keep cuts the tail off, which is how the damaged records are made.
std::vector<uint8_t> Record(const int16_t (&v)[12], const Pair (&pairs)[5], size_t keep = 104) {
    formats::ByteWriter b;
    for (int16_t value : v) b.u16(uint16_t(value));
    for (const Pair& p : pairs) {
        b.fixed(p.h, 8);
        b.fixed(p.v, 8);
    }
    std::vector<uint8_t> bytes = b.data();
    // The smaller of the two sizes is taken because resize would otherwise pad a short record with
    // zeros and hide a wrong length.
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

// Wraps the record in an archive held in memory and reads it back by name. False can come from
// either step, the archive load or the record's own read.
bool Read(HUDDodgeBall& hud, std::vector<uint8_t> record) {
    BinArchive archive;
    if (!archive.LoadFromMemory(formats::BuildBinArchive({{"Dodgeball", std::move(record)}}), "hud_test.htb"))
        return false;
    return archive.Read(&hud, "Dodgeball");
}

// In the order the assertions use them: team 1 at (30, 40), team 2 at (-30, 40), health bar 80 by
// 10 with spacing 4, text height 60, timer at (5, 30), count-down at (0, -60).
constexpr int16_t kValues[12] = {30, 40, -30, 40, 80, 10, 4, 60, 5, 30, 0, -60};
constexpr Pair kPairs[5] = {{"Left", "Top"}, {"Right", "Top"}, {"Left", "Top"}, {"Center", "Top"},
                            {"Center", "Center"}};

TEST(HudDodgeball, ReadsItsRecordIntoAlignedPoints) {
    // The format's own size must agree with the 24 + 80 bytes that Record writes.
    EXPECT_EQ(formats::HudBlockSize(22), 104u);
    HUDDodgeBall hud;
    ASSERT_TRUE(Read(hud, Record(kValues, kPairs)));
    const CVector2D team2 = CSprite2d::CreatePointBasedOnAlignment(-30, 40, HorizontalEnum::RIGHT, VerticalEnum::TOP);
    const CVector2D timer = CSprite2d::CreatePointBasedOnAlignment(5, 30, HorizontalEnum::CENTRE, VerticalEnum::TOP);
    const CVector2D count =
        CSprite2d::CreatePointBasedOnAlignment(0, -60, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
    EXPECT_EQ(hud.m_nTeam1X, int(CSprite2d::CreatePointBasedOnAlignment(30, 40, HorizontalEnum::LEFT,
                                                                         VerticalEnum::TOP).x));
    EXPECT_EQ(hud.m_nTeam2X, int(team2.x));
    EXPECT_EQ(hud.m_nHealthWidth, 80);
    // The height is scaled by the vertical ratio and then cut to a whole number, while the width
    // of 80 is kept as stored.
    EXPECT_EQ(hud.m_nHealthHeight, int(10 * CSprite2d::s_gPAR_y));
    EXPECT_EQ(hud.m_nHealthSpacing, 4);
    EXPECT_EQ(hud.m_nHealthTextY, 60);
    EXPECT_EQ(hud.m_nTimerX, int(timer.x));
    EXPECT_EQ(hud.m_nCountdownX, int(count.x));
    EXPECT_EQ(hud.m_nCountdownY, int(count.y));
}

TEST(HudDodgeball, ACorruptRecordNeitherCrashesNorPlacesGarbage) {
    // Cut short anywhere: nothing is placed.
    for (size_t keep : {size_t(0), size_t(23), size_t(24), size_t(103)}) {
        // A new HUD for each length, so a value other than 0 can have come from this record alone.
        HUDDodgeBall hud;
        // The lengths are no bytes, one short of the numbers, all numbers without a name, and one
        // short of the last name. The result isn't checked; what matters is that the fields stay
        // at 0.
        Read(hud, Record(kValues, kPairs, keep));
        EXPECT_EQ(hud.m_nCountdownX, 0) << keep;
        EXPECT_EQ(hud.m_nTeam1X, 0) << keep;
        EXPECT_EQ(hud.m_nHealthWidth, 0) << keep;
    }
    // An unknown alignment name places from the screen's left and top.
    constexpr Pair odd[5] = {{"Left", "Top"}, {"Right", "Top"}, {"Left", "Top"}, {"Middle", "Top"},
                             {"Sideways", "Upward"}};
    HUDDodgeBall hud;
    // A bad name doesn't fail the read, unlike a short record: the numbers are still used.
    ASSERT_TRUE(Read(hud, Record(kValues, odd)));
    EXPECT_EQ(hud.m_nCountdownX, int(CSprite2d::CreatePointBasedOnAlignment(0, -60, HorizontalEnum::LEFT,
                                                                             VerticalEnum::TOP).x));
    // With the top as the fallback, the stored -60 comes through unshifted.
    EXPECT_EQ(hud.m_nCountdownY, -60);
    EXPECT_EQ(hud.m_HorizontalAlignment, -1);
}

TEST(HudDodgeball, TheSecondMessageKeepsAtMostNinetyNineUnits) {
    HUDDodgeBall hud;
    EXPECT_EQ(hud.SecondMessage()[0], 0);
    std::u16string longText(150, u'x');
    hud.SetSecondMessage(longText.c_str());
    EXPECT_EQ(std::u16string(hud.SecondMessage()).size(), 99u);
    // A shorter text after a long one must end at its own length, with none of the earlier x's
    // behind it.
    hud.SetSecondMessage(u"Three");
    EXPECT_EQ(std::u16string(hud.SecondMessage()), u"Three");
    hud.SetSecondMessage(nullptr);
    EXPECT_EQ(hud.SecondMessage()[0], 0);
}

}  // namespace

#include "base/Trace.h"
#include "support/PlainHudComponent.h"
#include "game/hud/Hud.h"
#include "game/minigames/dodgeball/DodgeballGame.h"

namespace {

// The help-line calls one Draw makes.
std::vector<std::string> HelpLines(HUDDodgeBall& hud) {
    // Clearing first drops events from earlier calls, and recording stops before the events are
    // taken, so the list holds what this one Draw did.
    trace::Clear();
    trace::Enable(true);
    hud.Draw();
    trace::Enable(false);
    std::vector<std::string> lines;
    for (const std::string& e : trace::Take())
        if (e.rfind("CHud::SetNewHelpMessage", 0) == 0) lines.push_back(e);
    return lines;
}

TEST(HudDodgeball, TheHelpLineFollowsTheMatchAndTheTutorialTakesPrecedence) {
    CDodgeballGame game;
    // The global points at a local object, so it has to be set back to null before the test
    // returns.
    g_pDodgeballGame = &game;
    game.m_nWinningTeam = -1;  // as the match's start leaves it
    HUDDodgeBall hud;

    // Undecided: the prompt; decided: the line is cleared.
    std::vector<std::string> lines = HelpLines(hud);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("DBH_Text1"), std::string::npos) << lines[0];
    game.m_nWinningTeam = 1;
    hud.SetSecondMessage(u"Over");
    lines = HelpLines(hud);
    ASSERT_EQ(lines.size(), 1u);
    // There is still one help call once a team has won, but it no longer carries the prompt's key.
    EXPECT_EQ(lines[0].find("DBH_Text1"), std::string::npos) << lines[0];
    EXPECT_EQ(std::u16string(hud.SecondMessage()), u"Over") << "the second message stays after the match";

    // Help asked for while the tutorial's box is up: switched off at once,
    // and nothing of the help screen drawn.
    PlainHudComponent tutorial;
    tutorial.SetVisibility(true);
    CHud::m_HUDComponentPtrArray[HUDComponentEnum::TUTORIAL] = &tutorial;
    game.SetHelp(true);
    lines = HelpLines(hud);
    // Draw itself clears the flag that SetHelp raised, so the request doesn't wait for the
    // tutorial to close.
    EXPECT_FALSE(game.GetGameFlags().Test(DodgeballGameFlags::Help));
    EXPECT_TRUE(lines.empty());
    // The array would otherwise keep the address of a component that ends with this test.
    CHud::m_HUDComponentPtrArray[HUDComponentEnum::TUTORIAL] = nullptr;
    g_pDodgeballGame = nullptr;
}

}  // namespace
