// The built sample disc's fonts and texts: eight font pictures whose glyph
// rectangles for codes 32 to 287 hold ink where a character is drawn, and
// the text tables of the five languages with the same keys, in characters
// the fonts have.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "formats/ArchiveDirectory.h"
#include "formats/ByteWriter.h"
#include "formats/FontFile.h"
#include "formats/TexDictionary.h"
#include "formats/TextTableFile.h"
#include "host/gx/GXEnums.h"
#include "host/gx/TPL.h"
#include "host/gx/TexCodec.h"
#include "support/ChunkBytes.h"
#include "writers/formats/SampleTexts.h"

namespace {

// EXPECT is used because gtest's ASSERT macros return without a value and so need a void function.
// After a failed read the caller still gets a vector, and has to cope with it being empty.
std::vector<uint8_t> DiscFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(formats::ReadHostFile(std::string(SAMPLE_DISC_DIR) + "/" + path, bytes)) << path;
    return bytes;
}

// A font's picture from its dictionary, decoded as the renderer decodes it.
struct FontPicture {
    uint32_t format = 0;
    int width = 0, height = 0;
    // One value per pixel, row by row. Empty means that the picture was not found or could not be
    // loaded, which the font test checks before indexing.
    std::vector<uint32_t> texels;
    bool hasMask = false;
};

FontPicture LoadFontPicture(const std::string& txd, const std::string& texture) {
    FontPicture out;
    const std::vector<uint8_t> bytes = DiscFile(txd);
    if (bytes.size() < base::kChunkHeaderSize) return out;
    ChunkOverBytes image(bytes, base::cRelocatableChunk::kTexDictTag, txd.c_str());
    formats::TexDictRead dict;
    std::string error;
    uint32_t at = 0;
    EXPECT_TRUE(image.chunk->IsValid() && formats::ReadTexDictionary(*image.chunk, dict, error, at)) << txd << ": " << error;
    // The loop runs through the whole dictionary, since the mask, named like the texture with an
    // "m" added, may stand before or after it.
    for (const formats::TexDictTextureRead& t : dict.textures) {
        if (t.name == texture + "m") out.hasMask = true;
        // The pixels value is an offset into the file's bytes, and zero marks a texture without
        // pixel data.
        if (t.name != texture || t.pixels == 0) continue;
        TPLPalette pal;
        EXPECT_TRUE(TPLBind(&pal, bytes.data() + t.pixels, t.pixelSize)) << txd << " " << texture;
        const TPLHeader& h = *TPLGet(&pal, 0)->textureHeader;
        out.format = h.format;
        out.width = h.width, out.height = h.height;
        out.texels.resize(size_t(h.width) * h.height);
        // The header's data points into the local file bytes, so the texels have to be decoded
        // into their own vector before this function returns.
        gx::DecodeLevel(static_cast<const uint8_t*>(h.data), h.width, h.height, h.format, {}, out.texels.data());
    }
    return out;
}

TEST(DiscFonts, EightFontsHoldAGlyphForEveryCodeFrom32To287) {
    const std::vector<uint8_t> metricsBytes = DiscFile("Config/fonts.bin");
    formats::FontsFile metrics;
    std::string error;
    ASSERT_TRUE(formats::ReadFontsFile(metricsBytes.data(), metricsBytes.size(), metrics, error)) << error;
    ASSERT_FALSE(metrics.substitutions.empty());
    EXPECT_EQ(metrics.substitutions[0].name, "BTN_A");
    EXPECT_EQ(metrics.substitutions[0].code, 60) << "the icon of the A button";
    // The order has to match the fonts in fonts.bin, as one index picks both the texture and its
    // metrics.
    const char* kTextures[formats::kFontCount] = {"font3", "font5", "hand1", "hand2", "arcf1", "timer1", "score1", "grisp1"};
    for (int f = 0; f < formats::kFontCount; ++f) {
        SCOPED_TRACE(kTextures[f]);
        // The first two fonts share one dictionary and the others have one each. The next line
        // upper-cases the path, so hand1 is looked for in TXD/HAND1.TXD.
        std::string txd = f < 2 ? "TXD/FONTS.TXD" : "TXD/" + std::string(kTextures[f]) + ".TXD";
        for (char& c : txd) c = char(std::toupper(static_cast<unsigned char>(c)));
        const FontPicture pic = LoadFontPicture(txd, kTextures[f]);
        ASSERT_FALSE(pic.texels.empty());
        EXPECT_TRUE(pic.hasMask);
        EXPECT_EQ(pic.format, uint32_t(GX_TF_I4)) << "the smallest texture a font can be";
        const formats::FontMetrics& font = metrics.fonts[size_t(f)];
        EXPECT_GT(font.fixedWidth, 0);
        // The first glyph, the space, sets the line height that the other 255 are held to.
        const int cell = font.glyphs[0].y1 - font.glyphs[0].y0;
        for (int code = 32; code <= 287; ++code) {
            SCOPED_TRACE(code);
            const formats::FontGlyphRect& r = font.glyphs[size_t(code - 32)];
            // Glyph 0 is code 32, so code 287 is glyph 255. The right and bottom edges are
            // exclusive and may equal the picture's size. This has to be an ASSERT, because the
            // loops below index the texels with these edges.
            ASSERT_TRUE(r.x0 >= 0 && r.x0 < r.x1 && r.x1 <= pic.width && r.y0 >= 0 && r.y1 <= pic.height);
            EXPECT_EQ(r.y1 - r.y0, cell) << "one line height for every glyph";
            uint32_t ink = 0;
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x) ink += pic.texels[size_t(y) * size_t(pic.width) + size_t(x)] & 0xFFu;
            const bool blank = code == ' ' || code == 0xA0;  // the space and the no-break space
            // Checked both ways: a drawn character without ink fails, and so does a space with
            // stray ink from a neighbour.
            EXPECT_EQ(ink == 0, blank);
        }
    }
}

// Each language's archive: its members by name, each a table read whole.
std::map<std::string, formats::TextTable> LanguageTables(const std::string& language) {
    const std::string base = std::string(formats::kTextFolder) + language;
    const std::vector<uint8_t> dir = DiscFile(base + ".dir"), img = DiscFile(base + ".img");
    std::map<std::string, formats::TextTable> tables;
    for (const auto& entry : formats::ReadDirectory(dir, formats::ImageSectors(img.size())).entries) {
        EXPECT_EQ(entry.fault, nullptr) << language;
        // A faulty entry is reported and skipped, because a position past the image would make
        // img.size() - at wrap around below.
        if (entry.fault) continue;
        // Directory positions count sectors, not bytes.
        const size_t at = size_t(entry.record.position) * formats::kSectorSize;
        formats::TextTable& t = tables[std::string(entry.record.Name())];
        std::string error;
        // The reader is given everything up to the end of the image, so the table's extent comes
        // from its own contents and not from the directory entry.
        EXPECT_TRUE(formats::ReadTextTable(img.data() + at, img.size() - at, t, error)) << language << " " << error;
    }
    return tables;
}

// A set leaves out row order and repeats, so two languages may list the same keys in different
// orders and still compare equal.
std::set<uint32_t> Keys(const formats::TextTable& t) {
    std::set<uint32_t> keys;
    for (const auto& row : t.rows) keys.insert(row.keyHash);
    return keys;
}

// British is the reference: the other languages need the same member names and the same key hashes
// in each member. The texts themselves are checked only for characters that have a glyph.
TEST(DiscTexts, FiveLanguagesHoldTheSameKeysInCharactersTheFontsHave) {
    const auto british = LanguageTables("BRITISH");
    for (const char* table : {"general.bin", "0-01A_SUB.bin", "TWOPLAYERMAIN.bin", "STRINGTEST.bin"})
        ASSERT_TRUE(british.count(table)) << table;
    for (const char* language : {"BRITISH", "FRENCH", "GERMAN", "ITALIAN", "SPANISH"}) {
        SCOPED_TRACE(language);
        const auto tables = LanguageTables(language);
        // Equal counts, together with the check below that each name is also in the British
        // archive, make the two sets of names the same.
        ASSERT_EQ(tables.size(), british.size());
        bool accented = false;
        for (const auto& [name, table] : tables) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(british.count(name));
            EXPECT_EQ(Keys(table), Keys(british.at(name))) << "every key in every language";
            for (const auto& row : table.rows) {
                // The row's unit is the index of its first character in the table's shared array,
                // and a zero unit ends the text.
                for (const char16_t* u = table.units.data() + row.unit; *u != 0; ++u) {
                    ASSERT_TRUE(*u >= 32 && *u <= 287) << "unit " << int(*u) << " has no glyph";
                    // The string-test table is left out because it prints the codes above 127 in
                    // any language, which would make even British count as accented.
                    accented = accented || (*u > 127 && name != "STRINGTEST.bin");
                }
            }
        }
        // This binds British too: a single character above 127 in its ordinary tables, such as a
        // pound sign (163), would fail here.
        EXPECT_EQ(accented, std::string(language) != "BRITISH") << "accents where the language has them";
    }
    // The string-test card's rows print every code but the token mark.
    const formats::TextTable& test = british.at("STRINGTEST.bin");
    std::set<int> codes;
    for (int row = 1; row <= formats::kStringTestRows; ++row) {
        // Rows keep only the hash of their key, so the name is rebuilt from the prefix and the row
        // number, counted from 1, and hashed for the search.
        const uint32_t key = HashUCstring((formats::kStringTestKey + std::to_string(row)).c_str());
        for (const auto& r : test.rows)
            if (r.keyHash == key)
                for (const char16_t* u = test.units.data() + r.unit; *u != 0; ++u) codes.insert(*u);
    }
    // Codes 32 to 287 are 256 values, and one less for the '~' gives 255. With the two ends
    // checked below and the range checked above, no other code can be missing.
    EXPECT_EQ(codes.size(), 255u);
    EXPECT_EQ(codes.count('~'), 0u);
    EXPECT_EQ(*codes.begin(), 32);
    EXPECT_EQ(*codes.rbegin(), 287);
}

}  // namespace
