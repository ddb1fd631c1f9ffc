// Impact decals: a ring of 32, each lifted off its surface and starting its
// effect, and hits counted inside an area.
#include <gtest/gtest.h>

#include <vector>

#include "game/visuals/DecalManager.h"

namespace {

struct StartedDecalEffect {
    uint16_t id;
    CVector at, direction;
};
// The recorder is a free function with no fixture to write to, so its calls are kept here. The
// list outlives a test, which is why SetUp clears it.
std::vector<StartedDecalEffect> g_decalEffects;

void RecordDecalEffect(uint16_t id, const CVector& at, const CVector& direction) {
    g_decalEffects.push_back({id, at, direction});
}

class ImpactDecals : public ::testing::Test {
protected:
    void SetUp() override {
        DecalManager::StartUp();
        DecalManager::SetEffectHook(RecordDecalEffect);
        g_decalEffects.clear();
    }
    void TearDown() override {
        DecalManager::SetEffectHook(nullptr);
        DecalManager::RemoveAllDecals();
    }
    // The upper bound is left out, so a mark at x = 10 does not count in the range 0 to 10.
    static int Within(uint16_t id, float x0, float x1) {
        return DecalManager::GetNumImpacts(id, [&](const CVector& p) { return p.x >= x0 && p.x < x1; });
    }
};

TEST_F(ImpactDecals, AMarkIsLiftedOffItsSurfaceAndStartsItsEffectFacingOut) {
    // A normal of length 2 tells the two uses apart: the lift is 0.01 of it, so y = 2 becomes
    // 1.98, while the effect's direction is brought down to length 1.
    DecalManager::InsertDecal(40, CVector(1, 2, 3), CVector(0, -2, 0), 4);
    const DecalManager::Decal& d = DecalManager::DecalAt(0);
    EXPECT_EQ(d.effect, 40);
    // The lift uses the normal as given; the effect faces along it, unit.
    EXPECT_NEAR((d.position - CVector(1, 1.98f, 3)).Magnitude(), 0.0f, 1e-5f);
    ASSERT_EQ(g_decalEffects.size(), 1u);
    EXPECT_EQ(g_decalEffects[0].id, 40);
    EXPECT_NEAR((g_decalEffects[0].direction - CVector(0, -1, 0)).Magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR((g_decalEffects[0].at - d.position).Magnitude(), 0.0f, 1e-6f);
}

TEST_F(ImpactDecals, TheThirtyThirdReplacesTheFirstAndHitsAreCountedInside) {
    for (int i = 0; i < DecalManager::kDecals; ++i) {
        // Even indices get id 10 and odd ones 11, 16 marks each, with x equal to the slot number.
        DecalManager::InsertDecal(i % 2 == 0 ? 10 : 11, CVector(float(i), 0, 0), CVector(0, 0, 1), 0);
    }
    EXPECT_EQ(Within(10, 0.0f, 100.0f), 16);
    EXPECT_EQ(Within(10, 0.0f, 10.0f), 5);  // 0, 2, 4, 6, 8
    EXPECT_EQ(Within(12, 0.0f, 100.0f), 0);
    // The ring has come round to slot 0, which held id 10 at x = 0. Overwriting it takes the count
    // from 5 to 4 and leaves slot 1 as the next.
    DecalManager::InsertDecal(12, CVector(50, 0, 0), CVector(0, 0, 1), 0);
    EXPECT_EQ(DecalManager::DecalAt(0).effect, 12) << "the oldest slot is taken";
    EXPECT_EQ(Within(10, 0.0f, 10.0f), 4) << "the first hit is gone";
    EXPECT_EQ(Within(12, 49.0f, 51.0f), 1);
    EXPECT_EQ(DecalManager::NextIndex(), 1);

    DecalManager::RemoveAllDecals();
    for (uint16_t id : {10, 11, 12}) EXPECT_EQ(Within(id, -100.0f, 100.0f), 0) << id;
    EXPECT_EQ(DecalManager::NextIndex(), 0);
}

}  // namespace
