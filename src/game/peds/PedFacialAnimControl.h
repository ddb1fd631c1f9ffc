#pragma once
// A talking ped's face: eyelids, eyes, mouth and eyebrows, each a value
// moving towards a destination. Conversation tracks set their targets and
// speech drives the mouth; once a frame, after the ped's animation, the
// mouth opens the jaw. The other parts keep their states and values
// without moving a joint.
#include <cstdint>

class CPed;
struct AM_RenObj;

// A value moving towards a destination at a constant speed.
class FloatControl {
public:
    void SetDest(float dest, float speed) {
        m_fDest = dest;
        m_fSpeed = dest > m_fValue ? speed : -speed;
    }
    void Update(float dt) {
        if (m_fSpeed > 0.0f) {
            m_fValue += m_fSpeed * dt;
            if (m_fValue >= m_fDest) Arrive();
        } else if (m_fSpeed < 0.0f) {
            m_fValue += m_fSpeed * dt;
            if (m_fValue <= m_fDest) Arrive();
        }
    }
    float m_fValue = 0.0f;
    float m_fSpeed = 0.0f;
    float m_fDest = 0.0f;

private:
    void Arrive() {
        m_fValue = m_fDest;
        m_fSpeed = 0.0f;
    }
};

class PedEyeLidControl {
public:
    void SetState(int state, int ms);
    FloatControl m_Blink;
    int m_nState = 0;
    float m_fBlinkDivisor = 1.0f;
    int m_nUnused = 0;
    int m_nNextTime = 0;
    float m_fSpeed = 10.0f;
};

class PedEyeControl {
public:
    void SetState(int state, float value, int ms);
    void GotoPosition(float x, float y);
    void SetSpeed(float speed);
    FloatControl m_X;
    FloatControl m_Y;
    int m_nState = 0;
    float m_fSpeed = 6.0f;
    int m_nTimeSet = 0;
    int m_nPause = 0;
    static constexpr int m_siPauseMin = 200;
    static constexpr int m_siPauseMax = 3000;
};

class PedMouthControl {
public:
    enum State : int { kStill = 0, kLipSync = 1, kHeldOpen = 2 };
    void SetState(int state, int ms) {
        (void)ms;
        m_nState = state;
    }
    void SetSpeed(float speed);
    void SetLipSyncSound(uint32_t handle);
    void Update();
    uint32_t m_nLipSyncHandle = 0;
    FloatControl m_Mouth;
    float m_fSpeed = 5.0f;
    int m_nState = kStill;
    // The lip-sync amplitude of a handle (0 for an invalid one): the speech
    // data lies above the peds, so the game installs the reader.
    static inline float (*ms_pfnAmplitude)(uint32_t handle) = nullptr;
};

class PedEyeBrowControl {
public:
    static constexpr int kExpressions = 5;
    explicit PedEyeBrowControl(CPed* ped);
    void CacheAnims();
    void SetState(int expression, int ms);
    void SetAutoControl(bool on);
    void Update();
    CPed* m_pPed = nullptr;
    int m_aAnimIds[kExpressions] = {};
    int m_nUnused = 2;
    FloatControl m_Brow;
    float m_fSpeed = 1.0f;
    bool m_bAuto = false;
    int m_nStateStart = 0;
    int m_nStateDuration = 0;  // ms, 0 no limit
    int m_nExpression = 0;
};

class PedFacialAnimControl {
public:
    explicit PedFacialAnimControl(CPed* ped);
    // The frame's step, after the ped's animation: mouth, jaw, eyebrows.
    void Update();
    // The jaw joints' rotation for a mouth value, on the animated object.
    static void ApplyJaw(AM_RenObj* object, float mouth);
    // The joint whose name hash is the name's, -1 when none.
    static int GetJointIndex(const AM_RenObj* object, const char* name);
    // Looked up once, on the first update of any ped, for every ped.
    static inline int ms_nJawJoint = -2;
    static inline int ms_nEyesJoint = -2;

    CPed* m_pPed = nullptr;
    PedEyeLidControl m_EyeLid;
    PedEyeControl m_Eye;
    PedMouthControl m_Mouth;
    PedEyeBrowControl m_EyeBrow;
};
