// Cutscene descriptions: what the writers store the readers read back, and
// damaged files refused or clamped with a message, never read past.
#include <gtest/gtest.h>

#include <cstring>

#include "base/ByteReader.h"
#include "formats/ByteWriter.h"
#include "formats/CutsceneFiles.h"

namespace {

using formats::CutDescription;
using formats::CutFileContents;

// A cut with every kind of content. The binary blobs have different fill bytes, so a wrong offset
// shows in the data, and the number of objects fixes where DamagedCutIsRefused finds the first
// chunk.
CutFileContents FullCut() {
    CutFileContents c;
    c.objects = {"ferryman", "f_ferryman", "CS_PLAYER", "lantern_w"};
    c.subtitles = formats::WriteSubtitles({{30, 60, "FERRY_01"}, {61, 95, "FERRY_02"}});
    c.hierarchies = {{"FERRY_HUMAN", std::vector<uint8_t>(100, 0x11)}, {"FERRY_LAMP", std::vector<uint8_t>(7, 0x22)}};
    c.models = {{"ferryman", std::vector<uint8_t>(40, 0x33)}};
    c.cameraPath = "0,\n;\n";
    return c;
}

// The description holds offsets and sizes into the bytes that were read, not the hierarchy or
// camera data itself, so the checks look through them into the same vector.
TEST(CutsceneFiles, WrittenCutReadsBack) {
    const CutFileContents c = FullCut();
    std::string error;
    const std::vector<uint8_t> bytes = formats::WriteCutFile(c, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    CutDescription d;
    ASSERT_TRUE(formats::ReadCutFile(bytes, "ferry.CUT", d, error)) << error;
    EXPECT_EQ(d.objects, c.objects);
    ASSERT_EQ(d.subtitles.size(), 2u);
    EXPECT_EQ(d.subtitles[1].start, 61);
    EXPECT_EQ(d.subtitles[1].end, 95);
    EXPECT_STREQ(d.subtitles[1].key, "FERRY_02");
    ASSERT_EQ(d.hierarchies.size(), 2u);
    EXPECT_EQ(d.hierarchies[1].name, "FERRY_LAMP");
    // Seven is not a multiple of four, so this also shows that the stored size is exact and not
    // rounded up.
    EXPECT_EQ(d.hierarchies[1].size, 7u);
    EXPECT_EQ(bytes[d.hierarchies[1].offset], 0x22);
    ASSERT_EQ(d.models.size(), 1u);
    EXPECT_EQ(d.models[0].size, 40u);
    ASSERT_TRUE(d.hasCamera);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[d.camera.offset]), d.camera.size), c.cameraPath);
}

// Absent parts are valid: a cut without objects or hierarchies still reads, and an empty camera
// path comes back as hasCamera false rather than as a camera of size zero.
TEST(CutsceneFiles, CutWithoutHierarchiesOrObjects) {
    CutFileContents c;
    c.models = {{"barrow", std::vector<uint8_t>(12, 1)}};
    std::string error;
    CutDescription d;
    ASSERT_TRUE(formats::ReadCutFile(formats::WriteCutFile(c), "bare.CUT", d, error)) << error;
    EXPECT_TRUE(d.objects.empty());
    EXPECT_TRUE(d.hierarchies.empty());
    EXPECT_EQ(d.models.size(), 1u);
    EXPECT_FALSE(d.hasCamera);
}

// Each damage, made to a good file, is refused with the file named.
TEST(CutsceneFiles, DamagedCutIsRefused) {
    const std::vector<uint8_t> good = formats::WriteCutFile(FullCut());
    // The object count and one four-byte name offset for each of FullCut's four objects come
    // first, so the first chunk starts at byte 20. This has to change along with the number of
    // objects there.
    const size_t firstChunk = 4 + 4 * 4;
    // A chunk header is a 4-byte tag, a 64-byte name and a 4-byte link to the next chunk, which
    // puts the first link at 20 + 68 = 88.
    const size_t firstNext = firstChunk + 4 + 64;
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        b[at] = static_cast<uint8_t>(v >> 24);
        b[at + 1] = static_cast<uint8_t>(v >> 16);
        b[at + 2] = static_cast<uint8_t>(v >> 8);
        b[at + 3] = static_cast<uint8_t>(v);
    };
    // The damages are lambdas without captures, which convert to plain function pointers. The
    // closure type of put32 has no name, hence decltype. The last two arguments are the first
    // chunk's start and the position of its link.
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&, decltype(put32)&, size_t, size_t);
    };
    // Object names lie at the end of the file, so overwriting the last byte takes away a name's
    // terminator. The cut at c + 30 = 50 falls inside the first chunk's 64-byte name field.
    const Case cases[] = {
        {"truncated to the count", [](auto& b, auto&, size_t, size_t) { b.resize(3); }},
        {"count beyond the file", [](auto& b, auto& p, size_t, size_t) { p(b, 0, 50); }},
        {"count beyond a cutscene", [](auto& b, auto& p, size_t, size_t) { p(b, 0, 0xFFFFFFFFu); }},
        {"name offset past the end", [](auto& b, auto& p, size_t, size_t) { p(b, 4, 0x7FFFFFF0u); }},
        {"name offset into the entries", [](auto& b, auto& p, size_t, size_t) { p(b, 4, 2); }},
        {"name not terminated", [](auto& b, auto&, size_t, size_t) { b.back() = 'x'; }},
        {"next backwards", [](auto& b, auto& p, size_t, size_t n) { p(b, n, 0); }},
        {"next past the end", [](auto& b, auto& p, size_t, size_t n) { p(b, n, 0x00FFFFFFu); }},
        {"unknown tag", [](auto& b, auto&, size_t c, size_t) { b[c] = 'Q'; }},
        {"tag not terminated", [](auto& b, auto&, size_t c, size_t) { b[c + 3] = 'X'; }},
        {"chunk name not terminated",
         [](auto& b, auto&, size_t c, size_t) { std::memset(&b[c + 4], 'n', 64); }},
        {"truncated in a chunk", [](auto& b, auto&, size_t c, size_t) { b.resize(c + 30); }},
    };
    for (const Case& k : cases) {
        // Each case starts from a fresh copy, so a refusal is owed to that one damage alone.
        std::vector<uint8_t> bytes = good;
        k.damage(bytes, put32, firstChunk, firstNext);
        CutDescription d;
        std::string error;
        EXPECT_FALSE(formats::ReadCutFile(bytes, "broken.CUT", d, error)) << k.what;
        EXPECT_NE(error.find("broken.CUT"), std::string::npos) << k.what << ": " << error;
        // A refused file hands back no object names, even where the damage sits in a chunk and the
        // name table is intact.
        EXPECT_TRUE(d.objects.empty()) << k.what;
    }
}

TEST(CutsceneFiles, ChunksOutOfOrderAreRefused) {
    // A DAT before an MXD: the writer never does it, so build by hand.
    formats::ByteWriter w;
    // With zero objects there are no name offsets, so the chunks start right after the count, at
    // byte 4.
    w.u32(0);
    w.fixed("DAT", 4);
    w.fixed("camera", 64);
    // Links count from the start of the file, not from the chunk: 4 + 72 = 76 is where the MXD
    // begins, and its own link, 148, is the end of the file. The links are therefore sound, and
    // the order is what is left to refuse.
    w.u32(4 + 72);
    w.fixed("MXD", 4);
    w.fixed("late", 64);
    w.u32(4 + 72 + 72);
    CutDescription d;
    std::string error;
    EXPECT_FALSE(formats::ReadCutFile(w.data(), "order.CUT", d, error));
    EXPECT_NE(error.find("order"), std::string::npos);
}

// The moved name is whole and lies inside the vector, but beyond kMaxCutBytes. The reader has to
// hold offsets against that limit and not just against the vector's size.
TEST(CutsceneFiles, OnlyTheWorkBufferIsParsed) {
    CutFileContents c;
    c.objects = {"reed"};
    std::vector<uint8_t> bytes = formats::WriteCutFile(c);
    // Push the name beyond the parsed length: it is then not in the file.
    const uint32_t far = static_cast<uint32_t>(formats::kMaxCutBytes + 8);
    bytes.resize(far + 16, 0);
    // Five bytes take the terminator along, so a missing one cannot be the reason for the refusal.
    std::memcpy(&bytes[far], "reed", 5);
    // Bytes 4 to 7 are the first object's name offset, right after the count, high byte first.
    bytes[4] = static_cast<uint8_t>(far >> 24);
    bytes[5] = static_cast<uint8_t>(far >> 16);
    bytes[6] = static_cast<uint8_t>(far >> 8);
    bytes[7] = static_cast<uint8_t>(far);
    CutDescription d;
    std::string error;
    EXPECT_FALSE(formats::ReadCutFile(bytes, "long.CUT", d, error));
}

// A name has 64 bytes including its terminator, so 63 characters fit and 64 do not. The writer
// reports failure by an empty result, and the error pointer may be left out.
TEST(CutsceneFiles, WriterRefusesWhatTheReaderWould) {
    CutFileContents c;
    c.objects = {std::string(64, 'a')};
    std::string error;
    EXPECT_TRUE(formats::WriteCutFile(c, &error).empty());
    EXPECT_FALSE(error.empty());
    c.objects = {std::string(63, 'a')};
    EXPECT_FALSE(formats::WriteCutFile(c).empty());
}

// The first line is skipped whatever it says. After it, the first line that does not parse ends
// the list instead of being passed over, so the valid {1}{2}X after "not a subtitle" is not read.
// A line counts only if it ends in a newline.
TEST(CutsceneFiles, SubtitleLines) {
    struct Case {
        const char* text;
        size_t count;
        const char* lastKey;
    };
    const Case cases[] = {
        {"head\n{30}{60}MARSH_A\n{61}{90}MARSH_B\n", 2, "MARSH_B"},
        {"head\n\n{30}{60}MARSH_A\n", 0, nullptr},                      // second line empty
        {"head\n{30}{60}MARSH_A\n{61}{90}MARSH_B", 1, "MARSH_A"},       // last line unterminated
        {"head\n{30}{60}MARSH_A\nnot a subtitle\n{1}{2}X\n", 1, "MARSH_A"},
        {"head only", 0, nullptr},
        {"", 0, nullptr},
        {"head\r\n{30}{60}MARSH_A\r\n", 1, "MARSH_A"},
        // A key longer than 23 characters is cut, never overrun.
        {"head\n{1}{2}ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\n", 1, "ABCDEFGHIJKLMNOPQRSTUVW"},
    };
    for (const Case& k : cases) {
        const auto subs = formats::ReadSubtitles(k.text, "marsh.SUB");
        ASSERT_EQ(subs.size(), k.count) << k.text;
        // A null key marks the rows that expect no subtitles, where calling back() on the empty
        // list would be undefined.
        if (k.lastKey != nullptr) {
            EXPECT_STREQ(subs.back().key, k.lastKey) << k.text;
        }
    }
    // A line of 256 characters or more ends the list.
    std::string longLine = "head\n{1}{2}A\n{3}{4}" + std::string(300, 'B') + "\n{5}{6}C\n";
    // A is read, the line of 300 B's stops the reading, and the good C line after it is not
    // reached, which leaves one.
    EXPECT_EQ(formats::ReadSubtitles(longLine, "long.SUB").size(), 1u);
    std::string warning;
    formats::ReadSubtitles("head\n{x}{2}A\n", "odd.SUB", &warning);
    EXPECT_NE(warning.find("odd.SUB"), std::string::npos);
}

// The first line is the count, and each name is the first word of its line with leading blanks
// dropped. Only a missing, non-numeric or negative count refuses the file. Too few lines or an
// over-long name still succeed, with a warning.
TEST(CutsceneFiles, InfObjectLists) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<std::string> objects;
        bool warns;
    };
    const Case cases[] = {
        {"2\nferryman extra words\n  CS_PLAY\n", true, {"ferryman", "CS_PLAY"}, false},
        {"0\nferryman\n", true, {}, false},
        {"3\nferryman\n", true, {"ferryman"}, true},  // count beyond the lines left
        {"1\n" "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n", true, {}, true},
        {"objects\nferryman\n", false, {}, false},
        {"", false, {}, false},
        {"-4\n", false, {}, false},
    };
    for (const Case& k : cases) {
        std::vector<std::string> objects;
        std::string error, warning;
        EXPECT_EQ(formats::ReadInfFile(k.text, "ferry.INF", objects, error, &warning), k.ok) << k.text;
        EXPECT_EQ(objects, k.objects) << k.text;
        EXPECT_EQ(!warning.empty(), k.warns) << k.text << warning;
        if (!k.ok) {
            EXPECT_NE(error.find("ferry.INF"), std::string::npos);
        }
    }
    // A count beyond what a cutscene holds is clamped.
    std::vector<std::string> names(70, "reed");
    std::vector<std::string> objects;
    std::string error, warning;
    // The writer puts out all 70 names, so both the cut to kMaxCutObjectNames and the warning are
    // the reader's work.
    EXPECT_TRUE(formats::ReadInfFile(formats::WriteInfFile(names), "many.INF", objects, error, &warning));
    EXPECT_EQ(objects.size(), static_cast<size_t>(formats::kMaxCutObjectNames));
    EXPECT_FALSE(warning.empty());
    // An over-long line is passed over, not cut into a name.
    objects.clear();
    const std::string wide = "2\n" + std::string(200, 'w') + "\nheron\n";
    EXPECT_TRUE(formats::ReadInfFile(wide, "wide.INF", objects, error));
    EXPECT_EQ(objects, std::vector<std::string>{"heron"});
}

// Each block is a count line, its rows and a closing line with the block's name. Empty blocks keep
// their count and closing line, since the blocks are told apart by position. A position row has 12
// numbers: the time, three vectors of three and two single values, each followed by a comma.
TEST(CutsceneFiles, CameraPathTextFollowsTheBlockGrammar) {
    formats::CameraPathText p;
    p.fov = {{0, 50, 0, 0, 0, 0}};
    p.position = {{0, {1, 2, 3}, {}, {}, 0, 0}, {2, {4, 5, 6}, {}, {}, 0.5f, 0.5f}};
    const std::string none = formats::WriteCameraPath(p);
    EXPECT_EQ(none,
              "1,\n0,50,0,0,0,0,\n; fov\n0,\n; roll\n2,\n0,1,2,3,0,0,0,0,0,0,0,0,\n2,4,5,6,0,0,0,0,0,0,0.5,0.5,\n"
              "; position\n0,\n; target\n0,\n");
    // The fades block differs: without fades it stops after its "0,", as above, and with them its
    // rows have no trailing comma and a closing line follows.
    p.fades = {{1.5f, 1, 0.25f}};
    const std::string faded = formats::WriteCameraPath(p);
    EXPECT_TRUE(faded.ends_with("; target\n1,\n1.5,1,0.25\n; fades\n")) << faded;
}

}  // namespace
