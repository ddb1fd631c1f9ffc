/*
 * Answers which population numbers hold at a point, and whether the point lies on a ped type's
 * turf. Both questions walk one list of trigger entries, which AddTrigger fills and
 * SetTriggerPedType marks as turf. The list holds plain pointers, so a trigger must be taken out
 * before it is destroyed.
 */
#include "game/peds/population/PopulationAreaInfo.h"

#include "game/areas/Trigger.h"

bool PopulationPointWithinTrigger(const CVector& point, const Trigger* trigger, bool in3D) {
    if (trigger == nullptr) return false;
    return in3D ? trigger->IsPointWithin3D(point) : trigger->IsPointWithin2D(CVector2D(point.x, point.y));
}

const CPopulationInfo* CVisibleAreaPopulationInfo::GetPopulationInfo(int period, const CVector& position,
                                                                    bool in3D) const {
    if (period < 0 || period >= CAreaPopulationInfo::kNumPeriods) return nullptr;
    const Trigger* nearest = nullptr;
    float nearestSq = 0.0f;
    for (const PopulationTrigger& entry : m_aTriggers) {
        const Trigger* trigger = entry.m_pTrigger;
        if (trigger == nullptr || trigger->m_pPopulationInfo == nullptr) continue;
        if (!PopulationPointWithinTrigger(position, trigger, in3D)) continue;
        // The distance takes in height even when in3D is false; that switch decides containment
        // only. Squares are enough to compare: 9 beats 16 just as 3 beats 4.
        const float dSq = (trigger->m_vecPosition - position).MagnitudeSqr();
        if (nearest == nullptr || dSq < nearestSq) {
            nearest = trigger;
            nearestSq = dSq;
        }
    }
    if (nearest != nullptr) return &nearest->m_pPopulationInfo->m_aInfo[period];
    return &m_Info.m_aInfo[period];
}

bool CVisibleAreaPopulationInfo::AddTrigger(Trigger* trigger) {
    if (trigger == nullptr) return false;
    // A repeated add succeeds and leaves the turf type already set on the entry alone.
    for (const PopulationTrigger& entry : m_aTriggers)
        if (entry.m_pTrigger == trigger) return true;
    return m_aTriggers.PushBack(PopulationTrigger{kNoTurf, trigger});
}

void CVisibleAreaPopulationInfo::RemoveTrigger(Trigger* trigger) {
    for (uint32_t i = 0; i < m_aTriggers.GetSize(); ++i) {
        if (m_aTriggers[i].m_pTrigger != trigger) continue;
        m_aTriggers.Erase(i);
        return;
    }
}

bool CVisibleAreaPopulationInfo::SetTriggerPedType(const Trigger* trigger, int pedType) {
    for (PopulationTrigger& entry : m_aTriggers) {
        // A trigger must have been added before it can be given a turf type; otherwise nothing
        // changes and the answer is false.
        if (entry.m_pTrigger != trigger) continue;
        entry.m_nTurfPedType = pedType;
        return true;
    }
    return false;
}

bool CVisibleAreaPopulationInfo::IsSpawnPosOnTurf(int pedType, const CVector& position, bool in3D) const {
    for (const PopulationTrigger& entry : m_aTriggers) {
        // Entries that are no turf carry kNoTurf, so that value must not be passed in as a real
        // ped type.
        if (entry.m_nTurfPedType == pedType && PopulationPointWithinTrigger(position, entry.m_pTrigger, in3D))
            return true;
    }
    return false;
}
