#pragma once
// Tracks that turn a ped on the spot: towards where a hit came from, the
// vehicle it dives away from, its current stimulus or its target, or along
// a car it is about to get into; and one that lets an idle ped look about.
// The turning ones write the ped's intention (direction and facing, no
// throttle) so that its locomotion turns it without walking.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

#define MF_FACING_TRACK_STATICS               \
    static ActionTreeName m_MembersClassName; \
    static const StoredLayout s_StoredLayout

class FaceDirectionTrack : public Track {
    AT_CLASS_ID(FaceDirectionTrack, Track)
public:
    // The dot product with the ped's forward above which it counts as facing.
    static constexpr float kFacingThreshold = 0.998f;

    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }

    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    MF_FACING_TRACK_STATICS;

protected:
    CPed* Owner() const;
    // Turns the ped to the horizontal unit vector dir unless it already
    // faces it more closely than threshold.
    void FaceInDirection(const CVector& dir, float threshold) const;
};

class FaceHitDirectionTrack : public FaceDirectionTrack {
    AT_CLASS_ID(FaceHitDirectionTrack, FaceDirectionTrack)
public:
    bool Update(float dt) override;
    MF_FACING_TRACK_STATICS;
};

class FaceDiveEntityTrack : public FaceDirectionTrack {
    AT_CLASS_ID(FaceDiveEntityTrack, FaceDirectionTrack)
public:
    // Facing it this closely ends the turn.
    static constexpr float kFacedDot = 0.8f;
    bool Update(float dt) override;
    MF_FACING_TRACK_STATICS;
};

class FaceStimulusTrack : public FaceDirectionTrack {
    AT_CLASS_ID(FaceStimulusTrack, FaceDirectionTrack)
public:
    bool Update(float dt) override;
    MF_FACING_TRACK_STATICS;
};

class FaceTargetTrack : public FaceDirectionTrack {
    AT_CLASS_ID(FaceTargetTrack, FaceDirectionTrack)
public:
    // The player aiming at a ped tells it so with this stimulus kind.
    static constexpr int kTargetedStimulus = 12;
    static constexpr float kMovingThrottle = 0.3f;

    void Reset();
    bool Update(float dt) override;

    int32_t m_bFinishWhenFacing = 0;  // 28
    int32_t m_nTargetType = 0;        // 32, CPed::TargetTypeEnum
    int32_t m_bKeepWithoutTarget = 0; // 36
    float m_fHeadingOffset = 0.0f;    // 40, degrees
    float m_fTolerance = 20.0f;       // 44, degrees
    int32_t m_bIdleWhileMoving = 1;   // 48
    static constexpr uint32_t kStoredSize = 52;
    MF_FACING_TRACK_STATICS;

private:
    void TellTargetOfPlayersAim(CPed* player, CEntity* target) const;
};

class LookAroundTrack : public FaceDirectionTrack {
    AT_CLASS_ID(LookAroundTrack, FaceDirectionTrack)
public:
    // How high above the ped's feet the look point is.
    static constexpr float kLookHeight = 1.5f;

    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    // Where the ped looks after seconds played.
    static CVector GetDesiredLookPos(const CPed& ped, float secondsPlayed);

    float m_fSecondsPlayed = 0.0f;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    MF_FACING_TRACK_STATICS;
};

class FaceVehicleForEntryTrack : public Track {
    AT_CLASS_ID(FaceVehicleForEntryTrack, Track)
public:
    // The door whose open state turns the ped across the car.
    static constexpr int kOpenDoorStatus = 3;
    static constexpr int kFrontLeftDoor = 2;
    // Aligned within 5 degrees, by the dot product of the forward vectors
    // or by the heading's difference.
    static constexpr float kAlignedDot = 0.9961947f;
    static constexpr float kAlignedRadians = 0.08726646f;

    void Reset();
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }
    bool Update(float dt) override;

    ActionContext* m_pContext = nullptr;  // 24, run time
    int32_t m_nDoor = 0;                  // 28
    int32_t m_bFinishWhenAligned = 0;     // 32
    static constexpr uint32_t kStoredSize = 36;
    MF_FACING_TRACK_STATICS;
};
