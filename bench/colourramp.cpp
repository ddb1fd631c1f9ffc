// The full-screen colour effects over a 640 × 480 picture in the software
// GPU: a frame with no effect requested (the common case, which should cost
// next to nothing), a plain colour addition (the picture copies and a
// two-stage composed quad), and every composed effect at once (sixteen
// stages) with wobble and heat haze.
#include <benchmark/benchmark.h>

#include "engine/render/device/ColourRamp.h"

#include "Bench2dScreen.h"

namespace {

bool g_open = false;

void SetUp() {
    BenchOpen2dScreen(g_open);
    for (uint16_t y = 0; y < cGu::smHeight; y += 4)
        for (uint16_t x = 0; x < cGu::smWidth; x += 4)
            GXPokeARGB(x, y, GXColor{uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255});
    ColourRamp::ResetToInitialValues();
    ColourRamp::Apply();  // the first frame, after which the composed quad draws
}

void BM_NoEffect(benchmark::State& state) {
    SetUp();
    for (auto _ : state) ColourRamp::Apply();
}
BENCHMARK(BM_NoEffect);

void BM_Add(benchmark::State& state) {
    SetUp();
    for (auto _ : state) {
        ColourRamp::SetAddEffect(true, RGBA{20, 10, 0, 255});
        ColourRamp::Apply();
    }
}
BENCHMARK(BM_Add)->Unit(benchmark::kMillisecond);

void BM_EveryEffect(benchmark::State& state) {
    SetUp();
    for (auto _ : state) {
        ColourRamp::SetModulateEffect(true, RGBA{200, 180, 160, 128});
        ColourRamp::SetMBEffect(true, 64, 0.0f, nullptr, 0, 0.0f, false);
        ColourRamp::SetDOFEffect(true, 100, 128);
        ColourRamp::SetOutOfFocusEffect(true, 100, nullptr, 128, false);
        ColourRamp::SetBloomEffect(true, 180, 100, 0, 0, false);
        ColourRamp::SetWobbleEffect(true, 4.0f, 0.2f);
        ColourRamp::SetHeatHazeEffect(true, false);
        ColourRamp::Apply();
    }
}
BENCHMARK(BM_EveryEffect)->Unit(benchmark::kMillisecond);

}  // namespace
