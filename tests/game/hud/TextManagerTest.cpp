// The text manager's language archive when its image is missing or not a
// file: the image is named with what is wrong with it, not taken for a
// damaged table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/ArchiveDirectory.h"
#include "formats/TextTableFile.h"
#include "game/hud/TextManager.h"
#include "host/Disc.h"
#include "support/Captured.h"
#include "support/TempDir.h"

namespace {

TEST(TextManagerArchive, AnImageThatDoesNotOpenIsNamedWithWhy) {
    const formats::DirImage archive = formats::BuildDirImage(
        {{formats::kTextGeneralTable, formats::WriteTextTable({{"HELLO", u"Hello"}})},
         {"Frontend.bin", formats::WriteTextTable({{"MENU", u"Menu"}})}});
    ASSERT_TRUE(archive.error.empty()) << archive.error;
    const std::string dir = std::string(formats::kTextFolder) + TextManager::LanguageName() + ".dir";
    const std::string img = std::string(formats::kTextFolder) + TextManager::LanguageName() + ".img";
    struct Case {
        const char* what;
        std::string expected;
    };
    const Case cases[] = {{"missing", img + ": missing; \"general.bin\" is not read"},
                          {"folder", img + ": is a folder, not a file; \"general.bin\" is not read"}};
    for (const Case& c : cases) {
        TempDir disc;
        disc.Write(dir, std::string(archive.dir.begin(), archive.dir.end()));
        if (std::string(c.what) == "folder") std::filesystem::create_directories(disc.Path() / img);
        ASSERT_TRUE(platform::DiscMount(disc.Path().string()));
        TextManager::Init();
        bool loaded = true;
        const std::string said = Captured([&] { loaded = TextManager::Load(); });
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_EQ(said, "TextManager: " + c.expected + "\n") << c.what;
        TextManager::Unload();
    }
    platform::DiscMount(SAMPLE_DISC_DIR);
}

}  // namespace
