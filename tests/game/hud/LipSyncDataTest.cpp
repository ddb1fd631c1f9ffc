// The mouths' lip-sync data: the two slots and their sharing, the handles
// of the two playing lines, the samples' lead and smoothing, and damaged
// blocks refused whole.
#include <gtest/gtest.h>

#include <vector>

#include "base/Timer.h"
#include "formats/LipSyncBlock.h"
#include "game/hud/LipSyncData.h"

namespace {

struct Bound {
    CEntity* entity;
    uint32_t handle;
};
std::vector<Bound> g_bound;
void RecordBinding(CEntity* e, uint32_t h) { g_bound.push_back({e, h}); }

// Only its address is handed around, never used as an entity.
int g_speakerTag = 0;
CEntity* Speaker() { return reinterpret_cast<CEntity*>(&g_speakerTag); }

std::vector<uint8_t> Block(uint16_t firstKey = 7) {
    formats::LipSyncBlock b;
    b.samples = formats::PackLipSyncSamples({0, 3, 3, 0, 0, 1, 2, 3});
    b.entries = {{firstKey, 2.0f, 5, 0, 1000, 300}, {uint16_t(firstKey + 1), 0.0f, 3, 1, 5000, 80}};
    return formats::WriteLipSyncBlock(b);
}

class LipSyncDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        LipSyncData::Clear();
        LipSyncData::SetMouthBinder(&RecordBinding);
        g_bound.clear();
        CTimer::m_snTimeInMilliseconds = 10000;
    }
    void TearDown() override {
        LipSyncData::SetMouthBinder(nullptr);
        LipSyncData::Clear();
    }
    static bool Load(int slot, const std::vector<uint8_t>& bytes, bool duplicate = false) {
        return LipSyncData::LoadAndCopy(slot, bytes.data(), static_cast<int>(bytes.size()), duplicate);
    }
};

TEST_F(LipSyncDataTest, SamplesLeadTheSoundAndInterpolate) {
    formats::LipSyncEntry e{7, 2.0f, 5, 0, 0, 0};
    const std::vector<uint8_t> s = formats::PackLipSyncSamples({0, 3, 3, 0, 0});
    struct Case {
        float length;
        uint16_t count;
        uint32_t ms;
        float expect;
    } cases[] = {
        {2.0f, 5, 0, 0.34f},       // 170 ms of lead: position 0.34 between 0 and 3
        {2.0f, 5, 330, 1.0f},      // position 1.0: the second sample
        {2.0f, 5, 60000, 0.0f},    // past the end: the last sample
        {0.0f, 5, 0, 0.0f},        // no length: the last sample at once
        {-1e-8f, 2, 0, 1.0f},      // a tiny negative length too
        {2.0f, 0, 500, 0.0f},      // no samples: closed
        {2.0f, 1, 500, 0.0f},      // one sample, nothing to blend with
    };
    for (const Case& c : cases) {
        e.length = c.length;
        e.sampleCount = c.count;
        EXPECT_NEAR(LipSyncData::SampleAt(e, s.data(), c.ms), c.expect, 1e-5f) << c.length << " " << c.ms;
    }
}

TEST_F(LipSyncDataTest, AmplitudeEasesTowardsTheSample) {
    ASSERT_TRUE(Load(0, Block()));
    const uint32_t h = LipSyncData::StartAmbientLipSync(0, 7, Speaker());
    ASSERT_NE(h, 0u);
    EXPECT_FLOAT_EQ(LipSyncData::GetSoundAmplitude(h), 0.0f);
    // Target 0.34, under half a step away: the step shrinks with the gap.
    LipSyncData::Update();
    EXPECT_NEAR(LipSyncData::GetSoundAmplitude(h), 0.136f, 1e-5f);
    LipSyncData::Update();
    EXPECT_NEAR(LipSyncData::GetSoundAmplitude(h), 0.136f + 0.0816f, 1e-5f);
    // Fully open: a big gap moves at most 0.2 a frame.
    CTimer::m_snTimeInMilliseconds += 330;
    LipSyncData::Update();
    EXPECT_NEAR(LipSyncData::GetSoundAmplitude(h), 0.4176f, 1e-5f);
    // A gap near zero still closes by at least 0.01, without overshooting.
    for (int i = 0; i < 200; ++i) LipSyncData::Update();
    EXPECT_FLOAT_EQ(LipSyncData::GetSoundAmplitude(h), 1.0f);
}

TEST_F(LipSyncDataTest, TwoLinesPlayAThirdIsRefusedAndStaleHandlesReadSilence) {
    ASSERT_TRUE(Load(0, Block()));
    const uint32_t a = LipSyncData::StartAmbientLipSync(0, 7, Speaker());
    const uint32_t b = LipSyncData::StartAmbientLipSync(0, 8, nullptr);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(LipSyncData::StartAmbientLipSync(0, 7, Speaker()), 0u);
    EXPECT_EQ(LipSyncData::GetHandleData(a), 0);
    EXPECT_EQ(LipSyncData::GetHandleData(b), 1);
    ASSERT_EQ(g_bound.size(), 1u);  // no entity, no mouth
    EXPECT_EQ(g_bound[0].handle, a);

    LipSyncData::Update();
    ASSERT_GT(LipSyncData::GetSoundAmplitude(b), 0.0f);
    EXPECT_EQ(LipSyncData::EndAmbientLipSync(b, nullptr), 0);
    EXPECT_EQ(LipSyncData::EndAmbientLipSync(b, nullptr), -1);
    const uint32_t c = LipSyncData::StartAmbientLipSync(0, 8, nullptr);
    EXPECT_EQ(c & 0xFFFFu, b & 0xFFFFu);
    EXPECT_NE(c, b);
    LipSyncData::Update();
    EXPECT_GT(LipSyncData::GetSoundAmplitude(c), 0.0f);
    EXPECT_FLOAT_EQ(LipSyncData::GetSoundAmplitude(b), 0.0f);
    EXPECT_EQ(LipSyncData::GetHandleData(b), -1);
    LipSyncData::FreeHandle(b);  // stale: the new line keeps playing
    EXPECT_EQ(LipSyncData::GetHandleData(c), 1);

    EXPECT_EQ(LipSyncData::EndAmbientLipSync(a, Speaker()), 0);
    ASSERT_EQ(g_bound.size(), 2u);
    EXPECT_EQ(g_bound[1].handle, 0u);
    for (uint32_t bad : {0u, 0x00010002u, 0x7FFF0000u}) EXPECT_FLOAT_EQ(LipSyncData::GetSoundAmplitude(bad), 0.0f);
}

TEST_F(LipSyncDataTest, SerialsWrapPastZero) {
    uint32_t last = 0;
    for (int i = 0; i < 65535; ++i) {
        last = LipSyncData::AllocHandle();
        LipSyncData::FreeHandle(last);
    }
    EXPECT_EQ(last >> 16, 65535u);
    EXPECT_EQ(LipSyncData::AllocHandle() >> 16, 1u);
}

TEST_F(LipSyncDataTest, MissingKeyStartsNothing) {
    ASSERT_TRUE(Load(0, Block()));
    for (unsigned key : {9u, 7u + 0x10000u}) EXPECT_EQ(LipSyncData::StartAmbientLipSync(0, key, Speaker()), 0u);
    EXPECT_EQ(LipSyncData::StartAmbientLipSync(1, 7, Speaker()), 0u);  // empty slot
    EXPECT_TRUE(g_bound.empty());
    EXPECT_NE(LipSyncData::AllocHandle(), 0u);  // nothing was taken
}

TEST_F(LipSyncDataTest, SlotsShareFindAndLocate) {
    ASSERT_TRUE(Load(1, Block(), true));
    EXPECT_EQ(LipSyncData::Count(0), 2);
    unsigned a = 9, offset = 0, size = 0;
    ASSERT_TRUE(LipSyncData::LocateStream(0, 8, a, offset, size));
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(offset, 5000u);
    EXPECT_EQ(size, 80u);
    EXPECT_EQ(LipSyncData::IndexSearch(1, 7, 1, 1), nullptr);  // outside the range
    EXPECT_NE(LipSyncData::IndexSearch(1, 7, -1, 1), nullptr);

    // A line playing from the shared block outlives its slots.
    const uint32_t h = LipSyncData::StartAmbientLipSync(0, 7, nullptr);
    LipSyncData::Destroy(0);
    EXPECT_EQ(LipSyncData::Count(0), 0);
    EXPECT_EQ(LipSyncData::Count(1), 0);
    LipSyncData::Update();
    EXPECT_GT(LipSyncData::GetSoundAmplitude(h), 0.0f);

    ASSERT_TRUE(Load(0, Block(20)));
    LipSyncData::Duplicate(1);
    LipSyncData::UnDuplicate(0);
    EXPECT_EQ(LipSyncData::Count(0), 0);
    EXPECT_NE(LipSyncData::IndexSearch(1, 20, -1, -1), nullptr);
    LipSyncData::SwapLipSyncSlots();
    EXPECT_NE(LipSyncData::IndexSearch(0, 20, -1, -1), nullptr);
    EXPECT_EQ(LipSyncData::Count(1), 0);
}

TEST_F(LipSyncDataTest, DamagedBlockIsNamedAndEmptiesItsSlot) {
    const std::vector<uint8_t> good = Block();
    std::vector<uint8_t> samplesPast = good;
    samplesPast[4 + 24 + 10] = 0x00;
    samplesPast[4 + 24 + 11] = 0x02;  // second entry's samples start at byte 2 of 2
    samplesPast[4 + 24 + 9] = 0x05;
    const std::vector<std::vector<uint8_t>> bad = {
        {0x00},
        std::vector<uint8_t>(good.begin(), good.end() - 1),
        samplesPast,
    };
    for (const auto& bytes : bad) {
        ASSERT_TRUE(Load(0, good, true));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Load(0, bytes));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("LipSyncData"), std::string::npos) << said;
        EXPECT_EQ(LipSyncData::Count(0), 0);
        EXPECT_EQ(LipSyncData::Count(1), 2);  // the copy in the other slot stays
    }
}

}  // namespace
