// The court tracks: their stored images, read whole or cut short, and the
// loose ball kept on the court.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/registry/StoredLayout.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/minigames/dodgeball/DodgeballTracks.h"
#include "game/physics/Projectile.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/world/WorldQueryFixture.h"

namespace {

// A big-endian image of `size` bytes with one 32-bit word at `offset`.
std::vector<uint8_t> Image(uint32_t size, uint32_t offset, uint32_t word) {
    // The word is stored high byte first: the shifts run 24, 16, 8, 0, so 0x11223344 at offset 40
    // becomes 11 22 33 44 in bytes 40 to 43. The offset plus 4 must stay within the size, as
    // nothing here checks it.
    std::vector<uint8_t> bytes(size, 0);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(word >> (24 - 8 * i));
    return bytes;
}

// The byte count said to be available is passed apart from the buffer's real size. A test can so
// present a full image as one cut short, without building a second buffer.
template <typename T>
bool Read(T& track, const std::vector<uint8_t>& image, uint32_t available) {
    return ReadStoredImage(T::s_StoredLayout, &track, image.data(), uint32_t(image.size()), 0, available, nullptr);
}

// Copying the bytes gives the float's bit pattern without the aliasing trouble of a pointer cast,
// ready for Image to store as a word.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

TEST(DodgeballTrackImages, ReadWholeOrRefusedWhenShortOfTheirFields) {
    {
        CDodgeballLocationCollisionTrack t;
        t.Reset();
        // The stored 0 differs from the 1 that Reset gives, so the value below can only have come
        // from the image.
        const auto image = Image(CDodgeballLocationCollisionTrack::kStoredSize, 44, 0);
        ASSERT_TRUE(Read(t, image, uint32_t(image.size())));
        EXPECT_EQ(t.m_bKeepInside, 0);
        CDodgeballLocationCollisionTrack cut;
        cut.Reset();
        // The field fills bytes 44 to 47, so 44 available bytes end exactly where it starts.
        EXPECT_FALSE(Read(cut, image, 44));
        EXPECT_EQ(cut.m_bKeepInside, 1) << "a field past the image keeps its default";
    }
    {
        CDodgeballBallLocationCollisionTrack t;
        t.Reset();
        const auto image = Image(CDodgeballBallLocationCollisionTrack::kStoredSize, 40, Bits(0.25f));
        ASSERT_TRUE(Read(t, image, uint32_t(image.size())));
        EXPECT_FLOAT_EQ(t.m_fFloorLift, 0.25f);
        EXPECT_FALSE(Read(t, image, 30));
    }
    {
        CDodgeballPickupBallTrack t;
        t.Reset();
        const auto image = Image(CDodgeballPickupBallTrack::kStoredSize, 60, Bits(0.5f));
        ASSERT_TRUE(Read(t, image, uint32_t(image.size())));
        EXPECT_FLOAT_EQ(t.m_fEnemyChance, 0.5f);
        CDodgeballPickupBallTrack cut;
        cut.Reset();
        // Here the cut falls inside the field, with two of its four bytes (60 to 63) available.
        // The default of 1.0 must survive whole, not half overwritten.
        EXPECT_FALSE(Read(cut, image, 62));
        EXPECT_FLOAT_EQ(cut.m_fEnemyChance, 1.0f);
    }
    {
        CDodgeballTargetTrack t;
        t.Reset();
        const auto image = Image(CDodgeballTargetTrack::kStoredSize, 24, CDodgeballTargetTrack::OtherLead);
        ASSERT_TRUE(Read(t, image, uint32_t(image.size())));
        EXPECT_EQ(t.m_nTarget, CDodgeballTargetTrack::OtherLead);
        EXPECT_FALSE(Read(t, image, 20));
    }
    {
        DodgeballSetPathTrack t;
        t.Reset();
        const auto image = Image(DodgeballSetPathTrack::kStoredSize, 28, DodgeballSetPathTrack::OutArea);
        ASSERT_TRUE(Read(t, image, uint32_t(image.size())));
        EXPECT_EQ(t.m_nTo, DodgeballSetPathTrack::OutArea);
        EXPECT_FALSE(Read(t, image, 28));
    }
    {
        DodgeballFollowPathTrack t;
        t.Reset();
        // Checked before the read, since the image holds 0 in the bytes around its one word and
        // would hide the default.
        EXPECT_EQ(t.m_bKeepNodeAlive, 1);
        const auto image = Image(DodgeballFollowPathTrack::kStoredSize, 24, Bits(1.5f));
        ASSERT_TRUE(Read(t, image, uint32_t(image.size())));
        EXPECT_FLOAT_EQ(t.m_fArrival, 1.5f);
        EXPECT_FALSE(Read(t, image, 26));
    }
}

constexpr int kCourtBall = 680;

// Places one projectile as the ball on a small court. The game object belongs to the fixture, and
// the track finds it through the global pointer.
class DodgeballBallOnCourt : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kCourtBall, MODELINFO_SIMPLE, query_fixture::SphereModel({0, 0, 0}, 0.1f));
        CProjectileInfo::Initialise();
        // Reset comes first, as it would otherwise undo the two values set after it.
        butes_.Reset();
        butes_.m_uEffect = 0xFFFF;
        butes_.m_fStreakWidth = 0.0f;
        // A court 8 across (x) and 16 along (y), its centre at (0, 0, 1).
        game_.m_Arena.Build({-4, 8, 1}, {-4, -8, 1}, {0, 0, 1}, 0.2f, 0.2f, 0.2f, 0.2f);
        game_.m_pArena = &game_.m_Arena;
        g_pDodgeballGame = &game_;
    }
    void TearDown() override {
        // The global must not outlive game_, which is destroyed along with the fixture.
        g_pDodgeballGame = nullptr;
        CProjectileInfo::RemoveAllProjectiles();
        QueryWorld::TearDown();
    }
    // The speed is written again after the projectile is added, so each check starts from exactly
    // v. A failed add leaves a null ball in the game, hence the assertion after each call.
    CProjectile* Ball(const CVector& at, const CVector& v) {
        CProjectile* p = CProjectileInfo::AddProjectile(nullptr, kCourtBall, at, v, &butes_, 0.0f, 0.0f, nullptr, 0, 0,
                                                        CVector(), CVector(), nullptr, false);
        if (p != nullptr) p->m_vecMoveSpeed = v;
        game_.m_pBall = p;
        return p;
    }
    CDodgeballGame game_;
    ProjectileButes butes_;
};

TEST_F(DodgeballBallOnCourt, ABallBeyondAnEdgeIsPutBackAndBouncedAndOneBelowTheFloorRaised) {
    CDodgeballBallLocationCollisionTrack track;
    track.Reset();
    track.Begin(nullptr);
    // Inside but below the floor lift: raised to the lift plus 0.001, with a
    // small upward speed.
    CProjectile* ball = Ball({1, 1, 1.0f}, {0.1f, 0, -0.2f});
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(track.Update(0.02f));
    // The court's floor is at z = 1, and the track's lift after Reset is 0.01, so the ball ends at
    // 1.011.
    EXPECT_NEAR(ball->GetPosition().z, 1.0f + 0.01f + 0.001f, 1e-5f);
    // The downward speed of 0.2 is replaced, not reflected, while the speed across the floor is
    // left as it was.
    EXPECT_FLOAT_EQ(ball->m_vecMoveSpeed.z, 0.01f);
    EXPECT_FLOAT_EQ(ball->m_vecMoveSpeed.x, 0.1f);
    // The first ball goes before the next is added, so that only one is in the world for each
    // check.
    CProjectileInfo::RemoveAllProjectiles();

    // Past the far side line (x = 4) while flying out: back on the line, the
    // speed across turned back at 0.6 and the speed along kept at 0.6.
    ball = Ball({4.5f, 0, 2}, {0.2f, 0.1f, 0});
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(track.Update(0.02f));
    EXPECT_NEAR(ball->GetPosition().x, 4.0f, 1e-4f);
    EXPECT_NEAR(ball->m_vecMoveSpeed.x, -0.12f, 1e-5f);
    EXPECT_NEAR(ball->m_vecMoveSpeed.y, 0.06f, 1e-5f);
    CProjectileInfo::RemoveAllProjectiles();

    // Without a ball it waits.
    game_.m_pBall = nullptr;
    // The pointer had to be cleared by hand, because removing the projectiles does not touch the
    // game's own m_pBall. With none set, Update still returns true and the track goes on.
    EXPECT_TRUE(track.Update(0.02f));
}

}  // namespace
