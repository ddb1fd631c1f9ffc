/*
 * Builds and reads the big-endian binary images of a character: actor layout, geometry palette and
 * skin data, plus a texture palette that is only written here. The writers compute the offsets of
 * later parts first, then emit the bytes in that same order, so a change to a record's fields must
 * be matched in the offset sums and in the reader. An offset of 0 mostly stands for an absent
 * part. The readers check ranges before they form pointers, and report and return false at the
 * first fault. They copy no names or arrays: their results point into the caller's block, which
 * must outlive them.
 */
#include "formats/CharacterImage.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/ByteReader.h"
#include "formats/ByteWriter.h"

namespace formats {

void AppendU16(std::vector<uint8_t>& bytes, uint16_t v) {
    bytes.push_back(uint8_t(v >> 8));
    bytes.push_back(uint8_t(v));
}

void AppendS16(std::vector<uint8_t>& bytes, int16_t v) { AppendU16(bytes, uint16_t(v)); }

// Copies the float's bit pattern and appends its high half first, so 1.0f (0x3F800000) becomes the
// bytes 3F 80 00 00 whatever the host's byte order.
void AppendF32(std::vector<uint8_t>& bytes, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    AppendU16(bytes, uint16_t(bits >> 16));
    AppendU16(bytes, uint16_t(bits));
}

// The count is stored as given and is not checked against the vertex bytes, so the caller must
// keep the two in step.
void AppendDraw(std::vector<uint8_t>& list, uint8_t primitive, uint16_t count, const std::vector<uint8_t>& vertices) {
    list.push_back(primitive);
    AppendU16(list, count);
    list.insert(list.end(), vertices.begin(), vertices.end());
}

// Lays out the header, the bone records, the controls of the bones that have one, then the palette
// name. Every offset counts from the start of the image, and each one is known before the first
// byte is written.
std::vector<uint8_t> WriteActorLayout(const ChrLayout& layout) {
    const uint32_t n = uint32_t(layout.bones.size());
    const uint32_t records = kChrLayoutHeaderSize, controls = records + kChrBoneSize * n;
    uint32_t controlCount = 0;
    for (const ChrBone& b : layout.bones) controlCount += b.hasControl ? 1 : 0;
    const uint32_t name = controls + kChrControlSize * controlCount;
    // Turns a bone index into its record's offset; a negative index gives 0, which BoneIndex reads
    // back as no bone.
    auto recordOffset = [&](int index) { return index < 0 ? 0u : records + kChrBoneSize * uint32_t(index); };

    ByteWriter w;
    w.u32(layout.version);
    w.u16(layout.actorId);
    // An override changes only the stored count. The records written and the offsets after them
    // still follow the real number of bones.
    w.u16(uint16_t(layout.countOverride >= 0 ? uint32_t(layout.countOverride) : n));
    w.u32(0);
    // The root is the first bone listed, so its offset is simply where the records start.
    w.u32(n ? records : 0);
    w.u32(layout.paletteName.empty() ? 0 : name);
    w.u16(uint16_t(layout.skinIndex));
    w.u16(0);
    w.u32(layout.userDataFlag);
    w.u32(layout.userDataOffset);
    // Runs ahead through the control area while the records are written. The loop that writes the
    // controls must visit the bones in the same order and skip the same ones, or the offsets name
    // the wrong control.
    uint32_t nextControl = controls;
    for (uint32_t i = 0; i < n; ++i) {
        const ChrBone& b = layout.bones[i];
        int next = -1, child = -1;
        // Listed depth first, a bone's next sibling is the next bone with
        // the same parent.
        for (uint32_t j = i + 1; j < n && next < 0; ++j)
            if (layout.bones[j].parent == b.parent) next = int(j);
        // The first later bone that names bone i as its parent is its first child; the others are
        // reached from there through the sibling links. With parents -1, 0, 0 bone 0 gets child 1,
        // and bone 1 gets sibling 2.
        for (uint32_t j = i + 1; j < n; ++j)
            if (layout.bones[j].parent == int(i)) {
                child = int(j);
                break;
            }
        w.u32(b.hasControl ? nextControl : 0);
        w.u32(0);
        w.u32(recordOffset(next));
        w.u32(0);
        w.u32(recordOffset(child));
        w.u16(uint16_t(b.displayObject));
        w.u16(b.id);
        w.u8(b.inherit);
        w.u8(b.priority);
        w.u16(0);
        if (b.hasControl) nextControl += kChrControlSize;
    }
    for (const ChrBone& b : layout.bones) {
        if (!b.hasControl) continue;
        w.u8(b.controlType);
        w.u8(0);
        w.u16(0);
        for (float f : b.control) w.f32(f);
    }
    if (!layout.paletteName.empty()) {
        w.text(layout.paletteName);
        w.u8(0);
    }
    w.align(32);
    return w.data();
}

namespace {

// Writes words for a component type it does not know.
uint32_t WrittenElementBytes(uint8_t quantise) {
    switch (quantise >> 4) {
        case 0: case 1: return 1;
        case 2: case 3: return 2;
        default: return 4;
    }
}

// One display object's record, headers and data; offsets relative to its
// start, names (relative to the palette) patched by the caller.
struct ObjectImage {
    ByteWriter w;
    std::vector<std::pair<size_t, std::string>> names;  // where a name offset goes
};

// Writes the record and all its headers at fixed places, then the data. A header is written even
// when its array is absent and the record's offset to it is 0, because the later offsets count on
// its bytes being there. The palette names cannot be placed yet, so their positions are left in
// img.names.
void WriteObject(const ChrDisplayObject& d, ObjectImage& img) {
    ByteWriter& w = img.w;
    const size_t texCount = d.texCoords.size();
    // Record, then headers: position 8, colour 8, coordinates 16 each,
    // normal 12, display 12, states 16 each.
    const uint32_t pos = kChrDisplayObjectSize, col = pos + 8, tex = col + 8, nrm = tex + 16 * uint32_t(texCount), disp = nrm + 12,
                   states = disp + 12;
    // Data starts at the next multiple of 32 after the states. The record's own fields take 24
    // bytes, so with one coordinate array and one state the headers start at 24, 32, 40, 56 and
    // 68, the states at 80 and end at 96, which is already a multiple.
    uint32_t dataAt = (states + 16 * uint32_t(d.states.size()) + 31) & ~31u;
    std::vector<std::pair<uint32_t, const std::vector<uint8_t>*>> blobs;
    // Reserves a 32-byte aligned place and remembers a pointer to the bytes, so it must be given
    // vectors that live until the copy loop at the end, not temporaries. Empty data takes no room
    // and gets offset 0.
    auto place = [&](const std::vector<uint8_t>& bytes) -> uint32_t {
        if (bytes.empty()) return 0;
        uint32_t at = dataAt;
        blobs.push_back({at, &bytes});
        dataAt = (dataAt + uint32_t(bytes.size()) + 31) & ~31u;
        return at;
    };
    w.u32(d.hasPosition ? pos : 0);
    w.u32(d.hasColor ? col : 0);
    w.u32(texCount ? tex : 0);
    w.u32(d.hasNormal ? nrm : 0);
    w.u32(disp);
    w.u8(uint8_t(texCount));
    w.zeros(3);
    const uint32_t posData = place(d.position.data);
    w.u32(posData);
    w.u16(d.position.count);
    w.u8(d.position.quantise);
    w.u8(d.position.comps);
    w.u32(d.hasColor ? place(d.colorData) : 0);
    w.u16(d.colorCount);
    w.u8(d.colorFormat);
    w.u8(d.colorComps);
    for (const ChrArray& t : d.texCoords) {
        w.u32(place(t.data));
        w.u16(t.count);
        w.u8(t.quantise);
        w.u8(t.comps);
        // Taken before the placeholder word is written, so it is the position of that very word
        // within the object.
        if (!t.paletteName.empty()) img.names.push_back({w.size(), t.paletteName});
        w.u32(0);
        w.u32(0);
    }
    // With interleaved normals an entry holds the position first and the normal second, so the
    // normals begin half an entry in: six 2-byte components give 6 * 2 / 2 = 6 bytes.
    const uint32_t halfEntry = WrittenElementBytes(d.position.quantise) * d.position.comps / 2;
    // Interleaved normals share the position array's data and place nothing of their own. Without
    // position data the offset stays 0 rather than becoming a bare half entry.
    w.u32(!d.hasNormal ? 0 : d.normalsInterleaved ? (posData ? posData + halfEntry : 0) : place(d.normal.data));
    w.u16(d.normal.count);
    w.u8(d.normal.quantise);
    w.u8(d.normal.comps);
    w.u32(0);
    w.u32(0);
    w.u32(d.states.empty() ? 0 : states);
    w.u16(uint16_t(d.states.size()));
    w.u16(0);
    for (const ChrDisplayState& s : d.states) {
        w.u8(s.type);
        w.zeros(3);
        w.u32(s.setting);
        w.u32(place(s.list));
        w.u32(uint32_t(s.list.size()));
    }
    // The places were handed out in rising order, so each gap is zero or more bytes of padding.
    // Sorting or reordering the blobs would make the subtraction wrap.
    for (const auto& [at, bytes] : blobs) {
        w.zeros(at - w.size());
        w.append(*bytes);
    }
    w.align(32);
}

}  // namespace

// Writes a 20-byte header, one 8-byte descriptor per object (layout offset, name offset), the
// objects and finally the names. The descriptors are reserved as zeros and patched as each
// object's position becomes known, so an object without a name keeps a name offset of 0.
std::vector<uint8_t> WriteGeoPalette(const ChrPalette& palette) {
    const uint32_t n = uint32_t(palette.objects.size());
    ByteWriter w;
    w.u32(palette.version);
    w.u32(palette.userDataFlag);
    w.u32(0);
    w.u32(n);
    w.u32(20);
    const size_t descriptors = w.size();
    w.zeros(8 * n);
    // Objects start on a 32-byte boundary and WriteObject pads each to a multiple of 32, so data
    // aligned within an object is aligned within the palette as well.
    w.align(32);
    // Where a name offset goes, the name, and the start its offset is
    // relative to (object names: the palette; texture-palette names: their
    // object).
    struct Name {
        size_t where;
        std::string text;
        size_t base;
    };
    std::vector<Name> names;
    for (uint32_t i = 0; i < n; ++i) {
        ObjectImage img;
        WriteObject(palette.objects[i], img);
        const size_t at = w.size();
        w.patch32(descriptors + 8 * i, uint32_t(at));
        if (!palette.objects[i].name.empty()) names.push_back({descriptors + 8 * i + 4, palette.objects[i].name, 0});
        // The recorded position counts from the object, so the object's start is added to find the
        // word to patch, and is kept as the base as well. A name that ends up at 1000 for an
        // object at 256 is stored as 744.
        for (auto& [where, text] : img.names) names.push_back({at + where, text, at});
        w.append(img.w.data());
    }
    for (const Name& name : names) {
        w.patch32(name.where, uint32_t(w.size() - name.base));
        w.text(name.text);
        w.u8(0);
    }
    w.align(32);
    return w.data();
}

// Writes a header padded to 64 bytes, then the one-bone, two-bone and accumulation groups of 64,
// 116 and 68 bytes each, then the data they point at. Places are handed out while the groups are
// written, and the data follows in the order of those calls.
std::vector<uint8_t> WriteSkinData(const ChrSkin& skin) {
    ByteWriter w;
    const uint32_t one = 64, two = one + 64 * uint32_t(skin.one.size()),
                   acc = two + 116 * uint32_t(skin.two.size());
    uint32_t end = acc + 68 * uint32_t(skin.acc.size());
    // Data placed after the groups, sources on 32-byte boundaries.
    std::vector<std::vector<uint8_t>> blobs;
    std::vector<uint32_t> places;
    // Rounds the end up to 32, then puts lead zero bytes before the data. The returned offset
    // names the aligned start and not the first real byte, so a reader has to add the lead, as
    // SKNLoadFixup does. Unlike the display objects' version, it takes its own copy of the bytes
    // and returns a real offset for empty data.
    auto place = [&](std::vector<uint8_t> bytes, uint32_t lead) -> uint32_t {
        end = (end + 31) & ~31u;
        uint32_t at = end;
        std::vector<uint8_t> padded(lead, 0);
        padded.insert(padded.end(), bytes.begin(), bytes.end());
        end += uint32_t(padded.size());
        blobs.push_back(std::move(padded));
        places.push_back(at);
        return at;
    };
    // Twelve bytes per vertex: three position and three normal components, 16 bits each.
    auto verts = [](const std::vector<ChrSkinVertex>& v) {
        std::vector<uint8_t> b;
        for (const ChrSkinVertex& x : v) {
            for (int16_t c : x.p) AppendS16(b, c);
            for (int16_t c : x.n) AppendS16(b, c);
        }
        return b;
    };
    w.u16(uint16_t(skin.one.size()));
    w.u16(uint16_t(skin.two.size()));
    w.u16(uint16_t(skin.acc.size()));
    w.u8(skin.fracBits);
    w.u8(0);
    w.u32(skin.one.empty() ? 0 : one);
    w.u32(skin.two.empty() ? 0 : two);
    w.u32(skin.acc.empty() ? 0 : acc);
    w.u32(skin.accOutput);
    w.u32(skin.accSize);
    std::vector<uint8_t> wb;
    for (uint16_t i : skin.writeBack) AppendU16(wb, i);
    w.u32(wb.empty() ? 0 : place(wb, 0));
    w.u32(uint32_t(skin.writeBack.size()));
    w.zeros(one - w.size());
    for (const ChrOneBoneGroup& g : skin.one) {
        // These 48 bytes are written as zeros, and the reader skips them by starting at byte 48 of
        // the group. The two-bone groups have 96 such bytes.
        w.zeros(48);
        w.u32(place(verts(g.vertices), g.lead));
        w.u32(g.output);
        w.u16(g.bone);
        w.u16(uint16_t(g.vertices.size()));
        w.u8(g.lead);
        w.zeros(3);
    }
    for (const ChrTwoBoneGroup& g : skin.two) {
        w.zeros(96);
        w.u32(place(verts(g.vertices), g.lead));
        w.u32(place(g.weights, 0));
        w.u32(g.output);
        w.u16(g.bones[0]);
        w.u16(g.bones[1]);
        w.u16(uint16_t(g.vertices.size()));
        w.u8(g.lead);
        w.u8(0);
    }
    // Accumulation groups have no lead. Their vertices are tied to an index list of 16-bit numbers
    // and to weights of one byte each.
    for (const ChrAccGroup& g : skin.acc) {
        w.zeros(48);
        w.u32(place(verts(g.vertices), 0));
        std::vector<uint8_t> idx;
        for (uint16_t i : g.indices) AppendU16(idx, i);
        w.u32(place(idx, 0));
        w.u32(g.output);
        w.u32(place(g.weights, 0));
        w.u16(g.bone);
        w.u16(uint16_t(g.vertices.size()));
    }
    for (size_t i = 0; i < blobs.size(); ++i) {
        w.zeros(places[i] - w.size());
        w.append(blobs[i]);
    }
    w.align(32);
    return w.data();
}

// Writes one descriptor and one image whose texels start at byte 64, 64 bytes per tile. Sizes that
// are not multiples of 4 are rounded up to whole tiles: a 5 x 3 image takes two tiles, 128 bytes.
std::vector<uint8_t> WriteTexPalette(uint16_t width, uint16_t height, const std::vector<uint8_t>& rgba,
                                     uint32_t version) {
    ByteWriter w;
    w.u32(version);
    w.u32(1);
    w.u32(12);
    w.u32(20);  // image header
    w.u32(0);   // no colour lookup
    const uint32_t texels = 64;
    w.u16(height);
    w.u16(width);
    w.u32(6);  // RGBA8
    w.u32(texels);
    w.u32(0), w.u32(0), w.u32(1), w.u32(1);
    w.f32(0.0f);
    w.u8(0), w.u8(0), w.u8(0), w.u8(0);
    w.zeros(texels - w.size());
    // 4 × 4 tiles: sixteen alpha-red pairs, then sixteen green-blue pairs.
    for (uint32_t ty = 0; ty < height; ty += 4)
        for (uint32_t tx = 0; tx < width; tx += 4) {
            for (int half = 0; half < 2; ++half)
                for (uint32_t y = ty; y < ty + 4; ++y)
                    for (uint32_t x = tx; x < tx + 4; ++x) {
                        size_t i = (size_t(y) * width + x) * 4;
                        // Testing x against the width matters on its own: past the right edge the
                        // index would still be valid but name a pixel of the next row. Texels
                        // outside the image, or past the end of a short pixel buffer, become
                        // zeros.
                        bool in = x < width && y < height && i + 3 < rgba.size();
                        if (half == 0) {
                            w.u8(in ? rgba[i + 3] : 0);
                            w.u8(in ? rgba[i] : 0);
                        } else {
                            w.u8(in ? rgba[i + 1] : 0);
                            w.u8(in ? rgba[i + 2] : 0);
                        }
                    }
        }
    return w.data();
}

// The readers.

namespace {

void Report(const char* what, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Formats into a fixed buffer, so a message longer than 255 characters is cut short. A null source
// name is replaced by a general one.
void Report(const char* what, const char* fmt, ...) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::fprintf(stderr, "%s: %s; rejected\n", what ? what : "character data", text);
}

// True when [offset, offset + bytes) lies inside a block of size bytes.
bool Inside(uint64_t offset, uint64_t bytes, uint32_t size) { return offset <= size && bytes <= size - offset; }

// A NUL-terminated name at offset, or null when it runs off the block.
const char* NameAt(const uint8_t* block, uint32_t size, uint32_t offset) {
    // Refusing an offset at or past the end first keeps the remaining length below from wrapping
    // and leaves at least one byte to search.
    if (offset >= size) return nullptr;
    if (!std::memchr(block + offset, 0, size - offset)) return nullptr;
    return reinterpret_cast<const char*>(block + offset);
}

// The component type is in the high four bits; the low four do not affect the size. A type of 5 or
// more gives 0, which ReadArray takes as a reason to reject, where WrittenElementBytes falls back
// to 4.
uint32_t ElementBytes(uint8_t quantise) {
    switch (quantise >> 4) {
        case 0: case 1: return 1;
        case 2: case 3: return 2;
        case 4: return 4;
        default: return 0;
    }
}

// Kinds of 6 and above give 0, and ReadDisplayObject rejects the array on that.
uint32_t ColourBytes(uint8_t kind) {
    static const uint8_t kBytes[6] = {2, 3, 4, 2, 3, 4};
    return kind < 6 ? kBytes[kind] : 0;
}

// A bone-record offset as a record index, -1 for none, -2 when it does not
// name a record.
int32_t BoneIndex(uint32_t offset, uint16_t numBones) {
    if (offset == 0) return -1;
    // The lower bound is tested first because the subtraction is unsigned. With the 32-byte header
    // and 28-byte records that WriteActorLayout emits, offset 88 is (88 - 32) / 28 = record 2,
    // while 90 falls inside a record and gives -2.
    if (offset < kChrLayoutHeaderSize || (offset - kChrLayoutHeaderSize) % kChrBoneSize != 0) return -2;
    uint32_t index = (offset - kChrLayoutHeaderSize) / kChrBoneSize;
    return index < numBones ? int32_t(index) : -2;
}

bool ReadControl(const uint8_t* block, uint32_t size, uint32_t offset, CTRLControl& out) {
    if (!Inside(offset, kChrControlSize, size)) return false;
    ByteReader r(block + offset, kChrControlSize);
    out.type = r.U8();
    out.extra = r.U8();
    r.Skip(2);
    for (float& v : out.f) v = r.F32();
    return r.Ok();
}

bool AllFinite(const CTRLControl& c) {
    for (float v : c.f) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// An array header's data: at dataOffset from base (the display-object
// layout), count entries of stride bytes, all inside the block.
bool ArrayData(const uint8_t* block, uint32_t size, uint32_t base, uint32_t dataOffset, uint32_t bytes,
               const uint8_t*& data) {
    // An array without data is accepted whatever its count; the caller then has a null pointer to
    // deal with.
    if (dataOffset == 0) {
        data = nullptr;
        return true;
    }
    // The sum is made in 64 bits, so a large offset cannot wrap round to a place inside the block.
    if (!Inside(uint64_t(base) + dataOffset, bytes, size)) return false;
    data = block + base + dataOffset;
    return true;
}

// Reads the 8 bytes that the array headers share. A larger headerSize makes the range check cover
// the fields that follow as well, which the caller can then read without a check of its own.
bool ReadArray(const uint8_t* block, uint32_t size, uint32_t base, uint32_t headerOffset, DOArray& out,
               const char* kind, const char* what, uint32_t headerSize = 8) {
    if (!Inside(uint64_t(base) + headerOffset, headerSize, size)) {
        Report(what, "%s header outside the palette", kind);
        return false;
    }
    ByteReader r(block + base + headerOffset, headerSize);
    uint32_t dataOffset = r.U32();
    out.count = r.U16();
    out.quantise = r.U8();
    out.comps = r.U8();
    if (out.ElementSize() == 0) {
        Report(what, "%s array has component type %u", kind, unsigned(out.quantise >> 4));
        return false;
    }
    out.bytes = out.count * out.Stride();
    if (!ArrayData(block, size, base, dataOffset, out.bytes, out.data)) {
        Report(what, "%s array of %u entries outside the palette", kind, unsigned(out.count));
        return false;
    }
    // Keeps the byte size in step with the null pointer; the entry count stays as stored.
    if (!out.data) out.bytes = 0;
    return true;
}

// Every offset in the record counts from the record's own start, not from the palette's. On
// failure d may be partly filled.
bool ReadDisplayObject(const uint8_t* block, uint32_t size, uint32_t at, DOLayout& d, const char* what) {
    if (!Inside(at, kChrDisplayObjectSize, size)) {
        Report(what, "display-object layout at %u outside the palette", unsigned(at));
        return false;
    }
    ByteReader r(block + at, kChrDisplayObjectSize);
    uint32_t posOff = r.U32(), colOff = r.U32(), texOff = r.U32(), nrmOff = r.U32(), dispOff = r.U32();
    d.numTexCoords = r.U8();
    // Checked before the count bounds the loop that indexes texCoords.
    if (d.numTexCoords > kChrMaxTexCoords) {
        Report(what, "%u texture-coordinate arrays (at most %u)", unsigned(d.numTexCoords),
               unsigned(kChrMaxTexCoords));
        return false;
    }
    if (posOff != 0) {
        d.hasPosition = true;
        if (!ReadArray(block, size, at, posOff, d.position, "position", what)) return false;
        // Two or three components are plain positions. Six are a position and a normal
        // interleaved, the form LoadGeoPaletteFixup picks out as the skinned array.
        if (d.position.comps != 2 && d.position.comps != 3 && d.position.comps != 6) {
            Report(what, "position array of %u components", unsigned(d.position.comps));
            return false;
        }
    }
    if (colOff != 0) {
        d.hasColor = true;
        if (!Inside(uint64_t(at) + colOff, 8, size)) {
            Report(what, "colour header outside the palette");
            return false;
        }
        ByteReader c(block + at + colOff, 8);
        uint32_t dataOffset = c.U32();
        d.color.count = c.U16();
        d.color.format = c.U8();
        d.color.comps = c.U8();
        uint32_t entry = ColourBytes(d.color.Kind());
        if (entry == 0) {
            Report(what, "colour array of format %u", unsigned(d.color.Kind()));
            return false;
        }
        d.color.bytes = d.color.count * entry;
        if (!ArrayData(block, size, at, dataOffset, d.color.bytes, d.color.data)) {
            Report(what, "colour array of %u entries outside the palette", unsigned(d.color.count));
            return false;
        }
        if (!d.color.data) d.color.bytes = 0;
    }
    for (uint32_t i = 0; i < d.numTexCoords; ++i) {
        DOTextureDataHeader& t = d.texCoords[i];
        uint64_t h = uint64_t(texOff) + 16u * i;
        // The header's offset is computed in 64 bits and must fit 32 before it is narrowed for
        // ReadArray. The size of 16 also covers the name offset, which is read at byte 8 just
        // below.
        if (h > 0xFFFFFFFFu || !ReadArray(block, size, at, uint32_t(h), t.array, "texture-coordinate", what, 16))
            return false;
        uint32_t nameOffset = ByteReader::BE32(block + at + h + 8);
        if (nameOffset != 0) {
            // A 32-bit sum smaller than one of its terms has wrapped; passing size in its place
            // makes NameAt fail.
            t.paletteName = NameAt(block, size, at + nameOffset < at ? size : at + nameOffset);
            if (!t.paletteName) {
                Report(what, "texture-palette name outside the palette");
                return false;
            }
        }
    }
    if (nrmOff != 0) {
        d.hasNormal = true;
        if (!ReadArray(block, size, at, nrmOff, d.normal, "normal", what, 12)) return false;
    }
    if (dispOff != 0) {
        if (!Inside(uint64_t(at) + dispOff, 12, size)) {
            Report(what, "display header outside the palette");
            return false;
        }
        ByteReader h(block + at + dispOff, 12);
        h.U32();  // the display-list data block: not read
        uint32_t statesOff = h.U32();
        uint16_t numStates = h.U16();
        if (numStates != 0 && !Inside(uint64_t(at) + statesOff, uint64_t(numStates) * 16, size)) {
            Report(what, "%u display states outside the palette", unsigned(numStates));
            return false;
        }
        d.states.resize(numStates);
        // Without states their offset has not been checked, so no pointer is formed from it and
        // the reader is given an empty range.
        ByteReader s(numStates ? block + at + statesOff : nullptr, size_t(numStates) * 16);
        for (DODisplayState& st : d.states) {
            st.type = s.U8();
            s.Skip(3);
            st.setting = s.U32();
            uint32_t listOff = s.U32();
            st.listSize = s.U32();
            // A state without a list keeps its type and setting, but its stored size is dropped so
            // that no length goes with a null list.
            if (listOff == 0) {
                st.listSize = 0;
                continue;
            }
            if (!Inside(uint64_t(at) + listOff, st.listSize, size)) {
                Report(what, "display list of %u bytes outside the palette", unsigned(st.listSize));
                return false;
            }
            st.list = block + at + listOff;
        }
    }
    return true;
}

}  // namespace

uint32_t DOArray::ElementSize() const { return ElementBytes(quantise); }

// Finds the furthest byte the one-bone and two-bone groups and the accumulation area write,
// rounded up to 32. Ten 12-byte vertices at output 64 end at 184, which gives 192. The sums are
// 64-bit, and a result too large for 32 bits is returned as the largest 32-bit value.
uint32_t SKHeader::OutputSize() const {
    uint64_t end = 0;
    for (const SKOneBoneGroup& g : one) end = std::max<uint64_t>(end, uint64_t(g.output) + kChrSkinVertexSize * g.count);
    for (const SKTwoBoneGroup& g : two) end = std::max<uint64_t>(end, uint64_t(g.output) + kChrSkinVertexSize * g.count);
    if (accSize != 0) end = std::max<uint64_t>(end, uint64_t(accOutput) + accSize);
    end = (end + 31) & ~uint64_t(31);
    return end > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(end);
}

// Clears out, then fills it from the block, turning bone offsets into record indices. After a
// false return it may hold part of the layout and must not be used.
bool ActorLayoutFixup(ACTLayout& out, const uint8_t* block, uint32_t size, const char* what) {
    out = ACTLayout{};
    if (!block || size < kChrLayoutHeaderSize) {
        Report(what, "actor layout of %u bytes is truncated", unsigned(size));
        return false;
    }
    ByteReader r(block, size);
    out.version = r.U32();
    if (out.version != kChrLayoutVersion) {
        std::fprintf(stderr, "LoadActorLayout: Incompatible version number %u, since\n", unsigned(out.version));
        std::fprintf(stderr, "                 the library version number is %u.\n", unsigned(kChrLayoutVersion));
        Report(what, "actor layout of version %u", unsigned(out.version));
        return false;
    }
    out.actorId = r.U16();
    out.numBones = r.U16();
    r.U32();
    uint32_t rootOff = r.U32();
    uint32_t nameOff = r.U32();
    out.skinIndex = r.S16();
    r.U16();
    out.userDataFlag = r.U32();
    out.userDataOffset = r.U32();
    // All the records are checked at once, before the bone vector is sized, so the loop below
    // needs no range check per bone.
    if (!Inside(kChrLayoutHeaderSize, uint64_t(out.numBones) * kChrBoneSize, size)) {
        Report(what, "%u bone records do not fit the %u-byte layout", unsigned(out.numBones), unsigned(size));
        return false;
    }
    out.rootBone = BoneIndex(rootOff, out.numBones);
    if (out.rootBone == -2) {
        Report(what, "root-bone offset %u names no bone record", unsigned(rootOff));
        return false;
    }
    if (nameOff != 0) {
        out.paletteName = NameAt(block, size, nameOff);
        if (!out.paletteName) {
            Report(what, "palette name outside the layout");
            return false;
        }
    }
    out.bones.resize(out.numBones);
    for (uint32_t i = 0; i < out.numBones; ++i) {
        ACTBoneLayout& b = out.bones[i];
        // Each record is sought afresh, since the fields read stop two bytes short of its end.
        r.Seek(kChrLayoutHeaderSize + i * kChrBoneSize);
        uint32_t ctrlOff = r.U32();
        r.U32();
        uint32_t nextOff = r.U32();
        r.U32();
        uint32_t childOff = r.U32();
        b.displayObject = r.S16();
        b.boneId = r.U16();
        b.inherit = r.U8();
        b.priority = r.U8();
        b.nextSibling = BoneIndex(nextOff, out.numBones);
        b.firstChild = BoneIndex(childOff, out.numBones);
        if (b.nextSibling == -2 || b.firstChild == -2) {
            Report(what, "bone %u links to no bone record", unsigned(i));
            return false;
        }
        if (ctrlOff != 0) {
            b.hasControl = true;
            if (!ReadControl(block, size, ctrlOff, b.control)) {
                Report(what, "control of bone %u outside the layout", unsigned(i));
                return false;
            }
            // A NaN or infinity would carry through every skin matrix.
            if (!AllFinite(b.control)) {
                Report(what, "control of bone %u holds a value that is not finite", unsigned(i));
                return false;
            }
        }
    }
    return r.Ok();
}

// Fills one layout and one name per descriptor, with null for an object that has no name. The
// fromDisc flag changes only the wording of the version message, not what is accepted.
bool LoadGeoPaletteFixup(GEOPalette& out, const uint8_t* block, uint32_t size, const char* what, bool fromDisc) {
    out = GEOPalette{};
    if (!block || size < 20) {
        Report(what, "geometry palette of %u bytes is truncated", unsigned(size));
        return false;
    }
    ByteReader r(block, size);
    out.version = r.U32();
    if (out.version != kChrPaletteVersion) {
        if (fromDisc) {
            std::fprintf(stderr, "LoadGeoPalette: Incompatible version number %u for %s, since\n", unsigned(out.version),
                         what != nullptr ? what : "(no name)");
        } else {
            std::fprintf(stderr, "LoadGeoPalette: Incompatible version number %u, since\n", unsigned(out.version));
        }
        std::fprintf(stderr, "                the library version number is %u.\n", unsigned(kChrPaletteVersion));
        Report(what, "geometry palette of version %u", unsigned(out.version));
        return false;
    }
    out.userDataFlag = r.U32();
    r.U32();
    uint32_t count = r.U32();
    uint32_t descOff = r.U32();
    // This also bounds the count by the block's size, so a damaged count cannot lead to a huge
    // allocation in the resizes that follow.
    if (!Inside(descOff, uint64_t(count) * 8, size)) {
        Report(what, "%u display-object descriptors outside the palette", unsigned(count));
        return false;
    }
    out.objects.resize(count);
    out.names.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t layoutOff = ByteReader::BE32(block + descOff + 8 * i);
        uint32_t nameOff = ByteReader::BE32(block + descOff + 8 * i + 4);
        out.names[i] = nameOff ? NameAt(block, size, nameOff) : nullptr;
        if (nameOff && !out.names[i]) {
            Report(what, "name of display object %u outside the palette", unsigned(i));
            return false;
        }
        if (!ReadDisplayObject(block, size, layoutOff, out.objects[i], what)) return false;
        const DOLayout& d = out.objects[i];
        // When several objects hold six-component positions, the last one wins.
        if (d.hasPosition && d.position.comps == 6) out.skinnedArray = d.position.data;
    }
    return true;
}

bool SKNLoadFixup(SKHeader& out, const uint8_t* block, uint32_t size, const char* what) {
    out = SKHeader{};
    if (!block || size < kChrSkinHeaderSize) {
        Report(what, "skin data of %u bytes is truncated", unsigned(size));
        return false;
    }
    ByteReader r(block, size);
    uint16_t n1 = r.U16(), n2 = r.U16(), nacc = r.U16();
    out.fracBits = r.U8();
    r.U8();
    uint32_t off1 = r.U32(), off2 = r.U32(), offAcc = r.U32();
    out.accOutput = r.U32();
    out.accSize = r.U32();
    uint32_t wbOff = r.U32();
    out.writeBackCount = r.U32();
    // Vertex components are signed 16-bit numbers, which have 15 bits below the sign.
    if (out.fracBits > 15) {
        Report(what, "skin of %u fractional bits", unsigned(out.fracBits));
        return false;
    }
    // A group table's offset counts only when it has groups, as WriteSkinData stores 0 for an
    // empty one. Once the tables are known to fit, the loops below read their group records
    // unchecked.
    if ((n1 && !Inside(off1, uint64_t(n1) * 64, size)) || (n2 && !Inside(off2, uint64_t(n2) * 116, size)) ||
        (nacc && !Inside(offAcc, uint64_t(nacc) * 68, size))) {
        Report(what, "skin groups outside the skin data");
        return false;
    }
    if (wbOff != 0 && !Inside(wbOff, uint64_t(out.writeBackCount) * 2, size)) {
        Report(what, "write-back list outside the skin data");
        return false;
    }
    // The list is left as stored, so its 16-bit entries are still big-endian and need decoding
    // when used.
    out.writeBack = wbOff ? block + wbOff : nullptr;
    if (!out.writeBack) out.writeBackCount = 0;
    // A group's vertices: count entries of 12 bytes from source + lead.
    auto vertices = [&](uint32_t source, uint32_t lead, uint32_t count, const uint8_t*& p) {
        if (!Inside(uint64_t(source) + lead, uint64_t(count) * kChrSkinVertexSize, size)) return false;
        p = block + source + lead;
        return true;
    };
    out.one.resize(n1);
    for (uint32_t i = 0; i < n1; ++i) {
        ByteReader g(block + off1 + 64 * i + 48, 16);
        uint32_t src = g.U32(), output = g.U32();
        SKOneBoneGroup& o = out.one[i];
        o.bone = g.U16();
        o.count = g.U16();
        uint8_t lead = g.U8();
        // The lead is folded into both the output and the source here, so code using the groups
        // sees the first real vertex. With a lead of 12, source 256 and output 64 become 268 and
        // 76.
        o.output = output + lead;
        if (!vertices(src, lead, o.count, o.source)) {
            Report(what, "one-bone group %u reads outside the skin data", unsigned(i));
            return false;
        }
    }
    out.two.resize(n2);
    for (uint32_t i = 0; i < n2; ++i) {
        ByteReader g(block + off2 + 116 * i + 96, 20);
        uint32_t src = g.U32(), weights = g.U32(), output = g.U32();
        SKTwoBoneGroup& t = out.two[i];
        t.bones[0] = g.U16();
        t.bones[1] = g.U16();
        t.count = g.U16();
        uint8_t lead = g.U8();
        t.output = output + lead;
        // Two-bone weights take two bytes per vertex, checked apart from the vertices because they
        // lie in a block of their own.
        if (!vertices(src, lead, t.count, t.source) || !Inside(weights, uint64_t(t.count) * 2, size)) {
            Report(what, "two-bone group %u reads outside the skin data", unsigned(i));
            return false;
        }
        t.weights = block + weights;
    }
    out.acc.resize(nacc);
    for (uint32_t i = 0; i < nacc; ++i) {
        ByteReader g(block + offAcc + 68 * i + 48, 20);
        uint32_t src = g.U32(), indices = g.U32(), output = g.U32(), weights = g.U32();
        SKAccGroup& a = out.acc[i];
        a.bone = g.U16();
        a.count = g.U16();
        a.output = output;
        // Each vertex needs a 2-byte index and a 1-byte weight. The lead is 0 because these group
        // records do not store one.
        if (!vertices(src, 0, a.count, a.source) || !Inside(indices, uint64_t(a.count) * 2, size) ||
            !Inside(weights, a.count, size)) {
            Report(what, "accumulation group %u reads outside the skin data", unsigned(i));
            return false;
        }
        a.indices = block + indices;
        a.weights = block + weights;
    }
    SKNInit();
    return true;
}

void SKNInit() {}

}  // namespace formats
