#pragma once
// Tracks through which a node reaches the HUD and the screen: radar blips,
// showing, hiding and flashing HUD elements, the struggle prompt, the
// completion screen, the dizzy screen filter, overhead icons and rumble.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"

// "RadarBlip": a blip on a point of a point list, on the ped or on the prop
// of a trigger, kept until the track's end time or the node's end.
class AddRadarBlipTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override;
    int32_t m_bCoordFlag = 0;             // 24
    int32_t m_Icon = 2;                   // 28
    int32_t m_Style = 1;                  // 32
    uint32_t m_BlipType = 4;              // 36
    ActionTreeString m_TriggerName;       // 40, null or "NONE": none
    ActionTreeString m_PointListName;     // 44, null or "NONE": none
    int32_t m_nPoint = 0;                 // 48
    ActionContext* m_pContext = nullptr;  // 52, run time
    int32_t m_Blip = -1;                  // 56, run time
    static constexpr uint32_t kStoredSize = 60;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "HudComponentFlashing": starts or stops an element flashing, optionally
// putting it back at the end.
class HUDComponentFlashingTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool End() override;
    int32_t m_Component = 0;              // 24
    int32_t m_bFlashing = 1;              // 28
    int32_t m_bUndo = 0;                  // 32
    ActionContext* m_pContext = nullptr;  // 36, run time
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "HudComponentVisibility": shows or hides an element.
class HUDComponentVisiblityTrack : public Track {
public:
    void Reset();
    bool End() override;
    int32_t m_Component = 0;              // 24
    int32_t m_bVisible = 1;               // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "StruggleButtonOff": hides the struggle prompt of the player (or of a
// running minigame) when it ends; may keep running until its node ends.
class StruggleButtonOffTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return m_bKeepRunning != 0; }
    bool End() override;
    int32_t m_bKeepRunning = 0;           // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CompletionDisplay": the minigame completion screen.
class CompletionDisplayTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    ActionTreeString m_Heading;           // 24
    int32_t m_bPassed = 1;                // 28
    float m_fAmount = 0.0f;               // 32
    ActionTreeString m_Message;           // 36
    int32_t m_bTopCompletion = 0;         // 40
    ActionContext* m_pContext = nullptr;  // 44, run time
    static constexpr uint32_t kStoredSize = 48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "ScreenFxDizzyTrack": the dizzy screen filter faded in, held and faded
// out; a node cut short leaves the filter at the strength it reached.
class ScreenFxDizzyTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    int32_t m_FadeInMs = 1000, m_HoldMs = 1000, m_FadeOutMs = 1000;  // 24, 28, 32
    float m_fStrength = 1000.0f;                                      // 36
    int32_t m_Colour[4] = {65, 255, 45, 255};                         // 40, red green blue alpha
    ActionContext* m_pContext = nullptr;                              // 56, run time
    int32_t m_Phase = 0;                                              // 60, run time
    uint32_t m_PhaseStartMs = 0;                                      // 64, run time
    float m_fPhaseStartStrength = 0.0f;                               // 68, run time
    static constexpr uint32_t kStoredSize = 72;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    // One step of the phases; false when the track is done.
    bool Step(uint32_t now, bool& phaseChanged);
};

// "SetOverheadIcon": the icon over the ped's head, or over its target's.
class SetOverheadIconTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_Icon = 0;                   // 24
    int32_t m_bOnTarget = 0;              // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "ForceFeedback": rumbles pad 0 in one of its modes for the track's time
// (300 s without an end time) and stops it at the end.
class VibrationTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    int32_t m_Mode = 0;                   // 24
    int32_t m_bPlayerOnly = 1;            // 28
    int32_t m_Strength = 128;             // 32
    ActionContext* m_pContext = nullptr;  // 36, run time
    float m_fTimeLeft = 0.0f;             // 40, run time
    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "HUDFlashBlip": every radar blip with the icon flashes.
class HUDFlashBlipTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 0;
        m_Icon = 8;
    }
    bool End() override;
    int32_t m_Icon = 8;                   // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "HudFlashMoney": asks the money display to show itself for the player;
// the display shows itself anyway, so nothing changes.
class HudFlashMoneyTrack : public Track {
public:
    void Reset() {}
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "WeaponWheelOff": closes the weapon wheel, taking the weapon back up when
// asked.
class WeaponWheelOffTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 0;
        m_bReequip = 0;
    }
    bool End() override;
    int32_t m_bReequip = 0;               // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "HUDSetTagShape": the tagging meter starts drawing a shape.
class HUDSetTagShapeTrack : public Track {
public:
    void Reset() {}
    bool Begin(ActionContext* context) override;
    int32_t m_Shape = 0;                  // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "HUDScreenFade": the HUD's fade element's alpha; the element keeps no
// alpha, so nothing changes on screen.
class HudScreenFadeTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 0;
        m_bRestore = 1;
        m_bSecond = 1;
        m_Alpha = 255;
    }
    int32_t m_bRestore = 1;               // 24
    int32_t m_bSecond = 1;                // 28
    int32_t m_Alpha = 255;                // 32
    ActionContext* m_pContext = nullptr;  // 36, run time
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "usePelvisForHealthMeter": the health bar blends onto the ped's pelvis as
// the track begins and off it as it ends (mode 1 only in, mode 2 only out).
class usePelvisForHealthMeterTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return m_Mode != 1; }
    bool End() override;
    float m_fBlendIn = -1.0f;             // 24, seconds
    float m_fBlendOut = -1.0f;            // 28, seconds
    int32_t m_Mode = 0;                   // 32
    ActionContext* m_pContext = nullptr;  // 36, run time
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "StruggleButtonOn": shows the struggle prompt of the player (or of a
// running minigame) with its button, text, value and flags.
class StruggleButtonOnTrack : public Track {
public:
    void Reset();
    bool End() override;
    int32_t m_bFlag[3] = {1, 1, 1};       // 24, 28, 32
    ActionTreeString m_TextKey;           // 36, null or "NONE": none
    int32_t m_Button = 7;                 // 40
    int32_t m_Value = 0;                  // 44
    ActionContext* m_pContext = nullptr;  // 48, run time
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 52;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class CPlayerPed;

// "BalanceMeter": the player keeps his balance on the meter with the pad
// until he tips over; other peds only sway the node's parametric value.
// With publish set the node's parametric value follows the lean.
class BalanceMeterTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    float m_fTippingDegrees = 20.0f;       // 24
    float m_fInitialInstability = 0.03f;   // 28
    float m_fStartPush = 0.05f;            // 32
    float m_fKept = 0.3f;                  // 36
    float m_fInstabilityGrowth = 0.03f;    // 40, per step
    float m_fMaxInstability = 0.1f;        // 44
    int32_t m_InputAxis = 1;               // 48
    int32_t m_bPublish = 0;                // 52
    int32_t m_bInvert = 0;                 // 56
    ActionContext* m_pContext = nullptr;   // 60, run time
    static constexpr uint32_t kStoredSize = 64;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    CPlayerPed* Player() const;
    float RiderInput(const CPlayerPed& player) const;
};
