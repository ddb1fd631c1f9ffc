#pragma once
// A collision model of one solid box, for the benchmarks' scenery.
#include "game/collision/ColModel.h"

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
