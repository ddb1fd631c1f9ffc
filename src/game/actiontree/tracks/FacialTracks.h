#pragma once
// The facial tracks of a conversation: each sets a target of one part of a
// participant's facial control (mouth, eyelids, eyebrows, eyes) by its
// mode, and the tracks that hold a state put the face back at their end.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class PedFacialAnimControl;

// The participant's facial control, or null.
PedFacialAnimControl* ConversationFace(int participant);

// "FacialMouth": 1 still and closed, 2 held open at the value (while the
// track runs), 3 the mouth's speed.
class FacialMouthTrack : public Track {
    AT_CLASS_ID(FacialMouthTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return m_nMode == 2; }
    bool End() override;
    int32_t m_nMode = 0;         // 24
    float m_fValue = 0.0f;       // 28
    int32_t m_nParticipant = 0;  // 32
    static constexpr uint32_t kStoredSize = 0x28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "FacialEyeBrow": 1 the eyebrow value, 2 its speed, 3 an expression
// (while the track runs).
class FacialEyeBrowTrack : public Track {
    AT_CLASS_ID(FacialEyeBrowTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return m_nMode == 3; }
    bool End() override;
    int32_t m_nMode = 0;         // 24
    float m_fValue = 0.0f;       // 28
    int32_t m_nParticipant = 0;  // 32
    static constexpr uint32_t kStoredSize = 0x28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "FacialEyeLid": 1 open, 2 closed to the value (while the track runs),
// 3 the blink divisor, 4 the eyelids' speed.
class FacialEyeLidTrack : public Track {
    AT_CLASS_ID(FacialEyeLidTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return m_nMode == 2; }
    bool End() override;
    int32_t m_nMode = 0;         // 24
    float m_fValue = 0.0f;       // 28
    int32_t m_nParticipant = 0;  // 32
    static constexpr uint32_t kStoredSize = 0x28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "FacialEye": 1 the eyes wander, 2 they look at (x, y), 3 their speed.
class FacialEyeTrack : public Track {
    AT_CLASS_ID(FacialEyeTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override;
    int32_t m_nMode = 0;         // 24
    float m_fX = 0.0f;           // 28
    float m_fY = 0.0f;           // 32
    float m_fSpeed = 0.0f;       // 36
    int32_t m_nParticipant = 0;  // 40
    static constexpr uint32_t kStoredSize = 0x30;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
