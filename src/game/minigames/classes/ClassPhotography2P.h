#pragma once
// The photography lesson: a picture hunt for one or two players over the
// game's 3D view. A hint card names an object of the current view; each
// player aims a viewfinder with his remote's pointer (player 1 on pad 0,
// player 2 on pad 1) and presses A to take a photo. The first photo within
// the hit radius of the object scores, freezes the game on a polaroid of
// it and asks for the next one; a finished view brings the location's next
// view. At time-out the higher score wins; level scores go to sudden death.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/core/ScriptFunction.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/classes/ScoreMessages.h"

class HUD2Player;

class ClassPhotography2P : public Minigame {
public:
    static constexpr int kLocations = 3, kMaxViews = 10, kMaxTargets = 16;
    static constexpr int kScoreMessages = 10;
    static constexpr int kTextures = 22;
    static constexpr int kHitRadius = 45, kRechargeFrames = 35, kPolaroidFrames = 16;
    static constexpr int kHintSlide = 160000;
    static constexpr int kFindPoints = 100, kBonusPoints = 200, kBonusAbove = 1000;
    // Hint sets by location: "Bio", "Com", "Rum".
    static constexpr int kHintCounts[kLocations] = {30, 28, 28};
    enum TexIndex : int { kFlash = 0, kBlack = 1, kPolaroid = 17, kPhotoMag = 18, kNewFrame = 19 };

    // One frame's controls of a player: the pointer, A held, A released.
    struct Controls {
        CVector2D pointer;
        bool held = false;
        bool released = false;
    };

    ClassPhotography2P();
    ~ClassPhotography2P() override;
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    void SetTimer(float time, float total) {
        m_fTimeLeft = time;
        m_fTotalTime = total;
    }
    void SubtractTime(float seconds);
    float GetScore() const { return m_fScore; }
    int GetMaxScore() const { return 1; }
    bool ValidOperation();
    bool InvalidOperation();
    void SetLevel(int level) { m_nLevel = level < 0 ? 0 : level > 4 ? 4 : level; }
    // False when ten are stored, or the key is missing or over 63 characters.
    bool SetScoreMessage(float threshold, const char* key);
    // The location (0..2) the next start builds its views from; refused
    // (false) outside 0..2 or once the lesson has started, the location
    // kept, for the views shown belong to it.
    bool SetLocation(int location);
    int Location() const { return m_nLocation; }
    int ViewNumber() const { return m_nView; }
    int PlayerScore(int player) const { return player == 0 || player == 1 ? m_anScores[player] : 0; }

    // The photo test of player p's shot at pos; true only for a testOnly
    // hit. A find scores, shows the polaroid and pauses the game.
    bool CheckTarget(const CVector2D& pos, int player, bool testOnly);
    // Player p's controls for this frame: a shot on a fresh press of A, the
    // cursor moved to the pointer within the screen's bands.
    CVector2D ApplyControls(CVector2D cursor, int player, const Controls& controls);
    CVector2D CursorUpdate(CVector2D cursor, int player);
    static CVector2D GetPadInput(int player);

    // Builds view n (1..10) of a location, then asks for 1 or 2 of its
    // objects; a location outside 0..2 changes only the view number.
    void InitAngle(int view, int location);
    void ShuffleTargets();
    // The hint picture of an index in the current location's set.
    CTexture* GetHintTexture(int index) const;
    // The number of views of a location: 8, 6 or 7; 0 for another.
    static int ViewCount(int location);
    // The number of objects view n of a location holds; 0 for none.
    static int ObjectCount(int location, int view);
    // A hint set's name for a picture's index; null outside the set.
    static const char* HintName(int location, int index);
    // The test point of object i: its position times the view scale.
    CVector2D TargetPoint(int i) const;
    // Closes the polaroid: the game's pause ended, cameras ready again.
    void ClosePolaroid();

    // Fields, in the lesson's order.
    bool m_bSuddenDeath = false;
    bool m_bBonusAvailable = false;
    bool m_bBonusStarPending = false;
    int m_nTargetCount = 0;
    uint8_t m_aViewsDone[kMaxViews] = {};
    CVector2D m_BonusStarPos;
    CTexture** m_apHintSets[kLocations] = {};
    int m_anHintSlots[kLocations] = {-1, -1, -1};
    int m_nLevel = 0;
    int m_nScoreMessages = 0;
    lessons::ScoreMessage m_aScoreMessages[kScoreMessages];
    ScriptFunction m_TrigFunc;
    float m_fTotalTime = 0.0f;
    float m_fScorePercentage = 0.0f;
    float m_fScore = 0.0f;
    bool m_bValidOperation = false;
    bool m_bInvalidOperation = false;
    int m_anScores[2] = {};
    int m_nView = 0;
    CVector2D m_aCursors[2];
    CRGBA m_PolaroidColour;
    uint8_t m_aFound[kMaxViews] = {};
    bool m_abFireHeld[2] = {};
    bool m_abRecharging[2] = {};
    int m_anRechargeFrames[2] = {};
    int m_nRechargeTime = kRechargeFrames;
    bool m_bPolaroid = false;
    CVector2D m_PolaroidPos;
    int m_nFlashAlpha = 0;
    int m_nFlashFloor = 0;
    int m_nLocation = 0;
    int m_nPolaroidFrames = 0;
    int m_anTargetHints[kMaxTargets] = {};
    CVector2D m_aTargetPos[kMaxTargets];
    const char* m_apTargetKeys[kMaxTargets] = {};
    float m_afViewScale[2] = {1.0f, 1.0f};
    int m_nHitRadius = kHitRadius;
    int m_nHintSlide = 0;
    int m_nViewCount = 0;
    // Set by a start: the location is then fixed until the next.
    bool m_bStarted = false;
    // Until a start there is no match to give a point for.
    bool m_bPointGiven = true;

private:
    HUD2Player* TwoPlayerHud() const;
    void OpenInformation();
    void LoadHintSet(int location, const char* dictionary);
    void PlayOwn(int slot, int player);
    void PlayShared(int slot);
    void UpdateViewScale();
    void UpdateTimer();
    void DrawBackground(int grey);
    void DrawTargets();
    void SetTarget(int index);
    void DrawCursor(const CVector2D& cursor, const CRGBA& colour, int player);
    void DrawPolaroid();
    void DrawBlackSquare(const CVector2D& at, float width, float height);
    void DrawSuddenDeath();
};
