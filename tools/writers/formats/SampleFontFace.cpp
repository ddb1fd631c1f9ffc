// Typefaces rasterised with FreeType for the sample disc's fonts.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "writers/formats/SampleFont.h"

namespace formats {

namespace {
// Owns a library and a face for the length of one rasterising.
struct FaceHandle {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FaceHandle() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

int Ceil26(FT_Pos v) { return int((v + 63) >> 6); }
}  // namespace

bool RasteriseFace(const std::string& facePath, int cellHeight, std::vector<GlyphInk>& out, std::string& error) {
    FaceHandle h;
    if (FT_Init_FreeType(&h.library) != 0) return error = "FreeType cannot start", false;
    if (FT_New_Face(h.library, facePath.c_str(), 0, &h.face) != 0) return error = facePath + ": not a readable face", false;
    if (!FT_IS_SCALABLE(h.face)) return error = facePath + ": not a scalable face", false;
    // The largest size whose ascent and descent fit the cell.
    int size = cellHeight, ascent = 0;
    for (; size > 4; --size) {
        if (FT_Set_Pixel_Sizes(h.face, 0, FT_UInt(size)) != 0) return error = facePath + ": no size " + std::to_string(size), false;
        ascent = Ceil26(h.face->size->metrics.ascender);
        if (ascent + Ceil26(-h.face->size->metrics.descender) <= cellHeight) break;
    }
    // The base line sits so the face's ascent and descent share the cell's spare rows.
    const int baseline = ascent + (cellHeight - ascent - Ceil26(-h.face->size->metrics.descender)) / 2;
    std::vector<GlyphInk> glyphs(static_cast<size_t>(kSampleFontCodes));
    for (int code = kSampleFontFirstCode; code <= kSampleFontLastCode; ++code) {
        // Codes the face lacks load its glyph 0, the missing-glyph box.
        if (FT_Load_Glyph(h.face, FT_Get_Char_Index(h.face, FT_ULong(code)), FT_LOAD_RENDER) != 0)
            return error = facePath + ": code " + std::to_string(code) + " cannot be rendered", false;
        const FT_GlyphSlot slot = h.face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        GlyphInk& g = glyphs[size_t(code - kSampleFontFirstCode)];
        g.blankWidth = std::max(1, Ceil26(slot->advance.x));
        g.width = int(bm.width);
        g.coverage.assign(size_t(g.width) * size_t(cellHeight), 0);
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
        const int top = baseline - slot->bitmap_top;
        for (int y = 0; y < int(bm.rows); ++y) {
            const int row = top + y;
            if (row < 0 || row >= cellHeight) continue;  // ink beyond the cell is cut
            const unsigned char* src = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
            std::copy(src, src + g.width, g.coverage.begin() + std::ptrdiff_t(row) * g.width);
        }
    }
    out = std::move(glyphs);
    return true;
}

}  // namespace formats
