/*
 * Filters foot-down events per foot: Update advances a timer, and an event counts once the timer
 * has passed the filter time, which restarts it.
 */
#include "engine/actiontree/AnimationCycleInfo.h"

float AnimationCycleInfo::s_footStepFilterTime = 0.1f;

void AnimationCycleInfo::Reset() {
    m_CycleValues[0] = m_CycleValues[1] = m_CycleValues[2] = -1.0f;
    m_fCycleValue4 = -1.0f;
    m_fCycleValue5 = 0.0f;
    m_Direction.Set(1.0f, 0.0f, 0.0f);
    m_bRightFootDown = false;
    m_bLeftFootDown = false;
    // At the limit, not beyond it: the test is strictly greater, so an event needs some time from
    // Update first.
    m_fRightFootTimer = s_footStepFilterTime;
    m_fLeftFootTimer = s_footStepFilterTime;
}

void AnimationCycleInfo::Update(float dt) {
    m_fRightFootTimer += dt;
    m_fLeftFootTimer += dt;
}

void AnimationCycleInfo::SetRightFootDownEvent(bool down) {
    if (!down) {
        m_bRightFootDown = false;
    } else if (m_fRightFootTimer > s_footStepFilterTime) {
        m_fRightFootTimer = 0.0f;
        m_bRightFootDown = true;
    }
}

void AnimationCycleInfo::SetLeftFootDownEvent(bool down) {
    if (!down) {
        m_bLeftFootDown = false;
    } else if (m_fLeftFootTimer > s_footStepFilterTime) {
        m_fLeftFootTimer = 0.0f;
        m_bLeftFootDown = true;
    }
}
