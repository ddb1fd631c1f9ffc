// A ped's social part starts from its own values when the ped is made:
// the random leanings that colour its exchanges are drawn then, so peds
// differ from one another before any exchange.
#include <gtest/gtest.h>

#include <set>

#include "base/Random.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "support/WorldTestSupport.h"

namespace {

TEST(PedSocialStart, EachNewPedDrawsItsSocialLeaningsWithinTheirRange) {
    test_world::StartPoolsAndWorld();
    base::SeedRandom(4111);
    std::set<int> intimidation, charm;
    for (int i = 0; i < 24; ++i) {
        CPed* ped = new CPed;
        const CPedSocial& social = ped->m_PedSocial;
        EXPECT_GE(social.m_nIntimidationRandom, -1);
        EXPECT_LE(social.m_nIntimidationRandom, 1);
        EXPECT_GE(social.m_nCharmRandom, -1);
        EXPECT_LE(social.m_nCharmRandom, 3);
        intimidation.insert(social.m_nIntimidationRandom);
        charm.insert(social.m_nCharmRandom);
        // Its leanings towards the player follow its attitude to him.
        const int att = ped->GetAttitudeTo(13);
        EXPECT_EQ(social.m_nIntimidationToPlayer, 2 - att);
        EXPECT_EQ(social.m_nCharmToPlayer, att - 2);
        EXPECT_EQ(social.m_nWaitTime, CPedSocial::kDefaultWaitMs);
        delete ped;
    }
    // Twenty-four draws of three values each: all alike only if none was made.
    EXPECT_GT(intimidation.size() + charm.size(), 2u) << "the leanings are drawn, not left at 0";
    EXPECT_EQ(CPools::ms_pPedPool->GetNoOfUsedSpaces(), 0);
}

}  // namespace
