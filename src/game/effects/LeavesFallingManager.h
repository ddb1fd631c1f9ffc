#pragma once
// Falling leaves: points registered per area (at most 300 in all, areas
// 0-63), of which the current area's nearest the camera (within 38 m
// across the ground) each get one of 20 leaf effects, in autumn only.
#include <cstdint>

#include "base/Vector.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/EffectTimer.h"

class LeavesFallingManager {
public:
    static constexpr int kNumAreas = 64;
    static constexpr int kNumProxies = 20;
    static constexpr int kNumPoints = 300;
    static constexpr float kReach = 38.0f;
    static constexpr float kPeriod = 0.5f;
    static constexpr int kAutumn = 1;

    struct AreaLeafInfo {
        int first = -1;
        int last = -1;
    };
    struct LeafProxyInfo {
        EffectProxySetLocation proxy;
        int point = -1;
        bool inUse = false;
    };
    struct LeafPoint {
        CVector position;
        bool hasProxy = false;
        int proxy = -1;
    };

    static LeavesFallingManager& getInstance();
    // Refused (and said once) past 300 points or outside areas 0-63; a
    // point already in the area's range is not added twice.
    void RegisterLeavesEffect(const CVector& position, int area);
    void CreateAreaEffects(int area);
    void Update();
    void KillCurrentAreaEffects();
    void Clear();
    void PeriodicUpdate();
    void SetProxyAtLeafPoint(int proxy, int point);
    bool LeafPointDeservesProxy(int point) const;
    bool LeafPointHasProxyWithRunningEffect(int point) const;
    bool PointIsPlaceInAreaAlready(const CVector& position, int area) const;

    int GetNumPoints() const { return m_nPoints; }
    int GetCurrentArea() const { return m_nCurrentArea; }
    // Leaf effects running now.
    int RunningEffects() const;

private:
    uint16_t m_nEffect = 0x00FF;
    int m_nCurrentArea = -1;
    int m_nPoints = 0;
    AreaLeafInfo m_aAreas[kNumAreas];
    LeafProxyInfo m_aProxies[kNumProxies];
    LeafPoint m_aPoints[kNumPoints];
    EffectTimer m_Timer;
};
