#pragma once
// Light quads over the windows of the current area, each optionally casting
// a shaft into the room. Scripts place them per area; they fade in near the
// camera and out away from it (daylight shafts also at night), and scripts
// and broken lamps switch them off and on by distance.
#include <cstdint>

#include "base/Vector.h"

class CTexture;

struct WindowGlow {
    CVector corners[4];
    float beamLength = 1.0f;  // 0 or less: no shaft
    float beamFarWidth = 1.0f;
    float beamTilt = 0.0f;  // degrees below the window's normal
    uint8_t area = 0;
    uint8_t drift[2] = {};
    uint8_t beamTexture = 0;  // 0 or 1; any other value draws no shaft
    uint8_t alpha = 100;      // percent of full brightness
    bool daylight = false;    // fades out at night; its far corners drift
    bool extendBack = false;  // the shaft starts 1 unit behind the window
    bool on = true;

    CVector GetCenterOfWindowGlow() const;
    CVector GetNormal() const;
    CVector GetGlowBeamDirection() const;
};

// Nine points swinging about their start, which move the far corners of
// daylight shafts like drifting dust.
class CornerDriftManager {
public:
    static constexpr int kPoints = 9;
    void Init();
    void Update();
    const CVector& Offset(int i) const { return m_offset[i]; }

private:
    CVector m_offset[kPoints];
    CVector m_velocity[kPoints];
};

class WindowGlowManager {
public:
    static constexpr int kMaxGlows = 300;
    static constexpr float kFadeDistance = 30.0f;
    static constexpr int kFadeStep = 5;

    static WindowGlowManager& getInstance();
    static void Update() { getInstance().DoUpdate(); }
    static void Render() { getInstance().DoRender(); }

    // A glow over the window of four corners (in order around it). A glow
    // whose first corner equals that of one in use is not added again; past
    // the table's end a glow is refused, said once.
    void AddWindowGlow(const CVector& c0, const CVector& c1, const CVector& c2, const CVector& c3, int area,
                       float beamLength, float beamFarWidth, float beamTilt, bool daylight, bool extendBack,
                       int beamTexture);
    // The glows of the current area whose centre lies within the radius.
    void TurnOffWindowGlowsCloseToPosition(const CVector& position, float radius);
    void TurnOnWindowGlowsCloseToPosition(const CVector& position, float radius);
    void CreateAreaEffects(int area);
    void KillCurrentAreaEffects() { m_currentArea = -1; }

    int NumGlows() const { return m_numGlows; }
    const WindowGlow& Glow(int i) const { return m_glows[i]; }
    int CurrentArea() const { return m_currentArea; }
    // Back to the state of first use (tests and a new game).
    void Reset();

    void DoUpdate();
    void DoRender();

private:
    WindowGlowManager() { Reset(); }
    void SwitchCloseTo(const CVector& position, float radius, bool on);
    void RenderGlows();
    void RenderBeams(int texture);

    WindowGlow m_glows[kMaxGlows];
    int m_numGlows = 0;
    int m_currentArea = -1;
    CTexture* m_textures[4] = {};
    bool m_texturesRead = false;
    bool m_saidFull = false;
    CornerDriftManager m_drift;
};
