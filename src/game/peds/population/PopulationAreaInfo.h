#pragma once
// The numbers of one visible area: its own four periods, and the population
// triggers inside it whose own numbers take over within them. A trigger may
// be a clique's turf, where that clique's peds are made hostile to the
// others.
#include "base/Vector.h"
#include "base/containers/FixedSizedVector.h"
#include "game/peds/AreaPopulationInfo.h"

class CPed;
class Trigger;

class CVisibleAreaPopulationInfo {
public:
    static constexpr int kMaxTriggers = 40;
    static constexpr int kNoTurf = 15;

    struct PopulationTrigger {
        int m_nTurfPedType = kNoTurf;
        Trigger* m_pTrigger = nullptr;
    };

    // The numbers at a point: those of the containing trigger nearest by
    // its position (the first found on a tie), else the area's own.
    const CPopulationInfo* GetPopulationInfo(int period, const CVector& position, bool in3D) const;
    // Refused (false) past the list's room; a trigger listed already is
    // kept once.
    bool AddTrigger(Trigger* trigger);
    void RemoveTrigger(Trigger* trigger);
    bool SetTriggerPedType(const Trigger* trigger, int pedType);
    bool IsSpawnPosOnTurf(int pedType, const CVector& position, bool in3D) const;
    int GetNumTriggers() const { return static_cast<int>(m_aTriggers.GetSize()); }
    void ClearTriggers() { m_aTriggers.Clear(); }

    CAreaPopulationInfo m_Info;
    FixedSizedVector<PopulationTrigger, kMaxTriggers> m_aTriggers;
};

// A point inside a trigger: in 3D, or on (x, y) alone.
bool PopulationPointWithinTrigger(const CVector& point, const Trigger* trigger, bool in3D);
