// The music lesson's action-set files: what the reader makes of the text
// fields, the files it refuses whole, the names it refuses as paths, and
// the disc builder's text form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/ByteWriter.h"
#include "formats/MusicActionSet.h"

namespace {

using formats::MusicActionText;

// Builds action-set files in memory, reads them back, damages them byte by byte, and checks the
// path and text-form helpers beside them. The bytes are a four-byte count, high byte first,
// followed by records of a fixed size. The count in the file leaves out the closing END record,
// while the count handed back by the reader includes it. This wrapper is the source of the good
// bytes that the reading tests start from.
std::vector<uint8_t> WrittenActionSet(const std::vector<MusicActionText>& records) {
    return formats::WriteMusicActionSet(records);
}

// A label of "a b" comes back as "a", and one of sixteen characters comes back with fifteen. The
// lower-case "command_right" matches no known type and gets -1, but does not make the read fail.
TEST(MusicActionSet, TextFieldsEndAtTheirFirstSpaceAndTypesAreLookedUpWithTheirCase) {
    const auto bytes = WrittenActionSet({{"COMMAND_LEFT", "a b", 10.0f},
                                {"command_right", "sixteen_letters!", 11.5f},
                                {"COMMAND_DOWN", "", 12.0f},
                                {"END", "fin", 13.0f}});
    ASSERT_EQ(bytes.size(), 4 + 4 * formats::kMusicActionRecordSize);
    formats::MusicActionSet set;
    std::string error;
    ASSERT_TRUE(formats::ReadMusicActionSet(bytes.data(), bytes.size(), "beats", 640, set, error)) << error;
    // The file's own count is 3 for these four records; the reader adds the END record to it in
    // its result.
    EXPECT_EQ(set.count, 3u) << "three actions and the end";
    ASSERT_EQ(set.actions.size(), 4u);
    const struct {
        int type;
        const char* label;
        float time;
    } expected[] = {{formats::kMusicLeft, "a", 10.0f},
                    {-1, "sixteen_letters", 11.5f},
                    {formats::kMusicDown, "", 12.0f},
                    {formats::kMusicEnd, "fin", 13.0f}};
    for (size_t i = 0; i < set.actions.size(); ++i) {
        EXPECT_EQ(set.actions[i].type, expected[i].type) << i;
        EXPECT_STREQ(set.actions[i].label, expected[i].label) << i;
        EXPECT_EQ(set.actions[i].time, expected[i].time) << i;
    }
}

TEST(MusicActionSet, CorruptFilesAreRefusedWholeAndNamed) {
    const auto good = WrittenActionSet({{"COMMAND_LEFT", "x", 1.0f}, {"COMMAND_RIGHT", "y", 2.0f}, {"END", "", 3.0f}});
    // Overwrites the four count bytes, high byte first, and leaves the records alone, so the count
    // and the size can be made to disagree.
    auto withCount = [&](uint32_t n) {
        auto b = good;
        b[0] = uint8_t(n >> 24), b[1] = uint8_t(n >> 16), b[2] = uint8_t(n >> 8), b[3] = uint8_t(n);
        return b;
    };
    auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + long(size)); };
    auto longer = good;
    longer.push_back(0);
    // The good file holds two actions and an END, so its count is 2. A count of 3 therefore asks
    // for four records where three are present. The largest count would wrap to 0 if one were
    // added in 32 bits; its expected message is about the room, although its bytes are too few as
    // well.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t room;
        const char* says;
    } cases[] = {
        {"empty", {}, 640, "shorter than its count"},
        {"a part of the count", cut(3), 640, "shorter than its count"},
        {"no action", withCount(0), 640, "no action"},
        {"a record short", cut(good.size() - 1), 640, "bytes, not the"},
        {"a byte over", longer, 640, "bytes, not the"},
        {"a count past the bytes", withCount(3), 640, "bytes, not the"},
        {"the largest count", withCount(0xFFFFFFFFu), 640, "do not fit"},
        {"more than the track has room for", good, 2, "do not fit"},
    };
    for (const auto& c : cases) {
        formats::MusicActionSet set;
        // A marker value: a refused read must leave it at 77, which shows that the caller's set
        // was not partly filled.
        set.count = 77;
        std::string error;
        EXPECT_FALSE(formats::ReadMusicActionSet(c.bytes.data(), c.bytes.size(), "Config/MusicClassData/beats",
                                                 c.room, set, error))
            << c.what;
        EXPECT_NE(error.find("Config/MusicClassData/beats: "), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(set.count, 77u) << c.what << ": nothing is handed back";
    }
    formats::MusicActionSet set;
    std::string error;
    // Two actions and the END need a room of 3, so this is the smallest room that passes; the
    // table above shows 2 being refused.
    EXPECT_TRUE(formats::ReadMusicActionSet(good.data(), good.size(), "beats", 3, set, error)) << "exactly the room";
}

TEST(MusicActionSet, NamesThatWouldLeaveTheFolderOrOverrunThePathAreRefused) {
    // Makes folder plus name exactly 255 characters long. One more letter gives 256, which the
    // table expects to be refused.
    const std::string longest(255 - std::string(formats::kMusicActionSetFolder).size(), 'n');
    // Two dots in a row are refused even inside a name, as in "a..b", and either kind of slash is
    // refused wherever it stands.
    const struct {
        std::string name;
        bool ok;
    } cases[] = {{"Lesson1", true},   {longest, true},    {longest + "n", false}, {"", false},
                 {"../Dat/x", false}, {"..", false},      {"a..b", false},        {"/etc/x", false},
                 {"sub/x", false},    {"sub\\x", false}};
    for (const auto& c : cases) {
        // The path starts with a known text so that a refusal can be seen to leave it untouched
        // while the reason is filled in.
        std::string path = "unchanged", why;
        EXPECT_EQ(formats::MusicActionSetPath(c.name.c_str(), path, why), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(path, std::string(formats::kMusicActionSetFolder) + c.name);
        } else {
            EXPECT_EQ(path, "unchanged") << c.name;
            EXPECT_FALSE(why.empty()) << c.name;
        }
    }
    std::string path, why;
    EXPECT_FALSE(formats::MusicActionSetPath(nullptr, path, why));
}

TEST(MusicActionSet, TheTextFormGivesTheRecordsOrNamesItsBadLine) {
    std::vector<MusicActionText> records;
    std::string error;
    // A # starts a comment at the head of a line or after the fields, blank lines are skipped, and
    // runs of spaces or tabs count as one gap.
    ASSERT_TRUE(formats::ParseMusicActionSetText("# a comment\nCOMMAND_LEFT  kick 2.5\n\n\tEND end 4 # done\n",
                                                 "lesson.txt", records, error))
        << error;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].type, "COMMAND_LEFT");
    EXPECT_EQ(records[0].label, "kick");
    EXPECT_EQ(records[0].time, 2.5f);
    EXPECT_EQ(records[1].type, "END");
    // One line lacks its time, one has a letter stuck to its number, and one has four fields
    // instead of three.
    for (const char* bad : {"COMMAND_LEFT kick\n", "END end 4s\n", "A b 1 2\n"}) {
        EXPECT_FALSE(formats::ParseMusicActionSetText(std::string("END e 1\n") + bad, "lesson.txt", records, error))
            << bad;
        EXPECT_NE(error.find("lesson.txt line 2"), std::string::npos) << error;
    }
}

}  // namespace
