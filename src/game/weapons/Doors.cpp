#include "game/weapons/Doors.h"

#include <algorithm>

#include "base/Trace.h"
#include "game/collision/ColModel.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/PropAnim.h"

void Doors::Init() {
    MARROWFEN_TRACE("Doors::Init");
}

void Doors::UpdateAfterPeds() { MARROWFEN_TRACE("Doors::UpdateAfterPeds"); }
void Doors::UpdateAfterProps() { MARROWFEN_TRACE("Doors::UpdateAfterProps"); }
bool Doors::AddParaDoor(CPed* ped, CPropAnim* door) {
    MARROWFEN_TRACE("Doors::AddParaDoor", ped != nullptr, door != nullptr);
    return false;
}

const Doors::ObstacleData* Doors::GetObstacleDataForDoor(const CPropAnim* door, int box) {
    static ObstacleData record;
    if (door == nullptr) return nullptr;
    const CPAnimModelInfo* info = CModelInfo::GetPAnimModelInfo(door->m_nModelIndex);
    const CColModel* model = info != nullptr ? info->GetSecondaryColModel() : nullptr;
    const CColData* data = model != nullptr ? model->m_pColData : nullptr;
    if (data == nullptr || data->m_pBoxes == nullptr || box < 0 || box >= data->m_numBoxes) return nullptr;
    CVector corners[4];
    data->m_pBoxes[box].ToWorld(door, corners);
    CVector2D sum;
    for (int i = 0; i < 4; ++i) {
        record.m_corners[i] = CVector2D(corners[i].x, corners[i].y);
        sum += record.m_corners[i];
    }
    record.m_centre = sum * 0.25f;
    record.m_fRadius = 0.0f;
    for (const CVector2D& c : record.m_corners) record.m_fRadius = std::max(record.m_fRadius, (c - record.m_centre).Magnitude());
    return &record;
}
