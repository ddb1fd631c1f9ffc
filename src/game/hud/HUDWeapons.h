#pragma once
// The weapons element (component 20, "Weapons"): the player's current weapon
// as an icon with an ammunition ring above the lower left corner, a wheel of
// five icons stepped with minus and plus, the chosen weapon equipped after a
// short delay, the skateboard toggled by both buttons together, its own
// fade, and the first-person overlays (the scope, the camera's viewfinder).
// It is the game's record of the weapon the player has selected.
#include <cstdint>

#include "game/hud/HUDComponent.h"

// What the element reads of the player and the world, and the weapon it
// asks him to hold. The player answers unless a test installs its own.
class HUDWeaponsWorld {
public:
    // A weapon model's facts: its wheel kind (0 none, 1 the wheel, 2 other),
    // its ammunition model (the weapon itself when it has none), the clip
    // size of that ammunition (1, 255 and -1 show no ammunition), whether it
    // is usable while riding, and its description key (null none).
    struct Facts {
        int wheelKind = 0;
        int ammoModel = -1;
        int clipSize = 1;
        bool usableRiding = false;
        const char* description = nullptr;
        bool hasRecord = false;
    };
    virtual ~HUDWeaponsWorld() = default;
    virtual Facts WeaponFacts(int model) const;
    // How many of a model the player holds.
    virtual int Count(int model) const;
    // The model of the weapon in his hand, -1 none.
    virtual int HeldModel() const;
    // His desired weapon (-1 puts it away).
    virtual void RequestWeapon(int model);
    virtual bool OnVehicle() const;
    // Whether the vehicle's rider-state word is 1: he rides a bike.
    virtual bool Riding() const;
    // A lawn mower, a go-kart or an arcade race car (classes 6, 7, 10).
    virtual bool DrivesBarredVehicle() const;
    virtual bool InWater() const;
    virtual bool WearsMascot() const;
    // The running minigame's number, 0 none.
    virtual int MinigameNumber() const;
    virtual float SlingshotCharge() const;
    virtual float RespawnPct() const;
    virtual void FrontEndSound(int sound);

    static HUDWeaponsWorld& Current();
    // Null puts the player back.
    static void Install(HUDWeaponsWorld* world);
};

class HUDWeapons : public HUDComponent {
public:
    static constexpr int kSlot = 20;  // entry of CHud::m_HUDComponentPtrArray
    static constexpr int kMaxWheel = 19;
    static constexpr int kView = 5;
    static constexpr float kAngleCentre = 2.3561945f;
    static constexpr float kAngleStep = 0.47123894f;
    static constexpr float kRadStart = 0.0f;
    static constexpr float kWheelRadius = 130.0f;
    static constexpr uint32_t kTimeToDisplay = 500;
    static constexpr uint32_t kTimeShowAmmo = 250;
    static constexpr uint32_t kComboMs = 200;
    static constexpr int kSoundNext = 22, kSoundPrevious = 23;
    static constexpr CRGBA kColIcon{200, 200, 200, 255};
    static constexpr CRGBA kColIconOff{96, 96, 96, 96};
    static constexpr CRGBA kColIconBG{200, 200, 200, 255};
    static constexpr CRGBA kColIconBGOff{96, 96, 96, 96};
    enum AlphaSetting : int { kShow = 0, kHide = 1 };

    // The element of the HUD's table, null without one.
    static HUDWeapons* Get();
    // The wheel built once after the world loads (the HUD's element).
    static void Initialize();
    void InitializeWheel();
    // The next Initialize rebuilds the lists (a restart).
    void UnInitialize();
    // Set once every rubber band is collected (and by the all-weapons
    // cheat): the rubber ball is then always usable.
    static inline bool ms_bAllRubberBandsCollected = false;

    void ReadFromArchive(BinArchive& archive) override;
    void Reset() override;
    void Draw() override;

    void AddWeaponToWheel(int model, int kind);
    bool IsInventoryWeapon(int model) const;
    void SetCurrentWeapon(int model);
    void SetPedWeapon(int model);
    void WeaponOn();
    // The HUD's selected weapon put away (the player record, the busted
    // clean-up, script commands).
    static void WeaponOff();
    void TurnOffWheel(bool apply);
    void SetLock(bool on) { m_bScriptLocked = on; }
    static const char* GetWeaponDescription(int model);
    bool FilterPlayerWeapons(int model) const;
    void CalculateWheel();
    void ProcessInput();
    void UpdateFP();
    void SetAlpha(AlphaSetting setting);
    void UpdateAlpha();

    int GetFocusWeapon() const { return m_nCurrentWeapon; }
    int WheelCount() const { return m_nWheelCount; }
    int WheelWeapon(int i) const { return m_aWheel[i]; }
    int OtherCount() const { return m_nOtherCount; }
    int ViewEntry(int i) const { return m_aView[i]; }
    float Alpha() const { return m_fAlpha; }
    bool HasRecord() const { return m_bHasRecord; }

    int m_aWheel[kMaxWheel] = {};
    int m_nWheelCount = 0;
    int m_aOther[kMaxWheel] = {};
    int m_nOtherCount = 0;
    int m_nCurrentWeapon = -1;
    int m_nCurrentSlot = -1;
    int m_nUsableCount = 0;
    bool m_abUsable[kMaxWheel] = {};
    int m_aView[kView] = {};
    float m_fWheelAngle = kAngleCentre;
    float m_fWheelRadius = kRadStart;
    // The camera's overlay value (its iris opening, 0 shut to 1 open), set
    // by the iris track and handed to the photo element's viewfinder.
    float m_fIrisOpen = 1.0f;
    bool m_bInitialised = false;
    CVector2D m_IconPosition, m_IconSize, m_SecondPosition, m_SecondSize, m_ThirdVector;
    // The first-person overlay: 0 none, 1 the scope, 2 the camera.
    int m_nFirstPersonMode = 0;
    bool m_bScriptLocked = false;
    bool m_bWheelOpen = false;
    bool m_bWheelMoved = false;
    bool m_bEquipPending = false;
    uint32_t m_nWheelCloseTime = 0;
    uint32_t m_nEquipTime = 0;
    int m_nRememberedWeapon = -1;
    uint32_t m_nComboTime = 0;
    bool m_bSkateboardAllowed = true;
    float m_fAlpha = 1.0f;
    float m_fAlphaTarget = 1.0f;
    uint32_t m_nAlphaFadeEnd = 0;
    float m_fAlphaSpeed = 0.0f;
    float m_fAlphaFrom = 1.0f;
    uint32_t m_nAlphaHoldUntil = 0;

private:
    bool HasAmmunition(int model) const;
    // The usable entry after (or before) a wheel index, wrapping.
    int NextUsable(int from, int step) const;
    void Step(int step);
    void DrawIcon();
    void DrawWheel();
    void DrawRing(int shown, bool dimmed, CVector2D centre);
    bool HealthMeterHidden() const;

    bool m_bHasRecord = false;
    float m_fThrobPhase = 0.0f;
};
