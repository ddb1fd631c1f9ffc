// The software GPU against a peer: Mesa's llvmpipe (through OSMesa), drawing
// the same scenes (same resolution, texture, filter and vertex data, the
// vertices sent anew with every draw on both sides) at one thread, two and
// one per processor. Prints each scene's median time on both sides and their
// ratio (ours over the peer's: below 1 is faster).
//
// llvmpipe reads its thread count once per process, so the peer's side runs
// in a child of this program ("--peer N", LP_NUM_THREADS set) that prints one
// line per scene. One thread here is llvmpipe's 0 (everything on the calling
// thread, as ours); N is N rasterizer threads beside the calling one.
#include <GL/osmesa.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/gx/GX.h"
#include "host/gx/sw/SwBackend.h"
#include "host/gx/sw/SwControls.h"

#include "GxBenchScene.h"

// Times four scenes drawn through GX calls in this process and through OpenGL in a spawned copy of
// the same executable, then prints them side by side. For each thread count, PeerRun collects the
// child's times through a pipe before OursSeconds draws the scenes here. Both processes build the
// scenes and texture from fixed seeds and formulas, so a scene's index is enough to pair the
// results. OursSeconds and PeerSeconds must set matching state, or the ratio would compare
// different work.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kW = 640, kH = 480;
constexpr int kTexSize = 256;
constexpr int kRuns = 40;

// ---- The scenes, shared by both sides ----------------------------------------

struct V {
    float x, y, z, nx, ny, nz, u, v;
};

// The vertex count should divide evenly by batches, since both sides drop a remainder, and each
// part must fit the 16-bit count GXBegin takes. The largest here is 15,000 vertices in one batch.
struct Scene {
    const char* name;
    bool persp;      // else pixels, orthographic
    bool lit, depth, fog, blend, cull, displayCopy;
    int batches;     // draws of equal parts of verts
    std::vector<V> verts;
};

// A linear congruential generator wrapping at 32 bits. The upper 24 bits over 2^24 give a float in
// [0, 1) with no rounding, and a fixed seed gives parent and child the same vertices.
struct Rand {
    uint32_t seed;
    float operator()() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    }
};

// count triangles of about px pixels (one in twenty of big ones) scattered
// at eye depths near..far, in groups of perGroup near a common centre.
void Scatter(std::vector<V>& out, int count, int perGroup, float near, float far, float px, float big, uint32_t seed) {
    Rand rnd{seed};
    float bx = 0, by = 0;
    for (int i = 0; i < count; ++i) {
        // The centre is kept as a slope (x over depth), so a group stays together on screen
        // although its triangles lie at different depths. With the offsets below, x reaches ±1.2
        // against a view edge of ±1, so some triangles are clipped or fall outside.
        if (i % perGroup == 0) bx = rnd() * 1.6f - 0.8f, by = rnd() * 1.2f - 0.6f;
        const float z = -near - (far - near) * rnd();
        const float cx = (bx + (rnd() - 0.5f) * 0.8f) * -z, cy = (by + (rnd() - 0.5f) * 0.6f) * -z;
        // Half the triangle's width in eye units. The view is 2 units wide at depth 1 over 640
        // pixels, so a size of 6 gives 2e = 6 pixels at whatever depth. The big case draws no
        // random number, which shifts the sequence for what follows.
        const float e = (i % 20 == 0 ? big : px * (0.5f + rnd())) * -z / 640.0f;
        const float nx = rnd() - 0.5f, ny = rnd() - 0.5f, u = rnd(), v = rnd();
        // Top, bottom right, bottom left: clockwise on screen with y up. Both sides cull back
        // faces, so another order would make the lit scenes vanish.
        out.push_back({cx, cy + e, z, nx, ny, 1, u, v});
        out.push_back({cx + e, cy - e, z, nx, ny, 1, u + 0.1f, v + 0.1f});
        out.push_back({cx - e, cy - e, z, nx, ny, 1, u, v + 0.1f});
    }
}

std::vector<Scene> Scenes() {
    std::vector<Scene> s;
    // A full-screen quad, bilinear (four texels a pixel), blended.
    Scene quad{"full-screen blended quad", false, false, false, false, true, false, false, 1, {}};
    // 2.4 × 256 texels across 640 pixels and 1.8 × 256 down 480 both give about 1.04 pixels a
    // texel, so samples fall between texels and the filter has real work. Coordinates above 1 rely
    // on the repeat wrap.
    const float su = 2.4f, tv = 1.8f;
    for (const V& v : {V{0, 0, -0.5f, 0, 0, 1, 0, 0}, V{640, 0, -0.5f, 0, 0, 1, su, 0},
                       V{640, 480, -0.5f, 0, 0, 1, su, tv}, V{0, 0, -0.5f, 0, 0, 1, 0, 0},
                       V{640, 480, -0.5f, 0, 0, 1, su, tv}, V{0, 480, -0.5f, 0, 0, 1, 0, tv}})
        quad.verts.push_back(v);
    s.push_back(quad);
    Scene small{"5,000 small lit textured", true, true, true, false, false, true, false, 1, {}};
    Scatter(small.verts, 5000, 5000, 10, 60, 6, 6, 12345);
    s.push_back(small);
    // 50 batches of 1,000 triangles match the group size of 1,000, so each draw is one cluster of
    // 3,000 vertices. The town scene pairs 24 batches with groups of 110 in the same way.
    Scene heavy{"50,000 lit textured + copy", true, true, true, false, false, true, true, 50, {}};
    Scatter(heavy.verts, 50000, 1000, 5, 80, 7, 40, 777);
    s.push_back(heavy);
    Scene town{"town-like fogged view", true, true, true, true, false, true, true, 24, {}};
    Scatter(town.verts, 2640, 110, 3, 120, 14, 90, 4242);
    s.push_back(town);
    return s;
}

std::vector<uint8_t> TextureRgba() {
    std::vector<uint8_t> t(size_t(kTexSize) * kTexSize * 4);
    for (int y = 0; y < kTexSize; ++y)
        for (int x = 0; x < kTexSize; ++x) {
            uint8_t* p = &t[(size_t(y) * kTexSize + x) * 4];
            // Red and alpha stay within 128 to 255, so the blended quad is never fully transparent
            // from the texture alone.
            p[0] = uint8_t(128 + (x ^ y) % 128), p[1] = uint8_t(x), p[2] = uint8_t(y), p[3] = uint8_t(128 + (x * y) % 128);
        }
    return t;
}

// The same texels in the GPU's tiled RGBA8 layout (4 × 4 tiles, AR then GB).
std::vector<uint8_t> TextureTiled(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> t(GXGetTexBufferSize(kTexSize, kTexSize, GX_TF_RGBA8, GX_FALSE, 0));
    for (int ty = 0; ty < kTexSize / 4; ++ty)
        for (int tx = 0; tx < kTexSize / 4; ++tx) {
            // A tile takes 64 bytes, 32 of alpha and red pairs followed by 32 of green and blue
            // pairs, with tiles stored row by row.
            uint8_t* b = &t[(size_t(ty) * (kTexSize / 4) + tx) * 64];
            for (int i = 0; i < 16; ++i) {
                const uint8_t* p = &rgba[(size_t(ty * 4 + (i >> 2)) * kTexSize + size_t(tx * 4 + (i & 3))) * 4];
                // Texel i lies at row i >> 2 and column i & 3 of its tile. For i = 5 that is row
                // 1, column 1: alpha and red go to bytes 10 and 11, green and blue to 42 and 43.
                b[2 * i] = p[3], b[2 * i + 1] = p[0], b[32 + 2 * i] = p[1], b[32 + 2 * i + 1] = p[2];
            }
        }
    return t;
}

// Takes a copy so that sorting leaves the caller's list alone. An even count yields the upper of
// the two middle values: of 40 runs, index 20.
double Median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t.empty() ? 0.0 : t[t.size() / 2];
}

// The frame callable must wait for its pixels before it returns, or the clock would measure only
// the queueing of work. The first call is left out of the median.
template <typename F>
double Time(F frame) {
    frame();  // texture upload or decode, state compile, threads started
    std::vector<double> t;
    for (int i = 0; i < kRuns; ++i) {
        const auto a = Clock::now();
        frame();
        t.push_back(std::chrono::duration<double>(Clock::now() - a).count());
    }
    return Median(t);
}

const float kFogColor[4] = {0.55f, 0.62f, 0.75f, 1.0f};
constexpr float kFogStart = 20.0f, kFogEnd = 110.0f;

// ---- Ours --------------------------------------------------------------------

double OursSeconds(const Scene& sc, int threads, const std::vector<uint8_t>& tiled, uint32_t* display) {
    // The reset comes before the thread count and the drawing state, and it runs for each scene,
    // so every setting a scene depends on is made again below.
    GXResetForHost();
    GXHostSetThreads(threads);
    Mtx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXLoadNrmMtxImm(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0, 0, kW, kH, 0, 1);
    GXSetScissor(0, 0, kW, kH);
    if (sc.persp) {
        BenchPerspective();
    } else {
        Mtx44 p = {};
        // Maps pixels with y down: x 0 to 640 becomes -1 to 1 and y 0 to 480 becomes 1 to -1.
        // Depth passes through, so the quad's -0.5 lies inside GX's clip range of -1 to 0.
        p[0][0] = 2.0f / kW, p[0][3] = -1.0f, p[1][1] = -2.0f / kH, p[1][3] = 1.0f, p[2][2] = 1.0f, p[3][3] = 1.0f;
        GXSetProjection(p, GX_ORTHOGRAPHIC);
    }
    LitVertexFormat();
    GXSetNumChans(1);
    if (sc.lit) {
        GXLightObj l0;
        GXInitLightColor(&l0, GXColor{220, 200, 180, 255});
        // A light this far off is practically directional over scenes about a hundred units deep,
        // which matches the peer's light along (-1, 1, 1).
        GXInitLightPos(&l0, -1e6f, 1e6f, 1e6f);
        GXInitLightAttn(&l0, 1, 0, 0, 1, 0, 0);
        GXLoadLightObjImm(&l0, GX_LIGHT0);
        // The vertex colour is the material here, as GL_COLOR_MATERIAL makes it on the peer's
        // side.
        GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{40, 40, 50, 255});
    } else {
        GXSetChanCtrl(GX_COLOR0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    }
    GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXTexObj obj;
    // The texture object keeps a pointer to the texels, so tiled must outlive the drawing; main
    // holds it for the whole run.
    GXInitTexObj(&obj, const_cast<uint8_t*>(tiled.data()), kTexSize, kTexSize, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT,
                 GX_FALSE);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    const GXColor fogColor{uint8_t(kFogColor[0] * 255), uint8_t(kFogColor[1] * 255), uint8_t(kFogColor[2] * 255), 255};
    // 1 and 1000 are the near and far planes of the peer's frustum; GX needs them to turn screen
    // depth back into eye distance for the fog.
    GXSetFog(sc.fog ? GX_FOG_PERSP_LIN : GX_FOG_NONE, kFogStart, kFogEnd, 1.0f, 1000.0f, fogColor);
    if (sc.blend)
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    else
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    // Depth writes go off together with the test, because OpenGL also stops writing depth once
    // GL_DEPTH_TEST is disabled.
    GXSetZMode(sc.depth ? GX_TRUE : GX_FALSE, GX_LEQUAL, sc.depth ? GX_TRUE : GX_FALSE);
    GXSetCullMode(sc.cull ? GX_CULL_BACK : GX_CULL_NONE);
    GXSetDispCopySrc(0, 0, kW, kH);
    GXSetDispCopyDst(kW, kH);
    GXSetCopyClear(GXColor{90, 110, 140, 255}, 0xFFFFFF);
    const size_t per = sc.verts.size() / size_t(sc.batches);
    return Time([&] {
        for (int b = 0; b < sc.batches; ++b) {
            GXBegin(GX_TRIANGLES, GX_VTXFMT1, static_cast<uint16_t>(per));
            for (size_t i = size_t(b) * per, e = i + per; i < e; ++i) {
                const V& v = sc.verts[i];
                // GX takes a vertex's attributes in a fixed order: position, normal, colour,
                // texture coordinate. The number of vertices sent must equal the count given to
                // GXBegin.
                GXPosition3f32(v.x, v.y, v.z);
                GXNormal3f32(v.nx, v.ny, v.nz);
                GXColor4u8(255, 200, 160, 220);
                GXTexCoord2f32(v.u, v.v);
            }
            GXEnd();
        }
        if (sc.displayCopy)
            GXCopyDisp(display, GX_TRUE);
        else
            (void)GXHostEfbColor();  // the pixels, as glFinish gives the peer's
    });
}

// ---- The peer ----------------------------------------------------------------

double PeerSeconds(const Scene& sc, const std::vector<uint8_t>& rgba, uint32_t* display) {
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (sc.persp)
        glFrustum(-1.0, 1.0, -0.75, 0.75, 1.0, 1000.0);
    else
        glOrtho(0, kW, kH, 0, 0, 1);  // pixels, y down, eye z -0.5 in range
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTexSize, kTexSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The default minifying filter expects mipmaps. With only level 0 loaded the texture would be
    // incomplete and drawn as if texturing were off.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (sc.lit) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const float pos[4] = {-1, 1, 1, 0}, col[4] = {220 / 255.f, 200 / 255.f, 180 / 255.f, 1};
        const float amb[4] = {40 / 255.f, 40 / 255.f, 50 / 255.f, 1};
        // OpenGL transforms a light's position by the modelview matrix current at this call, so
        // the identity must be loaded first. The fourth component 0 makes the light directional.
        glLightfv(GL_LIGHT0, GL_POSITION, pos);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, col);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, amb);
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    } else {
        // The context lives on from scene to scene, so each option is switched off explicitly when
        // a scene doesn't use it.
        glDisable(GL_LIGHTING);
    }
    if (sc.fog) {
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, kFogStart);
        glFogf(GL_FOG_END, kFogEnd);
        glFogfv(GL_FOG_COLOR, kFogColor);
    } else {
        glDisable(GL_FOG);
    }
    if (sc.blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    if (sc.depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    if (sc.cull) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);  // clockwise on screen, as ours
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glClearColor(90 / 255.f, 110 / 255.f, 140 / 255.f, 1);
    const size_t per = sc.verts.size() / size_t(sc.batches);
    const double t = Time([&] {
        for (int b = 0; b < sc.batches; ++b) {
            glBegin(GL_TRIANGLES);
            for (size_t i = size_t(b) * per, e = i + per; i < e; ++i) {
                const V& v = sc.verts[i];
                // glVertex3f emits the vertex with the current normal, colour and texture
                // coordinate, so it has to come last.
                glNormal3f(v.nx, v.ny, v.nz);
                glColor4ub(255, 200, 160, 220);
                glTexCoord2f(v.u, v.v);
                glVertex3f(v.x, v.y, v.z);
            }
            glEnd();
        }
        if (sc.displayCopy) {
            glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, display);
            // Clearing after the read does what GXCopyDisp does with its clear argument set, so
            // each later frame starts from a cleared buffer.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glFinish();
    });
    glDeleteTextures(1, &tex);
    return t;
}

int RunPeer(const std::vector<Scene>& scenes, const std::vector<uint8_t>& rgba) {
    // OSMesa renders straight into this memory, so it must stay alive while the context is
    // current.
    std::vector<uint8_t> color(size_t(kW) * kH * 4);
    OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (!ctx || !OSMesaMakeCurrent(ctx, color.data(), GL_UNSIGNED_BYTE, kW, kH)) {
        std::fprintf(stderr, "no OSMesa context\n");
        return 1;
    }
    std::vector<uint32_t> display(size_t(kW) * kH);
    // PeerRun parses these lines from the child's standard output, so nothing else may be printed
    // there; the error above goes to stderr.
    for (size_t i = 0; i < scenes.size(); ++i) std::printf("%zu %.9f\n", i, PeerSeconds(scenes[i], rgba, display.data()));
    OSMesaDestroyContext(ctx);
    return 0;
}

// The peer's seconds per scene at threads (its count: 0 for one), from a child.
std::map<size_t, double> PeerRun(const char* self, int threads) {
    // An empty or partial map is the failure result: a scene without an entry is printed with
    // dashes.
    std::map<size_t, double> out;
    int fd[2];
    if (pipe(fd) != 0) return out;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd[1], 1);
    posix_spawn_file_actions_addclose(&fa, fd[0]);
    const std::string lp = "LP_NUM_THREADS=" + std::to_string(threads == 1 ? 0 : threads);
    // The new settings replace inherited ones: both names are 15 characters with the equals sign,
    // and entries starting with either are skipped, so neither variable appears twice.
    std::vector<std::string> env{lp, "GALLIUM_DRIVER=llvmpipe"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0 && std::strncmp(*e, "GALLIUM_DRIVER=", 15) != 0) env.push_back(*e);
    std::vector<char*> envp;
    // These pointers refer to the strings inside env, which must not grow or change until the
    // spawn has returned.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg = std::to_string(threads);
    char peer[] = "--peer";
    char* argv[] = {const_cast<char*>(self), peer, arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &fa, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The parent must close its write end before reading; otherwise the pipe never reports its end
    // and the loop below waits for ever.
    close(fd[1]);
    if (rc != 0) {
        close(fd[0]);
        return out;
    }
    std::string text;
    char buf[512];
    // Draining the pipe before waitpid keeps a child with much output from blocking on a full pipe
    // while the parent waits for it.
    for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    size_t index = 0;
    double secs = 0;
    // Reads one "index seconds" pair a line: "1 0.004500000" sets out[1] to 0.0045. Parsing ends
    // at the first line that doesn't match or at the end of the text.
    for (const char* p = text.c_str(); std::sscanf(p, "%zu %lf", &index, &secs) == 2;) {
        out[index] = secs;
        p = std::strchr(p, '\n');
        if (!p) break;
        ++p;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Scene> scenes = Scenes();
    const std::vector<uint8_t> rgba = TextureRgba();
    if (argc == 3 && std::strcmp(argv[1], "--peer") == 0) return RunPeer(scenes, rgba);

    const std::vector<uint8_t> tiled = TextureTiled(rgba);
    std::vector<uint32_t> display(size_t(kW) * kH);
    const int all = std::max(1, std::min(gx::kMaxThreads, gx::DefaultThreadCount()));
    // Skips counts that would repeat: a limit of 1 gives {1}, 2 gives {1, 2} and 8 gives {1, 2,
    // 8}.
    std::vector<int> counts{1};
    if (all > 1) counts.push_back(2);
    if (all > 2) counts.push_back(all);
    std::printf("%-28s %7s %12s %12s %8s\n", "scene", "threads", "ours ms", "llvmpipe ms", "ratio");
    for (int threads : counts) {
        // The link names the running executable whatever the working directory or argv[0]. PeerRun
        // waits for the child to exit, so the two sides don't compete for processors.
        const std::map<size_t, double> peer = PeerRun("/proc/self/exe", threads);
        for (size_t i = 0; i < scenes.size(); ++i) {
            const double ours = OursSeconds(scenes[i], threads, tiled, display.data());
            const auto it = peer.find(i);
            if (it == peer.end()) {
                std::printf("%-28s %7d %12.3f %12s %8s\n", scenes[i].name, threads, ours * 1e3, "-", "-");
                continue;
            }
            std::printf("%-28s %7d %12.3f %12.3f %8.2f\n", scenes[i].name, threads, ours * 1e3, it->second * 1e3,
                        ours / it->second);
        }
    }
    GXHostSetThreads(1);
    return 0;
}
