/*
 * Loads animation groups from group files built in memory and follows them through unloading,
 * reference counts, residency and expiry. GroupFixture encodes a few identical clips, lays them
 * end to end as the group file and sets up the hierarchy's tables to match; Build must come before
 * Load, and a test can damage the tables or the bytes in between. Loading goes through the shared
 * gAnimationManager, while the state being checked sits in each test's own hierarchy. Where block
 * layout matters, a test runs with both small and large reserved sizes, since the loader takes a
 * different path for each.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/BufferedStream.h"
#include "game/anim/AnimTestData.h"
#include "game/anim/AnimationManager.h"

namespace {

// A hierarchy of 3 joints whose group 0 holds `count` animations of the given
// scheme; the group file is built alongside.
struct GroupFixture {
    AM_Hierarchy h;
    std::vector<uint8_t> file;
    // Sum of the reserved sizes. Build adds to it and to file without clearing them, so it is
    // meant to run once per fixture.
    uint32_t total = 0;

    // padTo raises the size reserved for each animation without adding bytes to the file. That is
    // how a test gets a large group out of a tiny clip.
    void Build(int count, int scheme = kScheme3x, uint32_t padTo = 0) {
        AMKeyFrames::RegisterSchemes();
        h.m_numJoints = 3;
        h.m_bOwnsArrays = true;
        h.m_pAnimations = new AM_Animation[count];
        h.m_numAnimations = static_cast<unsigned>(count);
        h.m_pGroups = new AM_AnimGroup[2];
        h.m_numGroups = 2;
        std::strcpy(h.m_pGroups[0].m_szName, "Base");
        std::strcpy(h.m_pGroups[1].m_szName, "Other");
        for (int i = 0; i < count; ++i) {
            formats::EncodedAnim e = formats::EncodeAnim(animtest::TurnClip(scheme, 3));
            AM_Animation& a = h.m_pAnimations[i];
            a.m_nIndex = static_cast<int16_t>(i);
            a.m_nFlags = e.flags;
            a.m_nTransFirst = e.transFirst;
            // An encoded size of 41 would be reserved as 44. padTo is not rounded, so an odd total
            // such as 50,001 can be asked for exactly.
            a.m_nTransSecond = e.transSecond;
            // Reserved sizes are kept to whole words.
            a.m_nDataSize = std::max(padTo, (e.dataSize + 3u) & ~3u);
            a.m_fLength = 2.0f;
            total += a.m_nDataSize;
            file.insert(file.end(), e.block.begin(), e.block.end());
        }
        // Exactly what the animations need together, with nothing to spare; the tests that want a
        // misfit change it afterwards.
        h.m_pGroups[0].m_nSize = total;
    }
    int Load() {
        MemoryBufferedStream s(file.data(), static_cast<int32_t>(file.size()));
        return RV_AnimationManager::gAnimationManager.LoadAnimGroup(&h, 0, &s);
    }
};

TEST(AnimGroups, SmallGroupsTakeOneBlockAndLargeOnesABlockPerAnimation) {
    // 50,000 bytes: one block; 50,001: a block per animation.
    for (uint32_t size : {50000u, 50001u}) {
        GroupFixture f;
        f.Build(1, kScheme3x, size);
        ASSERT_EQ(f.total, size);
        EXPECT_EQ(f.Load(), 0);
        const AM_AnimGroup* g = f.h.GetAnimGroup(0u);
        EXPECT_TRUE(g->m_nFlags & AM_AnimGroup::kLoaded);
        EXPECT_TRUE(f.h.m_nFlags & AM_Hierarchy::kLoaded);
        // The two kinds of storage exclude each other: the group has a block of its own at 50,000,
        // and at 50,001 the animation has one instead.
        EXPECT_EQ(g->m_pBlock != nullptr, size == 50000u);
        EXPECT_EQ(f.h.m_pAnimations[0].m_pOwnBlock != nullptr, size == 50001u);
        ASSERT_TRUE(f.h.m_pAnimations[0].IsLoaded());
        EXPECT_EQ(f.h.m_pAnimations[0].m_pHierarchy, &f.h);
        unsigned index = 9;
        EXPECT_EQ(f.h.GetAnimation(0, nullptr, &index), nullptr) << "no name, no hash";
        EXPECT_EQ(RV_AnimationManager::gAnimationManager.UnLoadAnimGroup(&f.h, 0), 0);
        EXPECT_FALSE(f.h.m_pAnimations[0].IsLoaded());
        EXPECT_EQ(f.h.m_pAnimations[0].m_pOwnBlock, nullptr);
    }
}

// With 0 the three animations stay small and share a block; with 60,000 each the group comes to
// 180,000 and gets separate blocks. Both paths must notice the missing byte and answer 31.
TEST(AnimGroups, AGroupTooSmallForItsAnimationsIsRefused) {
    for (uint32_t big : {0u, 60000u}) {
        GroupFixture f;
        f.Build(3, kScheme2xNoT, big);
        f.h.m_pGroups[0].m_nSize = f.total - 1;  // a byte short
        EXPECT_EQ(f.Load(), 31);
        EXPECT_FALSE(f.h.m_pGroups[0].m_nFlags & AM_AnimGroup::kLoaded);
    }
}

TEST(AnimGroups, AFailedAnimationIsNamedAndTheGroupReportsIt) {
    for (uint32_t big : {0u, 60000u}) {
        GroupFixture f;
        f.Build(2, kScheme3x, big);
        // Both clips encode to the same length, so half the file size is where the second one
        // begins.
        f.file[4 + f.file.size() / 2] = 0x55;  // the second animation's identifier
        f.file[7 + f.file.size() / 2] = 0x55;  // and version
        EXPECT_EQ(f.Load(), big == 0 ? 1 : 1);
        // One bad animation does not take the others with it: the first stays loaded although the
        // group reports 1, and the failed one has its size set to 0.
        EXPECT_TRUE(f.h.m_pAnimations[0].IsLoaded());
        EXPECT_FALSE(f.h.m_pAnimations[1].IsLoaded());
        EXPECT_EQ(f.h.m_pAnimations[1].m_nDataSize, 0u);
        // Truncated group files leave nothing half read.
        GroupFixture t;
        t.Build(2, kScheme3x, big);
        // The missing five bytes belong to the second animation, which must then not count as
        // loaded.
        t.file.erase(t.file.end() - 5, t.file.end());
        EXPECT_NE(t.Load(), 0);
        EXPECT_FALSE(t.h.m_pAnimations[1].IsLoaded());
    }
}

TEST(AnimGroups, ReferencesResidencyAndExpiry) {
    GroupFixture f;
    f.Build(1);
    AM_Hierarchy& h = f.h;
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.AddRefToAnimGroup(nullptr, 0), 22);
    // The fixture has two groups, so index 2 is the first one out of range.
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.AddRefToAnimGroup(&h, 2), 2);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RemoveRefFromAnimGroup(&h, 0, 0), 30) << "no reference held";
    ASSERT_EQ(f.Load(), 0);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.AddRefToAnimGroup(&h, 0), 0);
    // A last argument of 1 drops the reference but keeps the data, even with the count at 0.
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RemoveRefFromAnimGroup(&h, 0, 1), 0);
    EXPECT_EQ(h.m_pGroups[0].m_nRefCount, 0);
    EXPECT_TRUE(h.m_pAnimations[0].IsLoaded()) << "keep leaves it loaded";
    // Resident groups keep their memory and take references below zero as 0.
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.SetAnimGroupResident(&h, 0, 1), 0);
    // The count is already 0. For a group that is not resident the same call gave 30 above; a
    // resident one accepts it.
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RemoveRefFromAnimGroup(&h, 0, 0), 0);
    // Reports success, yet the data stays because the group is resident.
    EXPECT_EQ(h.UnLoadAnimGroup(0), 0);
    EXPECT_TRUE(h.m_pAnimations[0].IsLoaded());
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.SetAnimGroupResident(&h, 0, 0), 0);
    // A running expiry drops one reference before it restarts.
    h.AddRefToAnimGroup(0);
    // Seconds go in and whole milliseconds are stored, so 3.0 becomes 3000.
    h.SetAnimGroupExpire(0, 3.0f);
    EXPECT_EQ(h.m_pGroups[0].m_nExpire, 3000);
    h.AddRefToAnimGroup(0);
    // The count went from 1 to 2 with the second reference. Restarting the running expiry takes
    // one away again, which leaves 1 and the new time of 1000.
    h.SetAnimGroupExpire(0, 1.0f);
    EXPECT_EQ(h.m_pGroups[0].m_nRefCount, 1);
    EXPECT_EQ(h.m_pGroups[0].m_nExpire, 1000);
}

TEST(AnimGroups, LoadedAnimationsAreFoundByNameHashSkippingUnloadedOnes) {
    GroupFixture f;
    f.Build(3);
    // All three share one hash, so only the loaded state and the table order decide which is
    // found.
    for (int i = 0; i < 3; ++i) f.h.m_pAnimations[i].m_nNameHash = 77;
    f.h.m_pAnimations[0].m_nGroup = 1;  // not loaded
    // Animation 0 now belongs to group 1, so group 0 needs room for just the other two. Its file
    // likewise starts a third of the way in, at the second of the three equal clips.
    f.h.m_pGroups[0].m_nSize = f.total - f.h.m_pAnimations[0].m_nDataSize;
    std::vector<uint8_t> two(f.file.begin() + static_cast<long>(f.file.size() / 3), f.file.end());
    MemoryBufferedStream s(two.data(), static_cast<int32_t>(two.size()));
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.LoadAnimGroup(&f.h, 0, &s), 0);
    unsigned index = 0;
    EXPECT_EQ(f.h.GetAnimation(77, nullptr, &index), &f.h.m_pAnimations[1]);
    EXPECT_EQ(index, 1u);
}

}  // namespace
