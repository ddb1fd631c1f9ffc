/*
 * Works out the heading a ped should turn to for a point or an entity.
 */
#include "game/ai/FaceObjectives.h"

#include "base/General.h"
#include "game/peds/Ped.h"

float FaceObjective::HeadingTowards(const CVector& point) const {
    const CPed* ped = GetPed();
    if (ped == nullptr) return 0.0f;
    CVector towards = point - ped->GetPosition();
    towards.z = 0.0f;
    towards.Normalize();
    // Shifts an angle measured from +x so that 0 faces +y: a point due +x gives -1.571, wrapped to
    // 4.712.
    float heading = CGeneral::GetATanOfXY(towards.x, towards.y) - 1.5707964f;
    if (heading < 0.0f) heading += 6.2831855f;
    return heading;
}

float FaceEntityObjective::GetHeading() {
    if (m_pEntity == nullptr) return GetPed() != nullptr ? GetPed()->m_fCurrentHeading : 0.0f;
    return HeadingTowards(m_pEntity->GetPosition());
}
