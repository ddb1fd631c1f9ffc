// A skinned character of realistic size (64 × 48 = 3,072 vertices, 40
// bones, every other row blended between two bones) drawn through the
// character pipeline with CPU skinning, against the same mesh drawn rigid
// (the same display object and display list from its stored rest pose).
// Both are measured in the same run, alternately; the counters give the
// skinned draw and the skinning alone as multiples of the rigid draw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "base/Matrix.h"
#include "engine/render/character/Actor.h"
#include "formats/CharacterImage.h"
#include "engine/render/device/DMABuffer.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Material.h"
#include "host/gx/GX.h"
#include "writers/formats/SampleCharacter.h"

#include "Bench2dScreen.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kRows = 64, kColumns = 48, kBones = 40;

double Median(std::vector<double>& t) {
    std::sort(t.begin(), t.end());
    return t.empty() ? 0.0 : t[t.size() / 2];
}

struct Character {
    formats::SampleCharacter desc;
    std::vector<uint8_t> layoutBytes, paletteBytes, skinBytes;
    formats::ACTLayout layout;
    formats::GEOPalette palette;
    formats::SKHeader skin;
    ACTActor actor;
    CMaterialList materials;
    std::unique_ptr<Mtx[]> bones;

    bool Build(float bendDegrees) {
        desc = formats::BuildSampleCharacter(kRows, kColumns, kBones, 2.0f, 6.0f, "bench.geo");
        layoutBytes = formats::WriteActorLayout(desc.layout);
        paletteBytes = formats::WriteGeoPalette(desc.palette);
        skinBytes = formats::WriteSkinData(desc.skin);
        if (!formats::ActorLayoutFixup(layout, layoutBytes.data(), uint32_t(layoutBytes.size()), "bench") ||
            !formats::LoadGeoPaletteFixup(palette, paletteBytes.data(), uint32_t(paletteBytes.size()), "bench") ||
            !formats::SKNLoadFixup(skin, skinBytes.data(), uint32_t(skinBytes.size()), "bench") ||
            !InitActorWithLayout(actor, layout, &palette, &skin, "bench") || !materials.SetNumMaterials(1))
            return false;
        // A bent chain: the root placed in view, each joint turned a little.
        const float length = 6.0f / kBones, a = bendDegrees * 0.017453292f;
        Mtx turn = {{std::cos(a), -std::sin(a), 0, 0}, {std::sin(a), std::cos(a), 0, 0}, {0, 0, 1, 0}};
        Mtx up = {{1, 0, 0, 0}, {0, 1, 0, length}, {0, 0, 1, 0}};
        Mtx m = {{0.08f, 0, 0, 0.1f}, {0, 0.08f, 0, -0.3f}, {0, 0, 0.08f, 0}};
        bones.reset(new Mtx[kBones]);
        for (uint16_t b = 0; b < kBones; ++b) {
            if (b > 0) qvlmtx::Concat(m, up, m);
            qvlmtx::Concat(m, turn, m);
            qvlmtx::Copy(m, bones[b]);
        }
        return true;
    }
};

Character* g_character = nullptr;

void ReleaseCharacter() {
    ACTKmrReleaseContents(g_character->actor);
    delete g_character;
    g_character = nullptr;
}

bool SetUp(float bendDegrees) {
    if (g_character) {
        ReleaseCharacter();
    }
    BenchOpenDevice();
    cGu::SetDefaultRenderState();
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
    Matrix44 p;
    p.m[0][0] = 1.0f / 0.7f;
    p.m[1][1] = 1.7777778f / 0.7f;
    p.m[2][2] = -1.0f;
    p.m[3][2] = 0.0f;
    p.m[3][3] = 1.0f;
    QvlSetProjectionMatrix(p, QVLPROJ_ORTHOGRAPHIC);
    QvlSetViewMatrix(CMatrix());
    g_character = new Character;
    return g_character->Build(bendDegrees);
}

const Mtx kIdentity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

void DrawSkinned() {
    Character& c = *g_character;
    // The skinned vertices are placed by their bones alone.
    DOSetWorldMatrix(*c.actor.skinObject, kIdentity);
    ACTKmrRender(c.actor, *QvlGetViewMatrix(), 1, c.bones.get(), c.bones.get(), &c.materials);
}

void DrawRigid() {
    Character& c = *g_character;
    // The same object from its stored rest pose, placed by the root bone.
    DOSetWorldMatrix(*c.actor.skinObject, c.bones[0]);
    DOVARender(*c.actor.skinObject, *QvlGetViewMatrix(), 1, &c.materials, nullptr, 0);
}

std::vector<uint8_t> g_skinOut;

void SkinOnly() {
    Character& c = *g_character;
    ACTKmrBuildMatricesChr(c.actor, c.bones.get());
    KmrSKNIt(c.actor.boneTable, c.actor.numBones, *c.actor.skinData, g_skinOut.data(), uint32_t(g_skinOut.size()));
    benchmark::DoNotOptimize(g_skinOut.data());
}

template <typename F>
double Time(F f) {
    const auto a = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - a).count();
}

// Each iteration times one rigid draw, one skinned draw and one skinning
// pass alone, so the three see the same load on the shared machine. The
// argument bends every joint by that many degrees: at 0 the skinned mesh
// covers exactly the rigid one's pixels.
void BM_SkinnedVersusRigid(benchmark::State& state) {
    if (!SetUp(float(state.range(0)))) {
        state.SkipWithError("the character did not build");
        return;
    }
    g_skinOut.assign(KmrACTGetDestBufferSize(g_character->actor), 0);
    DrawRigid();
    DrawSkinned();
    std::vector<double> rigid, skinned, skinning;
    for (auto _ : state) {
        skinned.push_back(Time(DrawSkinned));
        rigid.push_back(Time(DrawRigid));
        skinning.push_back(Time(SkinOnly));
    }
    const double r = Median(rigid), s = Median(skinned), k = Median(skinning);
    state.counters["rigid_ms"] = r * 1e3;
    state.counters["skinned_ms"] = s * 1e3;
    state.counters["skinning_ms"] = k * 1e3;
    state.counters["skinned_x_rigid"] = s / r;
    state.counters["skinning_x_rigid"] = k / r;
    state.counters["vertices"] = double(kRows) * kColumns;
    state.counters["bones"] = kBones;
}

}  // namespace

BENCHMARK(BM_SkinnedVersusRigid)->Arg(0)->Arg(3)->Iterations(300)->Unit(benchmark::kMillisecond);
