#pragma once
// "CameraZoomControl": the photo and aiming zoom. Stepped, each push of the
// zoom controls moves one step of a field-of-view ratio over a zoom time; or
// analogue, the level following the controls at once. The levels are kept
// by the camera manager, which reads them for its buttons.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/camera/CameraManager.h"

class CameraZoomControlTrack : public Track {
public:
    CameraZoomControlTrack() { m_fTimeEnd = -1.0f; }
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    // Moves one step in or out (direction above 0: in) within the steps.
    void UpdateZoom(float direction);
    // Zooms to a step: 0 back to the reference view, others by the ratio.
    void SetZoomLevel(int step);
    // The analogue level (0 to 1) moved by a control input.
    void ChangeAnalogLevel(float input);

    float m_fZoomSeconds = 1.0f;          // 24
    float m_fRatio = 2.0f;                // 28, field of view per step
    float m_fSteps = 2.0f;                // 32
    int32_t m_bAnalog = 0;                // 36
    float m_fAnalogSpeed = 0.1f;          // 40
    int32_t m_HudMode = 1;                // 44
    float m_fBlurRate = 0.1f;             // 48, handed to SetZoom
    int32_t m_BlurScale = 128;            // 52, handed to SetZoom
    float m_fUnread56 = 0.02f;            // 56
    int32_t m_Unread60 = 1000;            // 60
    int32_t m_bZoomControl = 1;           // 64
    ActionContext* m_pContext = nullptr;  // 68, run time
    int32_t m_RunTime = 0;                // 72, run time

    static constexpr uint32_t kStoredSize = 80;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

    static inline float& ms_fAnalogZoomLevel = CameraManager::s_fAnalogZoomLevel;
    static inline int& ms_iAutoZoomLevel = CameraManager::s_iAutoZoomLevel;

private:
    int StepCount() const;
    float ReferenceFOV() const { return g_CameraManager.DefaultFOV(); }
};
