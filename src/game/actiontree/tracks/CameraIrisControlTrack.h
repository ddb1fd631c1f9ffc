#pragma once
// "CameraIrisControl": the photo camera's shutter. The iris closes over a
// frozen game and opens again (or the player drives it); when it ends the
// photo is requested and the player's photograph handling runs.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"

class CameraIrisControlTrack : public Track {
public:
    static constexpr float kClosing = -1.0f, kOpening = 1.0f, kOpened = 2.0f;
    CameraIrisControlTrack() { m_fTimeEnd = -1.0f; }
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    int32_t m_bTakePhoto = 1;             // 24
    int32_t m_bPlayerDriven = 1;          // 28
    float m_fMin = 0.0f;                  // 32
    float m_fMax = 1.0f;                  // 36
    float m_fSpeed = 0.01f;               // 40
    ActionContext* m_pContext = nullptr;  // 44, run time
    float m_fDirection = kClosing;        // 48, run time
    float m_fSavedTimeScale = 1.0f;       // 52, run time

    static constexpr uint32_t kStoredSize = 56;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The iris opening the weapons display draws (1 when there is none).
float PhotoIrisOpening();
