#pragma once
// What the tests of running an exchange add to the social tests' world: a
// stimulus buffer for the player's acts, exchanges set up as if just opened,
// and the English skills opened one by one.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/ai/SocialTestSupport.h"
#include "game/ai/StimulusBuffer.h"

namespace social_run {

using social_test::kBoy;
using social_test::kSmallBoy;

class RunWorld : public social_test::SocialWorld {
protected:
    static void SetUpTestSuite() {
        SocialWorld::SetUpTestSuite();
        CStimulusBuffer::Initialise();
    }
    static void TearDownTestSuite() { CStimulusBuffer::Shutdown(); }
    void SetUp() override {
        SocialWorld::SetUp();
        CStimulusBuffer::Flush();
    }
    void TearDown() override {
        CStimulusBuffer::Flush();
        SocialWorld::TearDown();
    }
    CPed* Typed(int type, const CVector& at = CVector(), int model = kBoy) { return Someone(type, model, at); }
    // Opens the first n English skills.
    void Skills(int n) {
        static const char* const names[] = {"C_English_1", "C_English_2", "C_English_3", "C_English_4",
                                            "C_English_5"};
        progress_.reached_.clear();
        for (int i = 0; i < n; ++i) progress_.Reach(names[i]);
        CPedSocial::ResetClassMissionCache();
    }
    // Puts the two in a freshly opened exchange: a in state, b its partner.
    static void Pair(CPed* a, CPed* b, int32_t state, SocialEmotionEnum emotion) {
        CPedSocial& s = a->m_PedSocial;
        s.m_pSocialPartner = b;
        s.m_nState = state;
        s.m_nSocialEmotion = emotion;
        s.m_nExchangeStartTime = s.m_nKeepAliveTime = CTimer::m_snTimeInMilliseconds;
        for (int32_t& n : s.m_aReceivedCounts) n = 0;
    }
    static void Act(StimulusEnum kind, CPed* from, CPed* to) {
        const CVector at = to->GetPosition();
        CStimulusBuffer::AddStimulus(kind, from, to, &at, 10.0f, 10.0f);
    }
};

}  // namespace social_run
