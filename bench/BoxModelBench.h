#pragma once
// A collision model of one solid box, for the benchmarks' scenery.
#include <memory>

#include "game/collision/ColModel.h"
#include "game/physics/ObjectData.h"
#include "game/streaming/BaseModelInfo.h"

inline CColModel* BoxModel(const CVector& lo, const CVector& hi) {
    auto* model = new CColModel();
    model->m_boundingBox.Set(lo, hi);
    model->m_boundingSphere.Set((hi - lo).Magnitude() * 0.5f, (lo + hi) * 0.5f);
    model->m_pColData = new CColData();
    model->m_hasVolumes = 1;
    CColData& d = *model->m_pColData;
    d.m_pBoxes = static_cast<CColBox*>(CColData::AllocArray(1, sizeof(CColBox)));
    d.m_pBoxes[0].Set(lo, hi, 12, 0);
    d.m_numBoxes = 1;
    return model;
}

// The model's entry of the object data, the table's only one: 100 hit
// points and targetable, so that its objects take hits. The table is the
// returned array, to be kept while the objects stand.
inline std::unique_ptr<CObjectData[]> SoleObjectDataWithHitPoints(CBaseModelInfo* model, int index) {
    auto data = std::make_unique<CObjectData[]>(1);
    data[0].m_hitPointsAndTargetable = (100 << 1) | 1;
    data[0].m_modelIndex = index;
    CObjectData::ms_aObjectInfo = data.get();
    CObjectData::ms_nObjectIndex = 1;
    model->m_objectDataIndex = 0;
    return data;
}
