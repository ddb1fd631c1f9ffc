// The older particles: what a new particle takes from its system, the pool
// running out, frames held at the last, a reused particle's fresh start,
// dying by fade, time and shrinking, and a turned particle drawn twice.
#include <gtest/gtest.h>

#include <string>

#include "support/RenderTestSupport.h"
#include "base/Timer.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/visuals/Particle.h"
#include "game/visuals/Weather.h"

namespace {

// Systems in the file's layout: a name, then tokens 1-40 (0 where unset).
std::string ParticleSystemText(std::initializer_list<std::pair<int, const char*>> set) {
    // One slot for the name and 40 for the numbered tokens, so a token's number is also its index.
    std::string tokens[41];
    for (std::string& t : tokens) t = "0";
    tokens[0] = "fixture";
    // Keys must stay within 1..40: 0 would replace the name, and a larger one would write past the
    // array.
    for (const auto& [k, text] : set) tokens[k] = text;
    std::string line;
    // The separator is left out only while the line is still empty, so fields are one space apart
    // with none in front.
    for (const std::string& t : tokens) line += (line.empty() ? "" : " ") + t;
    return line + "\n";
}

class OlderParticles : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        m_time = CTimer::m_snTimeInMilliseconds;
        m_step = CTimer::ms_fTimeStep;
        CTimer::m_snTimeInMilliseconds = 10000;
        // With a step of 1 each Update applies the per-frame rates exactly once, which the size,
        // alpha and position sums below depend on.
        CTimer::ms_fTimeStep = 1.0f;
        // Without wind a particle moves by its own velocity alone.
        Weather::Wind = 0.0f;
        // 0: plain, alpha 77, lives 1 s, fades 10 a frame; 1: four frames,
        // one a frame; 2: stretched along its motion; 3: shrinking.
        const std::string text =
            ParticleSystemText({{1, "11"}, {2, "22"}, {3, "33"}, {9, "0.5"}, {14, "77"}, {16, "10"}, {29, "1000"}}) +
            ParticleSystemText({{9, "0.2"}, {14, "255"}, {23, "1"}, {25, "3"}, {29, "100000"}}) +
            ParticleSystemText({{9, "0.2"}, {14, "255"}, {29, "100000"}, {35, "1"}, {40, "8"}}) +
            ParticleSystemText({{9, "0.25"}, {10, "-0.1"}, {14, "255"}, {29, "100000"}}) + ";the end\n";
        // A system's number is its line's place in the text, counted from 0. The tests use these
        // numbers directly, so the order of the lines matters.
        ASSERT_EQ(cParticleSystemMgr::LoadParticleText(text.data(), text.size(), "fixture.cfg"), 0);
        CParticle::FreeAll();
    }
    void TearDown() override {
        CParticle::FreeAll();
        CTimer::m_snTimeInMilliseconds = m_time;
        CTimer::ms_fTimeStep = m_step;
        // No particle can be made while paused, so a pause left on would break the tests that
        // follow.
        CTimer::m_UserPause = false;
    }
    // Adds up all six system lists, including the two this text doesn't fill.
    static int Alive() {
        int n = 0;
        for (int s = 0; s < 6; ++s) n += CParticle::CountOf(s);
        return n;
    }
    uint32_t m_time = 0;
    float m_step = 1.0f;
};

TEST_F(OlderParticles, ANewParticleTakesItsSystemsLooksUnlessGivenItsOwn) {
    // Size 0 and colour 0 stand for "not given", so both are taken from the system.
    const CParticle* plain = CParticle::AddParticle(0, CVector(1, 2, 3), CVector(0, 0, 0), 0.0f, 0u, 0, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_colour, CRGBA(11, 22, 33, 0));
    EXPECT_EQ(plain->m_nAlpha, 77) << "alpha from the system, not the colour";
    EXPECT_FLOAT_EQ(plain->m_fSize, 0.5f);
    // Made at 10000 with a life of 1000 ms.
    EXPECT_EQ(plain->m_nExpiry, 11000u);

    // The packed colour holds red in its highest byte and alpha in its lowest.
    const CParticle* own = CParticle::AddParticle(0, CVector(1, 2, 3), CVector(0, 0, 0), 0.9f, 0x10203040u, 0, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->m_colour, CRGBA(0x10, 0x20, 0x30, 0x40));
    EXPECT_FLOAT_EQ(own->m_fSize, 0.9f);
    EXPECT_EQ(CParticle::FirstOf(0), own) << "newest first";
    EXPECT_EQ(CParticle::AddParticle(6, CVector(), CVector(), 0.0f, 0u, 0, 0), nullptr) << "no seventh system";
}

TEST_F(OlderParticles, ThePoolOfTwoHundredAndFiftyRunsOutAndPausingMakesNone) {
    // The pool is shared by all systems: the loop spreads particles over four of them, and system
    // 0 is then refused although it holds only 63.
    for (int i = 0; i < CParticle::kPoolSize; ++i) {
        ASSERT_NE(CParticle::AddParticle(i % 4, CVector(), CVector(), 0.0f, 0u, 0, 0), nullptr) << i;
    }
    EXPECT_EQ(CParticle::AddParticle(0, CVector(), CVector(), 0.0f, 0u, 0, 0), nullptr);
    CParticle::FreeAll();
    CTimer::m_UserPause = true;
    // The pool has just been emptied, so the refusal can only come from the pause.
    EXPECT_EQ(CParticle::AddParticle(0, CVector(), CVector(), 0.0f, 0u, 0, 0), nullptr);
    CTimer::m_UserPause = false;
    EXPECT_NE(CParticle::AddParticle(0, CVector(), CVector(), 0.0f, 0u, 0, 0), nullptr);
}

TEST_F(OlderParticles, FramesNeverPassTheLast) {
    const CParticle* late = CParticle::AddParticle(1, CVector(), CVector(), 0.0f, 0u, 0, 9);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->m_nFrame, 3) << "a frame past the last is held at the last";
    const CParticle* early = CParticle::AddParticle(1, CVector(), CVector(), 0.0f, 0u, 0, 0);
    int highest = 0;
    // Forty updates at a frame each run far past the last frame, 3. The early particle stays valid
    // throughout, since the clock stands still and its system sets no fade.
    for (int i = 0; i < 40; ++i) {
        CParticle::Update();
        highest = std::max<int>(highest, early->m_nFrame);
    }
    // Exactly 3 shows both that the animation advanced and that it stopped there.
    EXPECT_EQ(highest, 3);
    EXPECT_EQ(late->m_nFrame, 3);
}

TEST_F(OlderParticles, AReusedParticleStartsWithoutItsLastOwnersScreenPosition) {
    CParticle* first = CParticle::AddParticle(2, CVector(), CVector(), 0.0f, 0u, 0, 0);
    ASSERT_NE(first, nullptr);
    // Set by hand because nothing is drawn in this test.
    first->m_fPrevScreenX = 300.0f;  // as a drawn frame leaves it
    first->m_fPrevScreenY = 200.0f;
    // The null stands for the particle before it in the list; there is none, as this is the only
    // one in system 2.
    CParticle::RemoveParticle(first, nullptr, 2);
    CParticle* again = CParticle::AddParticle(2, CVector(), CVector(), 0.0f, 0u, 0, 0);
    ASSERT_EQ(again, first) << "the freed particle is the next one taken";
    EXPECT_EQ(again->m_fPrevScreenX, 0.0f);
    EXPECT_EQ(again->m_fPrevScreenY, 0.0f);
}

TEST_F(OlderParticles, ParticlesDieByFadingByTimeAndByShrinking) {
    CParticle::AddParticle(0, CVector(), CVector(0.1f, 0, 0), 0.0f, 0u, 0, 0);  // 77 alpha, fades 10 a frame
    CParticle::AddParticle(3, CVector(), CVector(), 0.0f, 0u, 0, 0);           // 0.25, shrinking 0.1 a frame
    CParticle::AddParticle(1, CVector(), CVector(), 0.0f, 0u, 0, 0);           // long-lived
    CParticle::Update();
    CParticle::Update();
    // 0.25 - 2 * 0.1 = 0.05, still above zero; the third update takes it to -0.05.
    EXPECT_EQ(CParticle::CountOf(3), 1) << "0.05 left";
    CParticle::Update();
    EXPECT_EQ(CParticle::CountOf(3), 0) << "shrunk below zero";
    EXPECT_EQ(CParticle::CountOf(0), 1);
    ASSERT_NE(CParticle::FirstOf(0), nullptr);
    // Three updates so far at 0.1 each.
    EXPECT_NEAR(CParticle::FirstOf(0)->m_vecPosition.x, 0.3f, 1e-5f) << "moved by its velocity each frame";
    // These bring the count to seven updates: 77 - 7 * 10 = 7. The eighth takes the alpha below
    // zero.
    for (int i = 0; i < 4; ++i) CParticle::Update();
    EXPECT_EQ(CParticle::CountOf(0), 1) << "alpha 7 left";
    CParticle::Update();
    EXPECT_EQ(CParticle::CountOf(0), 0) << "faded out after eight frames";
    // The clock has stood still until now, so none of the earlier deaths came from age. This jump
    // takes the system 1 particle, with its 100000 ms, past its end.
    CTimer::m_snTimeInMilliseconds += 200000;
    CParticle::Update();
    EXPECT_EQ(Alive(), 0) << "past its life span";
}

TEST_F(OlderParticles, ATurnedParticleIsDrawnTurnedThenPlain) {
    CCamera camera;
    camera.m_fNearClip = 0.5f;
    camera.m_fFarClip = 100.0f;
    const CVector2D window(0.7f, 0.525f);
    camera.SetViewWindow(&window);
    // Drawing has to happen between BeginUpdate and EndUpdate, so the camera stays open until both
    // counts are checked.
    camera.BeginUpdate(false);
    // In front of the camera (which looks along +z from the origin).
    CParticle* turned = CParticle::AddParticle(0, CVector(0, 0, 5), CVector(), 0.0f, 0u, 30, 0);
    // An unturned particle beside it, to show that only the turned one is drawn twice.
    CParticle::AddParticle(3, CVector(0.5f, 0, 5), CVector(), 0.0f, 0u, 0, 0);
    ASSERT_NE(turned, nullptr);
    CParticle::Update();
    // Checked after Update, because a rotation of zero by then would make the counts below
    // meaningless.
    ASSERT_NE(turned->m_nRotation, 0);
    CParticle::Render();
    EXPECT_EQ(CParticle::ms_nRotatedDrawn, 1);
    // Two particles make three draws: one turned and two plain.
    EXPECT_EQ(CParticle::ms_nPlainDrawn, 2) << "the turned one once more, plain, and the other";
    camera.EndUpdate();
}

}  // namespace
