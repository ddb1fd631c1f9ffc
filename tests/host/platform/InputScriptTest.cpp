// The input script file: what the writer writes reads back as it was, and
// the writer refuses what the reader would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/remote/InputScript.h"

namespace {

using remote::InputEvent;

// The line field is left out: it tells where a change stood in the text it was read from, which
// can differ between two lists that mean the same. The size check is an ASSERT because the loop
// indexes b by the size of a; on failure it leaves this helper only, and the calling test goes on.
void ExpectSameChanges(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].time, b[i].time) << i;
        EXPECT_EQ(a[i].chan, b[i].chan) << i;
        EXPECT_EQ(a[i].command, b[i].command) << i;
        EXPECT_EQ(a[i].args, b[i].args) << i;
    }
}

TEST(InputScriptFile, EveryCommandReadsBackAsWritten) {
    // The list is already in time order, because the reader hands changes back sorted by time and
    // the comparison goes index by index. The two changes at time 20 must keep their order too.
    const std::vector<InputEvent> changes = {
        {0, 0, 0, "connect", {}},
        {0, 0, 1, "connect", {"classic"}},
        {10, 0, 3, "connect", {"remote"}},
        {20, 0, 0, "press", {"A", "B", "1", "2", "PLUS", "MINUS", "HOME"}},
        {20, 0, 0, "release", {"LEFT", "RIGHT", "UP", "DOWN", "C", "Z"}},
        {30, 0, 0, "stick", {"-1", "0.5"}},
        {40, 0, 0, "pointer", {"1.75", "-2"}},
        {41, 0, 0, "pointer", {"off"}},
        {50, 0, 2, "accel", {"0", "-3.6", "1e-3"}},
        {51, 0, 2, "accel", {"off"}},
        {52, 0, 2, "nunchuk-accel", {"0.25", "0", "1"}},
        {60, 0, 0, "motion", {"twist-ccw"}},
        {61, 0, 0, "motion", {"stab-down", "nunchuk"}},
        {70, 0, 0, "shake", {"on", "nunchuk"}},
        {71, 0, 0, "shake", {"off"}},
        {72, 0, 0, "shake", {"on", "0.25"}},
        {73, 0, 1, "shake", {"on", "0.5", "nunchuk"}},
        {remote::kMaxScriptTimeMs, 0, 1, "disconnect", {}},
    };
    std::string text, error;
    ASSERT_TRUE(remote::WriteInputScript(changes, &text, &error)) << error;
    std::vector<InputEvent> read;
    ASSERT_TRUE(remote::ReadInputScript(text, &read, &error)) << error << "\n" << text;
    ExpectSameChanges(changes, read);
    EXPECT_EQ(read[3].line, 4) << "lines are counted from 1";

    // The sample script survives a read, a write and a second read.
    std::vector<InputEvent> sample, again;
    ASSERT_TRUE(remote::ReadInputScriptFile(std::string(MARROWFEN_SOURCE_DIR) + "/data/input/sample.txt", &sample,
                                            &error))
        << error;
    // Two empty lists would compare equal, so an empty sample has to fail here.
    ASSERT_FALSE(sample.empty());
    ASSERT_TRUE(remote::WriteInputScript(sample, &text, &error)) << error;
    ASSERT_TRUE(remote::ReadInputScript(text, &again, &error)) << error;
    ExpectSameChanges(sample, again);
}

TEST(InputScriptFile, TheWriterRefusesWhatTheReaderWould) {
    // Each row breaks one rule, and message is a piece of the error expected for it. Several sit
    // just past a limit: channel 4, when channels up to 3 are used above, or one millisecond over
    // the longest time. The press argument "A B" is a single string, so it must be refused as one
    // button name and not passed as two.
    const struct {
        InputEvent change;
        const char* message;
    } cases[] = {
        {{-1, 0, 0, "connect", {}}, "bad time"},
        {{remote::kMaxScriptTimeMs + 1, 0, 0, "connect", {}}, "bad time"},
        {{0, 0, 4, "connect", {}}, "bad channel"},
        {{0, 0, 0, "fly", {}}, "unknown command"},
        {{0, 0, 0, "press", {"A B"}}, "unknown button"},
        {{0, 0, 0, "press", {}}, "needs a button"},
        {{0, 0, 0, "stick", {"1.5", "0"}}, "stick takes"},
        {{0, 0, 0, "accel", {"0", "0", "# 1"}}, "accel takes"},
        {{0, 0, 0, "motion", {"left", "remote"}}, "motion takes"},
        {{0, 0, 0, "shake", {"on", "1.5"}}, "strength"},
        {{0, 0, 0, "shake", {"on", "-0.5"}}, "strength"},
        {{0, 0, 0, "shake", {"off", "0.5"}}, "shake takes"},
    };
    for (const auto& c : cases) {
        std::string text = "untouched", error;
        // A valid change goes first so that the error has to name the second one, counted from 1.
        const std::vector<InputEvent> changes = {{0, 0, 0, "connect", {}}, c.change};
        EXPECT_FALSE(remote::WriteInputScript(changes, &text, &error)) << c.message;
        EXPECT_EQ(error.find("change 2: "), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The first change was fine on its own, yet nothing of it may reach the output: text is
        // replaced only when the whole list is accepted.
        EXPECT_EQ(text, "untouched");
    }
}

TEST(InputScriptFile, ChangesComeOutInTimeOrderKeepingFileOrderAtOneTime) {
    std::vector<InputEvent> read;
    std::string error;
    ASSERT_TRUE(remote::ReadInputScript("30 0 press A\n10 0 connect\n30 0 release A\n20 0 stick 0 1\n", &read, &error))
        << error;
    ASSERT_EQ(read.size(), 4u);
    const int lines[] = {2, 4, 1, 3};
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].line, lines[i]) << i;
    // A failed read leaves nothing behind.
    EXPECT_FALSE(remote::ReadInputScript("0 0 connect\n5 0 press Q\n", &read, &error));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(error.find("line 2: "), 0u) << error;
}

}  // namespace
