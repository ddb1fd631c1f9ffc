// The command processor: vertex descriptors and formats, immediate vertex
// data, display lists, and the decoding of both into Vertex records.
#include <cstring>
#include <vector>

#include "host/HostMemory.h"
#include "host/gx/GXState.h"
#include "host/gx/GXTiming.h"
#include "host/gx/VertexDecode.h"

using gx::Ctx;
using gx::Touch;

namespace gx {

// Adds up the bytes one vertex takes in the stream under the current descriptor, or 0 for a format
// out of range. A direct float position of 12 bytes, a direct four-byte colour and a 16-bit
// coordinate index make 12 + 4 + 2 = 18. DecodeGeneral has to step over the same bytes for each
// vertex, so a change here needs its match there.
uint32_t VertexSize(const CpState& cp, uint32_t fmt) {
    if (fmt >= GX_MAX_VTXFMT) return 0;
    uint32_t size = 0;
    for (uint32_t a = 0; a < kNumDescAttrs; ++a) {
        const uint8_t d = cp.desc[a];
        if (d == GX_NONE) continue;
        // A matrix index is one byte in the stream whatever non-zero type its descriptor holds,
        // and it has no format entry to look up.
        if (a < GX_VA_POS) {
            size += 1;
            continue;
        }
        if (d == GX_DIRECT) {
            size += static_cast<uint32_t>(DirectSize(cp, cp.fmt[fmt][a], a));
        } else {
            const uint32_t idx = d == GX_INDEX8 ? 1 : 2;
            // Under NBT3 the normal, binormal and tangent are looked up separately, so 16-bit
            // indices take 6 bytes here instead of 2.
            size += (a == GX_VA_NRM && cp.nbt && cp.nbtIndex3) ? idx * 3 : idx;
        }
    }
    return size;
}

// Walks the stream once, vertex by vertex and attribute by attribute in ascending attribute order,
// moving data past what each one occupies. Nothing here checks the stream's length: the caller
// must supply count whole vertices and room for count records in out.
void DecodeGeneral(const CpState& cp, uint32_t fmt, const uint8_t* data, uint32_t count, Vertex* out) {
    const VtxAttrFmt* f = cp.fmt[fmt & 7];
    // frac is the number of fraction bits: with frac 8 the scale is 1/256, so a raw 384 stands for
    // 1.5.
    const float posScale = 1.0f / static_cast<float>(1u << (f[GX_VA_POS].frac & 31));
    // Fixed-point normals ignore frac. Bytes have 6 fraction bits and shorts 14, so 64 and 16384
    // both stand for 1.0.
    const float nrmScale = f[GX_VA_NRM].type == GX_S8 || f[GX_VA_NRM].type == GX_U8 ? 1.0f / 64.0f : 1.0f / 16384.0f;
    float texScale[8];
    for (int t = 0; t < 8; ++t) texScale[t] = 1.0f / static_cast<float>(1u << (f[GX_VA_TEX0 + t].frac & 31));
    // Each record starts as a copy of this one, so attributes absent from the descriptor keep
    // their default values rather than whatever out held before.
    Vertex proto;
    InitDefaultVertex(proto);
    // The attributes present, found once for the whole batch.
    uint8_t present[kNumDescAttrs];
    uint32_t numPresent = 0;
    for (uint32_t a = 0; a < kNumDescAttrs; ++a)
        if (cp.desc[a] != GX_NONE) present[numPresent++] = static_cast<uint8_t>(a);
    // Direct 32-bit float positions, normals and coordinates and direct
    // byte colours (the usual immediate-mode vertex) read straight through.
    using enum DirectRead;
    DirectRead fast[kNumDescAttrs];
    for (uint32_t pi = 0; pi < numPresent; ++pi) {
        const uint32_t a = present[pi];
        // The fast reads take the value straight from the stream, so matrix indices and indexed
        // attributes must go the general way.
        fast[pi] = a >= GX_VA_POS && cp.desc[a] == GX_DIRECT ? DirectAttrRead(cp, f[a], a) : kGeneral;
    }
    auto dest = [](Vertex& v, uint32_t a) -> float* {
        return a == GX_VA_POS ? v.pos : a == GX_VA_NRM ? v.nrm : v.tex[a - GX_VA_TEX0];
    };
    for (uint32_t i = 0; i < count; ++i) {
        Vertex& v = out[i];
        v = proto;
        for (uint32_t pi = 0; pi < numPresent; ++pi) {
            const uint32_t a = present[pi];
            switch (fast[pi]) {
                case kFloat3: {
                    float* o = dest(v, a);
                    o[0] = ReadComp(data, GX_F32, 1.0f), o[1] = ReadComp(data + 4, GX_F32, 1.0f);
                    o[2] = ReadComp(data + 8, GX_F32, 1.0f);
                    data += 12;
                    continue;
                }
                case kFloat2: {
                    float* o = dest(v, a);
                    o[0] = ReadComp(data, GX_F32, 1.0f), o[1] = ReadComp(data + 4, GX_F32, 1.0f);
                    data += 8;
                    continue;
                }
                case kFloat1: {
                    float* o = dest(v, a);
                    o[0] = ReadComp(data, GX_F32, 1.0f), o[1] = 0.0f;
                    data += 4;
                    continue;
                }
                case kRgba8:
                    v.clr[a - GX_VA_CLR0] = GXColor{data[0], data[1], data[2], data[3]};
                    data += 4;
                    continue;
                case kRgbx8:
                case kRgb8:
                    // These formats carry no usable alpha, so it becomes opaque. The x form still
                    // has a fourth byte, which is stepped over.
                    v.clr[a - GX_VA_CLR0] = GXColor{data[0], data[1], data[2], 255};
                    data += fast[pi] == kRgb8 ? 3 : 4;
                    continue;
                default: break;
            }
            const uint8_t d = cp.desc[a];
            if (a < GX_VA_POS) {
                // The remainder keeps the matrix row below 30, so an index of 31 reads as 1. The
                // texture matrix indices follow this attribute directly, hence the a - 1 for their
                // slot.
                if (a == GX_VA_PNMTXIDX)
                    v.pnMtx = static_cast<uint8_t>(*data % 30);
                else
                    v.texMtx[a - 1] = *data;
                ++data;
                continue;
            }
            const int esize = DirectSize(cp, f[a], a);
            // From here on the source may be the stream itself or up to three array entries; src
            // hides the difference from the conversions below.
            const uint8_t* src[3] = {data, nullptr, nullptr};
            int nsrc = 1;
            if (d == GX_DIRECT) {
                data += esize;
            } else {
                const int isz = d == GX_INDEX8 ? 1 : 2;
                const int nidx = (a == GX_VA_NRM && cp.nbt && cp.nbtIndex3) ? 3 : 1;
                // With three indices each array entry is a single vector, a third of the whole: 18
                // bytes of normal, binormal and tangent become 6 per lookup.
                const int part = nidx == 3 ? esize / 3 : esize;
                for (int k = 0; k < nidx; ++k) {
                    const uint32_t index = isz == 1 ? data[0] : Be16(data);
                    data += isz;
                    const uint8_t* p = Indexed(cp, a, index, part);
                    // A lookup that yields no data falls back to zero bytes, so the attribute is
                    // still converted and the stream position stays right for the next one.
                    src[k] = p ? p : kZeros;
                }
                nsrc = nidx;
            }
            const uint8_t* p = src[0];
            const int cs = CompSize(f[a].type);
            if (a == GX_VA_POS) {
                v.pos[0] = ReadComp(p, f[a].type, posScale);
                v.pos[1] = ReadComp(p + cs, f[a].type, posScale);
                // A two-component position has no third value in its source; reading one would
                // take bytes of whatever follows.
                v.pos[2] = f[a].cnt == GX_POS_XY ? 0.0f : ReadComp(p + 2 * cs, f[a].type, posScale);
            } else if (a == GX_VA_NRM) {
                const float sc = f[a].type == GX_F32 ? 1.0f : nrmScale;
                float* dst[3] = {v.nrm, v.binrm, v.tan};
                const int vecs = cp.nbt ? 3 : 1;
                for (int k = 0; k < vecs; ++k) {
                    // Three indices give each vector its own source. Otherwise the vectors lie one
                    // after another: with 2-byte components the binormal starts at byte 6 and the
                    // tangent at byte 12.
                    const uint8_t* q = nsrc == 3 ? src[k] : p + k * 3 * cs;
                    for (int c = 0; c < 3; ++c) dst[k][c] = ReadComp(q + c * cs, f[a].type, sc);
                }
            } else if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
                v.clr[a - GX_VA_CLR0] = ReadColor(p, f[a].type);
            } else {
                const uint32_t t = a - GX_VA_TEX0;
                v.tex[t][0] = ReadComp(p, f[a].type, texScale[t]);
                v.tex[t][1] = f[a].cnt == GX_TEX_S ? 0.0f : ReadComp(p + cs, f[a].type, texScale[t]);
            }
        }
    }
}

namespace {

// The batch between GXBegin and GXEnd. The size of bytes is the room available, not the amount
// written; that is the distance from its start to g_immCursor.cur.
struct Immediate {
    bool open = false;
    uint32_t prim = 0, fmt = 0, count = 0, vsize = 0;
    platform::HostVector<uint8_t> bytes;  // working memory: host memory, never the game's heaps
};

Immediate g_imm;

}  // namespace

ImmCursor g_immCursor;

// Makes room for n more bytes and returns the place to write them. A full 24-byte buffer asked for
// 12 more grows to 24 * 2 + 12 + 64 = 124 bytes, so a long overrun rarely comes back here.
uint8_t* ImmGrow(size_t n) {
    if (!g_imm.open) return nullptr;
    // Measured before the resize, which may move the storage and leave the old cursor pointing at
    // freed memory. Both cursor ends are then set again from the new start.
    const size_t used = static_cast<size_t>(g_immCursor.cur - g_imm.bytes.data());
    if (used + n > g_imm.bytes.size()) g_imm.bytes.resize(g_imm.bytes.size() * 2 + n + 64);
    g_immCursor.cur = g_imm.bytes.data() + used;
    g_immCursor.end = g_imm.bytes.data() + g_imm.bytes.size();
    return g_immCursor.cur;
}

void DrawBytes(uint32_t prim, uint32_t fmt, const uint8_t* data, uint32_t count, uint32_t vsize) {
    if (count == 0) return;
    RasterTimer timer;
    // The last argument is false because these bytes belong to the display list and no later batch
    // is written over them.
    ActiveBackend().DrawStream(Ctx(), prim, fmt, data, count, vsize, false);
}

// Steps through the list's commands and returns the number of bytes left unread when it stops, 0
// after a complete walk. Only draw commands take effect; register loads and nested calls are
// measured and stepped over. An unknown opcode or a command cut short ends the walk, since the
// start of the next command can't be found.
uint32_t RunDisplayList(const uint8_t* p, uint32_t n) {
    const uint8_t* end = p + n;
    while (p < end) {
        const uint8_t op = *p++;
        const size_t left = static_cast<size_t>(end - p);
        if (op == 0x00 || op == 0x48) continue;  // NOP, vertex-cache invalidate
        if (op == 0x08) {                          // command-processor register
            if (left < 5) break;
            p += 5;
        } else if (op == 0x10) {  // transform-unit registers
            if (left < 4) break;
            // The first half-word holds the number of words less one: a stored 2 means 3 words, so
            // 4 + 12 = 16 bytes follow the opcode.
            const uint32_t words = uint32_t(Be16(p)) + 1;
            if (left < 4 + size_t(words) * 4) break;
            p += 4 + words * 4;
        } else if (op == 0x20 || op == 0x28 || op == 0x30 || op == 0x38) {  // indexed loads
            if (left < 4) break;
            p += 4;
        } else if (op == 0x40) {  // nested call through a console address
            if (left < 8) break;
            p += 8;
        } else if (op == 0x61) {  // pixel-engine / texture register
            if (left < 4) break;
            p += 4;
        } else if (op >= 0x80 && op < 0xC0) {
            if (left < 2) break;
            const uint32_t count = Be16(p);
            p += 2;
            // A draw opcode packs the primitive in its upper five bits and the vertex format in
            // its lower three: 0x93 is primitive 0x90 with format 3.
            const uint32_t fmt = op & 7u;
            uint32_t prim = op & 0xF8u;
            if (prim == 0x88) prim = GX_QUADS;
            // The list doesn't carry its vertex size. It comes from the descriptor and formats in
            // force now, which must be those the list was built for.
            const uint32_t vs = VertexSize(Ctx().cp, fmt);
            // A draw that runs past the end is dropped whole, whereas GXEnd trims a short batch to
            // its complete vertices.
            if (size_t(count) * vs > size_t(end - p)) break;
            DrawBytes(prim, fmt, p, count, vs);
            p += size_t(count) * vs;
        } else {
            break;
        }
    }
    return static_cast<uint32_t>(end - p);
}

}  // namespace gx

// ---- Descriptor calls ---------------------------------------------------------

void GXClearVtxDesc() {
    // Leaves position as the sole attribute, read directly. Vertex formats and arrays keep their
    // settings.
    gx::CpState& cp = Ctx().cp;
    std::memset(cp.desc, 0, sizeof cp.desc);
    cp.desc[GX_VA_POS] = GX_DIRECT;
    cp.nbt = false;
    Touch();
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
    gx::CpState& cp = Ctx().cp;
    const uint8_t t = static_cast<uint8_t>(type & 3);
    // NBT has no descriptor slot of its own: it uses the normal's and sets the nbt flag. Setting
    // the plain normal later clears the flag again, so the last call of the two decides.
    if (attr == GX_VA_NBT) {
        cp.desc[GX_VA_NRM] = t;
        cp.nbt = t != GX_NONE;
    } else if (attr < gx::kNumDescAttrs) {
        cp.desc[attr] = t;
        if (attr == GX_VA_NRM) cp.nbt = false;
    }
    Touch();
}

void GXSetVtxDescPacked(uint32_t packed) {
    gx::CpState& cp = Ctx().cp;
    for (uint32_t a = 0; a < gx::kNumDescAttrs; ++a) {
        // bits 0-1 the position-matrix index, then position, normal, colours, coordinates
        int bit;
        if (a == GX_VA_PNMTXIDX)
            bit = 0;
        else if (a < GX_VA_POS)
            continue;
        else
            bit = 2 * (a - GX_VA_POS + 1);
        // Two bits per attribute: position takes bits 2-3, the normal bits 4-5, and so on up to
        // coordinate 7 in bits 24-25.
        cp.desc[a] = static_cast<uint8_t>((packed >> bit) & 3);
    }
    // The packed word has no field for texture matrix indices, so any left from an earlier
    // descriptor are switched off; otherwise VertexSize would go on counting them.
    for (uint32_t a = GX_VA_TEX0MTXIDX; a < GX_VA_POS; ++a) cp.desc[a] = GX_NONE;
    // A matrix index is always in the stream itself, so any non-zero field value is stored as
    // direct.
    if (cp.desc[GX_VA_PNMTXIDX] != GX_NONE) cp.desc[GX_VA_PNMTXIDX] = GX_DIRECT;
    cp.nbt = false;
    Touch();
}

void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, uint8_t frac) {
    if (fmt >= GX_MAX_VTXFMT) return;
    gx::CpState& cp = Ctx().cp;
    const gx::VtxAttrFmt f{static_cast<uint8_t>(cnt), static_cast<uint8_t>(type), static_cast<uint8_t>(frac & 31)};
    // NBT shares the normal's format slot, as it does the descriptor slot. Matrix indices have no
    // format and are ignored below.
    if (attr == GX_VA_NBT) {
        cp.fmt[fmt][GX_VA_NRM] = f;
        cp.nbtIndex3 = cnt == GX_NRM_NBT3;
    } else if (attr >= GX_VA_POS && attr < gx::kNumDescAttrs) {
        cp.fmt[fmt][attr] = f;
        if (attr == GX_VA_NRM) cp.nbtIndex3 = cnt == GX_NRM_NBT3;
    }
    Touch();
}

void GXSetArray(GXAttr attr, const void* base, uint8_t stride) {
    if (attr == GX_VA_NBT) attr = GX_VA_NRM;
    if (attr >= gx::kNumDescAttrs) return;
    gx::CpState& cp = Ctx().cp;
    cp.arrayBase[attr] = static_cast<const uint8_t*>(base);
    cp.arrayStride[attr] = stride;
    // The previous array's length says nothing about this one, so it returns to unknown.
    // GXSetArraySize therefore has to follow GXSetArray.
    cp.arraySize[attr] = 0;
}

void GXSetArraySize(GXAttr attr, uint32_t bytes) {
    if (attr == GX_VA_NBT) attr = GX_VA_NRM;
    if (attr >= gx::kNumDescAttrs) return;
    Ctx().cp.arraySize[attr] = bytes;
}

// ---- Immediate vertices ---------------------------------------------------------

void GXBegin(GXPrimitive type, GXVtxFmt fmt, uint16_t nverts) {
    // A batch left open is sent first, or its vertices would be overwritten by the new ones.
    if (gx::g_imm.open) GXEnd();
    gx::g_imm.open = true;
    gx::g_imm.prim = type;
    gx::g_imm.fmt = fmt & 7u;
    gx::g_imm.count = nverts;
    // The size is fixed here, but the backend receives the descriptor state only in GXEnd, so the
    // vertex layout must not change in between.
    gx::g_imm.vsize = gx::VertexSize(Ctx().cp, fmt & 7u);
    // The buffer grows but is never shrunk, so batches no larger than an earlier one need no
    // allocation.
    if (gx::g_imm.bytes.size() < size_t(nverts) * gx::g_imm.vsize) gx::g_imm.bytes.resize(size_t(nverts) * gx::g_imm.vsize);
    gx::ActiveBackend().Expect(nverts);
    gx::g_immCursor.cur = gx::g_imm.bytes.data();
    // The end is that of the whole buffer, not of the announced vertices, and both pointers are
    // set only after the resize that may move the storage.
    gx::g_immCursor.end = gx::g_immCursor.cur + gx::g_imm.bytes.size();
}

void GXEnd() {
    if (!gx::g_imm.open) return;
    gx::g_imm.open = false;
    const size_t used = static_cast<size_t>(gx::g_immCursor.cur - gx::g_imm.bytes.data());
    // With both pointers null ImmPut finds no room and ImmGrow returns null, so values written
    // outside a batch are dropped.
    gx::g_immCursor.cur = gx::g_immCursor.end = nullptr;
    const uint32_t vs = gx::g_imm.vsize;
    uint32_t n = gx::g_imm.count;
    if (vs == 0) return;
    // Draws the complete vertices written, up to the number announced. With 4 announced at 12
    // bytes each and 40 bytes written, 40 / 12 gives 3; vertices beyond the announced count are
    // left out.
    if (size_t(n) * vs > used) n = static_cast<uint32_t>(used / vs);
    if (n == 0) return;
    gx::RasterTimer timer;
    gx::ActiveBackend().DrawStream(Ctx(), gx::g_imm.prim, gx::g_imm.fmt, gx::g_imm.bytes.data(), n, vs, true);
}

void GXCallDisplayList(const void* list, uint32_t nbytes) {
    // Sends the open batch before the list, keeping the draws in call order.
    if (gx::g_imm.open) GXEnd();
    if (!list) return;
    gx::RunDisplayList(static_cast<const uint8_t*>(list), nbytes);
}

