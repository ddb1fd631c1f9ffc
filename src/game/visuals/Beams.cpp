/*
 * Draws the glow beams listed for the frame as additively blended quads that fade with distance
 * from the camera. Render walks the list, gets two alphas from Fade, looks the texture up by name
 * and has BeamQuad write three quads into the shared render buffer: a square on the ground and two
 * crossed uprights. The lookup keeps its own cache between frames, apart from the beam list.
 */
#include "game/visuals/Beams.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Im3DBuffer.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/CameraService.h"
#include "game/streaming/TxdStore.h"

namespace {

// The beam's shape on its frame: a square on the ground one unit across
// (the texture's picture) and a pillar of two crossed quads above it, half
// as wide and four high, drawn twice as bright.
constexpr float kBeamHeight = 4.0f;

// Caches up to 16 found textures; names beyond those are read again on each call. The cache holds
// the name's pointer, not its text, so a name must outlive it.
CTexture* BeamTextureNamed(const char* name) {
    struct Entry {
        const char* name;
        CTexture* texture;
    };
    static Entry s_cache[16];
    static int s_count = 0;
    if (name == nullptr) return nullptr;
    for (int i = 0; i < s_count; ++i)
        if (std::strcmp(s_cache[i].name, name) == 0) return s_cache[i].texture;
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(CTxdStore::FindTxdSlot("EffectTextures", false));
    CTexture* t = CTexture::Read(name);
    CTxdStore::PopCurrentTxd();
    // A texture not found yet is looked for again (its dictionary may load later).
    if (t != nullptr && s_count < 16) s_cache[s_count++] = {name, t};
    return t;
}

// height is half the quad's length and lift moves its centre, both in beam sizes. With size 2, an
// upright of height 2 and lift 2 runs from 0 to 8 units along its axis.
void BeamQuad(const Beam& b, const CVector& across, const CVector& along, float height, float lift, uint8_t alpha) {
    const CVector base = b.frame.pos - b.frame.forward * 0.01f + along * (lift * b.size);
    const CVector up = along * (height * b.size);
    const CVector side = across * (0.5f * b.size);
    const CVector p[4] = {base - side - up, base + side - up, base + side + up, base - side + up};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    uint16_t* idx = nullptr;
    _tag_Wii_Unlit3DVertex* vtx = nullptr;
    int first = 0;
    if (!RenderBuffer::StartStoring(6, 4, &idx, &vtx, &first)) return;
    for (int i = 0; i < 4; ++i)
        vtx[i] = _tag_Wii_Unlit3DVertex{p[i].x, p[i].y, p[i].z, b.colour.red, b.colour.green, b.colour.blue, alpha,
                                        uv[i][0], uv[i][1]};
    static const uint16_t kTris[6] = {0, 1, 2, 0, 2, 3};
    // Other quads share the buffer, so the indices count from first.
    for (int i = 0; i < 6; ++i) idx[i] = static_cast<uint16_t>(first + kTris[i]);
    RenderBuffer::StopStoring();
}

}  // namespace

// With a range of 20: 1 at 15 units, 0.25 at 19.75 and 0 from 20 on.
float Beams::Fade(float distance, float range) { return range - std::clamp(distance, range - 1.0f, range); }

void Beams::Render() {
    const CVector& camera = CameraService().Position();
    NrRenderer::PushAndSetRenderState(QVLRS_ZWRITE, QvlRSValue(0));
    // The quads are flat and seen from both sides, so culling is off.
    NrRenderer::PushAndSetRenderState(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
    NrRenderer::PushAndSetRenderState(QVLRS_FOGENABLE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    NrRenderer::RenderStateSetBlend(QVLBLEND_SRCALPHA, QVLBLEND_ONE);
    for (int i = 0; i < beamCount; ++i) {
        const Beam& b = ms_aBeams[i];
        const float distance = (b.frame.pos - camera).Magnitude();
        // The negated test also skips a distance that is NaN.
        if (!(distance < b.range)) continue;
        const float t = Fade(distance, b.range);
        const uint8_t outer = uint8_t(std::min(255.0f, t * float(b.colour.alpha)));
        // The cap is needed before the cast: an alpha of 200 at full strength doubles to 400,
        // which does not fit a byte.
        const uint8_t inner = uint8_t(std::min(255.0f, 2.0f * t * float(b.colour.alpha)));
        QvlRenderStateSet(QVLRS_TEXTURE, BeamTextureNamed(b.texture));
        RenderBuffer::Begin();
        BeamQuad(b, b.frame.right, b.frame.forward, 0.5f, 0.0f, outer);
        BeamQuad(b, b.frame.right * 0.5f, b.frame.up, kBeamHeight * 0.5f, kBeamHeight * 0.5f, inner);
        BeamQuad(b, b.frame.forward * 0.5f, b.frame.up, kBeamHeight * 0.5f, kBeamHeight * 0.5f, inner);
        RenderBuffer::End();
    }
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(0));
    NrRenderer::PopRenderState();
    NrRenderer::PopRenderState();
    NrRenderer::PopRenderState();
}
