// The text tables and the fonts' metrics file: what the writers write reads
// back, and damaged files are refused with a reason instead of being read
// past their ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/ByteReader.h"
#include "base/Hash.h"
#include "formats/ByteWriter.h"
#include "formats/FontFile.h"
#include "formats/TextTableFile.h"
#include "writers/formats/SampleFont.h"
#include "writers/formats/SampleTexts.h"

namespace {

// Hashes the key with HashUCstring and walks the rows from the front, so it does not depend on
// their order. The result points into t.units and holds only until that table is read again or
// destroyed. A missing key gives nullptr.
const char16_t* TextOf(const formats::TextTable& t, const char* key) {
    for (const auto& row : t.rows)
        if (row.keyHash == HashUCstring(key)) return t.units.data() + row.unit;
    return nullptr;
}

TEST(TextTableFile, WrittenTextsReadBackByKeyInAnyLetterCase) {
    const std::vector<uint8_t> bytes =
        formats::WriteTextTable({{"SHOP_TITLE", u"Brindle's Bicycles"}, {"EMPTY", u""}, {"QUAY_NOTE", u"Eels ~$~"}});
    formats::TextTable t;
    std::string error;
    ASSERT_TRUE(formats::ReadTextTable(bytes.data(), bytes.size(), t, error)) << error;
    ASSERT_EQ(t.rows.size(), 3u);
    // The hashes are compared as signed numbers, so one with its top bit set, such as 0x80000000,
    // belongs before 1. The strict less-than also rules out two rows with the same hash.
    for (size_t i = 1; i < t.rows.size(); ++i)
        EXPECT_LT(int32_t(t.rows[i - 1].keyHash), int32_t(t.rows[i].keyHash)) << "rows sorted by hash";
    // This has to be an ASSERT: the next line builds a string from the pointer, which must not be
    // null. No length is passed either, so the text must end in a zero unit.
    ASSERT_NE(TextOf(t, "shop_title"), nullptr);
    EXPECT_EQ(std::u16string(TextOf(t, "shop_title")), u"Brindle's Bicycles");
    EXPECT_EQ(std::u16string(TextOf(t, "EMPTY")), u"");
    EXPECT_EQ(std::u16string(TextOf(t, "Quay_Note")), u"Eels ~$~");

    // No texts at all is a table too.
    const std::vector<uint8_t> none = formats::WriteTextTable({});
    // The table still holds the three rows read above, so the empty result also shows that a
    // successful read replaces the old contents.
    ASSERT_TRUE(formats::ReadTextTable(none.data(), none.size(), t, error)) << error;
    EXPECT_TRUE(t.rows.empty());
}

TEST(TextTableFile, DamagedTablesAreRefusedWithTheirReason) {
    const std::vector<uint8_t> good = formats::WriteTextTable({{"ONE", u"Heron"}, {"TWO", u"Wharf"}});
    // One row per kind of damage. The reason is a piece of the expected message, so a file refused
    // by some other check than the intended one fails the test.
    struct Case {
        const char* what;
        size_t at;       // a word to overwrite, or the length to cut to
        uint32_t value;  // kCut: cut the file at `at`
        const char* reason;
    };
    // Marks a case that shortens the file instead of patching a word, so 0xFFFFFFFF itself cannot
    // serve as a patched value here.
    constexpr uint32_t kCut = 0xFFFFFFFFu;
    // The length of the string block is taken from the written header, so the offsets below follow
    // the texts. The block starts at byte 40 and the rows come right after it, at 40 +
    // stringBytes.
    const uint32_t stringBytes = ByteReader::BE32(good.data() + 12);
    // The text position is the second word of a row, hence the + 4. Position 2 is refused as
    // falling inside a unit, while stringBytes + 5 is odd because the block length is even, so
    // that case fails for lying past the block and not for its parity.
    const Case cases[] = {
        {"wrong magic", 0, 0x12345678u, "not a text table"},
        {"version 2", 4, 2, "version 2"},
        {"index size off by one", 16, 17, "index size"},
        {"flag cleared under the tag BE", 36, 0, "tag"},
        {"odd string block", 12, stringBytes + 1, "odd"},
        {"blocks past the end", 20, 1000, "index size"},
        {"rows past the end", 0, kCut, "past"},
        {"a text position past its block", 40 + stringBytes + 4, stringBytes + 5, "outside"},
        {"a text position of 0", 40 + stringBytes + 4, 0, "outside"},
        {"a position inside a unit", 40 + stringBytes + 4, 2, "outside"},
        {"a header cut short", 20, kCut, "short header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        // A cut with `at` 0 drops the last three bytes, which leaves the final row incomplete. Any
        // other `at` is the length to keep: 20 bytes end halfway through the 40 that come before
        // the string block.
        if (c.value == kCut) bytes.resize(c.at == 0 ? bytes.size() - 3 : c.at);
        else ByteReader::PutBE32(bytes.data() + c.at, c.value);
        formats::TextTable t;
        std::string error;
        EXPECT_FALSE(formats::ReadTextTable(bytes.data(), bytes.size(), t, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(t.rows.empty() && t.units.empty()) << "nothing kept";
    }
    // The last text must end inside its block.
    std::vector<uint8_t> unended = good;
    // The final byte of the block belongs to the zero unit that closes the last text. Making it
    // nonzero leaves that text without an end, though all the sizes in the header still agree.
    unended[40 + stringBytes - 1] = 'x';
    formats::TextTable t;
    std::string error;
    EXPECT_FALSE(formats::ReadTextTable(unended.data(), unended.size(), t, error));
}

TEST(TextTableFile, RowsBeyondWhatASixteenBitSearchReachesAreRefused) {
    std::vector<std::pair<std::string, std::u16string>> texts;
    // Fills the table exactly to its limit with the keys K0, K1 and so on. Empty texts keep the
    // file small, since the number of rows is what is tested.
    for (uint32_t i = 0; i < formats::kTextTableMaxRows; ++i) texts.emplace_back("K" + std::to_string(i), u"");
    std::vector<uint8_t> bytes = formats::WriteTextTable(texts);
    formats::TextTable t;
    std::string error;
    ASSERT_TRUE(formats::ReadTextTable(bytes.data(), bytes.size(), t, error)) << error;
    EXPECT_EQ(t.rows.size(), size_t(formats::kTextTableMaxRows));

    // One row over the limit must turn the table from accepted to refused. A signed sixteen-bit
    // index runs to 32767, one below the 32768 that the message names.
    texts.emplace_back("ONE_MORE", u"x");
    bytes = formats::WriteTextTable(texts);
    EXPECT_FALSE(formats::ReadTextTable(bytes.data(), bytes.size(), t, error));
    EXPECT_NE(error.find("32768 rows"), std::string::npos) << error;
    // The full table from the read before was still in t, so this shows that a refusal also clears
    // what an earlier read had left.
    EXPECT_TRUE(t.rows.empty());
}

TEST(TextSource, KeysAndTextsInUtf8WithCommentsAndBadLinesNamed) {
    formats::TextPairs texts;
    std::string error;
    // Comment and blank lines give no pair. A run of spaces separates key from text, the carriage
    // return is not part of the text, and a key followed by nothing but a tab and a space gets an
    // empty text.
    ASSERT_TRUE(formats::ParseTextSource("# a comment\n\nGREETING   Good day \xC3\xA9\xE2\x82\xAC\r\nBLANK_LINE\t \n", texts, error))
        << error;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].first, "GREETING");
    EXPECT_EQ(texts[0].second, u"Good day \u00E9\u20AC");
    EXPECT_EQ(texts[1].second, u"");
    EXPECT_FALSE(formats::ParseTextSource("OK fine\nLONE\n", texts, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    // 0xC3 opens a two-byte UTF-8 sequence, but the newline follows where its second byte should
    // be.
    EXPECT_FALSE(formats::ParseTextSource("BAD \xC3\n", texts, error)) << "a cut character";
    // Four-byte UTF-8 sequences stand for codes above U+FFFF, which would take two UTF-16 units
    // each.
    EXPECT_FALSE(formats::ParseTextSource("BAD \xF0\x9F\x98\x80\n", texts, error)) << "outside the basic plane";
    // The keys differ in letter case alone, and since lookups ignore case they would be the same
    // key. The message names the second of the two lines.
    EXPECT_FALSE(formats::ParseTextSource("TWICE one\ntwice two\n", texts, error)) << "a key given twice";
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    // Without the quotes the key would end at its first space and the rest would count as text.
    ASSERT_TRUE(formats::ParseTextSource("\"TWO WORDS\"  A text\n", texts, error)) << error;
    EXPECT_EQ(texts[0].first, "TWO WORDS") << "a quoted key holds its spaces";
    EXPECT_EQ(texts[0].second, u"A text");
    EXPECT_FALSE(formats::ParseTextSource("\"OPEN text\n", texts, error)) << "a quote left open";
}

TEST(FontFile, MetricsReadBackAndDamagedFilesLeaveNoMetrics) {
    formats::FontsFile file;
    // The second name is longer than its field and must come back cut to 19 characters. Its code
    // 200 is above 127, so a reader that took the byte as signed would return -56.
    file.substitutions = {{"ButtonA", 3}, {"a_name_far_too_long_to_keep", 200}};
    file.fonts[0].glyphs[33] = {4, 8, 20, 44};
    file.fonts[7].fixedWidth = 22;
    const std::vector<uint8_t> bytes = formats::WriteFontsFile(file);
    // The file is a four-byte count, the substitutions and then eight font records of fixed size,
    // whether or not a font has glyphs filled in.
    EXPECT_EQ(bytes.size(), 4 + 2 * formats::kFontSubstitutionBytes + 8 * formats::kFontRecordBytes);
    formats::FontsFile read;
    std::string error;
    ASSERT_TRUE(formats::ReadFontsFile(bytes.data(), bytes.size(), read, error)) << error;
    ASSERT_EQ(read.substitutions.size(), 2u);
    EXPECT_EQ(read.substitutions[0].name, "ButtonA");
    EXPECT_EQ(read.substitutions[1].name, "a_name_far_too_long");
    EXPECT_EQ(read.substitutions[1].code, 200);
    EXPECT_EQ(read.fonts[0].glyphs[33].x1, 20);
    EXPECT_EQ(read.fonts[7].fixedWidth, 22);

    std::vector<uint8_t> tooMany = bytes;
    // Overwrites the leading count with 163. The message must repeat that number, so the refusal
    // is about the count and not some later fault.
    ByteReader::PutBE32(tooMany.data(), 163);
    EXPECT_FALSE(formats::ReadFontsFile(tooMany.data(), tooMany.size(), read, error));
    EXPECT_NE(error.find("163"), std::string::npos) << error;
    // The good read above had left 20 here, so the zero shows that a failed read resets the
    // metrics it was given.
    EXPECT_EQ(read.fonts[0].glyphs[33].x1, 0) << "nothing kept";
    const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(formats::ReadFontsFile(cut.data(), cut.size(), read, error));
    std::vector<uint8_t> unnamed = bytes;
    // Fills the whole name field of the first substitution, which starts right after the count. No
    // zero byte is left to end the name, so the file is refused.
    for (size_t i = 4; i < 4 + formats::kFontSubstitutionNameBytes; ++i) unnamed[i] = 'x';
    EXPECT_FALSE(formats::ReadFontsFile(unnamed.data(), unnamed.size(), read, error));
    // With no data at all the reader must return false without touching the null pointer.
    EXPECT_FALSE(formats::ReadFontsFile(nullptr, 0, read, error));
}

TEST(SampleFont, GlyphsAreMeasuredFromTheirInkAndLaidOutApart) {
    formats::FontSource source;
    std::string error;
    // `dot 2` draws each character of a pattern as two by two texels, and `space 2` gives the
    // width of the space in those dots. All three glyphs have two rows, as glyphs in one source
    // must agree in height.
    ASSERT_TRUE(formats::ParseFontSource("dot 2\nspace 2\nglyph 32\n...\n...\nglyph 73  I\n.#.\n.#.\n"
                                         "glyph 77\n#.#\n###\n",
                                         source, error))
        << error;
    const formats::SampleFontImage image = formats::BuildSampleFont(source);
    const auto& glyphs = image.metrics.fonts[0].glyphs;
    EXPECT_EQ(glyphs['I' - 32].x1 - glyphs['I' - 32].x0, 2) << "one inked column of two texels";
    EXPECT_EQ(glyphs['M' - 32].x1 - glyphs['M' - 32].x0, 6);
    // The width comes from the `space` statement, 2 dots of 2 texels. Its blank pattern is three
    // columns wide and would have given 6.
    EXPECT_EQ(glyphs[0].x1 - glyphs[0].x0, 4) << "the space's own width";
    EXPECT_EQ(glyphs['M' - 32].y1 - glyphs['M' - 32].y0, 4);
    EXPECT_NE(glyphs['I' - 32].x0, glyphs['M' - 32].x0) << "each glyph in a cell of its own";
    // The ink is opaque white, the rest clear.
    const auto& pic = image.picture;
    const auto& g = glyphs['I' - 32];
    EXPECT_EQ(pic.rgba[size_t(g.y0) * pic.width + size_t(g.x0)], 0xFFFFFFFFu);
    // The low byte is the alpha. The texel just left of the ink must be clear, or filtering would
    // draw a fringe beside the letter.
    EXPECT_EQ(pic.rgba[size_t(g.y0) * pic.width + size_t(g.x0) - 1] & 0xFFu, 0u);
    EXPECT_EQ(image.metrics.fonts[1].glyphs['M' - 32].x1, glyphs['M' - 32].x1) << "every font measured alike";

    EXPECT_FALSE(formats::ParseFontSource("glyph 65\n##\n###\n", source, error)) << "uneven rows";
    EXPECT_FALSE(formats::ParseFontSource("glyph 200\n#\n", source, error)) << "a code past 126";
    EXPECT_FALSE(formats::ParseFontSource("glyph 65\n#\nglyph 66\n#\n#\n", source, error)) << "uneven glyphs";
    EXPECT_FALSE(formats::ParseFontSource("dot 0\n", source, error));
}

}  // namespace

namespace {

TEST(SampleFontList, EightFontsOnceEachAndFaultyLinesNamed) {
    // These eight lines are shared by all the lists below. A font line gives the slot, the texture
    // name, the face file, the cell height and the gap; two slots may use one face, as 2 and 3 do.
    const std::string fonts =
        "faces /somewhere\nfont 0 font3 A.ttf 36 0\nfont 1 font5 B.ttf 28 0\nfont 2 hand1 C.ttf 40 0\n"
        "font 3 hand2 C.ttf 32 0\nfont 4 arcf1 D.ttf 30 0\nfont 5 timer1 D.ttf 34 1\nfont 6 score1 A.ttf 34 1\n";
    formats::FontList list;
    std::string error;
    ASSERT_TRUE(formats::ParseFontList("# the set\n" + fonts + "font 7 grisp1 E.ttf 30 1\r\nsubst BTN_A 60\n", list, error))
        << error;
    EXPECT_EQ(list.faceFolder, "/somewhere");
    ASSERT_EQ(list.substitutions.size(), 1u);
    EXPECT_EQ(list.substitutions[0].name, "BTN_A");
    EXPECT_EQ(list.substitutions[0].code, 60);
    EXPECT_EQ(list.fonts[7].texture, "grisp1");
    EXPECT_EQ(list.fonts[2].cell, 40);
    EXPECT_EQ(list.fonts[6].gap, 1);
    struct Case {
        const char* last;
        const char* reason;
    };
    const Case cases[] = {
        {"", "font 7 missing"},
        {"font 6 grisp1 E.ttf 30 1\n", "font 6 twice"},
        {"font 8 grisp1 E.ttf 30 1\n", "line 9"},
        {"font 7 grisp1 E.ttf 4 1\n", "cell"},
        {"font 7 grisp1 E.ttf 30\n", "line 9"},
        {"fnot 7 grisp1 E.ttf 30 1\n", "not a statement"},
        {"font 7 grisp1 E.ttf 30 1\nsubst BTN_A 0\n", "line 10"},
        {"font 7 grisp1 E.ttf 30 1\nsubst A_NAME_OF_20_LETTERS 9\n", "19 characters"},
        {"font 7 grisp1 E.ttf 30 1\nsubst BTN~A 9\n", "'~'"},
        {"font 7 grisp1 E.ttf 30 1\nsubst BTN_A 60\nsubst BTN_A 61\n", "BTN_A again"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(formats::ParseFontList(fonts + c.last, list, error)) << c.last;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.last << ": " << error;
    }
}

// A face of the disc's own list, rasterised and packed as the disc builder does.
class SampleFaceFont : public testing::Test {
protected:
    // Rasterises the first face of the list once for the whole suite, as the tests just look at
    // the result. A failed ASSERT leaves this function early with s_glyphs still empty, which the
    // size check in the first test then catches.
    static void SetUpTestSuite() {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(formats::ReadHostFile(MARROWFEN_SOURCE_DIR "/data/fonts/fonts.txt", bytes));
        formats::FontList list;
        std::string error;
        ASSERT_TRUE(formats::ParseFontList(std::string(bytes.begin(), bytes.end()), list, error)) << error;
        ASSERT_TRUE(formats::RasteriseFace(list.faceFolder + "/" + list.fonts[0].face, kCell, s_glyphs, error)) << error;
    }
    // Returns the first row from the top that has any coverage, so a smaller number stands higher.
    // A glyph without ink gives kCell, one past the last row.
    static int InkTop(const formats::GlyphInk& g) {
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.coverage[size_t(y * g.width + x)] != 0) return y;
        return kCell;
    }
    // The code must lie in 32 to 287, the 256 glyphs of a face; nothing here checks it.
    static const formats::GlyphInk& Ink(int code) { return s_glyphs[size_t(code - 32)]; }
    static constexpr int kCell = 36;
    static inline std::vector<formats::GlyphInk> s_glyphs;
};

TEST_F(SampleFaceFont, GlyphsSitOnOneBaseLineInsideTheirCell) {
    ASSERT_EQ(s_glyphs.size(), 256u);
    // Each glyph's coverage spans the full cell height whatever its shape, so row numbers can be
    // compared between glyphs, as the InkTop checks below do.
    for (const formats::GlyphInk& g : s_glyphs) ASSERT_EQ(g.coverage.size(), size_t(g.width) * kCell);
    EXPECT_EQ(Ink(' ').width, 0) << "the space has no ink";
    EXPECT_GT(Ink(' ').blankWidth, 4) << "but its own advance";
    EXPECT_LT(Ink('i').width, Ink('m').width);
    EXPECT_EQ(InkTop(Ink('x')), InkTop(Ink('z'))) << "small letters share their top";
    EXPECT_LT(InkTop(Ink(0xC9)), InkTop(Ink('E'))) << "the accent of E-acute stands above the capital";
    // 0x11F is 287, and 287 - 32 is 255, the last index of the 256 glyphs.
    EXPECT_GT(Ink(0x11F).width, 0) << "g-breve, the last code, is drawn";
}

TEST_F(SampleFaceFont, PackedRectanglesSpanInkAndGapWithinThePicture) {
    const formats::PackedFont packed = formats::PackFontGlyphs(s_glyphs, kCell, 1);
    const formats::TplPicture& pic = packed.picture;
    EXPECT_EQ(pic.width % 8, 0);
    EXPECT_EQ(pic.height % 8, 0);
    EXPECT_LE(pic.width * pic.height, 512 * 512) << "no larger than the glyphs need";
    const auto& rects = packed.metrics.glyphs;
    int widestDigit = 0;
    for (int code = 32; code <= 287; ++code) {
        SCOPED_TRACE(code);
        const formats::FontGlyphRect& r = rects[size_t(code - 32)];
        // The upper bounds are exclusive, so x1 may equal the picture's width. The space too must
        // have a width above zero, though it has no ink.
        ASSERT_TRUE(r.x0 >= 0 && r.x1 <= pic.width && r.y0 >= 0 && r.y1 <= pic.height && r.x0 < r.x1);
        EXPECT_EQ(r.y1 - r.y0, kCell);
        if (code >= '0' && code <= '9') widestDigit = std::max(widestDigit, r.x1 - r.x0);
        // No two rectangles share a texel: filtering keeps to its own glyph.
        for (int other = 32; other < code; ++other) {
            const formats::FontGlyphRect& o = rects[size_t(other - 32)];
            ASSERT_FALSE(r.x0 < o.x1 && o.x0 < r.x1 && r.y0 < o.y1 && o.y0 < r.y1) << "overlaps " << other;
        }
    }
    // The fixed width is that of the widest digit's rectangle, its clear columns included, so any
    // digit fits in it.
    EXPECT_EQ(packed.metrics.fixedWidth, widestDigit);
    // 'l' keeps one clear column either side of its ink.
    const formats::FontGlyphRect& l = rects['l' - 32];
    EXPECT_EQ(l.x1 - l.x0, Ink('l').width + 2);
    // Adds up the alpha down one column of the rectangle of 'l'. A sum of zero therefore means
    // that no texel in the column has any ink.
    auto columnInk = [&](int x) {
        uint32_t sum = 0;
        for (int y = l.y0; y < l.y1; ++y) sum += pic.rgba[size_t(y) * pic.width + size_t(x)] & 0xFFu;
        return sum;
    };
    // The gap of 1 passed to the packer leaves the first and last columns clear, which is where
    // the + 2 above comes from. The ink must start in the very next column.
    EXPECT_EQ(columnInk(l.x0), 0u);
    EXPECT_EQ(columnInk(l.x1 - 1), 0u);
    EXPECT_GT(columnInk(l.x0 + 1), 0u);
}

TEST(SampleFaceFontErrors, AFaceThatCannotBeReadIsNamed) {
    std::vector<formats::GlyphInk> glyphs;
    std::string error;
    // The font list exists but is plain text, so this fails on what the file holds and not on a
    // missing path.
    EXPECT_FALSE(formats::RasteriseFace(MARROWFEN_SOURCE_DIR "/data/fonts/fonts.txt", 36, glyphs, error));
    EXPECT_NE(error.find("fonts.txt"), std::string::npos) << error;
    EXPECT_TRUE(glyphs.empty());
}

}  // namespace
