#pragma once
// An IK effector: the target a two-bone limb of an animated object reaches
// for (a position, or a socket of another object), faded in and out. The
// solve on the object's joints comes with the animated render object.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Quaternion.h"
#include "base/Vector.h"

struct AM_2B_IK_Chain;
struct AM_Socket;
struct AM_RenObj;

struct AM_IKEffector {
    enum : uint32_t { kEnabled = 1u << 31, kUpdated = 1u << 30, kClavicle = 1u << 29 };
    // The clavicle's turn limit per solve (20 degrees).
    static constexpr float s_ClavLimit = 0.349066f;

    const AM_2B_IK_Chain* m_pChain = nullptr;
    CVector m_vTarget{0.0f, 0.0f, 0.0f};
    CQuaternion m_qEndRotation{0.0f, 0.0f, 0.0f, 1.0f};
    const AM_Socket* m_pTargetSocket = nullptr;
    const AM_RenObj* m_pTargetObject = nullptr;
    float m_fBlendTimer = 0.0f;  // above 0 fading in, below 0 fading out
    float m_fBlendTime = 0.0f;
    const AM_Socket* m_pOwnSocket = nullptr;
    uint32_t m_nFlags = 0;

    void Clear();
    // blend above 0 starts a fade of that length, exactly -1 keeps a running
    // one, anything else stops it.
    void SetTargetPos(const CVector& position, float blend);
    // 22 for no socket, 43 for the effector's own socket (nothing changes).
    int SetTargetSocket(const AM_Socket* socket, const AM_RenObj* object, float blend);
    // Switched off with a blend, it stays enabled until the fade-out ends.
    void SetEnabled(bool on, float blend);
    void Update(float step);
    // 0 when steady (full strength), else the fade's progress.
    float GetBlendAmount() const;
    bool applyEndEffectorRotation() const;
    // Refreshes the target (and the end rotation) from the target socket,
    // bringing the target object up to date first.
    void updateTarget(AM_RenObj* object, float step);
};

// The angle opposite side c of a triangle of sides a, b, c.
float CosineLaw(float a, float b, float c);
// The vector from `from` to `to`, its length kept between minFraction and
// maxFraction of length.
CVector GetToTargetLimits(const CVector& from, const CVector& to, float maxFraction, float minFraction,
                          float length);
bool CompareVector(float x1, float y1, float z1, float x2, float y2, float z2, float tolerance);
// Turns m by the rotation taking from onto to (unit vectors): op 0 sets m
// to it, 1 applies it first, 2 after; other ops do nothing.
void RotateToVector(CMatrix& m, const CVector& from, const CVector& to, int op);
