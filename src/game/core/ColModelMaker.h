#pragma once
// The collision models the model descriptions own, made and deleted by the
// collision folder above streaming: a model of spheres alone, bounded by a
// sphere of boundRadius round the origin and the box from boxMin to boxMax
// (a ped's hit model; null when the collision pool is full), and a model's
// deletion. game/flow installs the answer once at start-up (tests through
// the streaming services); until then none is made or deleted.
#include <cstdint>

#include "base/Vector.h"

class CColModel;

// One sphere of a collision model made of spheres alone: its centre in the
// model's space, its radius, surface and piece.
struct ColSphereSpec {
    CVector centre;
    float radius = 0.0f;
    uint8_t surface = 0;
    uint8_t piece = 0;
};

class IColModelMaker {
public:
    virtual ~IColModelMaker() = default;
    virtual CColModel* MakeSphereColModel(const ColSphereSpec* spheres, int count, float boundRadius,
                                          const CVector& boxMin, const CVector& boxMax) {
        (void)spheres, (void)count, (void)boundRadius, (void)boxMin, (void)boxMax;
        return nullptr;
    }
    // A null model is not handed on.
    void DeleteColModel(CColModel* model) {
        if (model != nullptr) DeleteModel(model);
    }

protected:
    virtual void DeleteModel(CColModel* model) { (void)model; }
};

// Null puts the resting answer back.
void SetColModelMaker(IColModelMaker* maker);
IColModelMaker& ColModelMaker();
