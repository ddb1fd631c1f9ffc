// The HUD in the built game, from a whole headless run with the HUD's calls
// traced to a file (data/input/town-hud.txt): off mission, button 2 held a
// moment names the mission on offer, the sample mission, the table's
// first; then, walking onto the square with the lock button held, the
// townsperson he comes upon becomes his target and the social pad offers
// what he may do to him. That first time, the tutorial box tells him what
// the pad is for; then he has his kit, and MINUS turns the weapon wheel
// over it and back to his bare hands. PLUS takes the bat back out and B
// swings it at the townsperson before him, whose bar comes up and drains.
// Last, at the square's wall, he walks over a spray can and tags the wall
// with it, stroke by stroke under the tagging meter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"
#include "support/StoredRunStill.h"

namespace town_hud_run {

const std::string kHudInput = MARROWFEN_SOURCE_DIR "/data/input/town-hud.txt";
constexpr int kRun = 3300;
// Under the tip that names the wheel, the wheel closed again after his
// first press, the slingshot's ring round its icon; three blows in, the
// foe's bar drained under its label; at the wall, facing it, the meter over
// him half way along the tag's fourth stroke, the tag beside him on the
// wall grown as far.
constexpr int kTagStillFrame = 3090;
const minigamerun::Still kStills[] = {
    {"town-hud-slingshot-ring", 1524}, {"town-hud-brawl", 1860}, {"town-hud-tag-stroke", kTagStillFrame}};

// The social actions by their place in the pad's table.
constexpr int kTaunt = 5, kShove = 6, kGreet = 12;

// One of the run's stills against its stored picture.
void CompareStill(const char* name) {
    runstill::CompareStill(std::filesystem::path(MARROWFEN_BINARY_DIR) / "townhud" / (std::string(name) + ".png"),
                           name);
}

// The frame a place in the trace lies in: the game steps traced before it.
int FrameAt(const std::string& trace, size_t at) {
    int frames = 0;
    for (size_t f = trace.find("MissionFrame("); f < at; f = trace.find("MissionFrame(", f + 1)) ++frames;
    return frames;
}

std::string Offer(int lower, int right) {
    return "HUDSocial::Offer(" + std::to_string(lower) + ", " + std::to_string(right) + ", 255)";
}

// One run for the suite, its HUD's calls traced.
class TownHudRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::filesystem::exists(gameprocess::kGame)) return;
        s_ran = minigamerun::Run("townhud", kHudInput, kRun, kStills, s_trace, {},
                                 "HUDTasks::Press,HUDTasks::SetMissionDisplayed,HUDSocial::Offer,"
                                 "HUDTutorial::SetText,HUDWeapons::Step,HUDWeapons::Equip,CWeapon::Initialise,"
                                 "CWeapon::Shutdown,CPed::PlayHitReaction,HUDSecondaryHealthBar::Fall,"
                                 "HUDWeapons::CloseWheel,CPedSocial::PlayerSocializing,"
                                 "SocialSpeechEventTrack::Speak,CPickup::Pickup,HUDTaggingMeter::,"
                                 "MissionFrame");
    }

    void SetUp() override {
        if (!std::filesystem::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
        ASSERT_TRUE(s_ran) << "the run did not end cleanly";
    }

    static inline bool s_ran = false;
    static inline std::string s_trace;
};

TEST(TownHudRunInput, TheFileReadsAndLetsGoAtItsEnd) { EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kHudInput).empty()); }

TEST_F(TownHudRun, ButtonTwoNamesTheMissionOnOfferAndFlashesItsBlip) {
    // Off mission, one press, and the first of the table's missions (the
    // others, the tournament's games, are never offered in the town); its
    // blip on the radar is the one that flashes (-1 would be none).
    EXPECT_NE(s_trace.find("HUDTasks::Press(0, "), std::string::npos) << s_trace;
    const size_t shown = s_trace.find("HUDTasks::SetMissionDisplayed(0, ");
    ASSERT_NE(shown, std::string::npos) << s_trace;
    EXPECT_NE(s_trace.find("HUDTasks::SetMissionDisplayed(0, -1)"), shown) << s_trace;
}

// Aiming needs a reach for his empty hands; without it nobody was ever his
// target and the pad never came up. Close to the townsperson the pad
// offers a shove, a step apart a taunt, and a greeting all along.
TEST_F(TownHudRun, AimingAtATownspersonBringsUpThePadWithGreetAndTauntOrShoveWhenClose) {
    const size_t shove = s_trace.find(Offer(kGreet, kShove));
    const size_t taunt = s_trace.find(Offer(kGreet, kTaunt));
    EXPECT_NE(shove, std::string::npos) << s_trace;
    EXPECT_NE(taunt, std::string::npos) << s_trace;
    EXPECT_EQ(s_trace.find("HUDSocial::Offer("), std::min(shove, taunt))
        << "the pad's first offer is one of the two\n" << s_trace;
}

// The pad's down button takes the action below the pad, the greeting: the
// player says his greeting line, and as the greeting ends the townsperson
// he aims at is drawn into an exchange with him. Only once: nothing else in
// the run addresses anyone.
TEST_F(TownHudRun, ThePadsDownButtonGreetsTheTownspersonHeAimsAt) {
    const size_t offered = s_trace.find(Offer(kGreet, kTaunt));
    ASSERT_NE(offered, std::string::npos) << s_trace;
    const size_t said = s_trace.find("SocialSpeechEventTrack::Speak(", offered);
    ASSERT_NE(said, std::string::npos) << s_trace;
    EXPECT_NE(s_trace.substr(said, s_trace.find('\n', said) - said).find(", 338, -1)"), std::string::npos)
        << "the player's greeting line\n" << s_trace;
    const size_t exchange = s_trace.find("CPedSocial::PlayerSocializing(");
    EXPECT_GT(exchange, said) << s_trace;
    EXPECT_EQ(minigamerun::CountStarting(s_trace, "CPedSocial::PlayerSocializing("), 1) << s_trace;
}

// The first time he sizes someone up the tutorial box says what the pad is
// for, and once that tip has gone the next names the wheel; until then
// nothing of it shows, so no other run of the town meets it.
TEST_F(TownHudRun, TheTutorialBoxExplainsThePadAtHisFirstTargetThenTheWheel) {
    const size_t pad = s_trace.find("HUDTutorial::SetText(TUT_SOCIAL_PAD)");
    const size_t wheel = s_trace.find("HUDTutorial::SetText(TUT_WHEEL)");
    ASSERT_NE(pad, std::string::npos) << s_trace;
    ASSERT_NE(wheel, std::string::npos) << s_trace;
    EXPECT_LT(s_trace.find("HUDSocial::Offer("), pad) << "the tip comes with his first target";
    EXPECT_LT(pad, wheel);
    EXPECT_EQ(s_trace.find("HUDTutorial::SetText(", pad + 1), wheel) << "each tip once";
}

// The wheel holds what he may use: the slingshot with its pebbles, the
// ball, the firework, the bat and his bare hands. Each MINUS steps it on
// to the next and chooses it.
TEST_F(TownHudRun, MinusTurnsTheWheelOverHisKitAndBackToHisHands) {
    const size_t kit = s_trace.find("HUDTutorial::SetText(TUT_WHEEL)");
    ASSERT_NE(kit, std::string::npos) << s_trace;
    int steps = 0;
    for (size_t at = s_trace.find("HUDWeapons::Step(1, 5)", kit); at != std::string::npos;
         at = s_trace.find("HUDWeapons::Step(1, 5)", at + 1))
        ++steps;
    EXPECT_EQ(steps, 5) << s_trace;
    EXPECT_EQ(s_trace.find("HUDWeapons::Step("), s_trace.find("HUDWeapons::Step(1, 5)")) << s_trace;
    size_t at = kit;
    for (const char* chosen : {"HUDWeapons::Equip(300)", "HUDWeapons::Equip(301)", "HUDWeapons::Equip(302)",
                               "HUDWeapons::Equip(303)", "HUDWeapons::Equip(-1)"}) {
        at = s_trace.find(chosen, at);
        ASSERT_NE(at, std::string::npos) << chosen << " in turn\n" << s_trace;
    }
}

// The wheel stays up half a second after each press: his presses, 0.8 to
// 1 s apart, each close it before the next, at the first frame past that
// half second (a frame here lasts at most kFrameMs). Closed, the icon of what
// he holds wears its ring (a still of the slingshot's).
TEST_F(TownHudRun, TheWheelClosesHalfASecondAfterEachPress) {
    constexpr int kFrameMs = 40;
    const std::string close = "HUDWeapons::CloseWheel(";
    int steps = 0;
    for (size_t at = s_trace.find("HUDWeapons::Step("); at != std::string::npos;
         at = s_trace.find("HUDWeapons::Step(", at + 1)) {
        ++steps;
        const size_t closed = s_trace.find(close, at);
        ASSERT_NE(closed, std::string::npos) << "step " << steps << "\n" << s_trace;
        EXPECT_LT(closed, s_trace.find("HUDWeapons::Step(", at + 1)) << "step " << steps << "\n" << s_trace;
        const int openMs = std::stoi(s_trace.substr(closed + close.size()));
        EXPECT_GE(openMs, 500) << "step " << steps;
        EXPECT_LT(openMs, 500 + kFrameMs) << "step " << steps;
    }
    EXPECT_EQ(steps, 6) << "five times MINUS, once PLUS\n" << s_trace;
    CompareStill("town-hud-slingshot-ring");
}

// The wheel's choice is his wish, and his hand takes it before the next
// step, with no weapon button: the slingshot, the ball, the firework,
// then the bat (each in place of the one before), and the last step, to
// his bare hands, puts the bat away.
TEST_F(TownHudRun, EachChoiceOnTheWheelComesToHisHandBeforeTheNextStep) {
    size_t at = s_trace.find("HUDTutorial::SetText(TUT_WHEEL)");
    ASSERT_NE(at, std::string::npos) << s_trace;
    const struct {
        const char* chosen;
        const char* hand;
    } kTurns[] = {{"HUDWeapons::Equip(300)", "CWeapon::Initialise(300, "},
                  {"HUDWeapons::Equip(301)", "CWeapon::Initialise(301, "},
                  {"HUDWeapons::Equip(302)", "CWeapon::Initialise(302, "},
                  {"HUDWeapons::Equip(303)", "CWeapon::Initialise(303, "},
                  {"HUDWeapons::Equip(-1)", "CWeapon::Shutdown(303)"}};
    for (const auto& turn : kTurns) {
        at = s_trace.find(turn.chosen, at);
        ASSERT_NE(at, std::string::npos) << turn.chosen << "\n" << s_trace;
        const size_t hand = s_trace.find(turn.hand, at);
        EXPECT_LT(hand, s_trace.find("HUDWeapons::Step(", at)) << turn.hand << " after " << turn.chosen << "\n"
                                                               << s_trace;
    }
}

// Once the wheel's choice is in his hand, B is his again: the bat the
// wheel gave back swings (a wheel's node once held him deaf to B for
// good), and each of the four blows lands on the townsperson he locked on
// to. Struck by him, that townsperson's bar comes up and falls.
TEST_F(TownHudRun, AfterTheWheelTheBatSwingsAndTheFoesBarComesUpAndDrains) {
    size_t at = s_trace.find("HUDWeapons::Step(-1, 5)");
    ASSERT_NE(at, std::string::npos) << s_trace;
    at = s_trace.find("HUDWeapons::Equip(303)", at);
    ASSERT_NE(at, std::string::npos) << s_trace;
    int blows = 0;
    for (size_t b = s_trace.find("CPed::PlayHitReaction(", at); b != std::string::npos;
         b = s_trace.find("CPed::PlayHitReaction(", b + 1)) {
        const std::string blow = s_trace.substr(b, s_trace.find('\n', b) - b);
        EXPECT_NE(blow.find(", 303, "), std::string::npos) << blow << ": a blow of the bat";
        ++blows;
    }
    EXPECT_EQ(blows, 4) << s_trace;
    EXPECT_NE(s_trace.find("HUDSecondaryHealthBar::Fall(", at), std::string::npos) << s_trace;
    CompareStill("town-hud-brawl");
}

// Last, the square's wall. The spray can put out as he comes near goes
// into his pockets as he walks over it; at the tag location Z draws it and
// the meter comes up with the square's shape, five strokes. He paints them
// one at a time and in order, each a good many frames after the one before
// (the stick paints a stroke over the best part of a second), and only
// once the fifth is done does the meter finish, all five strokes done; the
// tag whole, the can goes back into his pockets.
TEST_F(TownHudRun, AtTheSquaresWallHePaintsTheTagStrokeByStrokeUnderTheMeter) {
    constexpr int kStrokes = 5;
    // At full push a stroke takes a good part of a second.
    constexpr int kLeastStrokeFrames = 10;
    const size_t can = s_trace.find("CPickup::Pickup(307)");
    ASSERT_NE(can, std::string::npos) << "the spray can was not taken";
    const std::string start = "HUDTaggingMeter::StartDrawing(7, " + std::to_string(kStrokes) + ")";
    const size_t begun = s_trace.find(start);
    ASSERT_NE(begun, std::string::npos) << "no tag begun";
    EXPECT_LT(can, begun) << "the can is his before he sprays";
    EXPECT_EQ(s_trace.find("HUDTaggingMeter::"), begun) << "nothing of the meter before the wall";
    // Both his controllers run the player's tree, and the spraying node's
    // tracks begin on the second a frame after the first: the drawing
    // starts afresh before any stroke. The drawing he paints is the last
    // begun.
    const size_t drawing = s_trace.rfind(start);
    EXPECT_LE(FrameAt(s_trace, drawing) - FrameAt(s_trace, begun), 1);
    EXPECT_GT(s_trace.find("HUDTaggingMeter::StrokeDone("), drawing);
    size_t at = drawing;
    int frame = FrameAt(s_trace, drawing);
    int strokeFrames[kStrokes] = {};
    for (int stroke = 0; stroke < kStrokes; ++stroke) {
        SCOPED_TRACE(stroke);
        const std::string done = "HUDTaggingMeter::StrokeDone(" + std::to_string(stroke) + ", 5)";
        const size_t d = s_trace.find(done, at);
        ASSERT_NE(d, std::string::npos) << done << "\n" << s_trace.substr(drawing);
        EXPECT_EQ(s_trace.find("HUDTaggingMeter::", at + 1), d) << "the strokes in order, the meter going on";
        strokeFrames[stroke] = FrameAt(s_trace, d);
        EXPECT_GE(strokeFrames[stroke] - frame, kLeastStrokeFrames);
        at = d;
        frame = strokeFrames[stroke];
    }
    const size_t finish = s_trace.find("HUDTaggingMeter::", at + 1);
    ASSERT_NE(finish, std::string::npos);
    EXPECT_EQ(s_trace.substr(finish, s_trace.find('\n', finish) - finish), "HUDTaggingMeter::Finish(5, 5)")
        << "the meter finishes with his last stroke, all done";
    EXPECT_EQ(minigamerun::CountStarting(s_trace, "HUDTaggingMeter::Finish("), 1);
    EXPECT_NE(s_trace.find("CWeapon::Shutdown(307)", finish), std::string::npos) << "the can put away";
    // The still is taken while he paints the fourth stroke.
    EXPECT_GT(kTagStillFrame, strokeFrames[2]);
    EXPECT_LT(kTagStillFrame, strokeFrames[3]);
    CompareStill("town-hud-tag-stroke");
}

}  // namespace town_hud_run
