// The fly-through's options: --flythrough, its length, the frame-rate run
// over the whole of it and the pictures of chosen frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Platform.h"

namespace {

// Takes the arguments by value, so putting the program name in front, where argv[0] belongs,
// leaves the caller's list as it was.
platform::ParseResult Parse(std::vector<const char*> args, platform::Options* options, std::string* message) {
    args.insert(args.begin(), "marrowfen");
    return platform::ParseOptions(static_cast<int>(args.size()), args.data(), options, message);
}

TEST(FlyThroughOptions, BenchmarkFramesMayBeLeftOutOnlyWithTheFlyThrough) {
    struct Case {
        std::vector<const char*> args;
        platform::ParseResult result;
        // Unused in the rows that expect an error, since the loop moves on before comparing it.
        int benchmarkFrames;
    };
    // The first two rows differ only in order, so a missing count can be judged only once all the
    // arguments are known. In the last row the option that follows must not be taken for the
    // count.
    const Case cases[] = {
        {{"--flythrough", "--benchmark-frames"}, platform::ParseResult::kOk, platform::kWholeFlyThrough},
        {{"--benchmark-frames", "--flythrough"}, platform::ParseResult::kOk, platform::kWholeFlyThrough},
        {{"--flythrough", "--benchmark-frames", "90"}, platform::ParseResult::kOk, 90},
        {{"--benchmark-frames"}, platform::ParseResult::kError, 0},
        {{"--benchmark-frames", "--headless"}, platform::ParseResult::kError, 0},
    };
    for (const Case& c : cases) {
        platform::Options o;
        std::string message;
        ASSERT_EQ(Parse(c.args, &o, &message), c.result) << c.args.size() << " " << message;
        if (c.result != platform::ParseResult::kOk) {
            // The refusal has to name the option at fault.
            EXPECT_NE(message.find("--benchmark-frames"), std::string::npos) << message;
            continue;
        }
        EXPECT_TRUE(o.flythrough);
        // No row that parses passes --headless, so the frame-rate run itself must have switched it
        // on.
        EXPECT_TRUE(o.headless);
        EXPECT_EQ(o.benchmarkFrames, c.benchmarkFrames);
    }
}

TEST(FlyThroughOptions, TourLengthAndPicturesAtFrames) {
    platform::Options o;
    std::string message;
    // Covers both spellings of the option, with the value as the next argument and after an equals
    // sign.
    ASSERT_EQ(Parse({"--flythrough", "--flythrough-frames", "150", "--screenshot-at", "12:a.png",
                     "--screenshot-at=3:dir/b:c.png"},
                    &o, &message),
              platform::ParseResult::kOk)
        << message;
    EXPECT_TRUE(o.flythrough);
    EXPECT_FALSE(o.headless);  // a window when there is a display
    EXPECT_EQ(o.flythroughFrames, 150);
    ASSERT_EQ(o.screenshotsAt.size(), 2u);
    // Pictures keep the order of the command line: frame 12 stays ahead of frame 3.
    EXPECT_EQ(o.screenshotsAt[0], (std::pair<int, std::string>{12, "a.png"}));
    // Only the first colon separates frame from file, so "3:dir/b:c.png" gives 3 and
    // "dir/b:c.png".
    EXPECT_EQ(o.screenshotsAt[1], (std::pair<int, std::string>{3, "dir/b:c.png"}));

    // In turn: no colon, no file name, no frame, frame zero, and a frame that is not a number.
    for (const char* bad : {"12", "12:", ":a.png", "0:a.png", "x:a.png"}) {
        EXPECT_EQ(Parse({"--screenshot-at", bad}, &o, &message), platform::ParseResult::kError) << bad;
        EXPECT_NE(message.find("--screenshot-at"), std::string::npos) << message;
    }
    for (const char* bad : {"0", "x"}) {
        EXPECT_EQ(Parse({"--flythrough-frames", bad}, &o, &message), platform::ParseResult::kError) << bad;
    }
    // The option is a plain switch, so giving it a value is an error.
    EXPECT_EQ(Parse({"--flythrough=1"}, &o, &message), platform::ParseResult::kError);
    const std::string usage = platform::UsageText();
    // The space after "--flythrough" matters: without it the entry for --flythrough-frames would
    // satisfy the search too.
    for (const char* option : {"--flythrough ", "--flythrough-frames N", "--screenshot-at N:FILE"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
