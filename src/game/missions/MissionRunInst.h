#pragma once
// A started mission carried through its thirteen states: fades, set-up,
// main part, outcome, restart prompt, cleanup and the world put back. The
// manager holds two: the primary (story, class and ordinary missions) and
// the secondary (minigame missions).
#include <cstdint>

#include "game/minigames/DialogBoxType.h"

class CMissionActiveInst;
class CMissionData;
class CMissionMgr;
class CTexture;

class CMissionRunInst {
public:
    enum State : int32_t {
        kIdle = 0,
        kFadingOut = 1,
        kSettingUp = 2,
        kFadingIn = 3,
        kRunning = 4,
        kFailedBeforePrompt = 5,
        kRestartPrompt = 6,
        kRestarting = 7,
        kEndingMain = 8,
        kWaitingMain = 9,
        kWaitingCleanup = 10,
        kFinished = 11,
        kFailedWaiting = 12,
    };
    static constexpr int kMaxTextures = 10;

    void Init();
    void ResetState();

    void MissionStart(int mission);
    void MissionSetup();
    void MissionRun();
    void MissionSucceed(bool debug, bool fadeOut, bool unused);
    bool MissionFail(bool debug, bool busted, bool knockedOut, bool fadeOut, bool showText, const char* text,
                     bool extra);
    void MissionEndMain();
    void MissionStartCleanup();
    void MissionCleanup();
    void Update();
    void Render();

    void RequestCancelForSecondaryMission(int mission);
    void CancelForSecondaryMission(int mission);

    int GetState() const { return m_nState; }
    bool IsAnyMissionRunning() const { return m_nState != kIdle && m_nState != kFinished; }
    bool IsMissionRunning(int mission) const { return m_nMission == mission && IsAnyMissionRunning(); }
    bool IsOnMission() const {
        return m_nMission != -1 && m_nState != kIdle && m_nState != kFadingOut && m_nState != kFinished;
    }
    bool IsFadingMission() const { return m_nMission != -1 && (m_nState == kFadingOut || m_nState == kEndingMain); }
    bool IsPrimary() const;

    // The mission's name as the texts and dictionary know it (the script's
    // file name without folders or ending); empty without a mission.
    const char* MissionName() const { return m_szName; }
    // The script file the mission runs, null without a mission.
    const char* ScriptName() const;

    // Mission icons (the mission's own texture dictionary).
    void AssociateModelIndiciesWithTextures();
    CTexture* FindTextureForModel(int model) const;
    void RemoveTextures();
    // A slot named after the mission with the dictionary file loaded and
    // referenced; -1 when the store has no free slot.
    static int LoadMissionTxd(const char* missionName, const char* path);

    // How the restart prompt reads a control of pad 0 (the input map's
    // state; tests put a double here).
    static inline float (*ms_pReadControl)(int control, int pad) = nullptr;

    CMissionMgr* m_pMgr = nullptr;
    int m_nMission = -1;
    CMissionActiveInst* m_pActiveInst = nullptr;
    int m_nState = kIdle;
    bool m_bPassed = false;
    bool m_bFromRestart = false;
    bool m_bDebugOutcome = false;
    bool m_bBusted = false;
    bool m_bKnockedOut = false;
    bool m_bExtraFailure = false;
    bool m_bDontFadeIn = false;
    bool m_bDontFadeInAfterCompletion = false;
    bool m_bNoFade = false;
    bool m_bEndedWithPrimary = false;
    bool m_bPaused = false;
    int m_nPendingMission = -1;
    bool m_bCancelConfirmed = false;
    bool m_bCancelRequested = false;
    bool m_bConcurrentMissionsAllowed = false;
    DialogBoxType m_Dialog;
    bool m_bDialogShown = false;
    bool m_bTitleSuppressed = false;
    int m_nLastPassedMission = -1;
    int m_nFrameCounter = 0;
    int m_nTxdSlot = -1;
    struct ModelTexture {
        int m_nModel = -1;
        CTexture* m_pTexture = nullptr;
    };
    ModelTexture m_aTextures[kMaxTextures];
    int m_nTextureCount = 0;

private:
    const CMissionData& Data() const;
    bool ScriptThreadAlive(const char* thread) const;
    void ShowTitle();
    void FinishCleanup();
    void HandleCancelQuestion();
    char m_szName[64] = {};
};
