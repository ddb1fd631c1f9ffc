#pragma once
// The scene tracks (camera set-ups, text, script calls and the mission
// hand-over): each class holds its record's words at their stored offsets
// (noted beside each field) with their defaults. The bodies live in
// SceneCameraTracks.cpp and SceneTextTracks.cpp.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/hud/MenuSystem.h"

// "CameraLookatPlayer"
class CameraLookatPlayerTrack : public Track {
    AT_CLASS_ID(CameraLookatPlayerTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_nCameraMode = 0;  // 0x18
    float m_fLookAtHeight = 0.0f;  // 0x1C
    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CameraFadeSetup"
class CameraFadeSetupTrack : public Track {
    AT_CLASS_ID(CameraFadeSetupTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_nTimedFade = 0;  // 0x18
    int32_t m_nFramesBeforeFade = 30;  // 0x1C
    int32_t m_nLoadIconHold = 0;  // 0x20
    int32_t m_nLoadIconFadeFrames = 180;  // 0x24
    static constexpr uint32_t kStoredSize = 0x28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CameraXYZ"
class CameraXYZTrack : public Track {
    AT_CLASS_ID(CameraXYZTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    // The stick's turn of the view, 0 when the player may not look around.
    static constexpr float kYawSensitivity = 0.1f;
    static constexpr float kPitchSensitivity = 0.05f;
    // One axis of the look-around: speed eased towards the stick's input,
    // angle limited and wrapped.
    static void LookAxis(float input, float& speed, float& angle, float lo, float hi);
    int32_t m_nTakeControl = 0;  // 0x18
    int32_t m_nGiveControlBack = 0;  // 0x1C
    int32_t m_nBlendBack = 1;  // 0x20
    float m_fPositionX = 0.3f;  // 0x24
    float m_fPositionY = -3.0f;  // 0x28
    float m_fPositionZ = 0.5f;  // 0x2C
    float m_fLookAtX = 0.0f;  // 0x30
    float m_fLookAtY = 0.0f;  // 0x34
    float m_fLookAtZ = 0.0f;  // 0x38
    int32_t m_nWideScreen = 1;  // 0x3C
    int32_t m_nFollowFov = 0;  // 0x40
    int32_t m_nFrame = -1;  // 0x44
    int32_t m_nBlendIn = 0;  // 0x48
    int32_t m_nLookAround = 0;  // 0x4C
    float m_fYawMin = -360.0f;  // 0x50
    float m_fYawMax = 360.0f;  // 0x54
    float m_fPitchMin = -75.0f;  // 0x58
    float m_fPitchMax = 75.0f;  // 0x5C
    int32_t m_nFromCurrentCamera = 0;  // 0x60
    float m_fYaw = 0.0f;  // 0x68
    float m_fYawSpeed = 0.0f;  // 0x6C
    float m_fPitch = 0.0f;  // 0x70
    float m_fPitchSpeed = 0.0f;  // 0x74
    ActionContext* m_pContext = nullptr;  // at run time
    CVector m_Origin;                     // the frame's origin at Begin
    static constexpr uint32_t kStoredSize = 0x78;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "TextGood"
class DrawTextTrack : public Track {
    AT_CLASS_ID(DrawTextTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    ActionTreeString m_sTextKey;  // 0x18
    int32_t m_nDisplayStyle = 0;  // 0x1C
    ActionContext* m_pContext = nullptr;
    static constexpr uint32_t kStoredSize = 0x24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "Text"
class TextTrack : public Track {
    AT_CLASS_ID(TextTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    ActionTreeString m_sTextKey;  // 0x18
    int32_t m_nFontStyle = 0;  // 0x1C
    int32_t m_nUnused20 = 255;  // 0x20
    int32_t m_nUnused24 = 255;  // 0x24
    int32_t m_nUnused28 = 255;  // 0x28
    int32_t m_nUnused2C = 255;  // 0x2C
    int32_t m_nScreenX = 0;  // 0x30
    int32_t m_nScreenY = 0;  // 0x34
    int32_t m_nDropShadow = 1;  // 0x3C
    int32_t m_nCentred = 1;  // 0x40
    ActionContext* m_pContext = nullptr;
    static constexpr uint32_t kStoredSize = 0x48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "TextLine"
class TextLineTrack : public Track {
    AT_CLASS_ID(TextLineTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    ActionTreeString m_sTextKey;  // 0x18
    static constexpr uint32_t kStoredSize = 0x20;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CameraCutscenePath"
class CameraCutscenePathTrack : public Track {
    AT_CLASS_ID(CameraCutscenePathTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    ActionTreeString m_sCameraFile;  // 0x18
    int32_t m_nStart = 1;  // 0x1C
    int32_t m_nGiveControlBack = 1;  // 0x20
    int32_t m_nBlendBack = 0;  // 0x24
    int32_t m_nMovePlayer = 1;  // 0x28
    int32_t m_nPlayerFields = 1;  // 0x2C
    float m_fControllerValue = -1.0f;  // 0x30
    bool m_bStarted = false;
    static constexpr uint32_t kStoredSize = 0x38;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CameraPath"
class CameraPathTrack : public Track {
    AT_CLASS_ID(CameraPathTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool End() override;
    int32_t m_nTakeControl = 0;  // 0x18
    int32_t m_nGiveControlBack = 0;  // 0x1C
    int32_t m_nUnused20 = 0;  // 0x20
    ActionTreeString m_sPathName;  // 0x24
    ActionTreeString m_sLookAtList;  // 0x28
    static constexpr uint32_t kStoredSize = 0x30;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "Script"
class ScriptTrack : public Track {
    AT_CLASS_ID(ScriptTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    int32_t m_nPassArguments = 0;  // 0x18
    float m_fNumber = 0.0f;  // 0x1C
    int32_t m_nPassPedId = 0;  // 0x20
    int32_t m_nPassTrigger = 0;  // 0x24
    ActionTreeString m_sScriptName;  // 0x28
    ActionTreeString m_sFunctionName;  // 0x2C
    int32_t m_nPlayReturnedNode = 0;  // 0x30
    ActionContext* m_pContext = nullptr;
    int m_nUpdates = 0;
    static constexpr uint32_t kStoredSize = 0x44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "Mission"
class MissionTrack : public Track {
    AT_CLASS_ID(MissionTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    ActionTreeName m_MissionName;  // 0x18
    int32_t m_nStartFlag = 0;  // 0x1C
    int32_t m_nUnused24 = -1;  // 0x24
    int m_nMission = -1;
    static constexpr uint32_t kStoredSize = 0x28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "Menu": two texts and the menu's parameter block.
class MenuTrack : public Track {
    AT_CLASS_ID(MenuTrack, Track)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    ActionTreeString m_s18;     // 0x18
    ActionTreeString m_s1C;     // 0x1C
    MenuSystemParams m_Params;  // 0x20 to 0x67
    static constexpr uint32_t kStoredSize = 0x68;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
