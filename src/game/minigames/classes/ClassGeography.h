#pragma once
// The geography lesson: a map with a pulsing cross on every region to be
// found and a panel of up to eight flags below it. The player points at a
// flag, holds A to carry it and lets go: on its own cross the flag is
// pinned and the next waiting flag rolls into the freed place; anywhere
// else on the map it is a miss and the flag slides back.
//
// One player plays one map: every pin is 6.25 %, a miss costs 5 seconds
// (charged when the flying "-5" reaches the clock), a complete map ends
// the lesson with success at once, and at time-out 75 % passes. Two
// players share the panel and the map: a pin scores 100, the star-marked
// target 200 more, a flag may be held 5 seconds, and a complete map fades
// to the next one in the level order while the old pins fall off and the
// new flags slide in; level scores at time-out go to sudden death.
#include <cstdint>
#include <memory>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "formats/GeographyMaps.h"
#include "game/core/ScriptFunction.h"
#include "game/minigames/Minigame.h"

class CTexture;
class HUD2Player;

class ClassGeography : public Minigame {
public:
    static constexpr int kMaxTargets = formats::kGeographyMaxTargets;
    static constexpr int kPanelFlags = 8;
    static constexpr int kMaps = formats::kGeographyMaps;
    static constexpr int kScoreMessages = 10, kScoreKeyChars = 63;
    static constexpr int kOpenHand = 2;  // the cursor image of an empty hand
    static constexpr float kPanelY = 180.0f, kWaitingX = 160.0f, kWaitingY = 330.0f;
    static constexpr float kMapBottom = 150.0f;  // drops above this are on the map
    static constexpr float kPickReach = 40.0f, kSnapRadius = 20.0f, kPinReach = 15.0f;
    static constexpr float kPassPercent = 75.0f, kPinPercent = 6.25f;
    static constexpr float kHoldBlink = 3.5f, kHoldLimit = 5.0f;

    enum MapIndex : int {
        kEurope = 0,
        kAsia,
        kNorthAfrica,
        kUsa,
        kCentralSouthAmerica,
        kCanada,
        kSouthernAfrica,
        kOceania,
        kEasternUsa
    };
    enum Sound : int {
        kSelFlag = 0,
        kDropCorrect,
        kDropIncorrect,
        kMapFinish,
        kNewMap,
        kRollOverFlag,
        kFlagSlide,
        kFlagFalls,
        kSounds
    };
    enum Slot : int { kStarSlot = 0, kClosedHand, kOpenHandSlot, kHandHalo, kMinusFive, kPinSlot, kCrossSlot, kSlots };

    struct ScoreMessage {
        float threshold = 0.0f;
        char key[kScoreKeyChars + 1] = {};
    };
    // What one player does with the pointer.
    struct Hand {
        CVector2D cursor{0.0f, 0.0f};
        CVector2D home{0.0f, 0.0f};    // panel place of the flag picked last
        CVector2D flight{0.0f, 0.0f};  // where its flag in flight is
        bool inFlight = false;
        int flightFlag = -1;
        bool snapped = false;
        float snapRadius = kSnapRadius;
        CVector2D snap{0.0f, 0.0f};
        int image = kOpenHand;  // the open hand, or the flag id held
        int held = kMaxTargets; // the target count for none
        bool holding = false;
        float pickTime = 0.0f;
        bool blinking = false;
        int blinkCounter = 0;
        CRGBA colour{215, 215, 215, 255};
    };
    struct Target {
        CVector2D position{0.0f, 0.0f};
        CVector2D slot{kWaitingX, kWaitingY};
        int flag = 0;    // flag picture index in the map's textures
        int pinnedPicture = 0;
        const char* nameKey = "";
        int panelOrder = 0;
        bool pinned = false;
        CRGBA pinColour{215, 215, 215, 255};
    };
    struct FallingPin {
        int picture = 0;
        CVector2D position{0.0f, 0.0f};
        CRGBA colour{215, 215, 215, 255};
        bool loose = false;
        int drop = 0;
    };

    ClassGeography();
    ~ClassGeography() override;
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    void SetTimer(float time, float second) {
        m_fTimeLeft = time;
        m_fSecondTimer = second;
    }
    void SubtractTime(float seconds);
    // The script's 1 to 9 less one; false (the level kept) for another.
    bool SetLevel(int level);
    // Appends while fewer than ten are stored; a key over 63 characters is
    // refused (said once). False when nothing was stored.
    bool SetScoreMessage(float threshold, const char* key);
    void SetTwoPlayers() { m_bTwoPlayers = true; }
    float GetScore() const { return m_fScorePercent; }
    int GetMaxScore() const { return 1; }
    bool ValidOperation();
    bool InvalidOperation();
    // An entry of a map's textures; null for a map outside 0 to 8 or one
    // not loaded.
    CTexture* GetMapTexture(int map, int index) const;

    // Gameplay, by position as the frame calls them (see the source).
    CVector2D CursorUpdate(CVector2D cursor, int player);
    void CheckSelection(CVector2D position);
    void CheckAction(CVector2D position, int player);
    bool CheckPinned(CVector2D position, int heldTarget, int player);
    void SetupStage();
    void TwoPlayerInit();
    // Loads a level (0 to 8): its map, targets and textures.
    void LoadLevel(int level);
    void ClassInit1() { LoadLevel(0); }
    void ClassInit2() { LoadLevel(1); }
    void ClassInit3() { LoadLevel(2); }
    void ClassInit4() { LoadLevel(3); }
    void ClassInit5() { LoadLevel(4); }
    void ClassInit6() { LoadLevel(5); }
    void ClassInit7() { LoadLevel(6); }
    void ClassInit8() { LoadLevel(7); }
    void ClassInit9() { LoadLevel(8); }
    // The level whose map follows the current one in two-player play.
    static int NextLevel(int map);
    void UpdateTimer();

    // Drawing and the animations that advance inside it.
    void DrawBackground();
    void DrawBackgroundTransition();
    void DrawFallingPins();
    void FlagsSlideUp();
    void FlagSlide(int player);
    void PenaltyTime();
    void DrawPinGuides();
    void DrawFlags();
    void DrawScore();
    void DrawCursor(int player);
    void DrawCursorHint(int player);
    void DrawSuddenDeath();
    // The target a cursor reaches (scanned from the last), -1 for none;
    // snaps or releases the hand as it goes.
    int SnapScan(int player);

    bool m_bTwoPlayers = false;
    int m_nLevel = 0;
    int m_nScoreMessages = 0;
    ScoreMessage m_aScoreMessages[kScoreMessages];
    ScriptFunction m_TrigFunc;
    bool m_bTrigDone = false;
    float m_fSecondTimer = 0.0f;
    float m_fRequestedPass = 0.0f;  // set by the script; the pass mark stays 75 %
    float m_fScorePercent = 0.0f;
    int m_nStage = 0;
    int m_nMap = kEurope;
    int m_nPreviousMap = kEurope;
    int m_nPreviousCount = 0;
    bool m_bValid = false, m_bInvalid = false;
    bool m_bPenaltyFlying = false;
    CVector2D m_Penalty{0.0f, 0.0f};
    Hand m_aHands[2];
    int m_anScores[2] = {};
    bool m_bBonusShown = false;
    int m_nBonusTarget = -1;
    int m_nStageCount = 0;
    int m_nTargetCount = kMaxTargets;
    float m_fPulse = 1.0f;
    Target m_aTargets[kMaxTargets];
    FallingPin m_aFalling[kMaxTargets];
    bool m_abSlid[kPanelFlags] = {};
    int m_nFadeAlpha = 255;
    bool m_bMapChange = false;
    bool m_bSlideUp = false;
    bool m_bSuddenDeath = false;
    std::unique_ptr<CTexture*[]> m_apMapTextures[kMaps];
    int m_anMapSlots[kMaps] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};

private:
    HUD2Player* TwoPlayerHud() const;
    void PlayTo(int sound, int player);
    void Play(int sound);
    void LetGo(Hand& hand);
    void Pick(int player, int target);
    int PlayerAt(CVector2D position) const;
    void OpenInformation();
    void DrawPicture(CTexture* texture, CVector2D point, float scale, const CRGBA& colour, bool flag) const;
    void PrintKey(const char* key, CVector2D at, const CRGBA& colour, bool outline) const;
    CTexture* MapTexture(int index) const { return GetMapTexture(m_nMap, index); }
    bool m_bPointGiven = false;
};
