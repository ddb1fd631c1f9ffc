/*
 * Drives two motion effects from action nodes. MotionBlurTrack creates a trail in Begin, feeds it
 * one pair of body points per update and lets it fade in End; the trail's handle, m_Trail, links
 * the three calls, so Begin must run first. BodyMotionBlurTrack instead hands all its settings to
 * the ped in Begin and only switches the effect off in End. Both find the ped through the context
 * kept by Begin, and without a ped they draw nothing but still report success.
 */
#include "game/actiontree/tracks/MotionBlurTracks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "base/Hash.h"
#include "engine/actiontree/ActionContext.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/SocketSearch.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/effects/MotionBlurManager.h"
#include "game/peds/Ped.h"

namespace {

// Ties each member to its byte offset and type in the stored data. Changing an offset or type here
// makes existing data load wrongly.
const StoredField kMotionBlurFields[] = {
    AT_STORED_FIELD(MotionBlurTrack, m_JointA, 24, S32),
    AT_STORED_FIELD(MotionBlurTrack, m_JointB, 28, S32),
    AT_STORED_FIELD(MotionBlurTrack, m_fRed, 32, F32),
    AT_STORED_FIELD(MotionBlurTrack, m_fGreen, 36, F32),
    AT_STORED_FIELD(MotionBlurTrack, m_fBlue, 40, F32),
    AT_STORED_FIELD(MotionBlurTrack, m_fAlpha, 44, F32),
    AT_STORED_FIELD(MotionBlurTrack, m_fTrailLength, 48, F32),
    AT_STORED_FIELD(MotionBlurTrack, m_fTrailValue, 52, F32),
    AT_STORED_FIELD(MotionBlurTrack, m_bWorldSpace, 56, S32),
    AT_STORED_FIELD(MotionBlurTrack, m_SocketA, 60, String),
    AT_STORED_FIELD(MotionBlurTrack, m_SocketB, 64, String),
    AT_STORED_FIELD(MotionBlurTrack, m_ReservedText[0], 68, String),
    AT_STORED_FIELD(MotionBlurTrack, m_ReservedText[1], 72, String),
};
const StoredField kBodyMotionBlurFields[] = {
    AT_STORED_FIELD(BodyMotionBlurTrack, m_Joints[0], 24, S32),
    AT_STORED_FIELD(BodyMotionBlurTrack, m_Joints[1], 28, S32),
    AT_STORED_FIELD(BodyMotionBlurTrack, m_Joints[2], 32, S32),
    AT_STORED_FIELD(BodyMotionBlurTrack, m_Joints[3], 36, S32),
    AT_STORED_FIELD(BodyMotionBlurTrack, m_Frames, 40, S32),
    AT_STORED_FIELD(BodyMotionBlurTrack, m_fSpacing, 44, F32),
    AT_STORED_FIELD(BodyMotionBlurTrack, m_fFadeA, 48, F32),
    AT_STORED_FIELD(BodyMotionBlurTrack, m_fFadeB, 52, F32),
    AT_STORED_FIELD(BodyMotionBlurTrack, m_fSecond, 56, F32),
    AT_STORED_FIELD(BodyMotionBlurTrack, m_ReservedText[0], 60, String),
    AT_STORED_FIELD(BodyMotionBlurTrack, m_ReservedText[1], 64, String),
    AT_STORED_FIELD(BodyMotionBlurTrack, m_ReservedText[2], 68, String),
    AT_STORED_FIELD(BodyMotionBlurTrack, m_ReservedText[3], 72, String),
};

// Stored trail lengths are floats; one far outside an int's range (or not
// a number) takes the nearest bound rather than an undefined conversion.
int TruncateToInt(float v) {
    // NaN compares false with everything, so it would slip past both range tests below. It is
    // settled first, as 0.
    if (std::isnan(v)) return 0;
    if (v <= -2147483648.0f) return INT32_MIN;
    // INT32_MAX has no exact float; the nearest is 2147483648, already one too large for an int.
    // Hence >= here: the next float down, 2147483520, converts normally.
    if (v >= 2147483648.0f) return INT32_MAX;
    return static_cast<int>(v);
}


}  // namespace

AT_TRACK_LAYOUT(MotionBlurTrack, kMotionBlurFields);
AT_TRACK_LAYOUT(BodyMotionBlurTrack, kBodyMotionBlurFields);
ActionTreeName MotionBlurTrack::m_MembersClassName("MotionBlurTrack");
ActionTreeName BodyMotionBlurTrack::m_MembersClassName("BodyMotionBlurTrack");

// MotionBlurTrack

void MotionBlurTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_JointA = 24;
    m_JointB = 20;
    m_fRed = m_fGreen = m_fBlue = m_fAlpha = 0.5f;
    m_fTrailLength = 5.0f;
    m_fTrailValue = 0.5f;
    m_bWorldSpace = 1;
    m_SocketA.SetString(nullptr);
    m_SocketB.SetString(nullptr);
    m_ReservedText[0].SetString(nullptr);
    m_ReservedText[1].SetString(nullptr);
    // Not a stored field: -1 marks that no trail has been created yet.
    m_Trail = -1;
}

uint8_t MotionBlurTrack::ChannelByte(float channel) {
    // Truncated toward zero; values outside 0 to 1 from data are held to
    // the byte's range instead of wrapping.
    const float v = channel * 255.0f;
    // Written as a negated test so that NaN also gives 0. The default channel 0.5 gives 127.5 and
    // so byte 127; 1.0 gives exactly 255 and is caught by the next line.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v);
}

CPed* MotionBlurTrack::OwnerPed() const { return conditionpeds::Ped(m_pContext); }

bool MotionBlurTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_Reserved[0] = m_Reserved[1] = -1;
    RGBA colour;
    colour.red = ChannelByte(m_fRed);
    colour.green = ChannelByte(m_fGreen);
    colour.blue = ChannelByte(m_fBlue);
    colour.alpha = ChannelByte(m_fAlpha);
    MotionBlurManager* trails = MotionBlurManager::getInstance();
    // The trail is created even when the owner is no ped; it then gets no points, since Point
    // fails on each update. With the defaults this asks for length 5, value 0.5 and a colour of
    // 127 in all four channels.
    m_Trail = trails->CreateMotionBlur(TruncateToInt(m_fTrailLength), m_fTrailValue, colour, 2);
    trails->SetInterpolatedSteps(m_Trail, 5);
    return true;
}

bool MotionBlurTrack::Point(const ActionTreeString& socket, int joint, CVector* out) const {
    const CPed* ped = OwnerPed();
    if (ped == nullptr) return false;
    AM_RenObj* body = ped->m_pAnimInstance;
    const char* name = socket.GetString();
    // A null or empty name selects the joint. Once a name is given the joint is never tried, so a
    // socket that cannot be found makes the whole call fail.
    if (name != nullptr && name[0] != '\0') {
        unsigned int index = 0;
        // The model's own socket table is asked first, by hashed name. GetCurSocketPos reports
        // success as 0, hence the comparison that turns it into true.
        if (body != nullptr && body->m_pModel != nullptr && body->m_pModel->GetSocket(HashUCstring(name), &index))
            return RV_AnimationManager::gAnimationManager.GetCurSocketPos(body, static_cast<int>(index), out,
                                                                          nullptr) == 0;
        // Reached when there is no body or model, or the model lacks the socket; the search then
        // goes by the name itself through the hierarchy.
        return GetSocketPosFromHiarchy(out, name, body);
    }
    const CMatrix* matrix = body != nullptr ? body->GetJointMatrix(joint) : nullptr;
    if (matrix == nullptr) return false;
    *out = matrix->pos;
    return true;
}

bool MotionBlurTrack::Update(float) {
    CVector a, b;
    // The trail needs both ends, so an update where either is missing adds nothing. The track
    // still returns true and tries again next time.
    if (!Point(m_SocketA, m_JointA, &a) || !Point(m_SocketB, m_JointB, &b)) return true;
    MotionBlurManager* trails = MotionBlurManager::getInstance();
    // OwnerPed cannot be null here, because Point has just succeeded and it fails without a ped.
    // The centre is renewed on each update so that it keeps up with the ped.
    if (m_bWorldSpace == 0) trails->MotionBlurSetCenterPosition(m_Trail, OwnerPed()->GetPosition());
    trails->AddPointPairToMotionBlur(m_Trail, a, b);
    return true;
}

bool MotionBlurTrack::End() {
    MotionBlurManager::getInstance()->KillFadeMotionBlur(m_Trail);
    return true;
}

// BodyMotionBlurTrack

void BodyMotionBlurTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Joints[0] = 20;
    m_Joints[1] = 28;
    m_Joints[2] = 36;
    m_Joints[3] = 36;
    m_Frames = 6;
    m_fSpacing = 0.05f;
    m_fFadeA = 80.0f;
    m_fFadeB = 0.0f;
    m_fSecond = 0.0f;
    for (ActionTreeString& text : m_ReservedText) text.SetString(nullptr);
}

// Works on copies and leaves the stored fields as loaded, so it gives the same result each time
// the node is played.
BodyMotionBlurTrack::Blur BodyMotionBlurTrack::Prepare() const {
    Blur blur;
    const float fadeA = std::clamp(m_fFadeA, 0.0f, 100.0f);
    const float fadeB = std::clamp(m_fFadeB, 0.0f, 100.0f);
    // Data may give the two fades in either order: 20 and 90 become start 90 and end 20, and 120
    // and -5 become 100 and 0.
    blur.startFade = std::max(fadeA, fadeB);
    blur.endFade = std::min(fadeA, fadeB);
    for (int i = 0; i < 4; ++i) blur.joints[i] = m_Joints[i];
    // A small exchange sort, ascending. The defaults 20, 28, 36, 36 are already in order and equal
    // joints are kept, so the count stays 4.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (blur.joints[i] > blur.joints[j]) std::swap(blur.joints[i], blur.joints[j]);
    // Joint 35 stands for none, and one "none" switches the part blur off
    // altogether: no joints, the whole body.
    blur.count = 4;
    // For example 36, 35, 20, 28 sorts to 20, 28, 35, 36; the 35 then sets the count to 0 and all
    // four entries are cleared.
    for (int joint : blur.joints)
        if (joint == kNoJoint) blur.count = 0;
    if (blur.count == 0)
        for (int& joint : blur.joints) joint = 0;
    return blur;
}

bool BodyMotionBlurTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return true;
    Blur blur = Prepare();
    // Memory is allocated for the same frame count that SetMotionBlur then receives, and the
    // effect is switched on last, once its settings are in place.
    ped->AllocateMotionBlurMemory(m_Frames);
    ped->SetMotionBlur(m_fSpacing, m_fSecond, m_Frames, blur.startFade, blur.endFade, blur.count, blur.joints);
    ped->SetUseMotionBlur(true);
    return true;
}

bool BodyMotionBlurTrack::End() {
    // The ped is looked up again instead of being kept from Begin, and a context without one
    // leaves nothing to switch off.
    if (CPed* ped = conditionpeds::Ped(m_pContext)) ped->SetUseMotionBlur(false);
    return true;
}
