#pragma once
// A small world for the query and explosion tests: models made of one box,
// one sphere or one triangle, and entities of every list placed in the grid.
#include <gtest/gtest.h>

#include <vector>

#include "base/Trace.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/physics/Object.h"
#include "game/world/World.h"
#include "support/ModelInfoTestSupport.h"
#include "support/WorldTestSupport.h"
#include "game/camera/CameraServiceImpl.h"

namespace query_fixture {

inline CColModel* NewModel(const CVector& lo, const CVector& hi) {
    auto* model = new CColModel();
    model->m_boundingBox.Set(lo, hi);
    model->m_boundingSphere.Set((hi - lo).Magnitude() * 0.5f, (lo + hi) * 0.5f);
    model->m_pColData = new CColData();
    model->m_hasVolumes = 1;
    return model;
}

// One solid box from lo to hi.
inline CColModel* BoxModel(const CVector& lo, const CVector& hi, uint8_t surface = 12) {
    CColModel* model = NewModel(lo, hi);
    CColData& d = *model->m_pColData;
    d.m_pBoxes = static_cast<CColBox*>(CColData::AllocArray(1, sizeof(CColBox)));
    d.m_pBoxes[0].Set(lo, hi, surface, 0);
    d.m_numBoxes = 1;
    return model;
}

// One sphere at centre.
inline CColModel* SphereModel(const CVector& centre, float r) {
    CColModel* model = NewModel(centre - CVector(r, r, r), centre + CVector(r, r, r));
    CColData& d = *model->m_pColData;
    d.m_pSpheres = static_cast<CColSphere*>(CColData::AllocArray(1, sizeof(CColSphere)));
    d.m_pSpheres[0].Set(r, centre, 26, 0);
    d.m_numSpheres = 1;
    return model;
}

// One triangle over three corners.
inline CColModel* TriangleModel(const CVector& a, const CVector& b, const CVector& c) {
    CVector lo(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z}));
    CVector hi(std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z}));
    CColModel* model = NewModel(lo, hi);
    CColData& d = *model->m_pColData;
    d.m_numVertices = 3;
    d.m_pVertices = static_cast<CompressedVector*>(CColData::AllocArray(3, sizeof(CompressedVector)));
    d.m_pVertices[0] = CompressTranslationVector(a);
    d.m_pVertices[1] = CompressTranslationVector(b);
    d.m_pVertices[2] = CompressTranslationVector(c);
    d.m_pTriangles = static_cast<CColTriangle*>(CColData::AllocArray(1, sizeof(CColTriangle)));
    d.m_pTriangles[0].Set(0, 1, 2, 12);
    d.m_numTriangles = 1;
    return model;
}

class QueryWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
    }
    void SetUp() override {
        if (!keepModelTable_) CModelInfo::Initialise();
        SetCameraService(&TheCameraService());  // the view, as the stages install it
    }
    void TearDown() override {
        SetCameraService(nullptr);
        for (CEntity* e : placed_) {
            CWorld::Remove(e);
            delete e;
        }
        placed_.clear();
        if (!keepModelTable_) CModelInfo::Initialise();
        for (CColModel* m : models_) delete m;
        models_.clear();
        CWorld::pIgnoreEntity = nullptr;
        g_Controller0Ped = nullptr;
        trace::Enable(false);
        trace::Clear();
    }

    // A model index of the given type with the model as its collision.
    int AddModel(int index, ModelInfoType type, CColModel* model) {
        EXPECT_FALSE(keepModelTable_) << "a kept model table takes no test models";
        models_.push_back(model);
        CBaseModelInfo* mi = AddTestModel(index, "quarry_stub", type);
        mi->SetColModel(*model, false);
        return index;
    }
    template <typename T>
    T* Place(int model, const CVector& at, bool physical = false) {
        T* e = new T();
        e->SetModelIndexNoCreate(model);
        e->SetPosition(at);
        e->SetFlag(EF_USES_COLLISION, true);
        if (physical) e->SetFlag(EF_PHYSICAL, true);
        CWorld::Add(e);
        placed_.push_back(e);
        return e;
    }

    // Set by fixtures in programs that boot the whole game: emptying the
    // model table would shut down the models the booted world's entities
    // still draw with.
    bool keepModelTable_ = false;
    std::vector<CEntity*> placed_;
    std::vector<CColModel*> models_;
};

}  // namespace query_fixture
