#pragma once
// The player's feet: one pad's stick becomes the owner's movement direction
// (relative to the camera), throttle and the four move requests. A steady
// stick held while the right stick turns the follow camera latches, so the
// ped keeps circling with the camera instead of chasing its own heading.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"
#include "engine/input/UserInput.h"

class ActionIntention;
class CPed;

class ControllerTrack : public Track {
    AT_CLASS_ID(ControllerTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    // The stick of the track's pad; x is negated so that left is positive.
    // 0 while input is disabled.
    float getStickValue(bool x);
    float getRightStickValue(bool x);

    int32_t m_Pad = 0;             // 24; 0 or 1 register a controller ped
    int32_t m_bRegister = 1;       // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    uint8_t m_bLatched = 0;        // 36, run time: the steady-turn latch
    float m_fPrevStickX = 0.0f;    // 40
    float m_fPrevStickY = 0.0f;    // 44
    float m_fLatchStickX = 0.0f;   // 48
    float m_fLatchStickY = 0.0f;   // 52
    float m_fLatchOffset = 0.0f;   // 56: camera base angle minus desired angle at latching
    float m_fPrevHeading = 0.0f;   // 60
    float m_fTurnRate = 0.0f;      // 64: 0.035 x stick x at latching
    float m_fTurnCorrection = 0.0f;  // 68: within +-0.08

    static constexpr uint32_t kStoredSize = 72;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

    // The stick position that last issued move requests, per pad (0, 1 and
    // any other), so one player's stick never holds back the other's.
    static float s_fStickXLast[3];
    static float s_fStickYLast[3];
    static int StickMemorySlot(int pad) { return pad == 0 || pad == 1 ? pad : 2; }

protected:
    // One input of the track's pad; tests replace the pad through it.
    virtual float ReadInput(UserInput::Type type);
    virtual bool InputEnabled();

private:
    CPed* OwnerPed() const;
    void TestLatchEngage(CPed* ped, float x, float y);
    void TestLatchHold(CPed* ped, float x, float y);
    void IssueMoveRequests(ActionIntention& intention, float x, float y, float magnitude);
};

// The heading offset of a ped on a ladder: movement follows the ped.
extern const float s_PedHeadingOffsetOnLadded;

// b - tolerance <= a <= b + tolerance.
inline bool FloatEqual(float a, float b, float tolerance) { return b - tolerance <= a && a <= b + tolerance; }

// Flattens angles within pi/16 of straight ahead, so a stick held nearly
// forward walks straight.
float ShapeStraightAhead(float a);
