#pragma once
// The mix of two cameras while the view changes from one type to another
// with a blend time: position interpolated, yaw and pitch turned from the
// old camera's towards the new one's, FOV interpolated, on an eased curve.
#include <cstdint>

#include "base/Matrix.h"

class CameraSingleBlendInfo {
public:
    CMatrix m_Matrix;  // game order: right, forward, up, position
    float m_fHeading = 0.0f;
    int32_t m_Type = 0;
    float m_fFOV = 60.0f;
};

class CameraBlendInfo {
public:
    void Start(int from, int to, int ms);
    void Stop() {
        m_bBlending = false;
        m_fFactor = 0.0f;
    }
    // Runs the blend back to the side it came from, continuing from where it
    // is; ms -1 keeps the duration.
    void Reverse(int ms);
    bool IsBlending() const { return m_bBlending; }
    bool IsBlendingIn() const { return m_bBlending && m_bForward; }
    int GetCam(int side) const { return m_Sides[side & 1].m_Type; }
    float CalcFactor() const;
    float GetFactorForCamera(int type) const;
    // A side from and to a render-order frame matrix.
    void Save(int side, const CMatrix& frame, float heading, float fov);
    void Restore(int side, CMatrix* frame, float* heading, float* fov) const;
    static void SaveMatrix(CMatrix* side, const CMatrix& frame);
    static void RestoreMatrix(const CMatrix& side, CMatrix* frame);
    // The mixed camera into a render-order frame matrix.
    void GetBlend(CMatrix* frame, float* heading, float* fov);
    // The mixed camera in game order.
    void CalcBlend(CMatrix* out, float* heading, float* fov);

    int32_t m_Start = 0;
    int32_t m_Duration = 0;
    bool m_bBlending = false;
    bool m_bForward = true;
    float m_fFactor = 0.0f;
    int32_t m_RotationMode = 1;
    CameraSingleBlendInfo m_Sides[2];
};

extern CameraBlendInfo g_CamBlendInfo;
