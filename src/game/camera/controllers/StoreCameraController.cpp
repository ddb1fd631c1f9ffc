/*
 * Turns the shop camera's view from the point it looks at now to a chosen item, and writes the
 * resulting frame into the camera manager. SetLookAtObject works out the goal and fixes the start
 * and the full offset; Update then advances a progress from 0 to 1 and places the look-at point by
 * its eased value. The goal is turned about the camera position held at that moment, so the
 * position and look rotation must be set before the call. Speeds count per update, not per unit of
 * time.
 */
#include "game/camera/controllers/StoreCameraController.h"

#include <cmath>

#include "game/camera/CameraHooks.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/ShotBlend.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/tuning/CameraButes.h"
#include "game/world/Entity.h"

StoreCameraController* g_StoreCameraController = nullptr;

namespace {

// The record's fields by meaning.
struct StoreTurnTuning {
    bool accelerate;
    float acceleration;
    float initialSpeed;
    float maximumSpeed;
    bool keepSpeed;
    int easeType;
    float easeExponent;
};

// Read afresh on each use, so changed tuning values act in the middle of a turn. The list fills
// the struct by position and must keep the order of its members.
StoreTurnTuning StoreTuning() {
    const StoreCamButes& b = StoreCameraController::DefaultButes();
    return {b.m_bAccelerate != 0, b.m_fAcceleration, b.m_fInitialSpeed, b.m_fMaxSpeed, b.m_bKeepSpeed != 0,
            b.m_nEaseType, b.m_fEaseExponent};
}

constexpr float kStoreHalfPi = 1.57079633f;
// Scooters are looked at a little above their origin.
constexpr float kStoreScooterRaise = 0.5f;

}  // namespace

StoreCameraController::StoreCameraController() {
    g_StoreCameraController = this;
    Reset();
}

StoreCameraController::~StoreCameraController() {
    if (g_StoreCameraController == this) g_StoreCameraController = nullptr;
}

const StoreCamButes& StoreCameraController::DefaultButes() {
    if (StoreCamButes::s_pStoreCamButes != nullptr) return *StoreCamButes::s_pStoreCamButes;
    return DefaultShot<StoreCamButes>();
}

void StoreCameraController::Reset() {
    m_nLookAtHandle = 0xFFFFFFFFu;
    m_nLookAtType = -1;
    m_vecCameraPos = m_vecLookAt = m_vecGoal = m_vecStart = m_vecDelta = CVector(0.0f, 0.0f, 0.0f);
    m_fSpeed = m_fProgress = m_fEasedProgress = 0.0f;
    m_fLookRotation = m_fApproachFraction = 0.0f;
    m_bSnap = true;
}

void StoreCameraController::SetLookAtObject(unsigned int handle, int type, bool snap) {
    const StoreTurnTuning t = StoreTuning();
    // With keepSpeed a turn that interrupts another carries its speed over; a camera at rest takes
    // the initial speed in either case.
    if (!t.keepSpeed || m_fSpeed == 0.0f) m_fSpeed = t.initialSpeed;
    m_fProgress = m_fEasedProgress = 0.0f;
    m_nLookAtHandle = handle;
    m_nLookAtType = type;
    m_bSnap = snap;

    // The shop names entities it made itself; a handle that names nothing
    // keeps the goal held already.
    if (CEntity* entity = GetCameraHooks().ScriptEntity(handle, type)) {
        CVector goal;
        if (const CPed* ped = GetEntityAsPed(entity)) {
            goal = ped->m_PedSense.GetHeadPosition();
        } else {
            goal = entity->GetPosition();
            if (MI_SCOOTER >= 0 && entity->m_nModelIndex == MI_SCOOTER) goal.z += kStoreScooterRaise;
        }
        // Turned about the vertical through the camera.
        const CVector offset = goal - m_vecCameraPos;
        // The turn keeps the distance and height of the goal: a quarter turn takes the offset (2,
        // 0, 1) to (0, 2, 1).
        const float c = std::cos(m_fLookRotation);
        const float s = std::sin(m_fLookRotation);
        m_vecGoal = m_vecCameraPos + CVector(offset.x * c - offset.y * s, offset.x * s + offset.y * c, offset.z);
    }

    // Starting from the present look-at point, not the old goal, keeps the view continuous when a
    // turn is interrupted.
    m_vecStart = m_vecLookAt;
    m_vecDelta = m_vecGoal - m_vecLookAt;
    if (snap) Update();
}

void StoreCameraController::UpdatePosition() {
    const StoreTurnTuning t = StoreTuning();
    if (t.accelerate) m_fSpeed += t.acceleration;
    if (m_fSpeed > t.maximumSpeed) m_fSpeed = t.maximumSpeed;
    // At a constant speed of 0.25 the turn ends on the fourth update.
    m_fProgress += m_fSpeed;
    const float p = m_fProgress;
    switch (t.easeType) {
        case 0: m_fEasedProgress = p; break;
        // Fast start, soft end: p = 0.5 gives 0.75.
        case 1: m_fEasedProgress = 1.0f - (p - 1.0f) * (p - 1.0f); break;
        case 2: m_fEasedProgress = std::sin(kStoreHalfPi * p); break;
        // An exponent of 2 turns p = 0.5 into 0.25, a slow start; one below 1 gives a fast start.
        case 3: m_fEasedProgress = std::pow(p, t.easeExponent); break;
        // Other types leave the eased value as it was, 0 since the turn began, so the view waits
        // and jumps to the goal once progress reaches 1.
        default: break;
    }
}

void StoreCameraController::Update() {
    if (m_vecLookAt != m_vecGoal) {
        if (m_bSnap) {
            m_vecLookAt = m_vecGoal;
        } else {
            UpdatePosition();
            // The last step assigns the goal itself, not a sum that may round differently, so the
            // exact comparison above ends the turn.
            m_vecLookAt = m_fProgress >= 1.0f ? m_vecGoal : m_vecStart + m_vecDelta * m_fEasedProgress;
        }
    } else {
        m_fSpeed = m_fProgress = m_fEasedProgress = 0.0f;
    }
    // A fraction of 0.25 puts the eye a quarter of the way to the look-at point, so the eye moves
    // along as that point turns.
    const CVector eye = m_vecCameraPos + (m_vecLookAt - m_vecCameraPos) * m_fApproachFraction;
    BuildMatrix(g_CameraManager.FrameMatrix(), eye, m_vecLookAt);
}

void StoreCameraController::BuildMatrix(CMatrix& m, CVector pos, CVector target) {
    // Render order: right, up, at, position.
    CVector at = target - pos;
    at.Normalize();
    CVector right = CrossProduct(CVector(0.0f, 0.0f, 1.0f), at);
    right.Normalize();
    CVector up = CrossProduct(at, right);
    up.Normalize();
    m.right = right;
    // The matrix members are named for another row order: forward holds the up row and up holds
    // the viewing direction.
    m.forward = up;
    m.up = at;
    m.pos = pos;
}
