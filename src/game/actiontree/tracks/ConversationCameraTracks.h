#pragma once
// The conversation camera's tracks: "DialogShot" hands the camera a shot
// framing the ped and its target, "Cinematic" switches to or from the
// conversation camera and frames two participants. Both act at their
// start and end on their first update.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CinematicShotButes;

class DialogShotTrack : public Track {
    AT_CLASS_ID(DialogShotTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }
    ActionTreeString m_Shot;        // 24
    ActionTreeString m_Group;       // 28
    int32_t m_nShotTime = 1000;     // 32
    int32_t m_bSmooth = 1;          // 36
    int32_t m_bDrift = 0;           // 40
    int32_t m_bUseContextPed = 0;   // 44
    int32_t m_bBlend = 1;           // 48
    int32_t m_bCheckCollision = 1;  // 52
    int32_t m_bLock = 0;            // 56
    ActionContext* m_pContext = nullptr;
    static constexpr uint32_t kStoredSize = 0x40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class CinematicTrack : public Track {
    AT_CLASS_ID(CinematicTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }
    // The shot record of that name under the tuning tree's cinematic shots;
    // null for no name or no record.
    static const CinematicShotButes* GetShot(const char* name);
    int32_t m_bToConversationCamera = 0;  // 24
    int32_t m_bBackToFollow = 0;          // 28
    int32_t m_bBars = 0;                  // 32
    int32_t m_bSetShot = 1;               // 36
    ActionTreeString m_Shot;              // 40
    ActionTreeString m_Group;             // 44
    int32_t m_nFirst = 0;                 // 48
    int32_t m_nSecond = 1;                // 52
    int32_t m_nShotTime = 0;              // 56
    static constexpr uint32_t kStoredSize = 0x40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
