// The text manager's language archive when its image is missing or not a
// file: the image is named with what is wrong with it, not taken for a
// damaged table. Then lookups over the seven slots, the hand-over of a
// conversation's table to a mission slot, a change of language, and the
// UTF-16 string functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/Hash.h"
#include "formats/ArchiveDirectory.h"
#include "formats/ByteWriter.h"
#include "formats/TextTableFile.h"
#include "game/hud/TextManager.h"
#include "game/hud/UnicodeText.h"
#include "host/Disc.h"
#include "support/Captured.h"
#include "support/TempDir.h"

namespace {

using TableTexts = std::vector<std::pair<std::string, std::u16string>>;
using ArchiveTables = std::vector<std::pair<std::string, TableTexts>>;

// Writes a language's archive of tables into the disc folder.
void WriteLanguage(const TempDir& disc, const char* language, const ArchiveTables& tables) {
    std::vector<formats::NamedBytes> members;
    for (const auto& [file, texts] : tables) members.push_back({file, formats::WriteTextTable(texts)});
    const formats::DirImage archive = formats::BuildDirImage(members);
    // A fatal assertion in a helper returns from the helper only, so the calling test goes on with
    // the failure already recorded.
    ASSERT_TRUE(archive.error.empty()) << archive.error;
    const std::string base = std::string(formats::kTextFolder) + language;
    // The bytes go over by iterator range, so zero bytes inside the binary data do not end the
    // string early.
    disc.Write(base + ".dir", std::string(archive.dir.begin(), archive.dir.end()));
    disc.Write(base + ".img", std::string(archive.img.begin(), archive.img.end()));
}

TEST(TextManagerArchive, AnImageThatDoesNotOpenIsNamedWithWhy) {
    const formats::DirImage archive = formats::BuildDirImage(
        {{formats::kTextGeneralTable, formats::WriteTextTable({{"HELLO", u"Hello"}})},
         {"Frontend.bin", formats::WriteTextTable({{"MENU", u"Menu"}})}});
    ASSERT_TRUE(archive.error.empty()) << archive.error;
    // The paths follow the language selected at this moment. The selection must stay put until
    // Load, or the files written and the files looked for would differ.
    const std::string dir = std::string(formats::kTextFolder) + TextManager::LanguageName() + ".dir";
    const std::string img = std::string(formats::kTextFolder) + TextManager::LanguageName() + ".img";
    struct Case {
        const char* what;
        std::string expected;
    };
    // Both messages name general.bin alone, although the directory also lists Frontend.bin.
    const Case cases[] = {{"missing", img + ": missing; \"general.bin\" is not read"},
                          {"folder", img + ": is a folder, not a file; \"general.bin\" is not read"}};
    for (const Case& c : cases) {
        TempDir disc;
        // Only the directory half is written. It still lists general.bin, so the load gets as far
        // as needing the image.
        disc.Write(dir, std::string(archive.dir.begin(), archive.dir.end()));
        // The path of the image itself becomes a folder. Wrapping the name in std::string makes
        // this compare characters; two char pointers would compare addresses.
        if (std::string(c.what) == "folder") std::filesystem::create_directories(disc.Path() / img);
        ASSERT_TRUE(platform::DiscMount(disc.Path().string()));
        TextManager::Init();
        // Starting from true means the check below can pass only if the lambda ran and Load itself
        // returned false.
        bool loaded = true;
        const std::string said = Captured([&] { loaded = TextManager::Load(); });
        EXPECT_FALSE(loaded) << c.what;
        // The whole captured output is compared, so a second message or a different ending fails
        // the test as well.
        EXPECT_EQ(said, "TextManager: " + c.expected + "\n") << c.what;
        TextManager::Unload();
    }
    // The mounted disc is shared state that outlasts this test, so the sample disc goes back for
    // whatever runs next.
    platform::DiscMount(SAMPLE_DISC_DIR);
}

// Gives each test a disc with two languages and the British general table loaded. The manager's
// state is static and outlives the fixture object, so TearDown has to put back the tables, the
// language and the mount.
class TextManagerSlots : public ::testing::Test {
protected:
    void SetUp() override {
        // SHARED stands in two tables with different texts, so the text a lookup returns tells
        // which table answered.
        const ArchiveTables british = {
            {"general.bin", {{"GATE", u"Gate"}, {"SHARED", u"general's"}}},
            {"Mill.bin", {{"MILL_GOAL", u"Grind the corn"}, {"SHARED", u"mill's"}}},
            {"Chat.bin", {{"CHAT_HI", u"Morning"}}},
            {"Frontend.bin", {{"MENU_GO", u"Go"}}},
            {"CREDITS.bin", {{"CREDIT_ONLY", u"Thanks"}}},
            {"TWOPLAYERMAIN.bin", {{"TWO_UP", u"Two up"}}},
        };
        WriteLanguage(disc, "BRITISH", british);
        // The keys match the British ones while the texts differ, which shows a reread. There is
        // no credits or two-player table here.
        const ArchiveTables german = {
            {"general.bin", {{"GATE", u"Tor"}}},
            {"Mill.bin", {{"MILL_GOAL", u"Mahl das Korn"}}},
            {"Chat.bin", {{"CHAT_HI", u"Morgen"}}},
            {"Frontend.bin", {{"MENU_GO", u"Los"}}},
        };
        WriteLanguage(disc, "GERMAN", german);
        // The mount and the language both decide which archive Load opens, so they are set before
        // it.
        ASSERT_TRUE(platform::DiscMount(disc.Path().string()));
        TextManager::SetLanguage(0);
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when a fatal assertion stopped SetUp, so these calls may
        // meet a manager that loaded nothing.
        TextManager::Unload();
        TextManager::UnloadCredits();
        TextManager::SetLanguage(0);
        platform::DiscMount(SAMPLE_DISC_DIR);
    }
    // Copying into a std::u16string makes the checks compare text instead of addresses. It needs a
    // pointer that is not null, which is why a failed lookup must still return a string.
    static std::u16string Get(const char* key) { return TextManager::Get(key); }
    TempDir disc;
};

TEST_F(TextManagerSlots, LookupsSearchTheSlotsInOrderAndNeverGiveNothing) {
    ASSERT_TRUE(TextManager::LoadMissionText("Mill"));
    ASSERT_TRUE(TextManager::LoadTheCredits());
    const std::u16string invalid = TextManager::INVALID_STRING;
    EXPECT_EQ(invalid, u"  ");
    EXPECT_EQ(Get("gate"), u"Gate") << "keys ignore letter case";
    EXPECT_EQ(Get("MILL_GOAL"), u"Grind the corn");
    EXPECT_EQ(Get("SHARED"), u"general's") << "the general table comes first";
    EXPECT_EQ(Get("NOWHERE"), invalid);
    EXPECT_EQ(Get(""), invalid);
    EXPECT_EQ(Get(nullptr), invalid);
    // The suffix in 0u selects the lookup by hash; a plain 0 would convert equally well to a null
    // key pointer.
    EXPECT_EQ(std::u16string(TextManager::Get(0u)), invalid);
    EXPECT_EQ(Get("CREDIT_ONLY"), u"Thanks") << "by name the credits are searched";
    EXPECT_EQ(std::u16string(TextManager::Get(HashUCstring("CREDIT_ONLY"))), invalid) << "by hash they are not";
    EXPECT_FALSE(TextManager::LoadMissionText(nullptr));
    EXPECT_FALSE(TextManager::LoadMissionText("NoSuchTable"));
    // Mill was in this slot from the start of the test, so a failed load also costs the table that
    // was there before.
    EXPECT_FALSE(TextManager::IsLoaded(TextManager::kMission)) << "a failed load leaves its slot empty";
}

TEST_F(TextManagerSlots, AConversationsTableMovesToTheMissionSlotUnread) {
    ASSERT_TRUE(TextManager::LoadConversationText("Chat"));
    ASSERT_TRUE(TextManager::LoadMissionText("Chat"));
    EXPECT_FALSE(TextManager::IsLoaded(TextManager::kConversation)) << "moved, not copied";
    // The hash covers the file name with its extension, so the hash of "Chat" alone would not
    // match.
    EXPECT_EQ(TextManager::SlotFileHash(TextManager::kMission), HashUCstring("Chat.bin"));
    EXPECT_EQ(Get("CHAT_HI"), u"Morning");

    // A conversation whose table a mission slot holds loads nothing.
    EXPECT_TRUE(TextManager::LoadConversationText("Chat"));
    EXPECT_FALSE(TextManager::IsLoaded(TextManager::kConversation));

    ASSERT_TRUE(TextManager::LoadConversationText("Mill"));
    EXPECT_TRUE(TextManager::LoadSecondaryMissionText("Mill"));
    EXPECT_FALSE(TextManager::IsLoaded(TextManager::kConversation));
    EXPECT_TRUE(TextManager::IsLoaded(TextManager::kSecondaryMission));
    // Mill.bin now sits in the secondary mission slot. The move looks for it in the conversation
    // slot, which is empty, and reports false.
    EXPECT_FALSE(TextManager::MoveConverationDBTo(TextManager::kMission, HashUCstring("Mill.bin")))
        << "nothing left to move";
}

TEST_F(TextManagerSlots, ALanguageChangeReadsTheLoadedTablesAgain) {
    ASSERT_TRUE(TextManager::LoadMissionText("Mill"));
    ASSERT_TRUE(TextManager::LoadConversationText("Chat"));
    ASSERT_TRUE(TextManager::LoadFrontendText("Frontend"));
    ASSERT_TRUE(TextManager::Load2PHudText());
    // Index 2 selects the GERMAN archive written by SetUp. The texts are checked only after Reload
    // has read the tables again.
    TextManager::SetLanguage(2);
    EXPECT_TRUE(TextManager::Reload());
    EXPECT_EQ(Get("GATE"), u"Tor");
    EXPECT_EQ(Get("MILL_GOAL"), u"Mahl das Korn");
    EXPECT_EQ(Get("CHAT_HI"), u"Morgen");
    EXPECT_EQ(Get("MENU_GO"), u"Los");
    EXPECT_FALSE(TextManager::IsLoaded(TextManager::kTwoPlayerHud)) << "the two-player table waits for its screen";
    TextManager::SetLanguage(9);
    EXPECT_STREQ(TextManager::LanguageName(), "BRITISH") << "an unknown language reads as British";
}

TEST(UnicodeText, Utf8DecodesAndMendsCutShortForms) {
    struct Case {
        const char* bytes;
        std::u16string expected;
    };
    // "\xAC" and "5" are separate literals because a hex escape takes in every hex digit after it.
    // As a worked case, E2 82 AC gives the bits 0010 000010 101100, which is 0x20AC. A cut form
    // yields one U+FFFD, and the plain byte that broke it is kept.
    const Case cases[] = {
        {"plain", u"plain"},
        {"\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"},
        {"\xE2\x82\xAC" "5", u"\u20ac" u"5"},
        {"a\x80z", u"az"},                              // a stray continuation byte is skipped
        {"a\xF0\x9F\x98\x80z", u"az"},                  // a four-byte form is skipped byte by byte
        {"a\xC3", u"a\ufffd"},                          // a lead at the end
        {"a\xC3z", u"a\ufffdz"},                        // a lead without its continuation
        {"\xE2\x82z", u"\ufffdz"},                      // three-byte lead, one continuation
        {"\xE2z", u"\ufffdz"},
    };
    for (const Case& c : cases) {
        // The call below passes no size, so this buffer must hold the longest case and its
        // terminator.
        char16_t out[32];
        UTF8ToUnicode(reinterpret_cast<const unsigned char*>(c.bytes), out);
        EXPECT_EQ(std::u16string(out), c.expected) << c.bytes;
    }
    EXPECT_EQ(UTF8ToUnicode(reinterpret_cast<const unsigned char*>("\xC3\xA9")), u'\u00e9');
    // Without an output buffer one unit is returned, and a lone continuation byte gives 0.
    EXPECT_EQ(UTF8ToUnicode(reinterpret_cast<const unsigned char*>("\x80")), 0);
    char16_t room[3];
    // The size counts the terminator: 3 units hold two letters and the closing zero.
    UTF8ToUnicode(reinterpret_cast<const unsigned char*>("abcdef"), room, 3);
    EXPECT_EQ(std::u16string(room), u"ab") << "bounded by its room";
}

TEST(UnicodeText, CopiesAndComparesKeepTheirTerminators) {
    // The filler makes the next check mean something, since a zeroed buffer would pass even if
    // nothing were written.
    char16_t dst[8] = {u'x', u'x', u'x'};
    Unicode::Strncpy(dst, u"reed", 1);
    EXPECT_EQ(dst[0], 0) << "room for the terminator only";
    // Of the 5 units, four take "reed" and the last takes the terminator.
    Unicode::Strncpy(dst, u"reedbed", 5);
    EXPECT_EQ(std::u16string(dst), u"reed");
    EXPECT_EQ(Unicode::Strcpy(nullptr, u"x"), nullptr);
    EXPECT_EQ(Unicode::Strlen(Unicode::Strcpy(dst, u"bank")), 4u);
    EXPECT_EQ(Unicode::Strncmp(u"bank", u"bans", 3), 0);
    // The fourth units decide: k is 0x6B and s is 0x73, so the result is negative. With a count of
    // 3 they were not reached.
    EXPECT_LT(Unicode::Strncmp(u"bank", u"bans", 4), 0);
    // 0xE9 is above 0x65 here, but cut to a signed byte it would be negative and the order would
    // turn round.
    EXPECT_GT(Unicode::Strncmp(u"\u00e9", u"e", 1), 0) << "units compare unsigned";
    // A count of 0 compares no units, so even different strings are equal.
    EXPECT_EQ(Unicode::Strncmp(u"a", u"b", 0), 0);
    char16_t wide[8];
    AsciiToUnicode("Mill", wide);
    EXPECT_EQ(std::u16string(wide), u"Mill");
}

}  // namespace
