/*
 * Exercises the state of an IK effector, its fade timer, enabled flag and target, and then the
 * free helpers that limit a limb's reach and solve its angles. A fade is started by SetEnabled or
 * a target setter and run down by Update, so the order of these calls decides each expected value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/anim/AnimResources.h"
#include "game/anim/IKEffector.h"

namespace {

TEST(IKEffector, FadesInAndOutAndSwitchesOffOnlyAtTheEnd) {
    AM_IKEffector e;
    e.SetEnabled(true, 1.0f);
    EXPECT_TRUE(e.m_nFlags & AM_IKEffector::kEnabled);
    e.Update(0.5f);
    EXPECT_FLOAT_EQ(e.GetBlendAmount(), 0.5f) << "half-way through a fade-in of 1 s";
    e.Update(0.6f);
    // An amount of 0 also stands for "no fade running", so it has to be read together with the
    // enabled flag.
    EXPECT_EQ(e.GetBlendAmount(), 0.0f) << "steady: full strength";
    e.SetEnabled(false, 0.5f);
    e.Update(0.25f);
    EXPECT_TRUE(e.m_nFlags & AM_IKEffector::kEnabled);
    EXPECT_FLOAT_EQ(e.GetBlendAmount(), 0.5f);
    // Only 0.25 s of the fade-out was left, so this step ends it and the flag may drop.
    e.Update(0.3f);
    EXPECT_FALSE(e.m_nFlags & AM_IKEffector::kEnabled);
    e.SetEnabled(true, 0.0f);
    EXPECT_TRUE(e.m_nFlags & AM_IKEffector::kEnabled);
    e.SetEnabled(false, 0.0f);
    EXPECT_FALSE(e.m_nFlags & AM_IKEffector::kEnabled);
}

TEST(IKEffector, TargetsKeepOrRestartTheirFade) {
    AM_IKEffector e;
    e.SetEnabled(true, 1.0f);
    e.SetTargetPos(CVector(1, 2, 3), -1.0f);
    EXPECT_EQ(e.m_fBlendTimer, 1.0f) << "-1 keeps a running fade";
    e.SetTargetPos(CVector(1, 2, 3), 0.0f);
    EXPECT_EQ(e.m_fBlendTimer, 0.0f);
    EXPECT_TRUE(e.m_nFlags & AM_IKEffector::kUpdated);
    AM_Socket own, other;
    e.m_pOwnSocket = &own;
    EXPECT_EQ(e.SetTargetSocket(nullptr, nullptr, 0.0f), 22);
    // An effector cannot aim at its own socket; this is refused with another code than a null
    // socket.
    EXPECT_EQ(e.SetTargetSocket(&own, nullptr, 0.5f), 43);
    EXPECT_EQ(e.m_pTargetSocket, nullptr);
    EXPECT_EQ(e.m_fBlendTimer, 0.0f) << "a refused socket changes nothing";
    EXPECT_EQ(e.SetTargetSocket(&other, nullptr, 0.5f), 0);
    EXPECT_TRUE(e.applyEndEffectorRotation()) << "own and target sockets: match the orientation";
    e.Clear();
    EXPECT_FALSE(e.applyEndEffectorRotation());
}

TEST(IKEffector, ReachIsClampedBetweenTheLimbsFractions) {
    const CVector from(0, 0, 0);
    // The limits are fractions of the length 2: at most 1.0 * 2 = 2, at least 0.1 * 2 = 0.2.
    CVector v = GetToTargetLimits(from, CVector(10, 0, 0), 1.0f, 0.1f, 2.0f);
    EXPECT_FLOAT_EQ(v.x, 2.0f) << "out of reach: the limb ends straight towards the target";
    v = GetToTargetLimits(from, CVector(0, 0.05f, 0), 1.0f, 0.1f, 2.0f);
    EXPECT_FLOAT_EQ(v.y, 0.2f) << "too close: pushed out to the minimum reach";
    v = GetToTargetLimits(from, CVector(0, 1, 0), 1.0f, 0.1f, 2.0f);
    EXPECT_FLOAT_EQ(v.y, 1.0f);
    EXPECT_NEAR(CosineLaw(1.0f, 1.0f, std::sqrt(2.0f)), 1.5707964f, 1e-5f);
    // The cosine would be (1 + 1 - 9) / 2 = -3.5, so it has to be limited to -1 before the arc
    // cosine.
    EXPECT_NEAR(CosineLaw(1.0f, 1.0f, 3.0f), 3.1415927f, 1e-5f) << "sides that cannot meet fold flat";
    EXPECT_TRUE(CompareVector(0, 0, 0, 0.0005f, -0.0005f, 0, 0.001f));
    EXPECT_FALSE(CompareVector(0, 0, 0, 0.002f, 0, 0, 0.001f));
}

}  // namespace
