#pragma once
// The cut-scene tracks (camera set-ups, text and the mission hand-over),
// built with their stored layouts: each class holds its record's words at their
// offsets with their defaults. Their fields are named by offset until the
// tracks' behaviour gives them meaning.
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
    int32_t m_n18 = 0;  // 0x18
    float m_f1C = 0.0f;  // 0x1C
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
    int32_t m_n18 = 0;  // 0x18
    int32_t m_n1C = 30;  // 0x1C
    int32_t m_n20 = 0;  // 0x20
    int32_t m_n24 = 180;  // 0x24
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
    int32_t m_n18 = 0;  // 0x18
    int32_t m_n1C = 0;  // 0x1C
    int32_t m_n20 = 1;  // 0x20
    float m_f24 = 0.3f;  // 0x24
    float m_f28 = -3.0f;  // 0x28
    float m_f2C = 0.5f;  // 0x2C
    float m_f30 = 0.0f;  // 0x30
    float m_f34 = 0.0f;  // 0x34
    float m_f38 = 0.0f;  // 0x38
    int32_t m_n3C = 1;  // 0x3C
    int32_t m_n40 = 0;  // 0x40
    int32_t m_n44 = -1;  // 0x44
    int32_t m_n48 = 0;  // 0x48
    int32_t m_n4C = 0;  // 0x4C
    float m_f50 = -360.0f;  // 0x50
    float m_f54 = 360.0f;  // 0x54
    float m_f58 = -75.0f;  // 0x58
    float m_f5C = 75.0f;  // 0x5C
    int32_t m_n60 = 0;  // 0x60
    float m_f68 = 0.0f;  // 0x68
    float m_f6C = 0.0f;  // 0x6C
    float m_f70 = 0.0f;  // 0x70
    float m_f74 = 0.0f;  // 0x74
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
    ActionTreeString m_s18;  // 0x18
    int32_t m_n1C = 0;  // 0x1C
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
    ActionTreeString m_s18;  // 0x18
    int32_t m_n1C = 0;  // 0x1C
    int32_t m_n20 = 255;  // 0x20
    int32_t m_n24 = 255;  // 0x24
    int32_t m_n28 = 255;  // 0x28
    int32_t m_n2C = 255;  // 0x2C
    int32_t m_n30 = 0;  // 0x30
    int32_t m_n34 = 0;  // 0x34
    int32_t m_n3C = 1;  // 0x3C
    int32_t m_n40 = 1;  // 0x40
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
    ActionTreeString m_s18;  // 0x18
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
    ActionTreeString m_s18;  // 0x18
    int32_t m_n1C = 1;  // 0x1C
    int32_t m_n20 = 1;  // 0x20
    int32_t m_n24 = 0;  // 0x24
    int32_t m_n28 = 1;  // 0x28
    int32_t m_n2C = 1;  // 0x2C
    float m_f30 = -1.0f;  // 0x30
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
    int32_t m_n18 = 0;  // 0x18
    int32_t m_n1C = 0;  // 0x1C
    int32_t m_n20 = 0;  // 0x20
    ActionTreeString m_s24;  // 0x24
    ActionTreeString m_s28;  // 0x28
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
    int32_t m_n18 = 0;  // 0x18
    float m_f1C = 0.0f;  // 0x1C
    int32_t m_n20 = 0;  // 0x20
    int32_t m_n24 = 0;  // 0x24
    ActionTreeString m_s28;  // 0x28
    ActionTreeString m_s2C;  // 0x2C
    int32_t m_n30 = 0;  // 0x30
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
    ActionTreeName m_name18;  // 0x18
    int32_t m_n1C = 0;  // 0x1C
    int32_t m_n24 = -1;  // 0x24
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
