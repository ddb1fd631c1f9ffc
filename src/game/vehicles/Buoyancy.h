#pragma once
// Buoyancy: the upward push of water on a vehicle and where it acts. The
// water's surface is the plane z = 0; the collision box of the vehicle's
// model is sampled on a 3 x 3 grid, each sample giving the height of
// water above the box's bottom there.
#include "base/Matrix.h"
#include "base/Vector.h"

class CPhysical;

enum tWaterLevel : int {
    FLOATER_ABOVE_WATER = 0,
    FLOATER_IN_WATER = 1,
    FLOATER_UNDER_WATER = 2,
};

class cBuoyancy {
public:
    // True when any sample is in water: centre then receives the push's
    // point (turned into world orientation, relative to the vehicle's
    // position) and force this frame's push. False leaves both alone.
    bool ProcessBuoyancy(CPhysical* vehicle, float buoyancyConstant, CVector* centre, CVector* force);

    // The steps of ProcessBuoyancy; PreCalcSetup is false when the vehicle
    // has no collision model.
    bool PreCalcSetup(CPhysical* vehicle, float buoyancyConstant);
    void SimpleCalcBuoyancy();
    void FindWaterLevel(const CVector& offset, CVector* sample, tWaterLevel* level);
    void SimpleSumBuoyancyData(CVector& sample, tWaterLevel level);
    bool CalcBuoyancyForce(CPhysical* vehicle, CVector* centre, CVector* force);

    CVector m_position;
    CMatrix m_matrix;
    CVector m_levelOffset;
    float m_buoyancyConstant = 0.0f;
    CVector m_boxMax;
    CVector m_boxMin;
    float m_sampleCount = 1.0f;
    bool m_inWater = false;
    CVector m_step;
    CVector m_stepRatio;
    float m_steps = 2.0f;
    float m_volume = 0.0f;
    CVector m_centre;
};

// The one instance the vehicles share.
extern cBuoyancy mod_Buoyancy;
