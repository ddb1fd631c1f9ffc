/*
 * Turns the font metrics from bytes into a FontsFile and back, both ways field by field in the
 * same order. The reader checks the count and the total size before it parses, and fills a local
 * that replaces the caller's only at the end. A change to one function's order or widths has to be
 * made in the other too.
 */
#include "formats/FontFile.h"

#include <cstring>

#include "base/ByteReader.h"
#include "formats/ByteWriter.h"

namespace formats {

bool ReadFontsFile(const uint8_t* data, size_t size, FontsFile& out, std::string& error) {
    out = FontsFile{};
    ByteReader r(data, size);
    const uint32_t count = r.U32();
    if (!r.Ok()) {
        error = "no substitution count";
        return false;
    }
    if (count > uint32_t(kFontMaxSubstitutions)) {
        error = "substitution count " + std::to_string(count) + " above " + std::to_string(kFontMaxSubstitutions);
        return false;
    }
    // With no substitutions this is 4 + 8 * 2050 = 16404 bytes; each substitution adds 21. Bytes
    // beyond that are ignored.
    const size_t need = 4 + size_t(count) * kFontSubstitutionBytes + size_t(kFontCount) * kFontRecordBytes;
    if (size < need) {
        error = "file of " + std::to_string(size) + " bytes, " + std::to_string(need) + " needed";
        return false;
    }
    FontsFile file;
    for (uint32_t i = 0; i < count; ++i) {
        char name[kFontSubstitutionNameBytes];
        r.Bytes(name, sizeof name);
        // The name is next turned into a string as C text, which without a zero would run past the
        // array.
        if (std::memchr(name, 0, sizeof name) == nullptr) {
            error = "substitution " + std::to_string(i) + ": name without its terminator";
            return false;
        }
        file.substitutions.push_back({name, r.U8()});
    }
    for (FontMetrics& font : file.fonts) {
        for (FontGlyphRect& g : font.glyphs) {
            g.x0 = r.S16();
            g.y0 = r.S16();
            g.x1 = r.S16();
            g.y1 = r.S16();
        }
        font.fixedWidth = r.S16();
    }
    if (!r.Ok()) {
        error = "short file";
        return false;
    }
    out = std::move(file);
    return true;
}

std::vector<uint8_t> WriteFontsFile(const FontsFile& file) {
    ByteWriter w;
    w.u32(uint32_t(file.substitutions.size()));
    for (const FontSubstitution& s : file.substitutions) {
        // Cut to 19 characters, leaving the last byte for the terminator the reader demands.
        w.fixed(s.name.substr(0, kFontSubstitutionNameBytes - 1), kFontSubstitutionNameBytes);
        w.u8(s.code);
    }
    for (const FontMetrics& font : file.fonts) {
        for (const FontGlyphRect& g : font.glyphs) {
            w.u16(uint16_t(g.x0));
            w.u16(uint16_t(g.y0));
            w.u16(uint16_t(g.x1));
            w.u16(uint16_t(g.y1));
        }
        w.u16(uint16_t(font.fixedWidth));
    }
    return std::move(w.data());
}

}  // namespace formats
