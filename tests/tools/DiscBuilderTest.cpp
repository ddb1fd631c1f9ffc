#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "writers/DiscBuilder.h"
#include "writers/DiscLayout.h"
#include "writers/formats/SampleLevel.h"
#include "support/TempDir.h"

namespace {

std::string Read(const std::filesystem::path& p) {
    // A file that cannot be opened reads as an empty string, so a missing output shows up as a
    // failed comparison.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteGreeting(tools::DiscBuild& build) {
    const std::string text = "generated from " + Read(build.Src() / "disc.txt");
    return build.WriteFile("Config/Greeting.txt", std::vector<uint8_t>(text.begin(), text.end()));
}

bool FailLoudly(tools::DiscBuild& build) {
    build.Error("broken: bad source");
    return false;
}

// Returns false without recording an error, so the build has to supply the message itself.
bool FailQuietly(tools::DiscBuild&) { return false; }

const tools::DiscGeneratorEntry kGenerators[] = {{"layout", tools::GenerateDiscLayout}, {"greeting", WriteGreeting}};

TEST(DiscBuilder, CopiesGeneratesAndSkipsWhatIsCurrent) {
    TempDir src;
    TempDir out;
    src.Write("disc.txt", "marker");
    src.Write("Audio/Wii/Probe.txt", "probe");
    src.Write(".git/ignored", "x");

    tools::DiscBuild first(src.Path(), out.Path());
    ASSERT_TRUE(tools::BuildDisc(first, kGenerators, 2));
    // The three are disc.txt and Probe.txt, copied, and Greeting.txt, generated; the directories
    // made and the skipped .git entry do not count.
    EXPECT_EQ(first.Written(), 3);
    EXPECT_EQ(Read(out.Path() / "Audio/Wii/Probe.txt"), "probe");
    EXPECT_EQ(Read(out.Path() / "Config/Greeting.txt"), "generated from marker");
    EXPECT_TRUE(std::filesystem::is_directory(out.Path() / "Config/Extra"));
    EXPECT_FALSE(std::filesystem::exists(out.Path() / ".git"));

    const auto stamp = std::filesystem::last_write_time(out.Path() / "Config/Greeting.txt");
    tools::DiscBuild second(src.Path(), out.Path());
    ASSERT_TRUE(tools::BuildDisc(second, kGenerators, 2));
    EXPECT_EQ(second.Written(), 0);
    EXPECT_EQ(second.Unchanged(), 3);
    // An equal time shows the file was left alone, not rewritten with the same bytes.
    EXPECT_EQ(std::filesystem::last_write_time(out.Path() / "Config/Greeting.txt"), stamp);

    // A changed source is copied again and regenerates what depends on it.
    src.Write("disc.txt", "marker, changed");
    tools::DiscBuild third(src.Path(), out.Path());
    ASSERT_TRUE(tools::BuildDisc(third, kGenerators, 2));
    // disc.txt and the greeting made from it; Probe.txt stays as it was.
    EXPECT_EQ(third.Written(), 2);
    EXPECT_EQ(Read(out.Path() / "Config/Greeting.txt"), "generated from marker, changed");
}

TEST(DiscBuilder, FailuresAreReported) {
    TempDir out;
    tools::DiscBuild missing(out.Path() / "no-source", out.Path() / "disc");
    EXPECT_FALSE(tools::BuildDisc(missing, kGenerators, 2));
    ASSERT_EQ(missing.Errors().size(), 1u);

    TempDir src;
    src.Write("disc.txt", "marker");
    const tools::DiscGeneratorEntry failing[] = {{"loud", FailLoudly}, {"quiet", FailQuietly}};
    tools::DiscBuild build(src.Path(), out.Path());
    EXPECT_FALSE(tools::BuildDisc(build, failing, 2));
    // The loud generator's own message stands alone, with no "loud: failed" added, and the quiet
    // one is still run after that failure.
    ASSERT_EQ(build.Errors().size(), 2u);
    EXPECT_EQ(build.Errors()[0], "broken: bad source");
    EXPECT_EQ(build.Errors()[1], "quiet: failed");
}

// The level files are sources: a source folder without them fails the
// build by name instead of giving a disc whose level names nothing.
TEST(DiscBuilder, SampleLevelNeedsItsLevelFileSources) {
    TempDir src;
    TempDir out;
    src.Write("Config/Dat/default.dat", "EXIT\r\n");
    tools::DiscBuild build(src.Path(), out.Path());
    EXPECT_FALSE(tools::GenerateSampleLevel(build));
    ASSERT_EQ(build.Errors().size(), 1u);
    EXPECT_EQ(build.Errors()[0], "Config/world.dat: missing from " + src.Path().string());
    EXPECT_FALSE(std::filesystem::exists(out.Path() / "Config/Ide/world.IMG"));
}

}  // namespace
