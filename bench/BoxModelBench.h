#pragma once
// A collision model of one solid box, for the benchmarks' scenery.
#include <memory>

#include "game/collision/ColModel.h"
#include "game/physics/ObjectData.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/World.h"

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

// A crate model of a metre cube standing on its base that takes hits and
// may be aimed at; its collision and its object data, kept while its
// objects stand.
struct AimableCrateModel {
    std::unique_ptr<CColModel> col;
    std::unique_ptr<CObjectData[]> data;
};
inline AimableCrateModel AddAimableCrateModel(int index) {
    AimableCrateModel crate;
    CBaseModelInfo* model = CModelInfo::AddSimpleModel(index, "benchcrate");
    crate.col = std::make_unique<CColModel>();
    crate.col->m_boundingBox.Set(CVector(-0.5f, -0.5f, 0.0f), CVector(0.5f, 0.5f, 1.0f));
    crate.col->m_boundingSphere.Set(0.9f, CVector(0.0f, 0.0f, 0.5f));
    model->SetColModel(*crate.col, false);
    crate.data = SoleObjectDataWithHitPoints(model, index);
    return crate;
}

// The player standing at a place facing +y, in the world.
inline CPed* StandBenchPlayer(const CVector& at) {
    CPed* player = new CPed;
    player->m_nPedType = PedTypeEnum::PLAYER1;
    player->SetPosition(at);
    player->SetHeading(0.0f);
    CWorld::Add(player);
    return player;
}
