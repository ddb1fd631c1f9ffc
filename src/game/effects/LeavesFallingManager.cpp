/*
 * Shares a small pool of leaf effects among the registered points of the current area. Points lie
 * in one array, and each area knows only the first and last index of its own. CreateAreaEffects
 * picks the area and places leaves at once; Update then repeats PeriodicUpdate whenever the period
 * has passed, so that the effects follow the camera. Outside autumn no leaves are placed.
 */
#include "game/effects/LeavesFallingManager.h"

#include <atomic>

#include "base/SayOnce.h"
#include "base/Trace.h"
#include "game/core/CameraService.h"
#include "game/core/GameTime.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GlobalEffects.h"

LeavesFallingManager& LeavesFallingManager::getInstance() {
    static LeavesFallingManager instance;
    return instance;
}

// Compares coordinates exactly, so only an identical position counts as a duplicate.
bool LeavesFallingManager::PointIsPlaceInAreaAlready(const CVector& position, int area) const {
    if (area < 0 || area >= kNumAreas || m_aAreas[area].first < 0) return false;
    for (int i = m_aAreas[area].first; i <= m_aAreas[area].last; ++i) {
        const CVector& p = m_aPoints[i].position;
        if (p.x == position.x && p.y == position.y && p.z == position.z) return true;
    }
    return false;
}

void LeavesFallingManager::RegisterLeavesEffect(const CVector& position, int area) {
    MARROWFEN_TRACE("LeavesFallingManager::RegisterLeavesEffect", area);
    if (area < 0 || area >= kNumAreas) {
        static std::atomic<bool> said{false};
        SayOnce(said, "LeavesFallingManager: a leaf point for an area outside 0-63 is refused");
        return;
    }
    if (PointIsPlaceInAreaAlready(position, area)) return;
    if (m_nPoints >= kNumPoints) {
        static std::atomic<bool> said{false};
        SayOnce(said, "LeavesFallingManager: at most 300 leaf points; more are refused");
        return;
    }
    const int index = m_nPoints++;
    m_aPoints[index] = LeafPoint();
    m_aPoints[index].position = position;
    // The area's range grows to take in the new index, along with everything between. Points of
    // one area therefore belong in one unbroken run: registering area 3, then 5, then 3 again
    // would give area 3 the range 0 to 2, including the point of area 5.
    if (m_aAreas[area].first < 0) m_aAreas[area].first = index;
    m_aAreas[area].last = index;
}

void LeavesFallingManager::CreateAreaEffects(int area) {
    if (GameTime().CurrentSeason() != kAutumn) {
        KillCurrentAreaEffects();
        return;
    }
    if (area == m_nCurrentArea) return;
    m_Timer.Start();
    m_nEffect = GlobalEffects::leaves;
    KillCurrentAreaEffects();
    // Set after the kill, which resets the current area to -1. The direct update that follows
    // spares the new area a wait of one period.
    m_nCurrentArea = area;
    PeriodicUpdate();
}

void LeavesFallingManager::Update() {
    MARROWFEN_TRACE("LeavesFallingManager::Update");
    if (GameTime().CurrentSeason() != kAutumn || m_nCurrentArea < 0) return;
    if (m_Timer.GetTimeElapsed() > kPeriod) {
        m_Timer.Start();
        PeriodicUpdate();
    }
}

void LeavesFallingManager::KillCurrentAreaEffects() {
    for (int i = 0; i < m_nPoints; ++i) m_aPoints[i].hasProxy = false;
    for (LeafProxyInfo& p : m_aProxies) {
        p.inUse = false;
        p.point = -1;
        p.proxy.KillEffect();
    }
    m_nCurrentArea = -1;
}

void LeavesFallingManager::Clear() {
    KillCurrentAreaEffects();
    m_nCurrentArea = -1;
}

// Height is ignored: a point 30 m off in x and 20 m in y gives 900 + 400 = 1300, within 38
// squared, which is 1444. An index of -1, as held by a proxy without a point, is turned down.
bool LeavesFallingManager::LeafPointDeservesProxy(int point) const {
    if (point < 0 || point >= m_nPoints) return false;
    const CVector d = m_aPoints[point].position - CameraService().Position();
    return d.x * d.x + d.y * d.y <= kReach * kReach;
}

bool LeavesFallingManager::LeafPointHasProxyWithRunningEffect(int point) const {
    if (point < 0 || point >= m_nPoints) return false;
    const LeafPoint& p = m_aPoints[point];
    // The proxy index outlives a cleared hasProxy, so the flag has to be tested first.
    return p.hasProxy && p.proxy >= 0 && m_aProxies[p.proxy].proxy.GetEffectContainerPtr() != nullptr;
}

void LeavesFallingManager::SetProxyAtLeafPoint(int proxy, int point) {
    LeafProxyInfo& info = m_aProxies[proxy];
    if (info.proxy.GetEffectContainerPtr() == nullptr) EffectManager::CreateEffect(m_nEffect, &info.proxy, false);
    // The previous point must be let go before info.point is overwritten, or it would go on
    // claiming this proxy. An effect that is still running is moved rather than made again.
    if (info.point >= 0 && info.point != point) m_aPoints[info.point].hasProxy = false;
    info.inUse = true;
    info.point = point;
    m_aPoints[point].hasProxy = true;
    m_aPoints[point].proxy = proxy;
    info.proxy.SetLocation(m_aPoints[point].position, false);
}

void LeavesFallingManager::PeriodicUpdate() {
    int available[kNumProxies];
    int numAvailable = 0;
    for (int i = 0; i < kNumProxies; ++i) {
        LeafProxyInfo& info = m_aProxies[i];
        if (info.inUse && LeafPointDeservesProxy(info.point) && info.proxy.GetEffectContainerPtr() == nullptr) {
            // An ended effect whose point is still in reach is started again in place. Its proxy
            // is kept off the available list, so the second pass cannot move it elsewhere.
            SetProxyAtLeafPoint(i, info.point);
            continue;
        }
        available[numAvailable++] = i;
    }
    if (m_nCurrentArea < 0 || m_nCurrentArea >= kNumAreas || m_aAreas[m_nCurrentArea].first < 0) return;
    int next = 0;
    // Points are served in the order of registration until the available proxies run out.
    for (int p = m_aAreas[m_nCurrentArea].first; p <= m_aAreas[m_nCurrentArea].last && next < numAvailable; ++p) {
        if (!LeafPointHasProxyWithRunningEffect(p) && LeafPointDeservesProxy(p)) SetProxyAtLeafPoint(available[next++], p);
    }
}

int LeavesFallingManager::RunningEffects() const {
    int n = 0;
    for (const LeafProxyInfo& p : m_aProxies) n += p.proxy.GetEffectContainerPtr() != nullptr ? 1 : 0;
    return n;
}
