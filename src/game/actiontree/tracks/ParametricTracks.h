#pragma once
// The node's parameter value: tracks that turn it into an animation time
// and tracks that write it from the sticks or watch it move. A context
// carries one value; producers and consumers meet only through it.
#include <cstdint>

#include "game/actiontree/tracks/AnimationTrack.h"

// outHigh at or above inHigh, outLow at or below inLow, a straight line
// between.
float GetInterpolated(float x, float inLow, float inHigh, float outLow, float outHigh);

// The context's parameter, 0 when it carries none.
float ReadParameter(const ActionContext* context);
void WriteParameter(ActionContext* context, float value);

// Holds the animation at the time the parameter maps to
// ("AnimationParametric").
class AnimationParametricTrack : public AnimationTrack {
    AT_CLASS_ID(AnimationParametricTrack, AnimationTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    float m_fParamAtStart = 0.0f;  // 92
    float m_fParamAtEnd = 1.0f;    // 96

    static constexpr uint32_t kStoredSize = 100;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    // The animation time of the parameter, given the track's length.
    float MappedTime(float length) const;
};

// The same on the vehicle the ped is using ("VehicleAnimationParametric").
class VehicleAnimationParametricTrack : public AnimationParametricTrack {
    AT_CLASS_ID(VehicleAnimationParametricTrack, AnimationParametricTrack)
public:
    void initRenderObject() override;
    static ActionTreeName m_MembersClassName;
};

// Plays the animation and writes where it is as the parameter
// ("AnimationReverseParametric").
class AnimationReverseParametricTrack : public AnimationTrack {
    AT_CLASS_ID(AnimationReverseParametricTrack, AnimationTrack)
public:
    void Reset();
    bool Update(float dt) override;

    float m_fParamLow = 0.0f;   // 92
    float m_fParamHigh = 1.0f;  // 96
    float m_fTimeLow = 0.0f;    // 100
    float m_fTimeHigh = -1.0f;  // 104; negative: the animation's end

    static constexpr uint32_t kStoredSize = 108;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Watches whether the parameter moves; all trackers together publish
// whether every one of them is still ("ParametricTracker").
class ParametricTrackerTrack : public Track {
public:
    ParametricTrackerTrack();
    ParametricTrackerTrack(const ParametricTrackerTrack& other);
    ParametricTrackerTrack& operator=(const ParametricTrackerTrack&) = default;
    ~ParametricTrackerTrack() override;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    float m_fStartThreshold = 0.05f;      // 24
    float m_fStopThreshold = 0.05f;       // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    uint8_t m_bStatic = 1;                // 36
    float m_fLastValue = 0.0f;            // 40
    float m_fSmoothedChange = 0.0f;       // 44

    static constexpr uint32_t kStoredSize = 48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

    static inline int NumInstances = 0;
    static inline int NumInstancesUpdated = 0;
    static inline uint8_t AllAreStatic = 1;
};
// Read by the condition "IsParametricStatic"; one pass behind the trackers.
extern bool g_bParametricIsStatic;

// Moves the parameter with a stick or the camera
// ("ParametricAnimationController").
class ParametricAnimationControllerTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    // The input the settings read, -1 to 1.
    float ReadInput() const;

    int32_t m_bLeftStick = 1;             // 24
    int32_t m_bRightStick = 0;            // 28
    int32_t m_bWrap = 0;                  // 32
    int32_t m_bHorizontal = 0;            // 36
    int32_t m_bAbsolute = 0;              // 40
    int32_t m_bFromCamera = 0;            // 44
    float m_fRate = 1.0f;                 // 48
    float m_fMinimum = 0.0f;              // 52
    float m_fMaximum = 1.0f;              // 56
    float m_fStartValue = 0.0f;           // 60
    float m_fValue = 0.0f;                // 64, run time
    ActionContext* m_pContext = nullptr;  // 68

    static constexpr uint32_t kStoredSize = 72;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Opens a door of the ped's vehicle as far as the parameter says
// ("AnimationDoorControl").
class AnimationDoorControlTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    // The vehicle component of a door; 0 for no door.
    static int ConvertDoorEnumToIndex(int door);

    int32_t m_Door = 0;                   // 24
    float m_fParamEndA = 0.0f;            // 28
    float m_fParamEndB = 0.0f;            // 32
    ActionContext* m_pContext = nullptr;  // 36, run time

    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class CPropAnim;

// A held trigger fires shots at an interval while a charge lasts, with the
// firing, dry-fire and misfire sound loops ("SpudCannonFireController").
class SpudCannonFireControllerTrack : public Track {
public:
    enum Loop { kFireLoop, kDryFireLoop, kMisfireLoop, kLoops };

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    float m_fCapacity = 5.0f;             // 24
    int32_t m_IntervalMs = 200;           // 28
    float m_fPerShot = 0.5f;              // 32
    float m_fCharge = 0.0f;               // 40, run time
    float m_fCapacityNow = 0.0f;          // 44
    uint32_t m_nTimeBase = 0;             // 48, ms
    uint8_t m_bFiredLastUpdate = 0;       // 52
    uint8_t m_bEmpty = 0;                 // 53
    uint8_t m_bLoopPlaying[kLoops] = {};  // 54: fire, dry fire, misfire
    ActionContext* m_pContext = nullptr;  // 60

    static constexpr uint32_t kStoredSize = 64;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    void StartLoop(Loop loop);
    void StopLoop(Loop loop);
    void EndSoundLoops();
    CPropAnim* Prop() const;
};
