#include "formats/CharacterImage.h"

#include <cstring>

#include "formats/ByteWriter.h"

namespace formats {

void AppendU16(std::vector<uint8_t>& bytes, uint16_t v) {
    bytes.push_back(uint8_t(v >> 8));
    bytes.push_back(uint8_t(v));
}

void AppendS16(std::vector<uint8_t>& bytes, int16_t v) { AppendU16(bytes, uint16_t(v)); }

void AppendF32(std::vector<uint8_t>& bytes, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    AppendU16(bytes, uint16_t(bits >> 16));
    AppendU16(bytes, uint16_t(bits));
}

void AppendDraw(std::vector<uint8_t>& list, uint8_t primitive, uint16_t count, const std::vector<uint8_t>& vertices) {
    list.push_back(primitive);
    AppendU16(list, count);
    list.insert(list.end(), vertices.begin(), vertices.end());
}

std::vector<uint8_t> WriteActorLayout(const ChrLayout& layout) {
    const uint32_t n = uint32_t(layout.bones.size());
    const uint32_t records = kChrLayoutHeaderSize, controls = records + kChrBoneSize * n;
    uint32_t controlCount = 0;
    for (const ChrBone& b : layout.bones) controlCount += b.hasControl ? 1 : 0;
    const uint32_t name = controls + kChrControlSize * controlCount;
    auto recordOffset = [&](int index) { return index < 0 ? 0u : records + kChrBoneSize * uint32_t(index); };

    ByteWriter w;
    w.u32(layout.version);
    w.u16(layout.actorId);
    w.u16(uint16_t(layout.countOverride >= 0 ? uint32_t(layout.countOverride) : n));
    w.u32(0);
    w.u32(n ? records : 0);
    w.u32(layout.paletteName.empty() ? 0 : name);
    w.u16(uint16_t(layout.skinIndex));
    w.u16(0);
    w.u32(layout.userDataFlag);
    w.u32(layout.userDataOffset);
    uint32_t nextControl = controls;
    for (uint32_t i = 0; i < n; ++i) {
        const ChrBone& b = layout.bones[i];
        int next = -1, child = -1;
        // Listed depth first, a bone's next sibling is the next bone with
        // the same parent.
        for (uint32_t j = i + 1; j < n && next < 0; ++j)
            if (layout.bones[j].parent == b.parent) next = int(j);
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

uint32_t ElementBytes(uint8_t quantise) {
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

void WriteObject(const ChrDisplayObject& d, ObjectImage& img) {
    ByteWriter& w = img.w;
    const size_t texCount = d.texCoords.size();
    // Record, then headers: position 8, colour 8, coordinates 16 each,
    // normal 12, display 12, states 16 each.
    const uint32_t pos = kChrDisplayObjectSize, col = pos + 8, tex = col + 8, nrm = tex + 16 * uint32_t(texCount), disp = nrm + 12,
                   states = disp + 12;
    uint32_t dataAt = (states + 16 * uint32_t(d.states.size()) + 31) & ~31u;
    std::vector<std::pair<uint32_t, const std::vector<uint8_t>*>> blobs;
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
        if (!t.paletteName.empty()) img.names.push_back({w.size(), t.paletteName});
        w.u32(0);
        w.u32(0);
    }
    const uint32_t halfEntry = ElementBytes(d.position.quantise) * d.position.comps / 2;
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
    for (const auto& [at, bytes] : blobs) {
        w.zeros(at - w.size());
        w.append(*bytes);
    }
    w.align(32);
}

}  // namespace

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

std::vector<uint8_t> WriteSkinData(const ChrSkin& skin) {
    ByteWriter w;
    const uint32_t one = 64, two = one + 64 * uint32_t(skin.one.size()),
                   acc = two + 116 * uint32_t(skin.two.size());
    uint32_t end = acc + 68 * uint32_t(skin.acc.size());
    // Data placed after the groups, sources on 32-byte boundaries.
    std::vector<std::vector<uint8_t>> blobs;
    std::vector<uint32_t> places;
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

}  // namespace formats
