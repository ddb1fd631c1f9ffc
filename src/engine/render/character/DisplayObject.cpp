/*
 * Draws one display object through GX. A draw first empties the vertex arrays, then sets formats
 * and arrays from the layout, and finally walks the layout's states in order, applying each and
 * calling its display list once, or once per shader pass. Rigid objects load one view-world matrix
 * up front, while skinned ones load bone matrices as their states ask for them. The skinning
 * arrays, the current shader and the place in the material list travel in the shared g_doState, so
 * draws depend on their order and must not overlap.
 */
#include "engine/render/character/DisplayObject.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/render/RenderHooks.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/Shader.h"
#include "engine/render/device/ShaderManager.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Material.h"

DOPipelineState g_doState;

namespace {

struct NormalTable {
    float v[kDOBuiltInNormalCount][3];
    // The same normals as v, stored as big-endian floats for GX to index; v serves reads by the
    // CPU.
    uint8_t bytes[kDOBuiltInNormalCount * 12];

    NormalTable() {
        // Spread over the sphere from +z; the first two and the last are
        // fixed values the data relies on.
        const float golden = 2.3999632f;
        for (uint32_t i = 0; i < kDOBuiltInNormalCount; ++i) {
            // Heights are the midpoints of equal steps from +1 to -1, and each normal turns by the
            // golden angle from the one before. The max keeps rounding from giving the square root
            // a negative value.
            float z = 1.0f - 2.0f * (float(i) + 0.5f) / float(kDOBuiltInNormalCount);
            float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            v[i][0] = r * std::cos(golden * float(i));
            v[i][1] = r * std::sin(golden * float(i));
            v[i][2] = z;
        }
        const float first[3] = {0.0f, 0.0f, 1.0f}, second[3] = {0.2196045f, 0.0f, 0.9755249f},
                    last[3] = {0.6840210f, -0.2340698f, -0.6908569f};
        std::memcpy(v[0], first, sizeof first);
        std::memcpy(v[1], second, sizeof second);
        std::memcpy(v[kDOBuiltInNormalCount - 1], last, sizeof last);
        // Runs after the fixed values are in place so that both tables agree. Shifting makes the
        // order independent of the host: 1.0 becomes 3F 80 00 00.
        for (uint32_t i = 0; i < kDOBuiltInNormalCount; ++i)
            for (int c = 0; c < 3; ++c) {
                uint32_t bits;
                std::memcpy(&bits, &v[i][c], 4);
                uint8_t* p = bytes + i * 12 + c * 4;
                p[0] = uint8_t(bits >> 24), p[1] = uint8_t(bits >> 16), p[2] = uint8_t(bits >> 8), p[3] = uint8_t(bits);
            }
    }
};

const NormalTable& Normals() {
    static const NormalTable table;
    return table;
}

// The high four bits are the component type and the low four the fraction bits: 0x3E is type 3
// (GX_S16) with 14 fraction bits.
GXCompType ComponentType(uint8_t quantise) { return static_cast<GXCompType>(quantise >> 4); }
uint8_t FracBits(uint8_t quantise) { return quantise & 0x0F; }

// What an attribute reads when the object gives it no data: zeros, within
// a known size (a size of 0 would leave reads unbounded).
alignas(32) const uint8_t kNoData[32] = {};

void SetArray(GXAttr attr, const void* base, uint32_t stride, uint32_t bytes) {
    if (!base || bytes == 0) {
        base = kNoData;
        bytes = sizeof kNoData;
    }
    GXSetArray(attr, base, static_cast<uint8_t>(stride));
    // Bounds every indexed read: a corrupt index reads zeros, not memory
    // beyond the array.
    GXSetArraySize(attr, bytes);
}

// Every array a display list may index starts out empty, so that nothing
// left from an earlier draw (perhaps freed since) is read.
void ClearArrays() {
    static const GXAttr kAttrs[] = {GX_VA_POS,  GX_VA_NRM,  GX_VA_CLR0, GX_VA_CLR1, GX_VA_TEX0, GX_VA_TEX1,
                                    GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4, GX_VA_TEX5, GX_VA_TEX6, GX_VA_TEX7};
    for (GXAttr a : kAttrs) SetArray(a, nullptr, 0, 0);
}

void LoadViewWorld(const Mtx view, const Mtx world, bool normals) {
    Mtx mv;
    qvlmtx::Concat(view, world, mv);
    GXLoadPosMtxImm(mv, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    if (normals) {
        // Normals need the inverse transpose to stay perpendicular under uneven scaling. A matrix
        // that cannot be inverted falls back to identity.
        Mtx n;
        if (!qvlmtx::InvXpose(mv, n)) qvlmtx::Identity(n);
        GXLoadNrmMtxImm(n, GX_PNMTX0);
    }
}

// Without a hook the time is 0, which selects the day colours.
float NormalizedTime() {
    const RenderHooks& hooks = GetRenderHooks();
    return hooks.normalizedTime ? hooks.normalizedTime() : 0.0f;
}

// Picks the next material of the list for each material state. With three materials the states get
// 0, 1, 2 and then 0 again. The position is kept between draws, so objects sharing a list continue
// where the last one stopped, and a different list starts over. A list of one always uses index 0
// and leaves the position alone. With no materials the current shader stays as it was.
void BindMaterial(const DODisplayObj& object, const CMaterialList* materials) {
    bool pair = object.layout.hasColor && object.layout.color.Kind() == 5;
    if (!materials || materials->m_numMaterials == 0) return;
    uint32_t index = 0;
    if (materials->m_numMaterials >= 2) {
        if (materials != g_doState.lastMaterials) {
            g_doState.lastMaterials = materials;
            g_doState.lastMaterial = -1;
        }
        index = uint32_t(g_doState.lastMaterial + 1);
        g_doState.lastMaterial = int(index);
    }
    CMaterial& material = materials->m_pMaterials[index];
    material.bind(pair);
    Shader* shader = ShaderManager::getInstance()->getCurrentShader();
    g_doState.currentShader = shader;
    if (shader) shader->setTextures(material.GetTexture());
    if (materials->m_numMaterials >= 2 && index + 1 == materials->m_numMaterials) g_doState.lastMaterial = -1;
}

void SetState(const formats::DODisplayState& state, const DODisplayObj& object, const Mtx view,
              const CMaterialList* materials) {
    switch (state.type) {
        case formats::DODisplayState::kMaterial:
            BindMaterial(object, materials);
            break;
        case formats::DODisplayState::kVertexDesc:
            GXSetVtxDescPacked(state.setting);
            break;
        case formats::DODisplayState::kBoneMatrix: {
            // Outside a skinned draw this state does nothing, as the single view-world matrix is
            // already loaded.
            if (!g_doState.skinForward) break;
            // The low half is the matrix slot and the high half the bone: 0x00070002 puts bone 7
            // in slot 2. GX numbers these matrices in steps of three rows, so slot 2 is matrix 6.
            uint32_t slot = state.setting & 0xFFFF, bone = state.setting >> 16;
            // Ten position matrices; a bone the arrays do not hold is skipped.
            if (slot >= 10 || bone >= g_doState.skinMatrixCount) break;
            Mtx m;
            qvlmtx::Concat(view, g_doState.skinForward[bone], m);
            GXLoadPosMtxImm(m, slot * 3);
            if (object.layout.hasNormal && g_doState.skinInverse) {
                qvlmtx::Concat(view, g_doState.skinInverse[bone], m);
                GXLoadNrmMtxImm(m, slot * 3);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace

const uint8_t* DOBuiltInNormalArray() { return Normals().bytes; }

// An index outside the table gives entry 0, which points along +z.
void DOBuiltInNormal(uint32_t index, float out[3]) {
    const float* v = Normals().v[index < kDOBuiltInNormalCount ? index : 0];
    out[0] = v[0], out[1] = v[1], out[2] = v[2];
}

DODisplayObj* DOGet(const formats::GEOPalette& palette, int index) {
    if (index < 0 || size_t(index) >= palette.objects.size()) return nullptr;
    DODisplayObj* object = new (std::nothrow) DODisplayObj;
    if (!object) return nullptr;
    // The layout is copied, but its data pointers still lead to the same vertex data, so whatever
    // holds that data must outlive the object.
    object->layout = palette.objects[size_t(index)];
    return object;
}

void DORelease(DODisplayObj*& object) {
    delete object;
    object = nullptr;
}

void DOSetWorldMatrix(DODisplayObj& object, const Mtx matrix) { qvlmtx::Copy(matrix, object.world); }

// A non-null buffer replaces the layout's own positions and normals with skinned ones of the same
// format and stride; colours and texture coordinates still come from the layout.
void DOVARender(const DODisplayObj& object, const Mtx view, uint8_t lighting, const CMaterialList* materials,
                const uint8_t* buffer, uint32_t bufferSize) {
    if (object.visible == 0) return;
    const formats::DOLayout& d = object.layout;
    const bool normals = d.hasNormal && lighting != 0;
    ClearArrays();
    if (!g_doState.skinForward) LoadViewWorld(view, object.world, normals);

    const uint32_t posStride = d.position.Stride();
    if (d.hasPosition) {
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, d.position.comps == 2 ? GX_POS_XY : GX_POS_XYZ,
                        ComponentType(d.position.quantise), FracBits(d.position.quantise));
        SetArray(GX_VA_POS, buffer ? buffer : d.position.data, posStride, buffer ? bufferSize : d.position.bytes);
    }

    if (d.hasColor) {
        const formats::DOColorHeader& c = d.color;
        // Kind 5 stores two RGB565 colours per vertex, day then night, hence the stride of 4 and
        // the offset of 2. The night array starts two bytes in, so its size is two less: 16 bytes
        // leave 14. At either end of the time range one colour is enough and goes into colour 0;
        // in between both are supplied.
        if (c.Kind() == 5) {
            float t = NormalizedTime();
            const uint8_t* day = c.data;
            const uint8_t* night = c.data ? c.data + 2 : nullptr;
            uint32_t bytes = c.bytes;
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGB, GX_RGB565, 0);
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR1, GX_CLR_RGB, GX_RGB565, 0);
            if (t <= 0.0f) {
                SetArray(GX_VA_CLR0, day, 4, bytes);
            } else if (t >= 1.0f) {
                SetArray(GX_VA_CLR0, night, 4, bytes >= 2 ? bytes - 2 : 0);
            } else {
                SetArray(GX_VA_CLR0, day, 4, bytes);
                SetArray(GX_VA_CLR1, night, 4, bytes >= 2 ? bytes - 2 : 0);
            }
        } else {
            // Bytes per colour entry, indexed by kinds 0 to 4; kind 5 took the branch above.
            static const uint8_t kEntry[5] = {2, 3, 4, 2, 3};
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, c.comps == 4 ? GX_CLR_RGBA : GX_CLR_RGB,
                            static_cast<GXCompType>(c.Kind()), 0);
            SetArray(GX_VA_CLR0, c.data, kEntry[c.Kind()], c.bytes);
        }
    }

    // One offset moves all of the object's texture coordinates through a shared matrix. When both
    // parts are zero the matrix is not loaded and identity is used.
    const bool uvAnim = gUVAnimOfs[0] != 0.0f || gUVAnimOfs[1] != 0.0f;
    if (uvAnim && d.numTexCoords > 0) {
        Mtx t = {{1, 0, 0, gUVAnimOfs[0]}, {0, 1, 0, gUVAnimOfs[1]}, {0, 0, 1, 0}};
        GXLoadTexMtxImm(t, GX_TEXMTX0, GX_MTX2x4);
    }
    for (uint32_t i = 0; i < d.numTexCoords; ++i) {
        const formats::DOArray& a = d.texCoords[i].array;
        GXAttr attr = static_cast<GXAttr>(GX_VA_TEX0 + i);
        GXSetVtxAttrFmt(GX_VTXFMT0, attr, a.comps == 2 ? GX_TEX_ST : GX_TEX_S, ComponentType(a.quantise),
                        FracBits(a.quantise));
        SetArray(attr, a.data, a.Stride(), a.bytes);
        GXSetTexCoordGen(static_cast<GXTexCoordID>(GX_TEXCOORD0 + i), GX_TG_MTX2x4,
                         static_cast<GXTexGenSrc>(GX_TG_TEX0 + i), uvAnim ? GX_TEXMTX0 : GX_IDENTITY);
    }

    if (normals) {
        const formats::DOArray& n = d.normal;
        if (n.data) {
            // Skinned geometry interleaves each normal with its position.
            uint32_t stride = d.position.comps == 6 ? posStride : n.Stride();
            const uint8_t* base = buffer ? buffer + posStride / 2 : n.data;
            // Normals begin half a stride into each vertex, so the bound shrinks by the same
            // amount: with a stride of 12, a buffer of 1200 bytes leaves 1194.
            uint32_t bytes = buffer ? (bufferSize > posStride / 2 ? bufferSize - posStride / 2 : 0) : n.bytes;
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, ComponentType(n.quantise), FracBits(n.quantise));
            SetArray(GX_VA_NRM, base, stride, bytes);
        } else {
            // An object that has normals but no data for them indexes the shared built-in table.
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
            SetArray(GX_VA_NRM, DOBuiltInNormalArray(), 12, kDOBuiltInNormalCount * 12);
        }
    }

    // States must run in order: each takes effect before its own list and stays in force for later
    // ones. A state without a list only changes settings.
    for (const formats::DODisplayState& state : d.states) {
        SetState(state, object, view, materials);
        if (!state.list) continue;
        // Read afresh for each state, since a material state may just have changed it.
        Shader* shader = g_doState.currentShader;
        if (!shader) {
            GXCallDisplayList(state.list, state.listSize);
            continue;
        }
        uint32_t passes = shader->getNumPasses();
        for (uint32_t p = 0; p < passes; ++p) {
            // A pass draws only when beginPass answers 1, but endPass is called either way.
            if (shader->beginPass(p) == 1) GXCallDisplayList(state.list, state.listSize);
            shader->endPass();
        }
    }
    // Texture coordinate 0 may still use the animation matrix, so it goes back to identity for
    // whatever is drawn next.
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
}

// Lends the matrix arrays to the shared state for one draw. The count bounds both arrays, so
// normalSkin, when given, must hold as many as skin. Clearing the pointers afterwards matters: a
// rigid draw that found them set would skip loading its own world matrix.
void DOVARenderSkin(const DODisplayObj& object, const Mtx view, const Mtx* skin, const Mtx* normalSkin,
                    uint32_t count, uint8_t lighting, const CMaterialList* materials) {
    g_doState.skinForward = skin;
    g_doState.skinInverse = normalSkin;
    g_doState.skinMatrixCount = count;
    DOVARender(object, view, lighting, materials, nullptr, 0);
    g_doState.skinForward = g_doState.skinInverse = nullptr;
    g_doState.skinMatrixCount = 0;
}
