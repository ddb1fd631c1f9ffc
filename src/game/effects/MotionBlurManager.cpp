#include "game/effects/MotionBlurManager.h"

MotionBlurManager* MotionBlurManager::getInstance() {
    static MotionBlurManager s_Instance;
    return &s_Instance;
}

int MotionBlurManager::CreateMotionBlur(int length, float value, RGBA colour, int mode) {
    for (int i = 0; i < kMaxTrails; ++i) {
        Trail& t = m_Trails[i];
        if (t.inUse && !t.fading) continue;
        t = Trail{};
        t.inUse = true;
        t.length = length;
        t.value = value;
        t.colour = colour;
        t.mode = mode;
        return i;
    }
    return -1;
}

MotionBlurManager::Trail* MotionBlurManager::Find(int handle) {
    return handle >= 0 && handle < kMaxTrails && m_Trails[handle].inUse ? &m_Trails[handle] : nullptr;
}

const MotionBlurManager::Trail* MotionBlurManager::GetTrail(int handle) const {
    return handle >= 0 && handle < kMaxTrails ? &m_Trails[handle] : nullptr;
}

void MotionBlurManager::SetInterpolatedSteps(int handle, int steps) {
    if (Trail* t = Find(handle)) t->steps = steps;
}

void MotionBlurManager::AddPointPairToMotionBlur(int handle, CVector a, CVector b) {
    if (Trail* t = Find(handle)) {
        ++t->pairs;
        t->lastA = a;
        t->lastB = b;
    }
}

void MotionBlurManager::MotionBlurSetCenterPosition(int handle, const CVector& centre) {
    if (Trail* t = Find(handle)) {
        t->hasCentre = true;
        t->centre = centre;
    }
}

void MotionBlurManager::KillFadeMotionBlur(int handle) {
    if (Trail* t = Find(handle)) t->fading = true;
}

void MotionBlurManager::Clear() {
    for (Trail& t : m_Trails) t = Trail{};
}
