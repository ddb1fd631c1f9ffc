#include "writers/formats/SampleFont.h"

#include <sstream>

#include "formats/ByteWriter.h"
#include "writers/DiscBuilder.h"

namespace formats {

namespace {
constexpr int kFirstCode = 32, kLastCode = 126;
constexpr int kCellsAcross = 16;
constexpr int kCellMargin = 4;  // texels between cells, so filtering never reaches a neighbour

int NextPowerOfTwo(int v) {
    int p = 8;
    while (p < v) p *= 2;
    return p;
}
}  // namespace

bool ParseFontSource(const std::string& text, FontSource& out, std::string& error) {
    FontSource font;
    font.glyphs.assign(kLastCode - kFirstCode + 1, {});
    std::istringstream in(text);
    std::string line;
    int lineNo = 0, current = -1;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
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
            if (!(words >> code) || code < kFirstCode || code > kLastCode) return fail("a glyph's code from 32 to 126");
            current = code - kFirstCode;
            font.glyphs[size_t(current)].clear();
        } else if (current >= 0 && line.find_first_not_of(".#") == std::string::npos) {
            auto& rows = font.glyphs[size_t(current)];
            if (font.columns == 0) font.columns = int(line.size());
            if (int(line.size()) != font.columns) return fail("rows of " + std::to_string(font.columns) + " dots");
            rows.push_back(line);
            if (int(rows.size()) > 32) return fail("more than 32 rows");
        } else {
            return fail("not a statement: " + line);
        }
    }
    for (const auto& rows : font.glyphs) {
        if (rows.empty()) continue;
        if (font.rows == 0) font.rows = int(rows.size());
        if (int(rows.size()) != font.rows) return error = "glyphs of different heights", false;
    }
    if (font.rows == 0) return error = "no glyphs", false;
    out = std::move(font);
    return true;
}

SampleFontImage BuildSampleFont(const FontSource& source) {
    const int cellW = source.columns * source.dot + kCellMargin, cellH = source.rows * source.dot + kCellMargin;
    const int count = kLastCode - kFirstCode + 1;
    const int cellsDown = (count + kCellsAcross - 1) / kCellsAcross;
    SampleFontImage image;
    TplPicture& pic = image.picture;
    pic.width = uint16_t(NextPowerOfTwo(kCellsAcross * cellW));
    pic.height = uint16_t(NextPowerOfTwo(cellsDown * cellH));
    pic.rgba.assign(size_t(pic.width) * pic.height, 0xFFFFFF00u);
    FontMetrics metrics;
    for (int i = 0; i < count; ++i) {
        const int cx = (i % kCellsAcross) * cellW, cy = (i / kCellsAcross) * cellH;
        const auto& rows = source.glyphs[size_t(i)];
        int first = source.columns, last = -1;
        for (int r = 0; r < int(rows.size()); ++r) {
            for (int c = 0; c < source.columns; ++c) {
                if (rows[size_t(r)][size_t(c)] != '#') continue;
                first = std::min(first, c), last = std::max(last, c);
                for (int y = 0; y < source.dot; ++y)
                    for (int x = 0; x < source.dot; ++x)
                        pic.rgba[size_t(cy + r * source.dot + y) * pic.width + size_t(cx + c * source.dot + x)] = 0xFFFFFFFFu;
            }
        }
        // An empty glyph (the space) keeps its own width from the left edge.
        if (last < 0) first = 0, last = source.space - 1;
        FontGlyphRect& g = metrics.glyphs[size_t(i)];
        g.x0 = int16_t(cx + first * source.dot);
        g.x1 = int16_t(cx + (last + 1) * source.dot);
        g.y0 = int16_t(cy);
        g.y1 = int16_t(cy + source.rows * source.dot);
    }
    metrics.fixedWidth = int16_t(source.columns * source.dot);
    image.metrics.fonts.fill(metrics);
    return image;
}

}  // namespace formats

namespace tools {

bool GenerateSampleFonts(DiscBuild& build) {
    const std::filesystem::path path = build.Src().parent_path() / "fonts" / formats::kSampleFontSource;
    std::vector<uint8_t> bytes;
    if (!formats::ReadHostFile(path.string(), bytes)) {
        build.Error(path.string() + ": cannot be read");
        return false;
    }
    formats::FontSource source;
    std::string error;
    if (!formats::ParseFontSource(std::string(bytes.begin(), bytes.end()), source, error)) {
        build.Error(path.string() + ": " + error);
        return false;
    }
    const formats::SampleFontImage image = formats::BuildSampleFont(source);
    // The pictures carry their coverage in alpha, so the masks hold no
    // pixels of their own.
    const std::vector<uint8_t> tpl = formats::WriteTplImage(image.picture);
    const std::vector<uint8_t> txd =
        formats::WriteTexDictionary({{"font3", tpl}, {"font3m", {}}, {"font5", tpl}, {"font5m", {}}});
    bool ok = build.WriteFile(formats::kSampleFontsTxd, txd);
    ok = build.WriteFile("Config/fonts.bin", formats::WriteFontsFile(image.metrics)) && ok;
    return ok;
}

}  // namespace tools
