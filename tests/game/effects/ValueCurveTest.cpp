// Values over time: curves evaluated from the element store, looping, the
// key-times-only mode and fixed values.
#include <gtest/gtest.h>

#include <vector>

#include "game/effects/EffectDefinitions.h"
#include "game/effects/InterpolatorElementStore.h"
#include "game/effects/ValueOverTime.h"

namespace {

// A one-component curve over keys (t, v) laid into a store of its own.
struct Curve {
    InterpolatorDefinition definition;
    Interpolator interpolator;
    Curve(const std::vector<float>& times, const std::vector<float>& values, uint8_t flags = 0, int loopStart = 0,
          int loopKeys = 0, int loopCount = 0) {
        InterpolatorElementStore::SetStore(times, values);
        definition.m_nFlags = static_cast<uint8_t>(flags | 1 << 2);
        definition.m_nKeyCount = static_cast<uint8_t>(times.size());
        definition.m_nStartLoop = static_cast<uint8_t>(loopStart << 1);
        definition.m_nLoopingCount = static_cast<uint8_t>(loopKeys << 1);
        definition.m_nLoopCount = static_cast<uint8_t>(loopCount);
        interpolator.BuildFromDefinition(&definition);
    }
    ~Curve() { InterpolatorElementStore::SetStore({}, {}); }
    float At(float t) {
        float out = -1.0f;
        interpolator.GetValueAtT(&out, t);
        return out;
    }
};

constexpr uint8_t kLoopForever = 0x20 | 0x40;
constexpr uint8_t kLoops = 0x40;
constexpr uint8_t kKeyTimesOnly = 0x80;

TEST(ValueCurves, CurvesInterpolateAndLoopTheirSection) {
    // Keys 0..4 at t = 0..4 with values 0, 10, ..., 40; the loop section
    // runs over keys 1 to 3 (2 intervals, L = 2) from s = 1.
    const std::vector<float> t = {0, 1, 2, 3, 4}, v = {0, 10, 20, 30, 40};
    struct Case {
        const char* what;
        uint8_t flags;
        int loops;
        float at;
        float expected;
    };
    const Case cases[] = {
        {"plain, inside a segment", 0, 0, 2.5f, 25.0f},
        {"plain, before the first key", 0, 0, -1.0f, 0.0f},
        {"plain, past the last key", 0, 0, 9.0f, 40.0f},
        {"looping twice, before the section", kLoops, 2, 0.5f, 5.0f},
        {"looping twice, in the second lap", kLoops, 2, 3.5f, 15.0f},
        {"looping twice, after the laps", kLoops, 2, 5.5f, 5.0f},
        {"looping forever, far on", kLoopForever, 0, 1000.5f, 25.0f},
    };
    for (const Case& c : cases) {
        Curve curve(t, v, c.flags, 1, 2, c.loops);
        EXPECT_NEAR(curve.At(c.at), c.expected, 1e-4f) << c.what;
    }
    // The cached segment answers steadily growing times the same way.
    Curve curve(t, v);
    for (float at = 0.0f; at < 4.0f; at += 0.25f) EXPECT_NEAR(curve.At(at), at * 10.0f, 1e-3f) << at;
}

TEST(ValueCurves, KeyTimesOnlyGivesValuesOnceAtEachKey) {
    Curve curve({0.5f, 1.0f}, {3.0f, 7.0f}, kKeyTimesOnly);
    std::vector<std::pair<int, float>> nonZero;
    for (int step = 0; step < 40; ++step) {
        const float value = curve.At(0.04f * static_cast<float>(step));
        if (value != 0.0f) nonZero.emplace_back(step, value);
    }
    // Just after 0.5 s (step 13, interpolated), then the last key once.
    ASSERT_EQ(nonZero.size(), 2u);
    EXPECT_EQ(nonZero[0].first, 13);
    EXPECT_NEAR(nonZero[0].second, 3.0f + 4.0f * (0.52f - 0.5f) / 0.5f, 1e-4f);
    EXPECT_EQ(nonZero[1].first, 25);
    EXPECT_EQ(nonZero[1].second, 7.0f);

    // One key: always that key, or always nothing in key-times-only mode.
    Curve single({1.0f}, {6.0f});
    Curve singleKeys({1.0f}, {6.0f}, kKeyTimesOnly);
    for (float at : {0.0f, 1.0f, 3.0f}) {
        EXPECT_EQ(single.At(at), 6.0f) << at;
        EXPECT_EQ(singleKeys.At(at), 0.0f) << at;
    }
}

TEST(ValueCurves, FixedValuesIgnoreTimeAndCurvesNeedAFreeInterpolator) {
    InterpolatorElementStore::SetStore({}, {9.0f, 1.0f, 2.0f, 3.0f});
    ValueOverTimeDefinition fixed(3);
    fixed.Set(false, 1);
    ValueOverTime value;
    ASSERT_TRUE(value.BuildFromDefinition(&fixed));
    for (float at : {0.0f, 50.0f}) {
        float out[3] = {};
        value.GetValueAtT(out, at);
        EXPECT_EQ(out[0], 1.0f);
        EXPECT_EQ(out[1], 2.0f);
        EXPECT_EQ(out[2], 3.0f);
    }
    // Without the pools made no interpolator is free: a curve fails to build.
    ValueOverTimeDefinition curve(1);
    curve.Set(true, 0);
    ValueOverTime none;
    EffectResourceFactory::FillPools();
    while (EffectResourceFactory::CreateEffectResource(kResInterpolator) != nullptr) {
    }
    EXPECT_FALSE(none.BuildFromDefinition(&curve));
    EXPECT_EQ(none.GetInterpolator(), nullptr);
    EffectResourceFactory::FillPools();
    InterpolatorElementStore::SetStore({}, {});
}

}  // namespace
