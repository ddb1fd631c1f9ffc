#pragma once
// The photo camera's viewfinder (HUD element 16): the mask around the photo
// frame, the zoom icons and scale, the centre mark, the world in black and
// white without colour film, the six-bladed iris; the capture of the
// frame's rectangle once the shutter closes; and the review and save
// dialog over the frozen game. The weapons HUD draws it (DrawFP) while its
// first-person mode is the camera; its own Draw is empty.
#include <cstdint>

#include "base/ColourTypes.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/HUDComponent.h"

class CEntity;
class CTexture;
class CVector;

class HUDPhoto : public HUDComponent {
public:
    // The dialog's states (0: the viewfinder is up).
    enum DialogState : int32_t {
        kViewfinder = 0,
        kShown = 1,
        kSaveCheck = 2,
        kSavingAnnounced = 3,
        kSaving = 4,
        kSaved = 5,
        kFilesCreated = 6,
        kAlbumFull = 7,
        kDeletingAnnounced = 8,
        kDeleting = 9,
        kDeleted = 10,
        kConfirmMenu = 11,
    };
    // The save system's states the dialog reads and writes.
    enum SaveState : int {
        kSaveNoAccess = 2,
        kSaveFilesMissing = 3,
        kSaveReady = 4,
        kSaveBusy = 7,
        kSaveBusy2 = 13,
        kSaveError = 16,
        kSaveReexamine = 17,
        kSaveFilesCreated = 32,
        kSaveCorrupt = 36,
        kSaveFatal = 37,
        kSaveDeleteAll = 39,
        kSaveDeleted = 40,
    };
    static constexpr uint32_t kJudgeMs = 300;
    static constexpr uint32_t kAutoContinueMs = 4000;
    static constexpr int kIrisSegments = 6;
    static constexpr int kAngleOffset = 23;
    static constexpr int kZoomBoxes = 11;

    // What the player's record holds about photography (set by scripts).
    struct Upgrades {
        bool colourFilm = false;
        bool saveLevel1 = false;
        bool saveLevel2 = false;
    };
    // Installed by game/flow (the player's record ranks above the HUD).
    static inline Upgrades (*ms_pfnUpgrades)() = nullptr;
    static Upgrades CurrentUpgrades() { return ms_pfnUpgrades ? ms_pfnUpgrades() : Upgrades{}; }

    // The dialog's controls this frame: A pushed, B let go, up and down
    // (already paced by the menus). Read from pad 0 unless a source is set.
    struct DialogInput {
        bool a = false, b = false, up = false, down = false;
    };
    static inline DialogInput (*ms_pfnInput)() = nullptr;
    // The entities the renderer drew last frame (the list and its count);
    // installed by game/flow, the renderer ranking above the HUD.
    static inline CEntity* const* (*ms_pfnVisibleEntities)(int* count) = nullptr;

    ~HUDPhoto() override;
    void ReadFromArchive(BinArchive& archive) override;
    void Draw() override {}
    void Reset() override;

    // The element in the HUD's table (null before the HUD is made).
    static HUDPhoto* Get();

    void DrawFP(float irisOpen);
    // Takes the requested photo; once per rendered frame, after the screen
    // filters and before the 2D pass.
    static void HandleTakingPhoto();
    void TakePhoto();
    bool GetPhotoGood() const;
    void SetPhotoGood(bool good, uint32_t resultKey, uint32_t parameterKey);
    void NotifyEndZoomControl();
    void OpenFP();
    void CloseFP();
    void DestroyPhoto();
    void DrawFPEffects();
    void DrawIris(float open);
    void HandleGUI();
    // Whether the entity is caught in the photo: the player's targeting
    // takes it as a target he can see and nothing stands between the
    // camera and its middle.
    static bool InFrame(CEntity* entity);
    // Whether a point is caught in the photo: the player's targeting scores
    // it as a small target and nothing stands between the camera and it.
    static bool PointInFrame(const CVector& point);
    // Photos taken, and one more photo of each kind of ped in the frame.
    static void UpdatePhotoStats();
    static CRGBA GetPhotoBorderColor(bool judged, bool good);
    // The zoom box lit at this zoom (0 to 10; 0 next to the zoom-in icon).
    static int LitZoomBox(float zoom);
    // The photo frame on the virtual screen, centred, from the tuning.
    static CRect PhotoFrame();
    // The frame's rectangle in frame-buffer pixels: even edges.
    static void FrameBufferRect(int& x0, int& y0, int& x1, int& y1);

    bool m_bShowExitHint = true;
    CTexture* m_pPhoto = nullptr;
    bool m_bCameraMode = false;  // the viewfinder is open
    int32_t m_State = kViewfinder;
    uint32_t m_DialogClock = 0;
    bool m_bPhotoGood = false;
    bool m_bJudged = false;
    bool m_bTakePhoto = false;
    bool m_bSavingAllowed = false;
    bool m_bPictureFreeze = false;
    bool m_bGoalMet = false;
    float m_fZoom = 1.0f;
    bool m_bPhotoTaken = false;
    uint32_t m_JudgementTime = 0;
    bool m_bAutoContinue = false;
    uint32_t m_AutoContinueDeadline = 0;
    uint32_t m_YesKey = 0, m_NoKey = 0;
    int32_t m_Selection = 0;
    int32_t m_Countdown = 0;
    int32_t m_OptionX = 0, m_OptionTop = 0, m_OptionSpacing = 0;
    uint32_t m_ResultKey = 0, m_ResultParameterKey = 0;
    bool m_bFrontEndTextLoaded = false;
    // The save state the save check saw last (-1: none yet).
    int m_LastSaveState = -1;
    // A fatal memory error was shown: the game stops from the next frame.
    bool m_bFatalShown = false;
    // The dialog's last message key, for tests and the trace.
    const char* m_pLastMessage = nullptr;

private:
    void Exit();
    void DrawMessage(const char* key, float y);
    bool YesNo(bool up, bool down);
    void RunSaveCheck(const DialogInput& in);
    static DialogInput ReadInput();
    void WritePhoto();
};
