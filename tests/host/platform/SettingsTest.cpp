/*
 * Feeds argument lists to the option parser and checks the resulting options, the error cases and
 * the console settings taken from them. The Parse helper stands in for the command line and adds
 * the program name. One test also applies parsed settings and reads them back through the SC
 * calls, then restores the defaults because those settings are global.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/Platform.h"
#include "host/Settings.h"

namespace {

// args is taken by value, so adding the program name in front leaves the caller's list alone. No
// null pointer follows the last argument, so the parser has to go by the count.
platform::ParseResult Parse(std::vector<const char*> args, platform::Options* options, std::string* message) {
    args.insert(args.begin(), "marrowfen");
    return platform::ParseOptions(static_cast<int>(args.size()), args.data(), options, message);
}

TEST(Options, DefaultsAreThoseOfTheConsole) {
    platform::Options o;
    std::string message;
    ASSERT_EQ(Parse({}, &o, &message), platform::ParseResult::kOk);
    EXPECT_FALSE(o.headless);
    // 0 is refused as a value for --frames, so it can only mean that no number of frames was
    // given.
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.settings.language, SC_LANG_ENGLISH);
    EXPECT_EQ(o.settings.aspectRatio, SC_ASPECT_RATIO_4x3);
    EXPECT_EQ(o.settings.soundMode, SC_SOUND_MODE_STEREO);
    EXPECT_TRUE(o.settings.euRgb60);
    EXPECT_FALSE(o.settings.progressive);
}

TEST(Options, EveryOptionInBothForms) {
    platform::Options o;
    std::string message;
    // Mixes "--name value" with "--name=value", so both splitting paths are used in one call. The
    // switches --headless and --progressive must not swallow the argument after them.
    ASSERT_EQ(Parse({"--disc", "/d", "--headless", "--frames=12", "--screenshot", "s.png", "--language", "de",
                     "--aspect=16:9", "--hz", "50", "--progressive", "--sound", "surround", "--save-dir=/s"},
                    &o, &message),
              platform::ParseResult::kOk)
        << message;
    EXPECT_EQ(o.discDir, "/d");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.saveDir, "/s");
    EXPECT_EQ(o.settings.language, SC_LANG_GERMAN);
    EXPECT_EQ(o.settings.aspectRatio, SC_ASPECT_RATIO_16x9);
    // --hz 50 turns off the 60 Hz setting, which is on by default.
    EXPECT_FALSE(o.settings.euRgb60);
    EXPECT_TRUE(o.settings.progressive);
    EXPECT_EQ(o.settings.soundMode, SC_SOUND_MODE_SURROUND);

    // The console settings read what start-up applied.
    platform::SetConsoleSettings(o.settings);
    EXPECT_EQ(SCGetLanguage(), SC_LANG_GERMAN);
    EXPECT_EQ(SCGetAspectRatio(), SC_ASPECT_RATIO_16x9);
    EXPECT_EQ(SCGetEuRgb60Mode(), 0);
    EXPECT_EQ(SCGetProgressiveMode(), 1);
    EXPECT_EQ(SCGetSoundMode(), SC_SOUND_MODE_SURROUND);
    // Back to the defaults, so that later tests in this process do not find German and wide
    // screen.
    platform::SetConsoleSettings(platform::ConsoleSettings{});
}

TEST(Options, LanguagesUseTheConsoleNumbers) {
    // The numbers are written out instead of using the SC_LANG names, so a constant with a changed
    // value would be noticed.
    const std::pair<const char*, uint8_t> cases[] = {{"ja", 0}, {"en", 1}, {"de", 2}, {"fr", 3},
                                                     {"es", 4}, {"it", 5}, {"nl", 6}};
    for (const auto& [name, value] : cases) {
        platform::Options o;
        std::string message;
        ASSERT_EQ(Parse({"--language", name}, &o, &message), platform::ParseResult::kOk) << name;
        EXPECT_EQ(o.settings.language, value) << name;
    }
}

TEST(Options, MistakesAreReported) {
    // Besides unknown names and values, these cover a value that is absent or empty, a number with
    // trailing text ("1x"), a value given to a plain switch, and combinations that contradict each
    // other. Asking for screenshots with --no-draw is one; --draw-before-shots with --screenshot
    // is another, although it is accepted with --screenshot-at further down.
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},         {"--frames"},         {"--frames", "0"},    {"--frames", "-3"},
        {"--frames", "1x"},  {"--language", "xx"}, {"--aspect", "5:4"},  {"--hz", "30"},
        {"--sound", "5.1"},  {"--headless=yes"},   {"--disc="},          {"extra"},
        {"--save-dir"},      {"--save-dir="},
        {"--no-draw", "--screenshot", "s.png"},     {"--no-draw", "--screenshot-at", "5:s.png"},
        {"--draw-before-shots", "0"},               {"--draw-before-shots", "4", "--screenshot", "s.png"},
        {"--no-draw=yes"},
    };
    for (const auto& args : cases) {
        platform::Options o;
        std::string message;
        EXPECT_EQ(Parse(args, &o, &message), platform::ParseResult::kError) << args[0];
        EXPECT_FALSE(message.empty()) << args[0];
    }
    platform::Options o;
    std::string message;
    EXPECT_EQ(Parse({"--help"}, &o, &message), platform::ParseResult::kHelp);
}

// Both drawing options imply a headless run; without them every frame is
// drawn.
TEST(Options, RunsThatDrawLessAreHeadless) {
    platform::Options o;
    std::string message;
    ASSERT_EQ(Parse({}, &o, &message), platform::ParseResult::kOk);
    EXPECT_TRUE(o.draw);
    EXPECT_EQ(o.drawBeforeShots, 0);
    ASSERT_EQ(Parse({"--no-draw", "--frames", "9"}, &o, &message), platform::ParseResult::kOk) << message;
    EXPECT_FALSE(o.draw);
    EXPECT_TRUE(o.headless);
    // A fresh object, because o has draw set to false from the parse before.
    platform::Options shots;
    ASSERT_EQ(Parse({"--draw-before-shots=30", "--screenshot-at", "40:a.png"}, &shots, &message),
              platform::ParseResult::kOk)
        << message;
    EXPECT_TRUE(shots.draw);
    EXPECT_EQ(shots.drawBeforeShots, 30);
    EXPECT_TRUE(shots.headless);
}

TEST(Options, FramesLimitIsStatedWhereItIsEnforced) {
    platform::Options o;
    std::string message;
    ASSERT_EQ(Parse({"--frames", "999999999"}, &o, &message), platform::ParseResult::kOk) << message;
    EXPECT_EQ(o.frames, platform::kMaxFrames);
    // The first value is one past the limit and still fits a 32-bit int, so it tests the range
    // check. The second is too big even for 64 bits and must be refused, not wrapped round to some
    // smaller number.
    for (const char* value : {"1000000000", "99999999999999999999"}) {
        EXPECT_EQ(Parse({"--frames", value}, &o, &message), platform::ParseResult::kError) << value;
        EXPECT_NE(message.find("from 1 to 999999999"), std::string::npos) << message;
    }
    // The help text carries the same limit in words of its own, so this catches one being changed
    // without the other.
    EXPECT_NE(std::string(platform::UsageText()).find("(1 to 999999999)"), std::string::npos);
}

}  // namespace
