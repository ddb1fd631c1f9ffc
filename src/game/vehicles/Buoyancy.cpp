/*
 * Works out how much of a vehicle's collision box lies under the plane z = 0 and turns that into
 * an upward push and the point it acts on. PreCalcSetup reads the box and clears the sums,
 * SimpleCalcBuoyancy walks a grid of samples through FindWaterLevel and SimpleSumBuoyancyData, and
 * CalcBuoyancyForce turns the sums into results. The steps hand their data on through members, so
 * they must run in the order ProcessBuoyancy gives them, and a new run overwrites what the last
 * one left.
 */
#include "game/vehicles/Buoyancy.h"

#include <cmath>

#include "base/Timer.h"
#include "game/collision/ColModel.h"
#include "game/physics/Physical.h"

cBuoyancy mod_Buoyancy;

bool cBuoyancy::ProcessBuoyancy(CPhysical* vehicle, float buoyancyConstant, CVector* centre, CVector* force) {
    if (vehicle == nullptr) return false;
    m_steps = 2.0f;
    vehicle->GetTransform(&m_matrix);
    if (!PreCalcSetup(vehicle, buoyancyConstant)) return false;
    SimpleCalcBuoyancy();
    return CalcBuoyancyForce(vehicle, centre, force);
}

bool cBuoyancy::PreCalcSetup(CPhysical* vehicle, float buoyancyConstant) {
    const CColModel* model = vehicle->GetColModel();
    if (model == nullptr) return false;
    m_boxMax = model->m_boundingBox.m_max;
    m_boxMin = model->m_boundingBox.m_min;
    // With m_steps at 2 a step is half the box, so an axis from -1 to 1 is sampled at -1, 0 and 1.
    m_step = (m_boxMax - m_boxMin) * (1.0f / m_steps);
    // A strictly largest step becomes 1 and the others a share of it: steps of 1, 2 and 0.75 give
    // 0.5, 1 and 0.375.
    if (m_step.z > m_step.x && m_step.z > m_step.y) {
        m_stepRatio = CVector(m_step.x / m_step.z, m_step.y / m_step.z, 1.0f);
    } else if (m_step.y > m_step.x && m_step.y > m_step.z) {
        m_stepRatio = CVector(m_step.x / m_step.y, 1.0f, m_step.z / m_step.y);
    } else {
        // A box of no width has nothing to float; its ratios stay 0.
        m_stepRatio = m_step.x != 0.0f ? CVector(1.0f, m_step.y / m_step.x, m_step.z / m_step.x)
                                       : CVector(0.0f, 0.0f, 0.0f);
    }
    m_inWater = false;
    m_sampleCount = 1.0f;
    m_volume = 0.0f;
    m_centre = CVector(0.0f, 0.0f, 0.0f);
    m_position = vehicle->GetPosition();
    m_levelOffset = CVector(0.0f, 0.0f, m_position.z);
    m_buoyancyConstant = buoyancyConstant;
    return true;
}

void cBuoyancy::SimpleCalcBuoyancy() {
    // A box flat along x or y would never step on: its samples are skipped.
    if (m_step.x > 0.0f && m_step.y > 0.0f) {
        for (float x = m_boxMin.x; x <= m_boxMax.x; x += m_step.x) {
            for (float y = m_boxMin.y; y <= m_boxMax.y; y += m_step.y) {
                CVector sample(x, y, 0.0f);
                tWaterLevel level = FLOATER_ABOVE_WATER;
                FindWaterLevel(m_levelOffset, &sample, &level);
                if (level != FLOATER_ABOVE_WATER) SimpleSumBuoyancyData(sample, level);
            }
        }
    }
    const float height = m_boxMax.z - m_boxMin.z;
    // Three samples per axis make 9 cells, so m_volume ends as the share of the box under water: 1
    // when all nine are covered to the top, 0 when none is.
    const float cells = (1.0f + m_steps) * (1.0f + m_steps);
    m_volume = height > 0.0f ? m_volume / (cells * height) : 0.0f;
}

void cBuoyancy::FindWaterLevel(const CVector& offset, CVector* sample, tWaterLevel* level) {
    *level = FLOATER_IN_WATER;
    // The sample's place in the world; the water is the plane z = 0
    // everywhere, so only its height counts.
    const CVector w = Multiply3x3(m_matrix, *sample);
    // The height of the water line in the box at this sample. A level vehicle at z = -0.3 with a
    // box from -0.5 to 0.5 gets 0.3, in water; at z = 1 it gets -1, which is held to -0.5 and
    // counts as above water.
    float depth = 0.0f - (w.z + offset.z);
    if (depth > m_boxMax.z) {
        depth = m_boxMax.z;
        *level = FLOATER_UNDER_WATER;
    } else if (depth < m_boxMin.z) {
        depth = m_boxMin.z;
        *level = FLOATER_ABOVE_WATER;
    }
    sample->z = depth;
}

void cBuoyancy::SimpleSumBuoyancyData(CVector& sample, tWaterLevel) {
    const float h = std::fabs(sample.z - m_boxMin.z);
    m_volume += h;
    const CVector p(sample.x * m_stepRatio.x, sample.y * m_stepRatio.y, 0.5f * (sample.z + m_boxMin.z) * m_stepRatio.z);
    const float n = m_sampleCount;
    // A running mean of p * h over the samples counted so far. The count starts at 1, so the first
    // sample replaces the cleared centre and nothing is divided by zero.
    m_centre = m_centre * (1.0f - 1.0f / n) + p * (h / n);
    m_sampleCount += 1.0f;
    m_inWater = true;
}

bool cBuoyancy::CalcBuoyancyForce(CPhysical*, CVector* centre, CVector* force) {
    if (!m_inWater) return false;
    *centre = Multiply3x3(m_matrix, m_centre);
    *force = CVector(0.0f, 0.0f, m_volume * m_buoyancyConstant * CTimer::ms_fTimeStep);
    return true;
}
