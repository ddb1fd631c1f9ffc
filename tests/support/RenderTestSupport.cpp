/*
 * Brings the host GPU and the render layer to one known state before a test, and lets tests make
 * textures, draw flat pictures and read back the frame buffer. ResetRenderWorld has to come first:
 * it opens the device on its first call and clears what earlier tests left. A texture goes from
 * colour words through TileRgba8 and MakeTplRgba8 into a CTexture, and SetUp2dProjection installs
 * the camera and matrix for drawing it. The projection camera is shared state that the render
 * layer reads through a hook, and it stays until replaced or reset.
 */
#include "support/RenderTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/render/RenderHooks.h"
#include "engine/render/BlockedRendering.h"
#include "base/MemoryMgr.h"
#include "host/Png.h"
#include "host/Settings.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/device/ShaderManager.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"

namespace rendertest {

namespace {
bool g_deviceOpen = false;
CCamera g_camera;
CCamera* g_projectionCamera = nullptr;

// The render layer gets this function, not the pointer, so a later change of g_projectionCamera is
// seen at the next call.
CCamera* ProjectionCamera() { return g_projectionCamera; }

// Overwrites four bytes in place, highest first; out must already reach to at + 3, as nothing is
// appended.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v >> 24);
    out[at + 1] = uint8_t(v >> 16);
    out[at + 2] = uint8_t(v >> 8);
    out[at + 3] = uint8_t(v);
}

// RGBA8 texels: 4 × 4 tiles of 64 bytes, first the alpha/red pairs of the
// tile, then its green/blue pairs.
std::vector<uint8_t> TileRgba8(int width, int height, const std::vector<uint32_t>& rgba) {
    // Sizes round up to whole tiles: 5 × 4 pixels take 2 × 1 tiles, which is 128 bytes.
    int tilesX = (width + 3) / 4, tilesY = (height + 3) / 4;
    std::vector<uint8_t> out(size_t(tilesX) * tilesY * 64, 0);
    size_t at = 0;
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            for (int i = 0; i < 16; ++i) {
                int x = tx * 4 + i % 4, y = ty * 4 + i / 4;
                // A tile is stored whole, so texels beyond the right or bottom edge of the picture
                // are written as 0.
                uint32_t p = (x < width && y < height) ? rgba[size_t(y) * width + x] : 0;
                // Texel 5 of a tile (column 1, row 1) puts alpha and red at bytes 10 and 11, green
                // and blue at 42 and 43.
                out[at + i * 2] = uint8_t(p);             // alpha
                out[at + i * 2 + 1] = uint8_t(p >> 24);   // red
                out[at + 32 + i * 2] = uint8_t(p >> 16);  // green
                out[at + 32 + i * 2 + 1] = uint8_t(p >> 8);  // blue
            }
            at += 64;
        }
    }
    return out;
}
}  // namespace

void ResetRenderWorld() {
    cGu::SetLockReportInterval(10000);
    // The settings, memory and device set-up run once per process; the steps after this block run
    // on each call.
    if (!g_deviceOpen) {
        InitMemoryMgr();
        platform::ConsoleSettings settings;
        settings.progressive = true;
        settings.euRgb60 = true;
        platform::SetConsoleSettings(settings);
        cGu::InitRenderMode();
        QvlEngineOpen(false, true);
        NrRenderer::Init();
        g_deviceOpen = true;
    }
    // The GPU is reset before the render states are set, as a reset afterwards would undo what
    // they had written to it.
    GXResetForHost();
    RenderStates::ResetToInitialValues();
    cGu::SetDefaultRenderState();
    QvlForceStateUpdate();
    ShaderManager* sm = ShaderManager::getInstance();
    sm->ForceShader(SHADER_NONE);
    sm->unbind();
    Shader::m_bRenderOnlyOpaque = Shader::m_bRenderOnlyAlpha = Shader::m_bDualAlphaPass = false;
    NrRenderer::Init();
    NrRenderer::ms_im.m_ePrimType = QVLPRIM_TRILIST;
    NrRenderer::m_bNoProjection = false;
    CTexDictionary::SetCurrent(nullptr);
    CHomeButtonMenu::getInstance()->Reset();
    // Lets go of a camera that an earlier test installed and that may no longer exist.
    SetProjectionCamera(nullptr);
    GXSetViewport(0, 0, float(cGu::smWidth), float(cGu::smHeight), 0, 1);
    GXSetScissor(0, 0, cGu::smWidth, cGu::smHeight);
    CMatrix identity;
    QvlSetViewMatrix(identity);
    QvlSetWorldMatrix(identity, 0);
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
}

// The camera is not owned and must live until another, or null, is set. The hooks are copied,
// changed in one field and set again, so the other hooks stay as they were.
void SetProjectionCamera(CCamera* camera) {
    g_projectionCamera = camera;
    RenderHooks hooks = GetRenderHooks();
    hooks.projectionCamera = &ProjectionCamera;
    SetRenderHooks(hooks);
}

int32_t StateValue(QvlRenderState s) {
    int32_t v = -12345;
    QvlRenderStateGet(s, &v);
    return v;
}

GXColor EfbPixel(int x, int y) {
    // Rows are 640 pixels wide. Red sits in the lowest byte here, the reverse of the 0xRRGGBBAA
    // words that textures are made from.
    uint32_t p = GXHostEfbColor()[size_t(y) * 640 + x];
    return GXColor{uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)};
}

std::vector<uint8_t> MakeTplRgba8(int width, int height, const std::vector<uint32_t>& rgba,
                                  const std::vector<uint32_t>* mask, uint8_t maxLod, uint32_t wrap) {
    uint32_t n = mask ? 2 : 1;
    uint32_t headerEnd = 12 + 8 * n + 36 * n;
    // Rounds up to the next 32-byte boundary: one image ends its headers at 56 and starts texels
    // at 64; with a mask the headers end at 100 and texels start at 128.
    uint32_t texel0 = (headerEnd + 31) & ~31u;
    std::vector<uint8_t> t0 = TileRgba8(width, height, rgba);
    if (maxLod > 0) {
        // Smaller levels: the texel block of every level, content unused.
        uint32_t size = GXGetTexBufferSize(uint16_t(width), uint16_t(height), GX_TF_RGBA8, GX_TRUE, maxLod);
        // Growing the buffer keeps the full-size picture's tiles at the front and fills the added
        // levels with 0x80.
        t0.resize(size, 0x80);
    }
    uint32_t texel1 = (texel0 + uint32_t(t0.size()) + 31) & ~31u;
    std::vector<uint8_t> t1 = mask ? TileRgba8(width, height, *mask) : std::vector<uint8_t>();
    // Nothing is padded after the last texel. A 4 × 4 picture alone makes 64 + 64 = 128 bytes;
    // with a mask the second block starts at 192 and the image is 256 bytes long.
    std::vector<uint8_t> out((mask ? texel1 + t1.size() : texel0 + t0.size()), 0);
    PutU32(out, 0, 0x0020AF30);
    PutU32(out, 4, n);
    PutU32(out, 8, 12);
    for (uint32_t i = 0; i < n; ++i) {
        // The image headers follow the whole table: at 20 for a single image, at 28 and 64 for a
        // picture with its mask.
        uint32_t header = 12 + 8 * n + 36 * i;
        PutU32(out, 12 + 8 * i, header);
        PutU32(out, 12 + 8 * i + 4, 0);
        out[header] = uint8_t(height >> 8);
        out[header + 1] = uint8_t(height);
        out[header + 2] = uint8_t(width >> 8);
        out[header + 3] = uint8_t(width);
        PutU32(out, header + 4, GX_TF_RGBA8);
        PutU32(out, header + 8, i == 0 ? texel0 : texel1);
        PutU32(out, header + 12, wrap);
        PutU32(out, header + 16, wrap);
        PutU32(out, header + 20, GX_NEAR);
        PutU32(out, header + 24, GX_NEAR);
        PutU32(out, header + 28, 0);  // LOD bias 0.0
        out[header + 32] = 0;
        out[header + 33] = 0;
        // The mask stays at a single level even when the picture has more.
        out[header + 34] = i == 0 ? maxLod : 0;
        out[header + 35] = 0;
    }
    std::memcpy(out.data() + texel0, t0.data(), t0.size());
    if (mask) std::memcpy(out.data() + texel1, t1.data(), t1.size());
    return out;
}

std::unique_ptr<CTexture> MakeTexture(int width, int height, uint32_t colour, const uint32_t* mask) {
    std::vector<uint32_t> px(size_t(width) * height, colour);
    std::vector<uint32_t> mk(size_t(width) * height, mask ? *mask : 0);
    std::vector<uint8_t> image = MakeTplRgba8(width, height, px, mask ? &mk : nullptr);
    auto tex = std::make_unique<CTexture>();
    tex->SetPixelDataSize(uint32_t(image.size()));
    // The image is a local vector that is gone when this function returns, so the texture has to
    // take a copy.
    tex->SetPixelData(image.data(), CTexture::PixelDataOwnership::Copied);
    InitTexObj(tex.get(), nullptr);
    return tex;
}

void SetUp2dProjection() {
    // The 2D helpers map 0-1 to the view window; an orthographic projection
    // of that window fills the viewport.
    g_camera.m_viewWindow[0] = 0.7f;
    g_camera.m_viewWindow[1] = 0.7f / 1.7777778f;
    CCamera::Set2dHelpers(g_camera.m_viewWindow[0], g_camera.m_viewWindow[1]);
    SetProjectionCamera(&g_camera);
    Matrix44 p;
    // Scales the window's edges to 1: x = 0.7 times 1 / 0.7, and y = 0.39375 times its own
    // reciprocal.
    p.m[0][0] = 1.0f / g_camera.m_viewWindow[0];
    p.m[1][1] = 1.0f / g_camera.m_viewWindow[1];
    p.m[2][2] = -1.0f;  // z' = -z - 1·0: depth 0 maps to the middle of the range
    p.m[3][2] = 0.0f;
    p.m[3][3] = 1.0f;
    QvlSetProjectionMatrix(p, QVLPROJ_ORTHOGRAPHIC);
    NrRenderer::Draw2dSetZ(0.5f, nullptr);
}

void SetUpFlatDrawing() {
    SetUp2dProjection();
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
}

void DumpEfbPicture(const char* name) {
    const char* dir = std::getenv("MARROWFEN_DUMP_PICTURES");
    if (!dir) return;
    std::vector<uint32_t> pixels(640 * 480);
    for (int i = 0; i < 640 * 480; ++i) pixels[size_t(i)] = GXHostEfbColor()[i];
    std::vector<uint8_t> png = platform::EncodePng(640, 480, pixels.data());
    const std::string path = std::string(dir) + "/" + name + ".png";
    // A path that cannot be opened, such as one in a folder that does not exist, is passed over in
    // silence; a picture of the same name is overwritten.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }
}

}  // namespace rendertest
