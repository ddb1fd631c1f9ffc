/*
 * Moves the mouth, eyelids, eyebrows and eyes of a ped taking part in the current conversation.
 * Begin finds the participant's face through ConversationFace and applies the one change that
 * m_nMode selects; End finds the face again and takes back just the mode that holds a pose. No
 * face pointer is kept in between, so a participant may leave while the track plays. Changes of
 * speed and of the blink divisor are not taken back by End.
 */
#include "game/actiontree/tracks/FacialTracks.h"

#include "game/hud/ConversationSystem.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFacialAnimControl.h"

namespace {

// How long a state set by a track lasts unless replaced.
constexpr int kFacialStateMs = 100000;

const StoredField kFacialMouthFields[] = {
    AT_STORED_FIELD(FacialMouthTrack, m_nMode, 0x18, S32),
    AT_STORED_FIELD(FacialMouthTrack, m_fValue, 0x1C, F32),
    AT_STORED_FIELD(FacialMouthTrack, m_nParticipant, 0x20, S32),
};
const StoredField kFacialEyeBrowFields[] = {
    AT_STORED_FIELD(FacialEyeBrowTrack, m_nMode, 0x18, S32),
    AT_STORED_FIELD(FacialEyeBrowTrack, m_fValue, 0x1C, F32),
    AT_STORED_FIELD(FacialEyeBrowTrack, m_nParticipant, 0x20, S32),
};
const StoredField kFacialEyeLidFields[] = {
    AT_STORED_FIELD(FacialEyeLidTrack, m_nMode, 0x18, S32),
    AT_STORED_FIELD(FacialEyeLidTrack, m_fValue, 0x1C, F32),
    AT_STORED_FIELD(FacialEyeLidTrack, m_nParticipant, 0x20, S32),
};
// The eye track stores two coordinates and a speed where the others store one value, so its
// participant sits at 0x28 and not at 0x20.
const StoredField kFacialEyeFields[] = {
    AT_STORED_FIELD(FacialEyeTrack, m_nMode, 0x18, S32),
    AT_STORED_FIELD(FacialEyeTrack, m_fX, 0x1C, F32),
    AT_STORED_FIELD(FacialEyeTrack, m_fY, 0x20, F32),
    AT_STORED_FIELD(FacialEyeTrack, m_fSpeed, 0x24, F32),
    AT_STORED_FIELD(FacialEyeTrack, m_nParticipant, 0x28, S32),
};

}  // namespace

AT_TRACK_LAYOUT(FacialMouthTrack, kFacialMouthFields);
AT_TRACK_LAYOUT(FacialEyeBrowTrack, kFacialEyeBrowFields);
AT_TRACK_LAYOUT(FacialEyeLidTrack, kFacialEyeLidFields);
AT_TRACK_LAYOUT(FacialEyeTrack, kFacialEyeFields);
ActionTreeName FacialMouthTrack::m_MembersClassName("FacialMouthTrack");
ActionTreeName FacialEyeBrowTrack::m_MembersClassName("FacialEyeBrowTrack");
ActionTreeName FacialEyeLidTrack::m_MembersClassName("FacialEyeLidTrack");
ActionTreeName FacialEyeTrack::m_MembersClassName("FacialEyeTrack");

// Null means either no such participant or a ped without a face control; callers treat both as
// nothing to do.
PedFacialAnimControl* ConversationFace(int participant) {
    CPed* ped = g_ConversationSystem.GetPed(participant);
    return ped != nullptr ? ped->GetFacialAnimControl() : nullptr;
}

void FacialMouthTrack::Reset() {
    m_bKeepNodeAlive = 0;
    // Mode 0 matches no case in Begin, so a reset track leaves the face alone.
    m_nMode = 0;
    m_fValue = 0.0f;
    m_nParticipant = 0;
}

// Mode 1 sends the mouth to 0, mode 2 holds it at m_fValue until End, and mode 3 changes its
// speed. The result is true for the held mode alone.
bool FacialMouthTrack::Begin(ActionContext*) {
    PedFacialAnimControl* face = ConversationFace(m_nParticipant);
    if (face == nullptr) return false;
    PedMouthControl& mouth = face->m_Mouth;
    switch (m_nMode) {
    case 1:
        mouth.SetState(PedMouthControl::kStill, 0);
        mouth.m_Mouth.SetDest(0.0f, mouth.m_fSpeed);
        break;
    case 2:
        mouth.SetState(PedMouthControl::kHeldOpen, 0);
        mouth.m_Mouth.SetDest(m_fValue, mouth.m_fSpeed);
        break;
    case 3: mouth.SetSpeed(m_fValue); break;
    default: break;
    }
    return m_nMode == 2;
}

bool FacialMouthTrack::End() {
    PedFacialAnimControl* face = ConversationFace(m_nParticipant);
    // Undoes mode 2 with the same two calls that mode 1 makes. Other modes return without touching
    // the mouth, so a speed set by mode 3 stays.
    if (face != nullptr && m_nMode == 2) {
        face->m_Mouth.SetState(PedMouthControl::kStill, 0);
        face->m_Mouth.m_Mouth.SetDest(0.0f, face->m_Mouth.m_fSpeed);
    }
    return false;
}

void FacialEyeLidTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nMode = 0;
    m_fValue = 0.0f;
    m_nParticipant = 0;
}

bool FacialEyeLidTrack::Begin(ActionContext*) {
    PedFacialAnimControl* face = ConversationFace(m_nParticipant);
    if (face == nullptr) return false;
    PedEyeLidControl& lids = face->m_EyeLid;
    // Modes 1 and 2 move the lids at whatever m_fSpeed is current, so a mode 4 track played
    // earlier sets their pace.
    switch (m_nMode) {
    case 1:
        lids.SetState(0, kFacialStateMs);
        lids.m_Blink.SetDest(0.0f, lids.m_fSpeed);
        break;
    case 2:
        lids.SetState(2, kFacialStateMs);
        lids.m_Blink.SetDest(m_fValue, lids.m_fSpeed);
        break;
    case 3: lids.m_fBlinkDivisor = m_fValue; break;
    case 4: lids.m_fSpeed = m_fValue; break;
    default: break;
    }
    return m_nMode == 2;
}

bool FacialEyeLidTrack::End() {
    PedFacialAnimControl* face = ConversationFace(m_nParticipant);
    // The held state was set for 100000 ms, so without this the lids could stay in it long after
    // the node has ended.
    if (face != nullptr && m_nMode == 2) {
        face->m_EyeLid.SetState(0, kFacialStateMs);
        face->m_EyeLid.m_Blink.SetDest(0.0f, face->m_EyeLid.m_fSpeed);
    }
    return false;
}

void FacialEyeBrowTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nMode = 0;
    m_fValue = 0.0f;
    m_nParticipant = 0;
}

bool FacialEyeBrowTrack::Begin(ActionContext*) {
    PedFacialAnimControl* face = ConversationFace(m_nParticipant);
    if (face == nullptr) return false;
    PedEyeBrowControl& brows = face->m_EyeBrow;
    // The held mode is 3 here, not 2 as for mouth and lids. m_fValue serves as a destination, a
    // speed or an expression number, depending on the mode.
    switch (m_nMode) {
    case 1: brows.m_Brow.SetDest(m_fValue, brows.m_fSpeed); break;
    case 2: brows.m_fSpeed = m_fValue; break;
    case 3: {
        // The fraction is cut off toward zero, so 2.9 selects expression 2 and -0.5 selects 0.
        // Numbers outside the range leave the brows as they are.
        const int expression = static_cast<int>(m_fValue);
        if (expression >= 0 && expression < PedEyeBrowControl::kExpressions) brows.SetState(expression, kFacialStateMs);
        break;
    }
    default: break;
    }
    return m_nMode == 3;
}

bool FacialEyeBrowTrack::End() {
    PedFacialAnimControl* face = ConversationFace(m_nParticipant);
    // Goes back to expression 0, whichever one Begin had set.
    if (face != nullptr && m_nMode == 3) face->m_EyeBrow.SetState(0, kFacialStateMs);
    return false;
}

void FacialEyeTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nMode = 0;
    m_fX = 0.0f;
    m_fY = 0.0f;
    m_fSpeed = 0.0f;
    m_nParticipant = 0;
}

bool FacialEyeTrack::Begin(ActionContext*) {
    PedFacialAnimControl* face = ConversationFace(m_nParticipant);
    if (face == nullptr) return false;
    PedEyeControl& eyes = face->m_Eye;
    // Mode 1 sets state 3, mode 2 sets state 4 and sends the eyes to (m_fX, m_fY), and mode 3
    // changes their speed. Unlike the other face tracks, the result is true for every mode once a
    // face is found.
    switch (m_nMode) {
    case 1: eyes.SetState(3, 0.0f, kFacialStateMs); break;
    case 2:
        eyes.SetState(4, 0.0f, kFacialStateMs);
        eyes.GotoPosition(m_fX, m_fY);
        break;
    case 3: eyes.SetSpeed(m_fSpeed); break;
    default: break;
    }
    return true;
}

bool FacialEyeTrack::End() {
    PedFacialAnimControl* face = ConversationFace(m_nParticipant);
    // Brings the eyes back to the centre position (0, 0) and leaves them in state 3, the one mode
    // 1 sets.
    if (face != nullptr && m_nMode == 2) {
        face->m_Eye.GotoPosition(0.0f, 0.0f);
        face->m_Eye.SetState(3, 0.0f, kFacialStateMs);
    }
    return false;
}
