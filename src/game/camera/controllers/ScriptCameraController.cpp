/*
 * Flies the camera along a path set by a script and points it at a goal: a fixed point, a script
 * entity or a second path. The setters store the paths and goals, and Update asks LookAtGoal
 * first, because without a goal the frame is left as it is. It then steps the camera path, shifts
 * it to the goal if it has an origin, and aims either at once or by a gradual turn. Setting a
 * look-at goal runs ResetTarget, which also drops the path origin and yaw, so a relative path has
 * to be set after the goal.
 */
#include "game/camera/controllers/ScriptCameraController.h"

#include <cmath>
#include <vector>

#include "game/ai/PathManager.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/CameraLink.h"
#include "game/collision/ColModel.h"
#include "game/core/ScriptEvents.h"
#include "game/world/CollisionQuery.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

namespace {

// Both paths step by this whatever the frame time.
constexpr float kScriptCameraStep = 0.0333f;
constexpr float kScriptCameraCollideRadius = 0.3f;
constexpr int kScriptCameraCollideFlags = 0x8B;
// A look-at entity without its joint is aimed this far above its position.
constexpr float kScriptEntityRaise = 0.5f;
constexpr const char* kScriptCameraXYZPath = "ConversationPath";

bool ScriptCameraSweepSkips(CEntity* entity) {
    return entity == g_CameraManager.GetFollowTarget() || CWorld::CameraToIgnoreThisObject(entity);
}

// A zero vector gives zero instead of a division by zero, as when the goal lies on the camera.
CVector ScriptCameraUnit(const CVector& v) {
    const float length = v.Magnitude();
    return length > 0.0f ? v / length : CVector();
}

}  // namespace

ScriptCameraController::ScriptCameraController() {
    m_fFOV = float(camlink::DefaultFov());
    ResetTarget();
    m_PathMode = 1;
}

// Like Switch and Reset below, restores just the field of view; path and goal stay.
void ScriptCameraController::StartUp() { m_fFOV = float(camlink::DefaultFov()); }
void ScriptCameraController::Switch() { m_fFOV = float(camlink::DefaultFov()); }
void ScriptCameraController::Reset() { m_fFOV = float(camlink::DefaultFov()); }

void ScriptCameraController::SetFov(float fov) { m_fFOV = fov == 0.0f ? float(camlink::DefaultFov()) : fov; }

// Mode 0 puts the camera's present position in front, so the flight starts from there. In other
// modes a single point is entered twice, which gives a path that starts and ends on it.
void ScriptCameraController::SetScriptPathPoints(const CVector* points, int count, int mode) {
    m_PathMode = mode;
    m_CameraPath.ClearControlPoints();
    m_bHasPathOrigin = false;
    std::vector<CVector> flight;
    // A negative count would turn into a huge size_t, so it reserves as zero. The extra place is
    // for the start point added below.
    flight.reserve(static_cast<size_t>(count > 0 ? count : 0) + 1);
    if (mode == 0)
        flight.push_back(g_CameraManager.FrameMatrix().pos);
    else if (count == 1)
        flight.push_back(points[0]);
    for (int i = 0; i < count; ++i) flight.push_back(points[i]);
    m_CameraPath.SetControlPoints(flight.data(), static_cast<int>(flight.size()));
}

namespace {

// A null path gives an empty list.
std::vector<CVector> ScriptPathPoints(const Path* path) {
    std::vector<CVector> points;
    const int count = path != nullptr ? path->Size() : 0;
    for (int i = 0; i < count; ++i) points.push_back(path->GetPoint(i)->m_vecPosition);
    return points;
}

}  // namespace

void ScriptCameraController::SetScriptPath(const Path* path, int mode) {
    const std::vector<CVector> points = ScriptPathPoints(path);
    SetScriptPathPoints(points.data(), static_cast<int>(points.size()), mode);
}

void ScriptCameraController::SetScriptRelativePath(const Path* path, const CVector* origin, float yaw, int mode,
                                                   bool jointLookAt) {
    SetScriptPath(path, mode);
    SetRelation(origin, yaw, mode, jointLookAt);
}

void ScriptCameraController::SetScriptRelativePath(const CVector* points, int count, const CVector* origin, float yaw,
                                                   int mode, bool jointLookAt) {
    SetScriptPathPoints(points, count, mode);
    SetRelation(origin, yaw, mode, jointLookAt);
}

// Has to run after the points are set, since SetScriptPathPoints clears the origin flag. A null
// origin leaves the path in world coordinates; yaw is in radians.
void ScriptCameraController::SetRelation(const CVector* origin, float yaw, int mode, bool jointLookAt) {
    m_bHasPathOrigin = origin != nullptr;
    if (origin != nullptr) m_PathOrigin = *origin;
    m_fLookDirectionYaw = yaw;
    m_PathMode = mode;
    m_bJointLookAt = jointLookAt;
}

// With mode true the camera jumps to the position and aims at once; with false it flies there from
// where it is and turns gradually.
void ScriptCameraController::SetXYZ(CVector position, CVector lookAt, bool mode, bool collide) {
    if (collide) {
        CColPoint hit;
        // Sweeps from the look-at point outwards, so the camera ends on the near side of the first
        // obstacle and the subject stays in view. A hit at fraction 0.5 of a distance of 4 puts it
        // 2 away.
        SweptSphereCollisionQuery query(lookAt, position, kScriptCameraCollideRadius, kScriptCameraCollideFlags, &hit,
                                        &ScriptCameraSweepSkips, false, false, g_CameraManager.GetFollowTarget());
        if (query.Process() != 0) {
            float f = query.m_bestFraction;
            f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
            position = lookAt + (position - lookAt) * f;
        }
    }
    // The shared path scripts may read back; the camera flies from the
    // point itself, so a full path pool does not strand it.
    Path* path = PathManager::GetPath(kScriptCameraXYZPath);
    if (path == nullptr) {
        path = new Path(ScriptEvents().CurrentScriptId());
        if (path != nullptr) path->SetName(kScriptCameraXYZPath);
    }
    if (path != nullptr) {
        path->RemoveAllPoints();
        WorldPathPoint point;
        point.m_vecPosition = position;
        path->PushPointBack(point);
    }
    SetScriptPathPoints(&position, 1, mode ? 1 : 0);
    SetLookAtPoint(&lookAt, mode ? 1 : 0);
}

void ScriptCameraController::ResetTarget() {
    m_LookAtMode = 1;
    m_fTurnProgress = 0.0f;
    m_bHasPathOrigin = false;
    m_fLookDirectionYaw = 0.0f;
    m_bLookAtPointSet = 0;
    m_LookAtPoint = CVector();
    m_LookAtEntityHandle = 0xFFFFFFFFu;
    m_LookAtEntityType = -1;
    // Keeps a new entity that is not found yet from inheriting the last one's position.
    m_bHaveEntityGoal = false;
    m_LookAtPath.ClearControlPoints();
    m_bJointLookAt = false;
    m_fLookAtHeight = 0.0f;
}

void ScriptCameraController::SetLookAtPoint(const CVector* point, int mode) {
    ResetTarget();
    m_fTurnProgress = 0.0f;
    m_bJointLookAt = false;
    m_bLookAtPointSet = 1;
    // A null point still counts as set; the goal is then the zero vector left by ResetTarget.
    if (point != nullptr) m_LookAtPoint = *point;
    m_LookAtMode = mode;
    m_fLookAtHeight = 0.0f;
}

void ScriptCameraController::SetLookAtObject(unsigned int handle, int type, int mode, float height) {
    ResetTarget();
    m_fTurnProgress = 0.0f;
    m_bJointLookAt = false;
    // The handle is kept, not a pointer, and LookAtGoal resolves it on each call, so the entity
    // may go at any time.
    m_LookAtEntityHandle = handle;
    m_LookAtEntityType = type;
    m_LookAtMode = mode;
    m_fLookAtHeight = height;
}

void ScriptCameraController::SetLookAtPath(const Path* path, int mode) {
    ResetTarget();
    m_fTurnProgress = 0.0f;
    m_bJointLookAt = false;
    m_LookAtPath.SetControlPoints(path);
    m_LookAtMode = mode;
}

// Looking along +y gives right (-1, 0, 0) and up (0, 0, 1).
void ScriptCameraController::BuildMatrix(CMatrix& m, CVector position, CVector target, bool renderLayout) {
    m.pos = position;
    const CVector at = ScriptCameraUnit(target - position);
    const CVector right = ScriptCameraUnit(CrossProduct(CVector(0.0f, 0.0f, 1.0f), at));
    const CVector up = ScriptCameraUnit(CrossProduct(at, right));
    m.right = right;
    // The camera frame keeps its look direction in the up field and its up vector in forward,
    // which is why Update reads frame.up as the view direction.
    if (renderLayout) {
        m.forward = up;
        m.up = at;
    } else {
        m.forward = at;
        m.up = up;
    }
}

// A point wins over an entity, and an entity over a path. Returns false with no goal set, or while
// an entity has never been found.
bool ScriptCameraController::LookAtGoal(CVector* goal) {
    if (m_bLookAtPointSet) {
        *goal = m_LookAtPoint;
        return true;
    }
    if (m_LookAtEntityHandle != 0xFFFFFFFFu) {
        if (CEntity* entity = GetCameraHooks().ScriptEntity(m_LookAtEntityHandle, m_LookAtEntityType)) {
            CVector joint;
            if (m_bJointLookAt && camlink::JointPosition(*entity, 2, &joint))
                m_LastEntityGoal = joint;
            else
                m_LastEntityGoal = entity->GetPosition() + CVector(0.0f, 0.0f, kScriptEntityRaise);
            m_bHaveEntityGoal = true;
        }
        // An entity that has gone keeps the camera on where it was last.
        *goal = m_LastEntityGoal;
        return m_bHaveEntityGoal;
    }
    if (m_LookAtPath.GetNumControlPoints() == 0) return false;
    // Each call moves the path on one step, so calling this twice in a frame would double its
    // speed.
    m_LookAtPath.UpdatePosition(kScriptCameraStep);
    *goal = m_LookAtPath.GetPosition();
    return true;
}

void ScriptCameraController::Update() {
    CVector goal;
    if (!LookAtGoal(&goal)) return;
    CMatrix& frame = g_CameraManager.FrameMatrix();
    CVector position = frame.pos;
    // An empty camera path leaves the camera where it is.
    if (m_CameraPath.GetNumControlPoints() > 0) {
        m_CameraPath.UpdatePosition(kScriptCameraStep);
        position = m_CameraPath.GetPosition();
    }
    // Carries the path along with the goal: path point (12, 0, 3) with origin (10, 0, 0) and goal
    // (50, 5, 1) gives (52, 5, 4).
    if (m_bHasPathOrigin) position = position - m_PathOrigin + goal;
    if (m_fLookDirectionYaw != 0.0f) {
        const CVector d = goal - position;
        const float c = std::cos(m_fLookDirectionYaw), s = std::sin(m_fLookDirectionYaw);
        // Turns the goal about the camera, keeping distance and height: with a yaw of pi/2, an
        // offset of (0, 5, 0) becomes (-5, 0, 0).
        goal = position + CVector(d.x * c - d.y * s, d.x * s + d.y * c, d.z);
    }
    // Added after the path was shifted, so it raises the view and not the camera.
    goal.z += m_fLookAtHeight;

    CVector handed = goal;
    if (m_LookAtMode == 0 && m_fTurnProgress < 1.0f) {
        CMatrix aim;
        BuildMatrix(aim, position, goal, true);
        CQuaternion from, to;
        // Starts from the frame as already turned, so the progress applies to the angle still
        // left. With a step of 0.25 and a still goal, 0.75, 0.375, 0.094 and then 0 of the turn
        // remain.
        from.Set(frame);
        to.Set(aim);
        CQuaternion::InitSlerp(from, to, &m_SlerpCache);
        // The turn step a script set drives the turn.
        m_fTurnProgress += m_fLookAtRotation;
        if (m_fTurnProgress > 1.0f) m_fTurnProgress = 1.0f;
        frame.SetRotate(CQuaternion::Slerp(from, to, &m_SlerpCache, m_fTurnProgress));
        frame.pos = position;
        // Partway through the turn the view is not on the goal yet, so the manager gets the point
        // at the goal's distance along the direction shown.
        handed = position + frame.up * (goal - position).Magnitude();
    } else {
        BuildMatrix(frame, position, goal, true);
    }
    g_CameraManager.CommitFrame();
    g_CameraManager.SetFOV(m_fFOV);
    g_CameraManager.m_vecLookAt = handed;
    g_CameraManager.m_vecLookAtVelocity = CVector();
}
