/*
 * Turns glyph coverage into a packed font texture and the rectangles that find each character in
 * it. GenerateSampleFonts reads the font list, rasterises each face, packs it and writes the
 * texture dictionaries and the metrics file. BuildSampleFont instead starts from glyphs drawn as
 * rows of dots, which ParseFontSource reads, and gives one picture to all the fonts. Both go
 * through PackFontGlyphs, which keeps coverage in the picture's alpha; WriteFontTpl then stores
 * that alpha alone, at four bits a texel.
 */
#include "writers/formats/SampleFont.h"

#include <algorithm>
#include <sstream>

#include "formats/ByteWriter.h"
#include "host/gx/GXEnums.h"
#include "host/gx/TPL.h"
#include "writers/DiscBuilder.h"

namespace formats {

namespace {
constexpr int kGlyphMargin = 2;  // texels between glyphs, so filtering never reaches a neighbour
constexpr int kDotLastCode = 126;
constexpr int kTileTexels = 8;  // the 4-bit textures' tiles are 8 × 8

// For values of zero and up: 65 to a multiple of 8 gives 72, while 64 stays as it is.
int RoundUp(int v, int to) { return (v + to - 1) / to * to; }

// The inked columns of a glyph: first and one past the last, or {0, 0}.
std::pair<int, int> InkColumns(const GlyphInk& g, int cellHeight) {
    // Starting from an empty range, any texel with coverage widens it; if last is still -1 at the
    // end the glyph is blank, as a space is.
    int first = g.width, last = -1;
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.coverage[size_t(y) * size_t(g.width) + size_t(x)] != 0) first = std::min(first, x), last = std::max(last, x);
    return last < 0 ? std::pair{0, 0} : std::pair{first, last + 1};
}

// A box's top left corner and its width, gaps beside the ink included but not the margin to the
// next box.
struct Placement {
    int x = 0, y = 0, width = 0;
};

// Places boxes of the given widths in rows of `rowWidth`; the height used.
int Shelve(const std::vector<int>& widths, int rowWidth, int rowHeight, std::vector<Placement>& out) {
    out.assign(widths.size(), {});
    int x = 0, y = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        // With rows of 64 and widths 30, 30 and 10, the boxes start at 0 and 32, and the third
        // would end at 74, so it opens a new row. The x > 0 test keeps an overwide box from
        // leaving an empty row before it.
        if (x + widths[i] > rowWidth && x > 0) x = 0, y += rowHeight + kGlyphMargin;
        out[i] = {x, y, widths[i]};
        x += widths[i] + kGlyphMargin;
    }
    // The last row has no margin under it; an empty list still takes one row.
    return y + rowHeight;
}
}  // namespace

// The list must hold at least one glyph, since the widest is looked up, and must start at
// kSampleFontFirstCode, because the digits are found by their code. Each glyph's coverage needs
// width times cellHeight bytes.
PackedFont PackFontGlyphs(const std::vector<GlyphInk>& glyphs, int cellHeight, int gap) {
    // Each glyph's rectangle: its ink and the gap beside it, or its blank width.
    std::vector<std::pair<int, int>> ink(glyphs.size());
    std::vector<int> widths(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        ink[i] = InkColumns(glyphs[i], cellHeight);
        const int inked = ink[i].second - ink[i].first;
        // Ink 9 columns wide with a gap of 1 takes 11; a blank glyph takes its blankWidth without
        // gaps.
        widths[i] = inked > 0 ? inked + 2 * gap : glyphs[i].blankWidth;
    }
    // The narrowest picture of the least area that holds them.
    int bestWidth = 0, bestHeight = 0;
    std::vector<Placement> places;
    // Tries the powers of two from 64 to 1024, passing over widths too small for the widest glyph
    // and layouts that grow too tall.
    for (int width = 64; width <= 1024; width *= 2) {
        if (*std::max_element(widths.begin(), widths.end()) > width) continue;
        // Rounded up so that the picture ends on a whole tile.
        const int height = RoundUp(Shelve(widths, width, cellHeight, places), kTileTexels);
        if (height > 1024) continue;
        // Only a smaller area replaces the best so far, so on a tie the narrower picture stays: 64
        // by 256 is kept over 128 by 128.
        if (bestWidth == 0 || width * height < bestWidth * bestHeight) bestWidth = width, bestHeight = height;
    }
    // Laid out again because places still holds the last width tried, not the best one.
    Shelve(widths, bestWidth, cellHeight, places);
    PackedFont packed;
    TplPicture& pic = packed.picture;
    pic.width = uint16_t(bestWidth);
    pic.height = uint16_t(bestHeight);
    // White everywhere with zero alpha, so only alpha differs between ink and background.
    pic.rgba.assign(size_t(pic.width) * pic.height, 0xFFFFFF00u);
    // Glyphs past kFontCharacterGlyphs take up room in the layout but get neither texels nor a
    // rectangle.
    for (size_t i = 0; i < glyphs.size() && i < size_t(kFontCharacterGlyphs); ++i) {
        const Placement& p = places[i];
        const GlyphInk& g = glyphs[i];
        const int inked = ink[i].second - ink[i].first;
        if (inked > 0) {
            for (int y = 0; y < cellHeight; ++y)
                for (int x = 0; x < inked; ++x) {
                    const uint8_t a = g.coverage[size_t(y) * size_t(g.width) + size_t(ink[i].first + x)];
                    // The blank columns left of the ink are dropped and the gap put in their
                    // place, so the ink starts at p.x + gap.
                    pic.rgba[size_t(p.y + y) * pic.width + size_t(p.x + gap + x)] = 0xFFFFFF00u | a;
                }
        }
        // The rectangle spans the gaps and the full cell height, with x1 and y1 one past the end;
        // blank glyphs get one too, which gives them their width.
        FontGlyphRect& r = packed.metrics.glyphs[i];
        r.x0 = int16_t(p.x);
        r.x1 = int16_t(p.x + p.width);
        r.y0 = int16_t(p.y);
        r.y1 = int16_t(p.y + cellHeight);
    }
    // The widest digit sets the fixed width, so that each digit fits a column of that size.
    for (int code = '0'; code <= '9'; ++code) {
        const FontGlyphRect& r = packed.metrics.glyphs[size_t(code - kSampleFontFirstCode)];
        packed.metrics.fixedWidth = std::max<int16_t>(packed.metrics.fixedWidth, int16_t(r.x1 - r.x0));
    }
    return packed;
}

std::vector<uint8_t> WriteFontTpl(const TplPicture& pic) {
    // One image, no palette: header, its table, the image header, then the
    // texels on a 32-byte boundary in 8 × 8 tiles of two texels a byte.
    ByteWriter out;
    out.u32(kTPLVersion);
    out.u32(1);
    // Offsets from the start of the file: the image table follows the 12-byte header, its one
    // 8-byte entry ends at 20 where the image header begins, and 0 means no palette.
    out.u32(12);
    out.u32(20);
    out.u32(0);
    out.u16(pic.height);
    out.u16(pic.width);
    out.u32(GX_TF_I4);
    // Where the texels start: the image header's 36 bytes end at 56, and the next 32-byte boundary
    // is 64. It must agree with the align below.
    out.u32(64);
    out.u32(pic.wrapS);
    out.u32(pic.wrapT);
    out.u32(pic.minFilter);
    out.u32(pic.magFilter);
    out.f32(0.0f);
    out.u8(0);
    out.u8(0);
    out.u8(0);
    out.u8(0);
    out.align(32);
    for (int ty = 0; ty < pic.height; ty += kTileTexels)
        for (int tx = 0; tx < pic.width; tx += kTileTexels)
            for (int i = 0; i < kTileTexels * kTileTexels; i += 2) {
                uint8_t pair = 0;
                for (int k = 0; k < 2; ++k) {
                    // Counts through a tile row by row: i = 10 is column 2 of row 1.
                    const int x = tx + (i + k) % kTileTexels, y = ty + (i + k) / kTileTexels;
                    // Tiles are written whole, so texels beyond the picture's edge are filled with
                    // zero.
                    const uint32_t a = (x < pic.width && y < pic.height) ? pic.rgba[size_t(y) * pic.width + size_t(x)] & 0xFFu : 0;
                    // Rounds 0 to 255 to the nearest of 0 to 15, the first texel in the high half
                    // of the byte: 255 gives 15, 128 gives 8, and coverage of 8 or less
                    // disappears.
                    pair = uint8_t(pair | (((a * 15 + 127) / 255) << (k == 0 ? 4 : 0)));
                }
                out.u8(pair);
            }
    return out.data();
}

// Fills a local list and hands it over only when the whole text is good, so out keeps its old
// value on failure. The error returns use the comma operator: the message is assigned, then false
// is returned.
bool ParseFontList(const std::string& text, FontList& out, std::string& error) {
    FontList list;
    std::array<bool, kFontCount> seen{};
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // The words split at a carriage return anyway; this keeps it out of the message that
        // quotes the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        // Blank lines and lines whose first word starts with # are passed over. Words after those
        // a statement reads are ignored.
        if (!(words >> word) || word[0] == '#') continue;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        if (word == "faces") {
            // May be left out, and a later line replaces an earlier one.
            if (!(words >> list.faceFolder)) return error = where + "faces needs a folder", false;
        } else if (word == "font") {
            int index = -1;
            FontListEntry e;
            if (!(words >> index >> e.texture >> e.face >> e.cell >> e.gap) || index < 0 || index >= kFontCount)
                return error = where + "font needs an index from 0 to 7, a texture, a face, a cell and a gap", false;
            if (e.texture.size() > 20 || e.cell < 8 || e.cell > 64 || e.gap < 0 || e.gap > 4)
                return error = where + "a texture name over 20 characters, a cell outside 8 to 64 or a gap outside 0 to 4", false;
            if (seen[size_t(index)]) return error = where + "font " + std::to_string(index) + " twice", false;
            seen[size_t(index)] = true;
            list.fonts[size_t(index)] = e;
        } else if (word == "subst") {
            FontSubstitution sub;
            int code = 0;
            // The range fits the single byte the code is stored in and keeps 0 out.
            if (!(words >> sub.name >> code) || code < 1 || code > 255)
                return error = where + "subst needs a name and a code from 1 to 255", false;
            if (sub.name.size() >= kFontSubstitutionNameBytes || sub.name.find('~') != std::string::npos)
                return error = where + "a substitution's name is at most 19 characters, without '~'", false;
            // Names are compared exactly, so two that differ only in case both stand.
            for (const FontSubstitution& other : list.substitutions)
                if (other.name == sub.name) return error = where + "the substitution " + sub.name + " again", false;
            if (list.substitutions.size() == size_t(kFontMaxSubstitutions))
                return error = where + "more than " + std::to_string(kFontMaxSubstitutions) + " substitutions", false;
            sub.code = uint8_t(code);
            list.substitutions.push_back(sub);
        } else {
            return error = where + "not a statement: " + line, false;
        }
    }
    // Every font must be named; no line is to blame for a missing one, so the message carries no
    // line number.
    for (int i = 0; i < kFontCount; ++i)
        if (!seen[size_t(i)]) return error = "font " + std::to_string(i) + " missing", false;
    out = std::move(list);
    return true;
}

bool ParseFontSource(const std::string& text, FontSource& out, std::string& error) {
    FontSource font;
    // One slot for each code from 32 to 126; a glyph the text does not draw keeps no rows and
    // comes out blank.
    font.glyphs.assign(kDotLastCode - kSampleFontFirstCode + 1, {});
    std::istringstream in(text);
    std::string line;
    int lineNo = 0, current = -1;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // Inside a glyph a line starting with # is a row of ink, so such a line counts as a remark
        // only before the first glyph or after a dot or space statement has closed one. Empty
        // lines do not end a glyph.
        if (line.empty() || (line[0] == '#' && current < 0)) continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "dot" || word == "space") {
            int v = 0;
            if (!(words >> v) || v < 1 || v > 16) return fail(word + " needs a number from 1 to 16");
            (word == "dot" ? font.dot : font.space) = v;
            current = -1;
        } else if (word == "glyph") {
            int code = 0;
            if (!(words >> code) || code < kSampleFontFirstCode || code > kDotLastCode)
                return fail("a glyph's code from 32 to 126");
            current = code - kSampleFontFirstCode;
            // A code given twice keeps only the later drawing.
            font.glyphs[size_t(current)].clear();
        } else if (current >= 0 && line.find_first_not_of(".#") == std::string::npos) {
            auto& rows = font.glyphs[size_t(current)];
            // The first row read sets the width for the rows of all glyphs.
            if (font.columns == 0) font.columns = int(line.size());
            if (int(line.size()) != font.columns) return fail("rows of " + std::to_string(font.columns) + " dots");
            rows.push_back(line);
            if (int(rows.size()) > 32) return fail("more than 32 rows");
        } else {
            return fail("not a statement: " + line);
        }
    }
    // Undrawn glyphs are left out of the check; the first drawn one sets the height the others
    // must match.
    for (const auto& rows : font.glyphs) {
        if (rows.empty()) continue;
        if (font.rows == 0) font.rows = int(rows.size());
        if (int(rows.size()) != font.rows) return error = "glyphs of different heights", false;
    }
    // Past this point rows and columns are both above zero, which BuildSampleFont needs for its
    // cell size.
    if (font.rows == 0) return error = "no glyphs", false;
    out = std::move(font);
    return true;
}

SampleFontImage BuildSampleFont(const FontSource& source) {
    const int cellHeight = source.rows * source.dot;
    std::vector<GlyphInk> glyphs(source.glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        GlyphInk& g = glyphs[i];
        g.width = source.columns * source.dot;
        g.blankWidth = source.space * source.dot;
        g.coverage.assign(size_t(g.width) * size_t(cellHeight), 0);
        const auto& rows = source.glyphs[i];
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                if (rows[r][c] != '#') continue;
                // Each # becomes a square of dot by dot texels: with a dot of 3, row 2 and column
                // 1 fill texel rows 6 to 8 and columns 3 to 5.
                for (int y = 0; y < source.dot; ++y)
                    for (int x = 0; x < source.dot; ++x)
                        g.coverage[(r * size_t(source.dot) + size_t(y)) * size_t(g.width) + c * size_t(source.dot) +
                                   size_t(x)] = 255;
            }
    }
    PackedFont packed = PackFontGlyphs(glyphs, cellHeight, 0);
    // Replaces the width taken from the digits with that of the full drawn cell, since packing
    // trims the blank columns away.
    packed.metrics.fixedWidth = int16_t(source.columns * source.dot);
    SampleFontImage image;
    image.picture = std::move(packed.picture);
    // All fonts share the one picture, so they get the same rectangles. Only the picture was moved
    // out of packed, so its metrics are still whole.
    image.metrics.fonts.fill(packed.metrics);
    return image;
}

}  // namespace formats

namespace tools {

bool GenerateSampleFonts(DiscBuild& build) {
    const std::filesystem::path folder = build.Src().parent_path() / "fonts";
    const std::filesystem::path listPath = folder / formats::kSampleFontList;
    std::vector<uint8_t> bytes;
    formats::FontList list;
    std::string error;
    // The error text decides what happens next; the parser's own result is not looked at, as it
    // sets the text whenever it fails.
    if (!formats::ReadHostFile(listPath.string(), bytes)) error = "cannot be read";
    else formats::ParseFontList(std::string(bytes.begin(), bytes.end()), list, error);
    if (!error.empty()) {
        build.Error(listPath.string() + ": " + error);
        return false;
    }
    formats::FontsFile metrics;
    metrics.substitutions = list.substitutions;
    std::vector<formats::TexDictEntry> startUp;
    // Cleared on a failure while the loop goes on, so one run reports every face that cannot be
    // rasterised.
    bool ok = true;
    for (int i = 0; i < formats::kFontCount; ++i) {
        const formats::FontListEntry& e = list.fonts[size_t(i)];
        // A face named with a folder, or found beside the list, else in the faces folder.
        std::filesystem::path face = e.face;
        if (!face.has_parent_path())
            face = std::filesystem::exists(folder / face) ? folder / face : std::filesystem::path(list.faceFolder) / face;
        std::vector<formats::GlyphInk> glyphs;
        if (!formats::RasteriseFace(face.string(), e.cell, glyphs, error)) {
            build.Error(listPath.string() + ": font " + std::to_string(i) + ": " + error);
            ok = false;
            continue;
        }
        const formats::PackedFont packed = formats::PackFontGlyphs(glyphs, e.cell, e.gap);
        metrics.fonts[size_t(i)] = packed.metrics;
        // The pictures carry their coverage themselves, so the masks hold no
        // pixels of their own.
        std::vector<formats::TexDictEntry> textures = {{e.texture, formats::WriteFontTpl(packed.picture)},
                                                       {e.texture + "m", {}}};
        // Fonts 0 and 1 are gathered into the one start-up dictionary, while each later font gets
        // a file of its own.
        if (i < 2) {
            startUp.insert(startUp.end(), textures.begin(), textures.end());
            continue;
        }
        std::string file = "TXD/" + e.texture + ".TXD";
        // The whole path goes to capitals. The unsigned char matters because toupper is undefined
        // for negative values.
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        // The write stands before && so that it still runs after an earlier failure.
        ok = build.WriteFile(file, formats::WriteTexDictionary(textures)) && ok;
    }
    // With a font missing, the start-up dictionary and the metrics are not written, though files
    // of later fonts may already be there.
    if (!ok) return false;
    ok = build.WriteFile(formats::kSampleFontsTxd, formats::WriteTexDictionary(startUp));
    ok = build.WriteFile("Config/fonts.bin", formats::WriteFontsFile(metrics)) && ok;
    return ok;
}

}  // namespace tools
