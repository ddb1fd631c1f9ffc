// The picture regression tests: runs of the game, headless, must draw exactly
// the stored pictures of a table of (name, frame). Each run writes its
// pictures with --screenshot-at (or, for a picture at the run's end,
// --screenshot); each is compared with tests/data/pictures/<name>.png. On a
// mismatch the picture drawn and a difference picture (the differing pixels
// in red over a dimmed copy of the stored one) are written to the build
// folder's pictures/ and their paths reported.
//
// scripts/update-pictures.sh regenerates every stored picture on purpose: it
// runs these tests with MARROWFEN_UPDATE_PICTURES=1, which stores what was
// drawn instead of comparing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/Framebuffer.h"
#include "host/Png.h"
#include "host/remote/InputScript.h"
#include "support/GameProcess.h"
#include "support/PngDecode.h"

namespace {

using gameprocess::kGame;
using gameprocess::Spawn;
using gameprocess::WaitExit;

const std::filesystem::path kStoredDir = MARROWFEN_SOURCE_DIR "/tests/data/pictures";
const std::filesystem::path kOutDir = MARROWFEN_BINARY_DIR "/pictures";

// A picture of a run: after frame `frame` of the running game (counted from
// 1), or at the run's end when frame is kAtEnd.
constexpr int kAtEnd = 0;
struct Picture {
    const char* name;
    int frame;
};

struct PictureRun {
    const char* name;
    std::vector<std::string> args;
    std::vector<Picture> pictures;
};

// The fly-through's pictures: a tour of 200 frames from 07:00 (the clock
// passes the tour's 20 game hours in steps of 6 minutes, each shown at once;
// game/flow/FlyThrough.h), day, dusk and night at the same points of the
// route as on the default tour, the player running ahead of the camera
// (in the afternoon sun his shadow, his own shape, falls on the street);
// in the small hours, the sample mission's marker glowing over its spot on
// the dark street, the lamp ahead lighting the pavement below it; at the
// tour's end the tea room's door with a townsperson before it, in the
// middle of his idle cycle; then the interior: the walk-in trigger at the route's end takes the player inside
// once the screen has faded out, and the run ends when the fade in has run. A
// short tour, so that the sanitizer build runs it in reasonable time.
const PictureRun kFlyThrough = {"flythrough",
                                {"--flythrough", "--flythrough-frames", "200", "--benchmark-frames", "330"},
                                {{"flythrough-day", 25},     // 09:30
                                 {"flythrough-afternoon", 80},  // 15:00
                                 {"flythrough-dusk", 125},   // 19:30
                                 {"flythrough-night", 165},  // 23:30
                                 {"flythrough-night-marker", 195},  // 02:30
                                 {"flythrough-townsfolk", 200},
                                 {"flythrough-interior", 330}}};

// The fly-through's player at its default pace, his run cycle under way, a
// few metres before the route's first corner: his head (with his upper
// body) already turned into the street ahead on the left.
const PictureRun kFlyThroughPlayer = {
    "flythrough-player",
    {"--flythrough", "--benchmark-frames", "515"},
    {{"flythrough-player", 516}}};  // the last: the frame-rate run's 515 frames follow the first

// The default tour in the midday shower (13:00, an hour of game time and
// 120 frames into it): the sky gone grey over the street, drops of the rain
// falling round the player as he runs. The short tour crosses a street in a
// few frames, too fast for the rain to fall in sight of the camera. Then
// just after six, the sky clear again, the setting sun glowing low on the
// left over the park's fence.
const PictureRun kFlyThroughRain = {
    "flythrough-rain",
    {"--flythrough", "--benchmark-frames", "1340"},
    {{"flythrough-rain", 721}, {"flythrough-low-sun", 1340}}};

// The sample level as a run starts (its script takes "Story" on the title
// menu): the player, whom the main script puts at the town's start, seen
// from behind by the follow camera, in the morning the main script sets (the
// clock's hand at eight).
const PictureRun kSampleLevel = {"sample-level",
                                 {"--input", MARROWFEN_SOURCE_DIR "/data/input/sample.txt", "--benchmark-frames", "60"},
                                 {{"sample-level", kAtEnd}}};

// The town route's stills (data/input/town-route.txt), which every run draws
// alike: the player at the start; walking onto the south pavement with the
// camera turning east; still walking, then running past the townsfolk;
// the tailor's store screen with the peaked cap on the preview, and again
// once his pocket money has bought it; back on the pavement outside the
// store, wearing it; at the Gullhouse, stepping out from its wall to the
// front door that stands before it, on his way in. A headless run's loads take no time on its clock, so
// the frames past a door are the same however long its load took
// (TownRouteRunTest runs the doors twice at once); the cutscene's pictures
// are compared by its own test (CutscenePlayTest).
const PictureRun kTownRoute = {"town-route",
                               {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-route.txt", "--benchmark-frames",
                                "4491"},
                               {{"town-route-standing", 300},
                                {"town-route-camera-turned", 680},
                                {"town-route-walking", 780},
                                {"town-route-running", 950},
                                {"town-route-store", 2070},
                                {"town-route-bought", 2142},
                                {"town-route-outside", 2300},
                                {"town-route-gullhouse-door", 4490}}};

// The square's tonic glowing (data/input/town-tonic.txt): the player, who
// has run west along the main street to the crossing at the square's west
// end, stands on the road with the tonic on the pavement corner just ahead;
// the camera, turned a little past the townsfolk who stop by him to greet
// him, shows it beside him on the left, its glow drawn round the bottle
// (the square's kerb car, parked over it, hides the bottle but for the
// glow below the car's body).
const PictureRun kTownTonic = {"town-tonic",
                               {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-tonic.txt", "--benchmark-frames",
                                "901"},
                               {{"town-tonic-glowing", 900}}};

// The town on wheels (data/input/town-ride.txt): the player walking in at
// his garage's door as it tilts up; and on his bicycle, stopped after
// braking hard in the stop zone, the skid mark behind the wheel.
const PictureRun kTownRide = {"town-ride",
                              {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-ride.txt", "--benchmark-frames",
                               "1851"},
                              {{"town-ride-garage-door", 1240}, {"town-ride-braked", 1850}}};

// The first mission (data/input/first-mission.txt), each still drawn after
// a few frames of their own: the errand's mark offered, its blip on the
// radar beside him; Z pressed, the screen fading out under the errand's
// title; running, the objective and the countdown on the HUD; the chair
// just bought at the stall, his money gone down; the prank on the gossip
// by the stall, its gesture asked for (the remote pulled up, low in the
// middle); on the way to the park the tonic's spot marked on the radar;
// the bottle taken on the grass in a burst; the chase, the loafer ahead up the east
// road as the player comes out of the park; the fight, the loafer's bar
// and the player's with the countdown; and the pass screen with the
// reward.
const PictureRun kFirstMission = {"first-mission",
                                  {"--input", MARROWFEN_SOURCE_DIR "/data/input/first-mission.txt",
                                   "--benchmark-frames", "17821", "--draw-before-shots", "40"},
                                  {{"first-mission-offered", 9500},
                                   {"first-mission-fade", 9630},
                                   {"first-mission-countdown", 9800},
                                   {"first-mission-bought", 10590},
                                   {"first-mission-prank", 11240},
                                   {"first-mission-to-the-park", 12000},
                                   {"first-mission-pickup", 13728},
                                   {"first-mission-chase", 15050},
                                   {"first-mission-fight", 16000},
                                   {"first-mission-pass", 17820}}};

// The end of the ride: in the Gullhouse hall the player has walked up to
// the north locker and opened it; the camera, turned a little to the
// right, shows its door standing open beside him.
const PictureRun kTownRideHall = {"town-ride-hall",
                                  {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-ride.txt", "--benchmark-frames",
                                   "6301"},
                                  {{"town-ride-locker-open", 6300}}};

// The menus (data/input/town-menus.txt): the title menu with its logo and
// pictures, "Story" chosen; the pause list over the held game, its choice
// stepping down; the restart question, "NO" offered first; after "YES" the
// town again, the player back at its start in the morning.
const PictureRun kTownMenus = {"town-menus",
                               {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-menus.txt", "--benchmark-frames",
                                "481"},
                               {{"town-menus-title", 40},
                                {"town-menus-pause", 200},
                                {"town-menus-restart", 300},
                                {"town-menus-restarted", 480}}};

// The pause pages in play (data/input/town-pause.txt): the map page with
// the town's full map and the tab row over it, its tasks tab (the test run
// open, its blip shown), the inventory with his money, the statistics (the
// sample's scripts lay out none) and the on-foot controls picture.
const PictureRun kTownPause = {"town-pause",
                               {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-pause.txt", "--benchmark-frames",
                                "1200"},
                               {{"town-pause-map", 300},
                                {"town-pause-tasks", 380},
                                {"town-pause-inventory", 500},
                                {"town-pause-stats", 700},
                                {"town-pause-controls", 920}}};

// More pause pages (data/input/town-pause-more.txt): the music volume
// turned down to 3 while its preview plays; the brightness up to 9; the
// subtitles switched back off; the street after, brighter; the select
// menu's tasks page with The Test Run's blip shown, then switched off by
// A; the title menu after "Quit to Title", and the town as "Story" starts
// it again.
const PictureRun kTownPauseMore = {"town-pause-more",
                                   {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-pause-more.txt",
                                    "--benchmark-frames", "2700"},
                                   {{"town-pause-more-music", 1000},
                                    {"town-pause-more-brightness", 1250},
                                    {"town-pause-more-subtitles", 1480},
                                    {"town-pause-more-street", 1550},
                                    {"town-pause-more-tasks", 1800},
                                    {"town-pause-more-blip-off", 1900},
                                    {"town-pause-more-title", 2300},
                                    {"town-pause-more-story", 2690}}};

// The options on the way to the Gullhouse (data/input/town-pause-hall.txt):
// the subtitles switched back off, the music turned down and the picture
// brightened before them; then the crier's cutscene in the hall, brighter
// than on the class's route and without subtitles, and the hall as he has
// his controls back.
const PictureRun kTownPauseHall = {"town-pause-hall",
                                   {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-pause-hall.txt",
                                    "--benchmark-frames", "2660"},
                                   {{"town-pause-hall-subtitles", 1480},
                                    {"town-pause-hall-cutscene", 1950},
                                    {"town-pause-hall-inside", 2650}}};

// The chair shop's clerk greeting the player (data/input/town-talk.txt):
// the conversation camera over the player's shoulder, wide-screen, as the
// clerk behind his stall says his line; then the reverse shot, over the
// clerk's shoulder, as the player answers. (The English console leaves
// subtitles off.)
const PictureRun kTownTalk = {"town-talk",
                              {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-talk.txt", "--benchmark-frames",
                               "681"},
                              {{"town-talk-clerk", 560}, {"town-talk-answer", 680}}};

// The same greeting on a French console (data/input/town-talk-fr.txt),
// whose subtitles are on: the clerk's line under his shot, the answer
// under the reverse one.
const PictureRun kTownTalkSubtitled = {"town-talk-fr",
                                       {"--language", "fr", "--input",
                                        MARROWFEN_SOURCE_DIR "/data/input/town-talk-fr.txt", "--benchmark-frames",
                                        "741"},
                                       {{"town-talk-clerk-fr", 620}, {"town-talk-answer-fr", 740}}};

// The HUD in the town (data/input/town-hud.txt): button 2 names the
// mission on offer beside its icon, outlined, under the player at his
// start; the money display, counted at the start, has gone though the
// social pad is up. Then, the lock button held on the square, the social
// pad at the lower right offers a greeting and a shove to the townsperson
// close before him, and a greeting and a taunt once he is a step away,
// the tutorial box's tip on the pad at the upper left. Then the weapon
// wheel over the radar, turned to his firework, the ball and the bat
// either side of it.
const PictureRun kTownHud = {"town-hud",
                             {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-hud.txt", "--benchmark-frames", "1700"},
                             {{"town-hud-tasks", 400},
                              {"town-hud-pad-shove", 968},
                              {"town-hud-pad-taunt", 1000},
                              {"town-hud-wheel", 1580}}};

// A tournament's first screens (data/input/tournament.txt, two channels):
// the confirmation after A on both remotes in one frame, player 1 alone
// ready; the three trophies once player 2 has confirmed; back on the
// confirmation, player 2 alone ready; the title menu again after player
// 2's B took his confirmation back and player 1's B left.
const PictureRun kTournament = {"tournament",
                                {"--input", MARROWFEN_SOURCE_DIR "/data/input/tournament.txt", "--benchmark-frames",
                                 "281"},
                                {{"tournament-run-confirm", 100},
                                 {"tournament-run-trophies", 140},
                                 {"tournament-run-back", 200},
                                 {"tournament-run-title", 280}}};

// The whole of data/input/tournament.txt: after its first screens, a
// tournament first to 3 of fountain races. The status screen after player
// 1's first win; the game choice then offered to player 2, the loser, with
// the winner's taunt line and his pointer on the race; the status screen
// at 3-1 with the four games won; the winner screen's first frame; the
// multiplayer pause menu of a later tournament's race on Leave
// Tournament; and the title menu once it was left.
const PictureRun kTournamentWhole = {"tournament-whole",
                                     {"--input", MARROWFEN_SOURCE_DIR "/data/input/tournament.txt",
                                      "--benchmark-frames", "4250"},
                                     {{"tournament-run-status-first", 1092},
                                      {"tournament-run-loser-picks", 1140},
                                      {"tournament-run-status-final", 3293},
                                      {"tournament-run-winner", 3325},
                                      {"tournament-run-pause", 3850},
                                      {"tournament-run-left", 4245}}};

// The sample mission's mark on the square's east side
// (data/input/town-bump.txt): the player, walked up onto it, is offered
// "TestRun"; the mission's marker stands over the spot, its beam rising
// beside him and its ring on the road at his feet.
const PictureRun kTownMarker = {"town-marker",
                                {"--input", MARROWFEN_SOURCE_DIR "/data/input/town-bump.txt", "--benchmark-frames",
                                 "601"},
                                {{"town-testrun-marker", 600}}};

bool Updating() {
    const char* v = std::getenv("MARROWFEN_UPDATE_PICTURES");
    return v != nullptr && std::string(v) == "1";
}

platform::Framebuffer ToFramebuffer(const DecodedPng& png) {
    platform::Framebuffer fb;
    for (uint32_t y = 0; y < png.height && y < uint32_t(platform::Framebuffer::kHeight); ++y) {
        for (uint32_t x = 0; x < png.width && x < uint32_t(platform::Framebuffer::kWidth); ++x) {
            const uint8_t* p = &png.rgb[(size_t(y) * png.width + x) * 3];
            fb.At(int(x), int(y)) = platform::PackRGBA(p[0], p[1], p[2], 255);
        }
    }
    return fb;
}

std::filesystem::path ActualPath(const Picture& p) { return kOutDir / (std::string(p.name) + ".actual.png"); }
std::filesystem::path DiffPath(const Picture& p) { return kOutDir / (std::string(p.name) + ".diff.png"); }
std::filesystem::path StoredPath(const Picture& p) { return kStoredDir / (std::string(p.name) + ".png"); }

// Compares one drawn picture with the stored one; writes the difference
// picture on a mismatch.
void Compare(const Picture& p) {
    SCOPED_TRACE(p.name);
    DecodedPng actual, stored;
    ASSERT_EQ(DecodePngFile(ActualPath(p).string(), &actual), "");
    ASSERT_EQ(DecodePngFile(StoredPath(p).string(), &stored), "")
        << "no stored picture " << StoredPath(p) << ": run scripts/update-pictures.sh";
    ASSERT_EQ(actual.width, stored.width);
    ASSERT_EQ(actual.height, stored.height);

    size_t differing = 0;
    platform::Framebuffer picture = ToFramebuffer(stored);
    for (uint32_t y = 0; y < stored.height; ++y) {
        for (uint32_t x = 0; x < stored.width; ++x) {
            const size_t i = (size_t(y) * stored.width + x) * 3;
            const bool same = actual.rgb[i] == stored.rgb[i] && actual.rgb[i + 1] == stored.rgb[i + 1] &&
                              actual.rgb[i + 2] == stored.rgb[i + 2];
            uint32_t& out = picture.At(int(x), int(y));
            if (same) {
                out = platform::PackRGBA(stored.rgb[i] / 3, stored.rgb[i + 1] / 3, stored.rgb[i + 2] / 3, 255);
            } else {
                ++differing;
                out = platform::PackRGBA(255, 0, 0, 255);
            }
        }
    }
    if (differing == 0) {
        std::filesystem::remove(ActualPath(p));
        return;
    }
    std::string error;
    ASSERT_TRUE(platform::WritePng(DiffPath(p).string(), picture, &error)) << error;
    ADD_FAILURE() << differing << " pixels differ from " << StoredPath(p) << "; drawn: " << ActualPath(p)
                  << ", difference: " << DiffPath(p) << " (scripts/update-pictures.sh stores new pictures)";
}

void RunAndCompare(const PictureRun& run) {
    if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    std::filesystem::create_directories(kOutDir);
    std::vector<std::string> args = {"--disc", SAMPLE_DISC_DIR};
    args.insert(args.end(), run.args.begin(), run.args.end());
    for (const Picture& p : run.pictures) {
        std::filesystem::remove(ActualPath(p));
        std::filesystem::remove(DiffPath(p));
        if (p.frame == kAtEnd) {
            args.insert(args.end(), {"--screenshot", ActualPath(p).string()});
        } else {
            args.insert(args.end(), {"--screenshot-at", std::to_string(p.frame) + ":" + ActualPath(p).string()});
        }
    }
    const std::string log = (kOutDir / (std::string(run.name) + ".log")).string();
    ASSERT_EQ(WaitExit(Spawn(args, gameprocess::OutputTo(log))), 0) << "see " << log;
    for (const Picture& p : run.pictures) {
        if (Updating()) {
            std::filesystem::create_directories(kStoredDir);
            std::filesystem::copy_file(ActualPath(p), StoredPath(p),
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::remove(ActualPath(p));
            std::printf("stored %s\n", StoredPath(p).string().c_str());
            continue;
        }
        Compare(p);
    }
}

TEST(WorldPicture, SampleLevelDrawsTheStoredPicture) { RunAndCompare(kSampleLevel); }

// Suites of their own, so that CTest runs the fly-throughs, which draw
// nearly every frame, beside each other.
TEST(FlyThroughPicture, DrawsTheStoredPictures) { RunAndCompare(kFlyThrough); }

TEST(FlyThroughPlayerPicture, TurnsHisHeadIntoTheCorner) { RunAndCompare(kFlyThroughPlayer); }
TEST(FlyThroughRainPicture, TheShowerFallsOnTheMainStreet) { RunAndCompare(kFlyThroughRain); }

// A suite of its own, so that CTest runs the route beside the fly-through.
TEST(TownRoutePicture, TheRouteDrawsTheStoredStills) { RunAndCompare(kTownRoute); }

TEST(TownRoutePicture, TheSquaresTonicGlows) { RunAndCompare(kTownTonic); }
TEST(TownRidePicture, TheGarageDoorAndTheSkid) { RunAndCompare(kTownRide); }
// A suite of its own: the wait for the errand's offer is long under the
// sanitizers.
TEST(FirstMissionPicture, OfferFadeCountdownPurchasePrankPickupChaseFightAndPass) { RunAndCompare(kFirstMission); }
// A suite of its own: the whole ride is long under the sanitizers.
TEST(TownRideHallPicture, TheNorthLockerOpenInTheHall) { RunAndCompare(kTownRideHall); }
TEST(TownMenusPicture, TitlePauseListAndRestartQuestion) { RunAndCompare(kTownMenus); }
TEST(TownPausePicture, MapTasksInventoryStatsAndControls) { RunAndCompare(kTownPause); }
TEST(TownPausePicture, OptionsTheTasksBlipAndQuittingToTheTitle) { RunAndCompare(kTownPauseMore); }
// A suite of its own, so that CTest runs the walk to the hall beside the pause pages.
TEST(TownPauseHallPicture, TheOptionsBeforeTheCriersCutscene) { RunAndCompare(kTownPauseHall); }
TEST(TownTalkPicture, TheClerksLineAndTheReverseShotForTheAnswer) { RunAndCompare(kTownTalk); }
TEST(TownTalkPicture, BothShotsShowTheirSubtitlesOnAFrenchConsole) { RunAndCompare(kTownTalkSubtitled); }
TEST(TownHudPicture, ButtonTwoAndTheSocialPad) { RunAndCompare(kTownHud); }
TEST(TournamentPicture, ConfirmationTrophiesAndBack) { RunAndCompare(kTournament); }
TEST(TournamentPicture, AWholeTournamentToItsWinnerThenOneLeftFromThePauseMenu) {
    RunAndCompare(kTournamentWhole);
}

// Both remotes of these files are let go at their end: a button or a
// stick left held would go on acting in a window after the file.
TEST(TournamentPicture, TheFileLetsGoOfBothRemotesAtItsEnd) {
    for (const char* file : {"tournament.txt", "town-pause-more.txt", "town-pause-hall.txt"}) {
        SCOPED_TRACE(file);
        std::vector<remote::InputEvent> events;
        std::string error;
        ASSERT_TRUE(remote::ReadInputScriptFile(std::string(MARROWFEN_SOURCE_DIR "/data/input/") + file, &events,
                                                &error))
            << error;
        for (int chan = 0; chan < 2; ++chan) {
            SCOPED_TRACE(chan);
            bool stickHeld = false, pointerOn = false;
            std::vector<std::string> held;
            for (const remote::InputEvent& e : events) {
                if (e.chan != chan) continue;
                if (e.command == "stick") stickHeld = e.args != std::vector<std::string>{"0", "0"};
                if (e.command == "pointer") pointerOn = e.args != std::vector<std::string>{"off"};
                if (e.command == "press") held.insert(held.end(), e.args.begin(), e.args.end());
                if (e.command == "release")
                    for (const std::string& b : e.args) std::erase(held, b);
            }
            EXPECT_FALSE(stickHeld);
            EXPECT_FALSE(pointerOn);
            EXPECT_TRUE(held.empty()) << held.front();
        }
    }
}
TEST(TownLightsPicture, AMarkerStandsOverTheTestRunSpot) { RunAndCompare(kTownMarker); }

}  // namespace
