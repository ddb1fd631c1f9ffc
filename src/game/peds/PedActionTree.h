#pragma once
// The per-ped companion that runs a ped's action trees: three controllers
// with their contexts (the body's actions, the ped's tasks and its face),
// the motion intention the movement reads (the intention it derives from:
// the first direction vector and the throttle are the ped's one motion
// direction and motion speed), the last hit taken and the locomotion
// cycle. Trees come from the ped's model unless a script named others; they
// run each frame in a fixed order.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/AnimationCycleInfo.h"
#include "game/world/HitRecord.h"

class ActionNode;
class CPed;

class CPedActionTree : public ActionIntention {
public:
    static constexpr int kNameSize = 64;
    // The motion speed from which a wall slows a walk: a player's and any
    // other ped's.
    static constexpr float kPlayerWallSpeed = 0.485f;
    static constexpr float kPedWallSpeed = 0.7f;
    static constexpr float kMaxMotionSpeed = 1.5f;
    // The face plays only this close to the camera.
    static constexpr float kFacialRange = 8.0f;

    // A contact whose normal rises at least this much is floor, not wall
    // (sin 45 degrees); a walk at least this square to a wall is stopped to
    // the wall speed (sin 60 degrees).
    static float s_WallGrade;
    static float s_WallWalkAngle;

    CPedActionTree();
    CPedActionTree(const CPedActionTree&) = delete;
    CPedActionTree& operator=(const CPedActionTree&) = delete;

    // Ties the contexts to the ped and takes its trees (see the .cpp).
    void Init(CPed* ped);
    // Stops the three controllers and forgets the roots.
    void Term();
    // Forgets the trees a script named.
    void Clear();

    void SetActionNode(ActionNode* node);
    // Finds the node (loading the file when given and the node is missing)
    // and plays it; false when not found.
    bool SetActionNode(const char* name, const char* file);
    bool SetTaskNode(const char* name, const char* file);
    // A script's tree in place of the model's; null texts count as empty.
    void SetActionTree(const char* name, const char* file);
    void SetTaskTree(const char* name, const char* file);
    // Back to the model's tree.
    void ResetActionTree(CPed* ped);
    void ResetPedTaskTree(CPed* ped);
    void PlayInitial();
    void StopAll();

    // Once a frame, from the ped's control: tasks, face, motion speed,
    // actions, then the hit record, the intention and the cycle.
    void Update(float dt);
    // A face root, a visible ped and a camera closer than kFacialRange.
    bool CalcFacialActive() const;
    // Null when a script holds the file already or the node is not there
    // after loading.
    static ActionNode* LoadActionNode(const char* file, const char* name);

    // What slows a walk against a wall this frame (gathered from the ped's
    // collision results).
    struct WallSurroundings {
        bool sliding = false;        // sliding or wading
        bool touchedEntity = false;  // touched something this frame
        bool hasWall = false;
        CVector wallNormal;
    };
    // The motion speed after dt against the surroundings: unchanged below
    // the threshold, drawn towards it into a wall, kept along one.
    static float WallLimitedSpeed(float speed, float threshold, const CVector& forward, const WallSurroundings& wall,
                                  float dt);

    CPed* GetPed() const;
    ActionNode* GetActionTreeRoot() const { return m_pActionRoot; }
    ActionNode* GetTaskTreeRoot() const { return m_pTaskRoot; }
    const char* GetActionTreeName() const { return m_ActionTreeName; }
    const char* GetTaskTreeName() const { return m_TaskTreeName; }

    // Held still by script or a stationary track: speed 0.
    bool m_bStationary = false;
    // A value the playing tracks set for the frame; the ped zeroes it before
    // the trees run and keeps a copy after.
    float m_fFrameValue = 0.0f;

    ActionTreeName m_Name;
    ActionController m_ActionController;
    ActionController m_TaskController;
    ActionController m_FacialController;
    ActionContext m_ActionContext;
    ActionContext m_TaskContext;
    ActionContext m_FacialContext;
    HitRecord m_HitRecord;
    AnimationCycleInfo m_CycleInfo;
    ActionNode* m_pActionRoot = nullptr;
    ActionNode* m_pTaskRoot = nullptr;
    ActionNode* m_pHitReactionNode = nullptr;
    ActionNode* m_pFacialRoot = nullptr;
    char m_ActionTreeName[kNameSize] = {};
    char m_ActionTreeFile[kNameSize] = {};
    char m_TaskTreeName[kNameSize] = {};
    char m_TaskTreeFile[kNameSize] = {};

private:
    void UpdateControllers(float dt);
    void TaskControllerUpdate(float dt);
    void FacialControllerUpdate(float dt);
    void MotionIntentionSpeedUpdate(float dt);
    void ActionControllerUpdate(float dt);
    void ActionControllerPostUpdate();
    // With no node playing: a conversation the ped led ends, and the
    // opening branch plays when there is a root.
    void RestartIdleActionController();
    WallSurroundings GatherWallSurroundings(const CPed& ped) const;
};
