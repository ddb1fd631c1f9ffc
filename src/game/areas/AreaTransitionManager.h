#pragma once
// Moves the player from one place to another, within an area or into
// another one: through walk-in and door transition points built from the
// world data, through scripts placing him, or at once for missions. A move
// into another area fades out, swaps the area scripts, switches the current
// area, loads the scene round the destination, moves the player and fades
// back in; the steps run as a state machine stepped once a frame. The
// manager also creates and clears an area's props, places its pickups and
// keeps the way back out of areas with several entry points.
#include <cstdint>

#include "base/Vector.h"
#include "base/containers/FixedSizedVector.h"
#include "game/core/VisibleArea.h"
#include "host/OSTime.h"

class CPed;
class PointList;
class Trigger;

// One destination of a move.
class CTransitionLocationData {
public:
    // Invalid, at the origin, heading 0, area 0, no look-at point.
    void Clear();

    bool m_bValid = false;
    CVector m_vecPosition;
    float m_fHeading = 0.0f;  // radians
    VisibleAreaEnum m_Area{0};
    bool m_bHasLookAt = false;
    CVector m_vecLookAt;  // meaningful only with m_bHasLookAt
};

class AreaTransitionManager {
public:
    static constexpr int kMaxTransitionPoints = 100;
    static constexpr uint32_t kMaxAreaPickups = 300;
    static constexpr int8_t kWalkIn = 0;
    static constexpr int8_t kDoor = 1;
    // How long a transition waits for the destination's area script to say
    // it is ready before it loads the area without it: a script that never
    // answers must not leave the screen black with rendering blocked.
    static constexpr int kAreaScriptReadyTimeoutMs = 10000;

    enum State : int32_t {
        STATE_IDLE = 0,
        STATE_BEGIN = 1,
        STATE_START_FADE = 2,
        STATE_WAIT_FADE_OUT = 3,
        STATE_COUNT_DOWN = 4,
        STATE_STOP_AREA_SCRIPTS = 5,
        STATE_LOAD_AREA_SCRIPT = 6,
        STATE_SAME_AREA_SCRIPT_RUNNING = 7,
        STATE_WAIT_AREA_SCRIPT = 8,
        STATE_CHANGE_AREA = 9,
        STATE_MOVE_INSIDE_AREA = 10,
        STATE_FADE_IN = 11,
        STATE_FINISH = 12,
    };

    struct TransitionPoint {
        Trigger* trigger = nullptr;
        PointList* destination = nullptr;
    };

    AreaTransitionManager() { Reset(); }
    virtual ~AreaTransitionManager() = default;
    AreaTransitionManager(const AreaTransitionManager&) = delete;
    AreaTransitionManager& operator=(const AreaTransitionManager&) = delete;

    void StartUp();
    void Reset();
    // Steps the state machine until a step waits for the next frame.
    void Update();

    // Rebuilt whenever world data is loaded or unloaded.
    void ResetTranstionPoints();
    // The world data's triggers and point lists are about to be freed: the
    // transition points and the door being passed point into them.
    void ForgetWorldData();
    int GetNumTransitionPoints() const { return m_nNumTransitionPoints; }
    const TransitionPoint& GetTransitionPoint(int i) const { return m_TransitionPoints[i]; }
    int8_t GetTransitionPointKind(int i) const { return m_TransitionPointKinds[i]; }

    // Set by the door tracks while the player passes a door; a trigger
    // switches the player's input off until the move ends.
    void SetTransitionTrigger(Trigger* trigger);
    Trigger* GetTransitionTrigger() const { return m_pTransitionTrigger; }
    void AreaDoorTransitionFix();
    void CancelStoredTransition();
    bool IsLoading() const { return m_nState != STATE_IDLE || m_bPending; }
    // The destination area of the first transition point of the trigger; -1
    // when it has none.
    int GetTeleportAreaCode(const Trigger* trigger) const;

    // Ignored while a move is under way.
    void PlayerSetPos(const CVector& pos, float heading, const VisibleAreaEnum& area, const CVector* lookAt);
    void PlayerSetPos(const CVector& pos, float heading, const VisibleAreaEnum& area) {
        PlayerSetPos(pos, heading, area, nullptr);
    }
    // With the player's present heading, in the current area.
    void PlayerSetPos(const CVector& pos);
    // At once, without fade or area change.
    void PlayerSetPosSimple(const CVector& pos, float heading);

    // The steps of a move.
    void SetVisibleArea(const VisibleAreaEnum& area);
    void LoadArea(const CVector& pos);
    void MoveThePlayer(const CVector& pos, float heading);
    void MovePlayerVehicle();
    void CleanupPlayerForTransition();
    void SetPlayerInTransitionState(bool on);
    void SetupStoredTransitionLocation(const VisibleAreaEnum& area, CPed* ped, Trigger* trigger);

    // Called by the scene loader.
    void HandleProps();
    void CreateAreaProps(const VisibleAreaEnum& area);
    void ClearAreaProps(const VisibleAreaEnum& area);
    void HandlePropActionTrees();
    // The game's start puts the player in his first area without a scene
    // load: the area's trigger props are placed and the action trees of
    // those round him asked for, as a move into the area would.
    void StartAreaProps(const CVector& at);
    // Replaces the area pickups; called after world data loads.
    void AreaPickupLoad();
    const FixedSizedVector<int, kMaxAreaPickups>& GetAreaPickups() const { return m_AreaPickups; }

    // What the script commands set and read.
    void SetTransitionsEnabled(bool on) { m_bTransitionsEnabled = on; }     // "AllowAreaTransitions"
    void SetCameraControlDisabled(bool on) { m_bCameraControlDisabled = on; }  // "AreaDisableCameraControlForTransition"
    void SetForceLoad(bool on) { m_bForceLoad = on; }  // "AreaForceLoadAreaByAreaTransition"
    void SignalAreaReady() { m_bAreaReady = true; }  // "AreaSignalAreaTransitionReadyToLoad"
    bool IsCameraControlDisabled() const { return m_bCameraControlDisabled; }
    bool IsForceLoad() const { return m_bForceLoad; }
    bool IsAreaReady() const { return m_bAreaReady; }
    // The tuned fade times in seconds (their defaults without the tuning).
    static float GetFadeOutTime();
    static float GetFadeInTime();
    // "AreaTransitionDestination"
    int GetDestinationArea() const { return m_Destination.m_Area; }
    // "AreaGetPlayerPositionBeforeStore": x, y, z, area and heading.
    const CTransitionLocationData& GetStoredTransition() const { return m_StoredTransition; }
    bool IsStoredTransitionValid() const { return m_bStoredTransitionValid; }
    const CTransitionLocationData& GetDestination() const { return m_Destination; }
    const CVector& GetTargetPosition() const { return m_vecTargetPosition; }
    const CVector& GetPositionBeforeMove() const { return m_vecPositionBeforeMove; }
    int GetState() const { return m_nState; }
    // The camera fade track's four settings; a non-zero first value asks
    // for a timed fade.
    void SetFadeSetup(int timedFade, int framesBeforeFade, int loadIconHold, int loadIconFadeFrames);
    void SetTimedFade(bool on) { m_bTimedFade = on; }

    // The render callback of the loading-screen thread while an area loads.
    static void Render();
    // Whether the area is a shop (codes 26, 28, 29, 30, 33, 34, 39, 44, 46,
    // 50 and 56).
    static bool AreaIsAStore(signed char area);

    static AreaTransitionManager ms_AreaTransitionManager;

    // Read by streaming, pad vibration and audio while LoadArea runs.
    bool m_bLoading = false;

private:
    // One step; false when the machine waits for the next frame. scanned:
    // the transition points were tried in this frame already.
    bool Step(bool& scanned);
    void ResetFadeSettings();
    void ResetCamera();
    static void DestinationOf(const PointList& list, CTransitionLocationData& out);
    static void RequestPropActionTrees(const CVector& at);

    int32_t m_nNumTransitionPoints = 0;
    TransitionPoint m_TransitionPoints[kMaxTransitionPoints];
    int8_t m_TransitionPointKinds[kMaxTransitionPoints] = {};
    Trigger* m_pTransitionTrigger = nullptr;
    FixedSizedVector<int, kMaxAreaPickups> m_AreaPickups;
    bool m_bTransitionsEnabled = true;
    bool m_bFadeSettled = false;
    bool m_bCameraControlDisabled = false;
    bool m_bForceLoad = false;
    int32_t m_nState = STATE_IDLE;
    bool m_bPending = false;
    bool m_bStoredTransitionValid = false;
    bool m_bAreaReady = false;
    CTransitionLocationData m_Destination;
    CTransitionLocationData m_StoredTransition;
    CVector m_vecTargetPosition;
    CVector m_vecPositionBeforeMove;
    bool m_bTimedFade = false;
    int32_t m_nFramesBeforeFade = 14;
    int32_t m_nLoadIconHoldCount = 0;
    int32_t m_nLoadIconFadeFrames = 180;
    int32_t m_nFrameCounter = 0;
    // When the wait for the area script began (real time).
    OSTime m_nAreaScriptWaitStart = 0;
};

inline AreaTransitionManager& theAreaTransitionManager() { return AreaTransitionManager::ms_AreaTransitionManager; }
inline AreaTransitionManager* g_AreaTransitionManager = &AreaTransitionManager::ms_AreaTransitionManager;
