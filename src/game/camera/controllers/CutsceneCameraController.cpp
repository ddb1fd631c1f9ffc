/*
 * Turns a millisecond play clock into a camera pose and writes it to the shared render camera. A
 * ParseSplineFloats call fills the key lists and the end time, then each Update reads the clock,
 * moves one index per list forward, evaluates the keys and passes the pose through SetCamMatrix to
 * setCurrentCameraState. With an animated object set, position and target come from its joints,
 * while roll, field of view and fades still come from the keys. The indices never move back by
 * themselves, so a clock that restarts needs a Reset or Switch first.
 */
#include "game/camera/controllers/CutsceneCameraController.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <strings.h>

#include "base/BufferedStream.h"
#include "base/FileMgr.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"

// Set by the constructor to the newest instance. Each instance remembers the pointer it replaced,
// so nested instances should be destroyed in reverse order of construction.
CutsceneCameraController* g_CutsceneCameraController = nullptr;

namespace {

// Gaps between keys at or below this are camera cuts: the value jumps at
// the next key's time.
constexpr float kCutscenePathCutGap = 0.4f;
// The one cutscene filmed with fine keys: linear over short gaps, Hermite
// over longer ones.
constexpr const char* kFineKeyedCutscene = "1-01";
constexpr float kFineKeyedHermiteGap = 0.0666667f;
constexpr float kFineKeyedLinearGap = 0.0166667f;
constexpr float kCutscenePi = 3.14159265f;

// Shared by all controllers. Its two callbacks fall back separately, so a clock may supply the
// time alone and leave the name to the cutscene manager.
CutsceneCameraClock g_CutsceneClock;

// A supplied callback has the last word: if it returns null, no cutscene counts as playing and the
// manager is not asked.
const char* PlayingCutscene() {
    if (g_CutsceneClock.playingCutscene != nullptr) return g_CutsceneClock.playingCutscene();
    return CCutsceneMgr::ms_loaded ? CCutsceneMgr::ms_cutsceneName : nullptr;
}

enum class CutKeyMode { Hold, Linear, Hermite };

// Chooses how the value moves between two neighbouring keys from the gap between their times. With
// a key at 2.0, a next key at 2.3 leaves a gap of 0.3, so the value holds and jumps at 2.3; a next
// key at 3.0 leaves 1.0 and gives a Hermite curve.
CutKeyMode ChooseCutKeyMode(float t, float k0, const float* k1) {
    // A null k1 means the last key has been reached. Holding while t is not past k0 shows the
    // first key's value before its time instead of extrapolating backwards. Callers rely on the
    // other two modes implying a non-null k1.
    if (k1 == nullptr || t <= k0) return CutKeyMode::Hold;
    const float d = *k1 - k0;
    const char* playing = PlayingCutscene();
    if (playing != nullptr && strcasecmp(playing, kFineKeyedCutscene) == 0) {
        // For this cutscene a gap of 0.1 is curved, 0.03 is linear and 0.01 holds.
        if (d >= kFineKeyedHermiteGap) return CutKeyMode::Hermite;
        return d >= kFineKeyedLinearGap ? CutKeyMode::Linear : CutKeyMode::Hold;
    }
    return d > kCutscenePathCutGap ? CutKeyMode::Hermite : CutKeyMode::Hold;
}

// Loops instead of stepping once, so a clock that jumps over several keys lands on the latest one
// reached. It stops at the last key. An index of -1 means no key has been reached yet, which is
// why the size is cast to signed before the comparison.
template <typename Key>
void MaybeAdvanceFrame(const DynamicSizeVector<Key>& keys, int32_t& index, float time) {
    while (index + 1 < static_cast<int32_t>(keys.GetSize()) && time >= keys[static_cast<uint32_t>(index + 1)].time)
        ++index;
}

// One function for the float and the vector keys.
template <typename Key, typename Value>
void HermiteSplineKeyFrameInterpolate(const DynamicSizeVector<Key>& keys, int32_t index, float t, Value& out) {
    const int32_t count = static_cast<int32_t>(keys.GetSize());
    // An empty list leaves out untouched, so the value the caller put there beforehand serves as
    // the default.
    if (count == 0) return;
    // The clamp covers an index of -1 and one left over from a longer list.
    if (index < 0) index = 0;
    if (index >= count) index = count - 1;
    const Key& k0 = keys[static_cast<uint32_t>(index)];
    const Key* k1 = index + 1 < count ? &keys[static_cast<uint32_t>(index + 1)] : nullptr;
    const CutKeyMode mode = ChooseCutKeyMode(t, k0.time, k1 != nullptr ? &k1->time : nullptr);
    if (mode == CutKeyMode::Hold) {
        out = k0.value;
        return;
    }
    // Any mode but Hold implies a next key and a positive gap, so this division is defined.
    const float u = (t - k0.time) / (k1->time - k0.time);
    if (mode == CutKeyMode::Linear) {
        out = std::fabs(u - 1.0f) <= 0.00001f ? k1->value : k0.value * (1.0f - u) + k1->value * u;
        return;
    }
    // Easing bends the time fraction before the curve is evaluated, so it changes the speed along
    // the path and not its shape.
    const float s = CutsceneCameraController::Ease(u, k0.easeOut, k1->easeIn);
    const float s2 = s * s, s3 = s2 * s;
    // The value weights h00 and h01 add up to 1. At s = 0.5 the four weights are 0.5, 0.5, 0.125
    // and -0.125. The tangents are not multiplied by the gap, so they are measured per whole
    // segment, not per second.
    const float h00 = 1.0f + (2.0f * s3 - 3.0f * s2);
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h10 = s + (s3 - 2.0f * s2);
    const float h11 = s3 - s2;
    out = k0.value * h00 + k1->value * h01 + k0.outTangent * h10 + k1->inTangent * h11;
}

// A file's lines read a byte at a time; a line over the limit ends them.
template <typename ReadByte>
formats::CameraKeyLines CollectCameraKeyLines(ReadByte readByte) {
    formats::CameraKeyLines lines;
    std::string line;
    char c = 0;
    // True while bytes have arrived since the last newline. It lets a final line without a newline
    // be added, and keeps a file that ends in a newline from gaining an empty line.
    bool any = false;
    while (!lines.tooLong && readByte(&c)) {
        any = true;
        if (c == '\n') {
            lines.Add(line.data(), line.size());
            line.clear();
            any = false;
        } else if (line.size() <= formats::kCameraKeyLineMax) {
            line += c;
        }
    }
    if (any) lines.Add(line.data(), line.size());
    return lines;
}

}  // namespace

// The structure is copied, so the caller's may go away, but the functions it points to must remain
// callable.
void CutsceneCameraController::SetClock(const CutsceneCameraClock* clock) {
    g_CutsceneClock = clock != nullptr ? *clock : CutsceneCameraClock();
}

CutsceneCameraController::CutsceneCameraController() : m_pPublishedBefore(g_CutsceneCameraController) {
    g_CutsceneCameraController = this;
}

// A second instance (a test's) hands the pointer back to the first.
CutsceneCameraController::~CutsceneCameraController() {
    Unload();
    if (g_CutsceneCameraController == this) g_CutsceneCameraController = m_pPublishedBefore;
}

float CutsceneCameraController::Ease(float u, float a, float b) {
    const float sum = a + b;
    if (sum == 0.0f) return u;
    // Ramps that would overlap are scaled to fill the whole segment, leaving no cruise: 0.9 and
    // 0.6 become 0.6 and 0.4.
    if (sum > 1.0f) {
        a /= sum;
        b /= sum;
    }
    const float k = 1.0f / (2.0f - a - b);
    if (u < a) return u * u * k / a;
    if (u < 1.0f - b) return k * (2.0f * u - a);
    const float v = 1.0f - u;
    return 1.0f - v * v * k / b;
}

void CutsceneCameraController::Unload() { m_Keys.Clear(); }

// Common end of the three parse overloads. A failure prints the reader's error text, or the file
// name when there is none, and clears whatever keys were already read.
bool CutsceneCameraController::FinishLoad(bool read, const char* fileName, const char* error) {
    if (!read) {
        // The cutscene runs without its camera rather than with half of it.
        std::fprintf(stderr, "%s; the cutscene runs without its camera\n",
                     error != nullptr && error[0] != '\0' ? error : fileName);
        Unload();
        return false;
    }
    // The last position key sets the end, so the position keys must be in time order. Without
    // position keys the old end time stays, but Update then ignores it.
    if (!m_Keys.position.IsEmpty()) m_fEndTime = m_Keys.position[m_Keys.position.GetSize() - 1].time;
    return true;
}

bool CutsceneCameraController::ParseSplineFloats(const char* text, size_t size, const char* fileName) {
    Unload();
    std::string error;
    const bool read = formats::ReadCameraKeyFrames(formats::SplitCameraKeyLines(text, size), fileName, m_Keys, &error);
    return FinishLoad(read, fileName, error.c_str());
}

bool CutsceneCameraController::ParseSplineFloats(BufferedStream* stream) {
    Unload();
    if (stream == nullptr) return FinishLoad(false, "camera key frames: no stream", nullptr);
    // Anything but exactly one byte read stops the collection, so the end of the stream and a read
    // failure look the same here.
    const formats::CameraKeyLines lines =
        CollectCameraKeyLines([stream](char* c) { return stream->Read(c, 1) == 1; });
    std::string error;
    const bool read = formats::ReadCameraKeyFrames(lines, "camera key frames", m_Keys, &error);
    return FinishLoad(read, "camera key frames", error.c_str());
}

bool CutsceneCameraController::ParseSplineFloats(int fileHandle) {
    Unload();
    const formats::CameraKeyLines lines =
        CollectCameraKeyLines([fileHandle](char* c) { return CFileMgr::Read(fileHandle, c, 1) == 1; });
    std::string error;
    const bool read = formats::ReadCameraKeyFrames(lines, "camera key frames", m_Keys, &error);
    return FinishLoad(read, "camera key frames", error.c_str());
}

// Rewinds playback but keeps the keys, the camera matrix and the field of view. The animated
// object is let go of, not destroyed.
void CutsceneCameraController::Reset() {
    m_fCurrentTime = m_fFadeTime = 0.0f;
    m_bFinished = 0;
    m_PositionIndex = m_TargetIndex = m_FovIndex = m_RollIndex = 0;
    // Both start at -1 so that even a fade keyed at time 0 differs from the applied one and is
    // triggered by the first Update.
    m_FadeIndex = m_AppliedFadeIndex = -1;
    m_pAnimatedCamera = nullptr;
}

void CutsceneCameraController::Switch() {
    AM_RenObj* object = m_pAnimatedCamera;
    Reset();
    m_pAnimatedCamera = object;
}

void CutsceneCameraController::Update() {
    // After the end nothing more is written, so the last pose stays until Reset or Switch clears
    // the flag.
    if (m_bFinished) return;
    const uint32_t ms =
        g_CutsceneClock.playTimeMs != nullptr ? g_CutsceneClock.playTimeMs() : cSfxAudioManager::GetCutscenePlayTime();
    m_fCurrentTime = float(ms) / 1000.0f;
    m_fFadeTime = m_fCurrentTime;
    const int32_t positionBefore = m_PositionIndex;
    MaybeAdvanceFrame(m_Keys.position, m_PositionIndex, m_fCurrentTime);
    MaybeAdvanceFrame(m_Keys.target, m_TargetIndex, m_fCurrentTime);
    MaybeAdvanceFrame(m_Keys.roll, m_RollIndex, m_fCurrentTime);
    MaybeAdvanceFrame(m_Keys.fov, m_FovIndex, m_fCurrentTime);
    if (!m_Keys.fade.IsEmpty()) {
        // Fades keep to the camera's cuts: matched against the key the
        // position has just reached.
        if (m_PositionIndex != positionBefore)
            m_fFadeTime = m_Keys.position[static_cast<uint32_t>(m_PositionIndex)].time;
        // If the clock reads 4.02 when the position key at 4.0 is reached, fades are matched
        // against 4.0, and a fade keyed at 4.01 waits for the next Update.
        MaybeAdvanceFrame(m_Keys.fade, m_FadeIndex, m_fFadeTime);
    }

    CVector position, target;
    if (m_pAnimatedCamera != nullptr) {
        AM_RenObj* object = m_pAnimatedCamera;
        // The track is put at the clock's absolute time instead of being advanced by a frame step,
        // so a slow frame cannot let picture and sound drift apart.
        if (AM_AnimTrack* track = object->GetAnimTrack(0))
            RV_AnimationManager::gAnimationManager.SetAnimTime(object, track, 0, m_fCurrentTime);
        RV_AnimationManager::gAnimationManager.Update(object, 0.0f, 1, nullptr);
        if (const CMatrix* joint = object->GetJointMatrix(1)) target = joint->pos;
        if (const CMatrix* joint = object->GetJointMatrix(2)) position = joint->pos;
    } else {
        HermiteSplineKeyFrameInterpolate(m_Keys.position, m_PositionIndex, m_fCurrentTime, position);
        HermiteSplineKeyFrameInterpolate(m_Keys.target, m_TargetIndex, m_fCurrentTime, target);
    }
    float roll = 0.0f;
    HermiteSplineKeyFrameInterpolate(m_Keys.roll, m_RollIndex, m_fCurrentTime, roll);
    // An empty list keeps the field of view the camera had.
    float fov = m_fFOV;
    HermiteSplineKeyFrameInterpolate(m_Keys.fov, m_FovIndex, m_fCurrentTime, fov);

    // Each fade is started once, when its index is first seen. If one Update passes several fade
    // keys, just the last of them is applied.
    if (!m_Keys.fade.IsEmpty() && m_FadeIndex >= 0 && m_FadeIndex != m_AppliedFadeIndex) {
        m_AppliedFadeIndex = m_FadeIndex;
        const CutFadeKeyFrame& fade = m_Keys.fade[static_cast<uint32_t>(m_FadeIndex)];
        const int status = fade.level == 0.0f ? CameraManager::FADE_COVERED : CameraManager::FADE_CLEAR;
        g_CameraManager.SetScreenFade(fade.duration, status, false);
    }

    // Zero roll becomes 90 degrees, which SetCamMatrix turns into an up vector of (0, 0, 1).
    const float angle = (90.0f + roll) * kCutscenePi / 180.0f;
    m_Target = target;
    // Must be stored before SetCamMatrix, which ends by sending m_fFOV to the camera manager.
    m_fFOV = fov;
    SetCamMatrix(position, target, angle);

    // Tested after the pose is written, so the final key is shown before playback stops. Without
    // position keys the flag is never set here.
    const int32_t lastPosition = static_cast<int32_t>(m_Keys.position.GetSize()) - 1;
    if (lastPosition >= 0 && m_fCurrentTime >= m_fEndTime && m_PositionIndex == lastPosition) m_bFinished = 1;
}

// The angle gives a first up vector in the world's x-z plane. That vector is rarely square to the
// view, so it serves to find right, and up is then rebuilt from forward and right to make the
// three axes perpendicular.
void CutsceneCameraController::SetCamMatrix(const CVector& position, const CVector& target, float angle) {
    CVector up(std::cos(angle), 0.0f, std::sin(angle));
    CVector forward = target - position;
    // A target on the camera keeps the way it looked.
    if (forward.MagnitudeSqr() == 0.0f) forward = m_CamMatrix.forward;
    forward.Normalize();
    CVector right = CrossProduct(up, forward);
    right.Normalize();
    up = CrossProduct(forward, right);
    up.Normalize();
    m_CamMatrix.right = right;
    m_CamMatrix.forward = forward;
    m_CamMatrix.up = up;
    m_CamMatrix.pos = position;
    setCurrentCameraState();
}

void CutsceneCameraController::setCurrentCameraState() {
    g_CameraManager.SetFOV(m_fFOV);
    CMatrix& frame = g_CameraManager.FrameMatrix();
    // The render frame's rows: right, up, at, position.
    frame.right = m_CamMatrix.right;
    frame.forward = m_CamMatrix.up;
    frame.up = m_CamMatrix.forward;
    frame.pos = m_CamMatrix.pos;
    // Commit comes last, once the field of view and all four rows are in place.
    g_CameraManager.CommitFrame();
}

// Places the camera from the joints alone, without clock or keys, and sends the field of view last
// stored. If either joint is missing nothing is written, so a new position is never paired with an
// old target.
void CutsceneCameraController::AnimProcControlCB(AM_RenObj* object, void* controller) {
    if (object == nullptr || controller == nullptr) return;
    auto* self = static_cast<CutsceneCameraController*>(controller);
    const CMatrix* targetJoint = object->GetJointMatrix(1);
    const CMatrix* positionJoint = object->GetJointMatrix(2);
    if (targetJoint == nullptr || positionJoint == nullptr) return;
    self->SetCamMatrix(positionJoint->pos, targetJoint->pos, 0.0f);
}
