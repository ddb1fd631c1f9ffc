/*
 * Turns one float held by the action context into animation times, door angles and a "still or
 * moving" flag, and writes that float from the sticks, the camera or a playing animation. The
 * tracks never call each other: a writer stores through WriteParameter, a reader picks the value
 * up through ReadParameter, and the order in which they update decides whether a reader sees this
 * update's value or the last one. GetInterpolated does the mapping in both directions. The
 * trackers also share static counters that combine their results into g_bParametricIsStatic. The
 * cannon controller at the end leaves the parameter alone and runs on its own charge, clock and
 * sound loop flags.
 */
#include "game/actiontree/tracks/ParametricTracks.h"

#include <algorithm>
#include <cmath>

#include "engine/actiontree/ActionContext.h"
#include "engine/input/Pads.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/anim/AnimationManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/camera/CameraManager.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"

namespace {

// The offsets repeat the numbers noted beside the members in the class, so a member that moves or
// changes type needs its row here and kStoredSize changed with it.
const StoredField kParametricFields[] = {
    AT_STORED_FIELD(AnimationParametricTrack, m_fParamAtStart, 92, F32),
    AT_STORED_FIELD(AnimationParametricTrack, m_fParamAtEnd, 96, F32),
};
const StoredField kReverseFields[] = {
    AT_STORED_FIELD(AnimationReverseParametricTrack, m_fParamLow, 92, F32),
    AT_STORED_FIELD(AnimationReverseParametricTrack, m_fParamHigh, 96, F32),
    AT_STORED_FIELD(AnimationReverseParametricTrack, m_fTimeLow, 100, F32),
    AT_STORED_FIELD(AnimationReverseParametricTrack, m_fTimeHigh, 104, F32),
};
const StoredField kTrackerFields[] = {
    AT_STORED_FIELD(ParametricTrackerTrack, m_fStartThreshold, 24, F32),
    AT_STORED_FIELD(ParametricTrackerTrack, m_fStopThreshold, 28, F32),
};
// Only the settings are listed; m_fValue and m_pContext are run-time state that Begin fills in.
const StoredField kControllerFields[] = {
    AT_STORED_FIELD(ParametricAnimationControllerTrack, m_bLeftStick, 24, S32),
    AT_STORED_FIELD(ParametricAnimationControllerTrack, m_bRightStick, 28, S32),
    AT_STORED_FIELD(ParametricAnimationControllerTrack, m_bWrap, 32, S32),
    AT_STORED_FIELD(ParametricAnimationControllerTrack, m_bHorizontal, 36, S32),
    AT_STORED_FIELD(ParametricAnimationControllerTrack, m_bAbsolute, 40, S32),
    AT_STORED_FIELD(ParametricAnimationControllerTrack, m_bFromCamera, 44, S32),
    AT_STORED_FIELD(ParametricAnimationControllerTrack, m_fRate, 48, F32),
    AT_STORED_FIELD(ParametricAnimationControllerTrack, m_fMinimum, 52, F32),
    AT_STORED_FIELD(ParametricAnimationControllerTrack, m_fMaximum, 56, F32),
    AT_STORED_FIELD(ParametricAnimationControllerTrack, m_fStartValue, 60, F32),
};
const StoredField kDoorControlFields[] = {
    AT_STORED_FIELD(AnimationDoorControlTrack, m_Door, 24, S32),
    AT_STORED_FIELD(AnimationDoorControlTrack, m_fParamEndA, 28, F32),
    AT_STORED_FIELD(AnimationDoorControlTrack, m_fParamEndB, 32, F32),
};

const StoredField kSpudCannonFields[] = {
    AT_STORED_FIELD(SpudCannonFireControllerTrack, m_fCapacity, 24, F32),
    AT_STORED_FIELD(SpudCannonFireControllerTrack, m_IntervalMs, 28, S32),
    AT_STORED_FIELD(SpudCannonFireControllerTrack, m_fPerShot, 32, F32),
};
// Indexed by the Loop enum, so the names must stay in the order fire, dry fire, misfire.
const char* const kCannonLoopSounds[SpudCannonFireControllerTrack::kLoops] = {"SPUDCANNONFIRE3", "SpudCanDryFire",
                                                                              "SpudCanMisfire"};
// The loops' volume table.
constexpr int kCannonVolumeTable = 3;

// The vehicle the ped is using: the one it is in, else its last.
CVehicle* UsedVehicle(CPed* ped) {
    if (ped == nullptr) return nullptr;
    CVehicle* vehicle = ped->m_pMyVehicle;
    // The result is null when the ped has neither vehicle, so callers have to test it.
    return vehicle != nullptr ? vehicle : static_cast<CVehicle*>(ped->m_pLastVehicle);
}

}  // namespace

// VehicleAnimationParametricTrack adds no stored members and has no layout here; it inherits the
// s_StoredLayout of AnimationParametricTrack.
AT_DERIVED_TRACK_LAYOUT(AnimationParametricTrack, AnimationTrack, kParametricFields);
AT_DERIVED_TRACK_LAYOUT(AnimationReverseParametricTrack, AnimationTrack, kReverseFields);
AT_TRACK_LAYOUT(ParametricTrackerTrack, kTrackerFields);
AT_TRACK_LAYOUT(ParametricAnimationControllerTrack, kControllerFields);
AT_TRACK_LAYOUT(AnimationDoorControlTrack, kDoorControlFields);
AT_TRACK_LAYOUT(SpudCannonFireControllerTrack, kSpudCannonFields);
ActionTreeName SpudCannonFireControllerTrack::m_MembersClassName("SpudCannonFireControllerTrack");
ActionTreeName AnimationDoorControlTrack::m_MembersClassName("AnimationDoorControlTrack");
ActionTreeName AnimationParametricTrack::m_MembersClassName("AnimationParametricTrack");
ActionTreeName VehicleAnimationParametricTrack::m_MembersClassName("VehicleAnimationParametricTrack");
ActionTreeName AnimationReverseParametricTrack::m_MembersClassName("AnimationReverseParametricTrack");
ActionTreeName ParametricTrackerTrack::m_MembersClassName("ParametricTrackerTrack");
ActionTreeName ParametricAnimationControllerTrack::m_MembersClassName("ParametricAnimationControllerTrack");

bool g_bParametricIsStatic = true;

float GetInterpolated(float x, float inLow, float inHigh, float outLow, float outHigh) {
    // Testing the upper end first means the division below runs only when inLow < x < inHigh, so
    // equal or reversed input bounds cannot divide by zero. The output bounds may run downwards.
    // For example, x 0.25 over 0 to 1 with outputs 2 to 6 gives 2 + 0.25 * 4 = 3.
    if (x >= inHigh) return outHigh;
    if (x - inLow > 0.0f) return outLow + (x - inLow) * (outHigh - outLow) / (inHigh - inLow);
    return outLow;
}

float ReadParameter(const ActionContext* context) {
    return context != nullptr && context->m_pParametricValue != nullptr ? *context->m_pParametricValue : 0.0f;
}

void WriteParameter(ActionContext* context, float value) {
    // With no value to write to, the write is dropped silently, just as a read then gives 0.
    if (context != nullptr && context->m_pParametricValue != nullptr) *context->m_pParametricValue = value;
}

// AnimationParametricTrack

void AnimationParametricTrack::Reset() {
    AnimationTrack::Reset();
    m_fParamAtStart = 0.0f;
    m_fParamAtEnd = 1.0f;
}

// A negative m_fEndTime stands for the whole length. With length 2, start 0, end -1 and the
// default 0 to 1 parameter range, a parameter of 0.25 gives time 0.5.
float AnimationParametricTrack::MappedTime(float length) const {
    const float end = m_fEndTime < 0.0f ? length : m_fEndTime;
    return GetInterpolated(ReadParameter(m_pContext), m_fParamAtStart, m_fParamAtEnd, m_fStartTime, end);
}

bool AnimationParametricTrack::Begin(ActionContext* context) {
    // The base result is not used; the render object and layer track tested below decide whether
    // the track can run.
    AnimationTrack::Begin(context);
    if (m_pRenderObject == nullptr) return false;
    AM_AnimTrack* track = LayerTrack();
    if (track == nullptr) return false;
    RV_AnimationManager::gAnimationManager.SetAnimTime(m_pRenderObject, track, 0, MappedTime(track->GetAnimLength(0)),
                                                       0, 1);
    return true;
}

bool AnimationParametricTrack::Update(float) {
    // Looked up again on every update through the virtual call, so in the vehicle version a ped
    // that changes vehicle goes on to pose the new one.
    initRenderObject();
    if (m_pRenderObject == nullptr || m_pRenderObject->m_pModel == nullptr) return false;
    AM_AnimTrack* track = LayerTrack();
    if (track == nullptr) return false;
    // The stored time is held inside the animation; a mapping past its ends
    // (a parameter outside its range) holds at the nearer end.
    const float length = track->GetAnimLength(0);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    const float t = std::clamp(MappedTime(length), 0.0f, std::max(length, 0.0f));
    AM_AnimTracker& tracker = track->m_aTrackers[0];
    // The old time has to be saved before it is overwritten, so that the tracker holds both ends
    // of this update's step.
    tracker.m_fPrevTime = tracker.m_fTime;
    tracker.m_fTime = t;
    RV_AnimationManager::gAnimationManager.StopAnimation(m_pRenderObject, track, 0);
    return true;
}

void VehicleAnimationParametricTrack::initRenderObject() {
    CPed* ped = OwnerPed();
    // Without a ped the previous render object is kept. A ped with no vehicle sets it to null
    // instead, and Update then returns false.
    if (ped == nullptr) return;
    CVehicle* vehicle = UsedVehicle(ped);
    m_pRenderObject = vehicle != nullptr ? vehicle->m_pAnimInstance : nullptr;
}

// AnimationReverseParametricTrack

void AnimationReverseParametricTrack::Reset() {
    AnimationTrack::Reset();
    m_fParamLow = 0.0f;
    m_fParamHigh = 1.0f;
    m_fTimeLow = 0.0f;
    m_fTimeHigh = -1.0f;
}

// Runs the mapping the other way: the animation is stepped first, then its new time is read and
// turned into the parameter, so readers get the time after this step. With times 0 to 2 and
// parameters 0 to 1, a time of 0.5 writes 0.25.
bool AnimationReverseParametricTrack::Update(float dt) {
    const bool result = PlayStep(dt, false);
    if (m_pRenderObject == nullptr || m_pRenderObject->m_pModel == nullptr) return result;
    AM_AnimTrack* track = LayerTrack();
    if (track == nullptr) return false;
    const float length = track->GetAnimLength(0);
    const float end = m_fEndTime < 0.0f ? length : m_fEndTime;
    const float low = std::max(m_fTimeLow, m_fStartTime);
    float high = std::min(m_fTimeHigh, end);
    // A negative m_fTimeHigh, the default, always wins the min above, and the full length takes
    // its place here.
    if (high < 0.0f) high = length;
    const float value = GetInterpolated(track->GetAnimTime(0), low, high, m_fParamLow, m_fParamHigh);
    // The bounds are sorted because m_fParamLow may be the larger one, for a parameter that falls
    // as the animation plays.
    WriteParameter(m_pContext, std::clamp(value, std::min(m_fParamLow, m_fParamHigh), std::max(m_fParamLow, m_fParamHigh)));
    return result;
}

// ParametricTrackerTrack

ParametricTrackerTrack::ParametricTrackerTrack() { ++NumInstances; }

// Copies the two thresholds and leaves the run-time state at its defaults until Begin. A copy must
// be counted too, since its destructor takes one off NumInstances.
ParametricTrackerTrack::ParametricTrackerTrack(const ParametricTrackerTrack& other) : Track(other) {
    m_fStartThreshold = other.m_fStartThreshold;
    m_fStopThreshold = other.m_fStopThreshold;
    ++NumInstances;
}

ParametricTrackerTrack::~ParametricTrackerTrack() {
    // When the last tracker goes, the shared state returns to "still", so a movement seen earlier
    // does not stay published with nobody left to clear it.
    if (--NumInstances <= 0) {
        NumInstances = 0;
        AllAreStatic = 1;
        g_bParametricIsStatic = true;
    }
    // The number of trackers has changed, so the pass in progress is abandoned and the next update
    // starts a new one.
    NumInstancesUpdated = 0;
}

void ParametricTrackerTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fStartThreshold = 0.05f;
    m_fStopThreshold = 0.05f;
}

bool ParametricTrackerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_fLastValue = ReadParameter(context);
    m_bStatic = 1;
    m_fSmoothedChange = 0.0f;
    return true;
}

bool ParametricTrackerTrack::Update(float) {
    // The first tracker of a pass publishes what the previous pass found and sets the flag back to
    // "still"; any moving tracker then clears it. With two trackers, A publishes, A and B each
    // report, and the next update of A publishes their joint result.
    if (NumInstancesUpdated == 0) {
        g_bParametricIsStatic = AllAreStatic != 0;
        AllAreStatic = 1;
    }
    if (++NumInstancesUpdated >= NumInstances) NumInstancesUpdated = 0;
    const float current = ReadParameter(m_pContext);
    float d = m_fLastValue - current;
    // The value wraps at 1: 0.98 to 0.02 is a step of 0.04.
    if (std::fabs(d) > 0.5f) d = std::fabs(d) - 1.0f;
    const float c = std::fabs(d);
    // Rises at once to a larger change but falls slowly, so one slow update does not end a
    // movement. From 0.1, a change of 0.02 gives 0.09 + 0.002 = 0.092.
    m_fSmoothedChange = c > m_fSmoothedChange ? c : 0.9f * m_fSmoothedChange + 0.1f * c;
    // While still, m_fLastValue stays at the value where the movement stopped, so slow drift adds
    // up. At 0.02 an update with a threshold of 0.05, the differences are 0.02, 0.04 and 0.06, and
    // the third one counts as movement.
    if (m_bStatic != 0) {
        if (c > m_fStartThreshold) {
            m_bStatic = 0;
            AllAreStatic = 0;
            m_fLastValue = current;
            // Starting from zero makes the next update take its own change as the smoothed value,
            // free of the drift that had built up while still.
            m_fSmoothedChange = 0.0f;
        }
    } else if (c == 0.0f || m_fSmoothedChange < m_fStopThreshold) {
        m_bStatic = 1;
        m_fLastValue = current;
    } else {
        AllAreStatic = 0;
        m_fLastValue = current;
    }
    return true;
}

// ParametricAnimationControllerTrack

void ParametricAnimationControllerTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bLeftStick = 1;
    m_bRightStick = 0;
    m_bWrap = 0;
    m_bHorizontal = 0;
    m_bAbsolute = 0;
    m_bFromCamera = 0;
    m_fRate = 1.0f;
    m_fMinimum = 0.0f;
    m_fMaximum = 1.0f;
    m_fStartValue = 0.0f;
}

bool ParametricAnimationControllerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Only the track's own value is set here; the context's parameter keeps its old value until
    // the first Update.
    m_fValue = m_fStartValue;
    return true;
}

float ParametricAnimationControllerTrack::ReadInput() const {
    // The camera manager keeps one parametric value (its own context's),
    // which stands for either axis.
    if (m_bFromCamera != 0) return ReadParameter(g_CameraManager.GetActionContext());
    const auto axis = [this](UserInput::Type horizontal, UserInput::Type vertical) {
        return Platform_GetUserInputState(m_bHorizontal != 0 ? horizontal : vertical, 0);
    };
    const float left = axis(UserInput::INPUT_STICK_X, UserInput::INPUT_STICK_Y);
    const float right = axis(UserInput::INPUT_STICK2_X, UserInput::INPUT_STICK2_Y);
    // With both sticks enabled the left one has priority, and the right one counts only while the
    // left reads exactly 0.
    if (m_bLeftStick != 0 && m_bRightStick != 0) return left == 0.0f ? right : left;
    if (m_bRightStick != 0) return right;
    return m_bLeftStick != 0 ? left : 0.0f;
}

bool ParametricAnimationControllerTrack::Update(float) {
    const float input = ReadInput();
    if (m_bAbsolute != 0) {
        // -1 to 1 across the whole range, whatever the minimum.
        m_fValue = m_fMinimum + 0.5f * (1.0f + input) * (m_fMaximum - m_fMinimum);
    } else {
        // m_fRate is the step for one update at full deflection; the elapsed time does not enter
        // into it.
        m_fValue += input * m_fRate;
        const float span = m_fMaximum - m_fMinimum;
        // Wrapping needs a range of positive width, as fmod by zero gives no number; otherwise the
        // value is clamped even when m_bWrap is set. A value exactly on either bound is left where
        // it is.
        if (m_bWrap != 0 && span > 0.0f) {
            // fmod keeps a huge step from looping for ever.
            if (m_fValue < m_fMinimum || m_fValue > m_fMaximum) {
                m_fValue = m_fMinimum + std::fmod(m_fValue - m_fMinimum, span);
                // fmod keeps the sign of its first argument, so a value below the minimum comes
                // out still below it. In a range of 0 to 1, -0.2 stays -0.2 and becomes 0.8 here,
                // while 1.3 has already become 0.3.
                if (m_fValue < m_fMinimum) m_fValue += span;
            }
        } else {
            // The bounds are sorted so that a minimum set above the maximum still makes a valid
            // clamp.
            m_fValue = std::clamp(m_fValue, std::min(m_fMinimum, m_fMaximum), std::max(m_fMinimum, m_fMaximum));
        }
    }
    WriteParameter(m_pContext, m_fValue);
    return true;
}

// AnimationDoorControlTrack

void AnimationDoorControlTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_Door = 0;
    m_fParamEndA = 0.0f;
    m_fParamEndB = 0.0f;
}

bool AnimationDoorControlTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

int AnimationDoorControlTrack::ConvertDoorEnumToIndex(int door) {
    static const int kComponents[] = {17, 18, 15, 11, 16, 12};
    // 0 is not in the table, so it can stand for "no door"; Update returns false on it.
    return door >= 0 && door < 6 ? kComponents[door] : 0;
}

bool AnimationDoorControlTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CVehicle* vehicle = UsedVehicle(ped);
    const int component = ConvertDoorEnumToIndex(m_Door);
    // Equal ends would divide by zero below. Reset leaves both at 0, so the track does nothing
    // until its settings give them different values.
    if (ped == nullptr || vehicle == nullptr || component == 0 || m_fParamEndA == m_fParamEndB) return false;
    float ratio = ReadParameter(m_pContext) / std::fabs(m_fParamEndA - m_fParamEndB);
    // The order of the two ends sets the direction. A parameter of 0.25 gives 0.25 with ends 1 and
    // 0, but 0.75 with ends 0 and 1.
    if (m_fParamEndB > m_fParamEndA) ratio = 1.0f - ratio;
    // For other vehicle types no door is moved, yet the track still returns true.
    if (vehicle->m_vehicleType == 0) vehicle->OpenDoor(component, m_Door, ratio);
    return true;
}

// SpudCannonFireControllerTrack

void SpudCannonFireControllerTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fCapacity = 5.0f;
    m_IntervalMs = 200;
    m_fPerShot = 0.5f;
}

CPropAnim* SpudCannonFireControllerTrack::Prop() const {
    return m_pContext != nullptr ? m_pContext->m_PropAnim.Get() : nullptr;
}

void SpudCannonFireControllerTrack::StartLoop(Loop loop) {
    const uint32_t id = cSfxAudioManager::ConvertFromString(kCannonLoopSounds[loop]);
    CPed* ped = conditionpeds::Ped(m_pContext);
    // A player's loop is queued without a prop, any other ped's is tied to the prop. StopLoop has
    // to make the same choice to name the same queue item.
    if (ped != nullptr && ped->IsPlayer()) SoundLoopQueue::AddSoundLoopItem(id, nullptr, kCannonVolumeTable, nullptr);
    else SoundLoopQueue::AddSoundLoopItemProp(Prop(), id, kCannonVolumeTable, nullptr);
    m_bLoopPlaying[loop] = 1;
}

void SpudCannonFireControllerTrack::StopLoop(Loop loop) {
    // The flag makes a repeated stop harmless, so callers can stop loops without checking which
    // are playing.
    if (m_bLoopPlaying[loop] == 0) return;
    const uint32_t id = cSfxAudioManager::ConvertFromString(kCannonLoopSounds[loop]);
    CPed* ped = conditionpeds::Ped(m_pContext);
    SoundLoopQueue::RemoveSoundLoopItem(nullptr, ped != nullptr && ped->IsPlayer() ? nullptr : Prop(), id);
    m_bLoopPlaying[loop] = 0;
}

void SpudCannonFireControllerTrack::EndSoundLoops() {
    for (int loop = 0; loop < kLoops; ++loop) StopLoop(static_cast<Loop>(loop));
}

bool SpudCannonFireControllerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // The track starts fully charged. m_nTimeBase is not reset, so the interval since the last
    // shot still counts if the same track begins again.
    m_fCharge = m_fCapacity;
    m_fCapacityNow = m_fCapacity;
    m_bFiredLastUpdate = 0;
    m_bEmpty = 0;
    for (uint8_t& playing : m_bLoopPlaying) playing = 0;
    return true;
}

bool SpudCannonFireControllerTrack::Update(float dt) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    const ActionIntention::ActionRequestState* trigger =
        intention != nullptr ? intention->GetActionRequestState(ActionIntention::WEAPON) : nullptr;
    const bool held = trigger != nullptr && (trigger->m_Flags & 3) != 0;
    // The charge refills at one unit per unit of dt, up to the capacity, whether or not the
    // trigger is held.
    m_fCharge = std::min(m_fCharge + dt, m_fCapacityNow);
    if (!held) {
        // Letting go silences all loops but keeps m_bEmpty, which is cleared only in an update
        // with the trigger held.
        EndSoundLoops();
        m_bFiredLastUpdate = 0;
        return true;
    }
    if (m_bEmpty != 0) {
        // Even when the charge has recovered, this update still returns without a shot; the next
        // one can fire.
        if (m_fCharge > m_fPerShot) m_bEmpty = 0;
        if (Prop() != nullptr) {
            // Running dry while the fire loop plays leads to the dry-fire loop; pressing the
            // trigger again while still empty finds no fire loop and gets the misfire loop. The
            // choice reads the fire loop's flag, so that loop must be stopped afterwards.
            if (m_bLoopPlaying[kDryFireLoop] == 0 && m_bLoopPlaying[kMisfireLoop] == 0)
                StartLoop(m_bLoopPlaying[kFireLoop] != 0 ? kDryFireLoop : kMisfireLoop);
            StopLoop(kFireLoop);
        }
        m_bFiredLastUpdate = 0;
        return true;
    }
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // A negative interval counts as 0; cast directly to unsigned it would become a huge wait.
    if (now > m_nTimeBase + static_cast<uint32_t>(std::max(m_IntervalMs, 0))) {
        if (m_fCharge > m_fPerShot) {
            if (Prop() != nullptr) {
                StopLoop(kDryFireLoop);
                StopLoop(kMisfireLoop);
                if (m_bLoopPlaying[kFireLoop] == 0) StartLoop(kFireLoop);
            }
            // Back to back shots keep the rhythm; a first shot starts it.
            m_nTimeBase = m_bFiredLastUpdate != 0 ? m_nTimeBase + static_cast<uint32_t>(m_IntervalMs) : now;
            // With dt in seconds and the default settings, a shot costs 0.5 and the 200 ms to the
            // next one win back about 0.2, so sustained fire drains about 0.3 a shot from the
            // initial 5.
            m_fCharge -= m_fPerShot;
            // The shot is only requested here, as a one-shot action on the ped's intention. The
            // pointer cannot be null at this point, because held is true only when the intention
            // exists.
            intention->SetActionRequest(ActionIntention::USER0, ActionIntention::ActionRequestState::ONE_SHOT, 0.0f);
            m_bFiredLastUpdate = 1;
        } else {
            m_bEmpty = 1;
        }
    } else {
        // An update spent waiting breaks the run, so the next shot sets the time base to the
        // current time. The base advances by the interval only when consecutive updates both fire:
        // with a 20 ms interval and shots at 1000 and 1033, it becomes 1020.
        m_bFiredLastUpdate = 0;
    }
    return true;
}

bool SpudCannonFireControllerTrack::End() {
    // The loops are stopped here as well, since the track can end while the trigger is still held.
    EndSoundLoops();
    return true;
}
