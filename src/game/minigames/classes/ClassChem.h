#pragma once
// The chemistry lesson (and the shop lesson, and with game type 0 a game of
// the four shake gestures only): per player a script-built sequence of timed
// actions (a lead-in, a gesture, a follow-up, repeated, then an end marker).
// Each gesture's icon slides in as it comes due, its motion detector is
// armed, and a move inside its window scores a point; every finished action
// is reported to the script's feedback function. One or two players (pads 0
// and 1); with two, a player who has just done a gesture may sabotage the
// other, and the first past the end marker wins.
#include "base/ColourTypes.h"
#include "game/core/ScriptFunction.h"
#include "game/minigames/Minigame.h"

class CWiiAccelerometer;
class HUD2Player;

class ClassChem : public Minigame {
public:
    static constexpr int kMaxActions = 90;
    static constexpr int kIcons = 21, kSabotageIcon = 21, kPause = 22, kEndMarker = 23;
    static constexpr int kNoOwner = 2;
    enum SequenceIndex : int { kFirstPlayer = 0, kSecondPlayer = 1 };
    enum GameType : int { kShakeOnly = 0, kChemistry = 1, kShop = 2 };
    // A player's action roles: lead-in, lead-in after a miss or a sabotage,
    // gesture, follow-up after a done gesture.
    enum ActionState : int { kLeadIn = 0, kLeadInAgain = 1, kGesture = 2, kFollowUp = 3 };
    enum SabotageState : int { kOffering = 0, kAvailable = 1, kTriggered = 2, kFading = 3, kCleared = 5 };

    struct Action {
        int kind = 0;
        float start = 0.0f, end = 0.0f;
        bool done = false, armed = false, flag = false;
        float markerOffset = 0.0f;
        float iconAlpha = 0.0f, iconScale = 0.0f;
    };
    struct Sequence {
        CWiiAccelerometer* remote = nullptr;
        CWiiAccelerometer* nunchuk = nullptr;
        float time = 0.0f;
        int current = 0;
        int count = 0;
        Action actions[kMaxActions];
        int score = 0;
        int state = kLeadIn;
        int sabotageState = kOffering;
        int sabotageCounter = 0;
        int mashCount = 0;
        int mashFrames = 0;
    };

    // Calls the feedback function with (player, kind, success, number,
    // sabotage); the script runtime installs it, so that the flags reach the
    // script as booleans and the two-player script is current when asked.
    using FeedbackCall = void (*)(ScriptFunction& function, int player, int kind, bool success, int number,
                                  bool sabotage, bool asTwoPlayerScript);
    static inline FeedbackCall ms_pfnFeedback = nullptr;

    ClassChem();
    ~ClassChem() override;
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    // False when the player is not 0 or 1 or its sequence holds 90 actions
    // already (said once).
    bool AddAction(int player, int kind, float start, float duration, bool flag);
    void ResetActions(int player, int index, float start, float duration);
    // Starts every player's sequence, whichever is named.
    void StartSeq(int sequence);
    void EndSeq(bool success);
    void SetAction(int player);
    bool TestAction(int player);
    void ProcessAction(int player);
    void SetScore(int player, bool success, int points);
    void NotifyScriptOfFeedback(int player, int kind, bool success, int number, bool sabotage);
    void SetSabotaged(int saboteur, int victim, float delay);
    void TestSabotage(int player);
    void ProcessSabotage(int player);
    void DrawSabotage(int player, float x, float y);
    void SabotageText(int player, float x, float y);
    void DrawAction(int player, float x, float y);
    void DrawMarker(int player, float x, float y, const CRGBA& colour);
    int GetScore(int player) const { return player == 0 || player == 1 ? m_aSeq[player].score : 0; }
    int GetWinner() const { return m_nWinner; }
    // "CHEM" 1, "SHOP" 2 (either case), anything else 0.
    void SetGameType(const char* name);
    static int GameTypeOf(const char* name);
    // 0 one player, 1 two; anything else is refused.
    bool SetPlayers(int lastPlayer);
    bool TwoPlayers() const { return m_nLastPlayer == 1; }
    // The icon of an action kind in this game type; null when none is drawn.
    CTexture* IconOf(int kind) const;

    ScriptFunction m_Feedback;
    int m_nGameType = kShakeOnly;
    Sequence m_aSeq[2];
    int m_nLastPlayer = 0;
    bool m_bSeqRunning = false;
    int m_nSabotageOwner = kNoOwner;
    float m_fFrameTime = 0.0f;
    bool m_bPointGiven = true;

private:
    HUD2Player* TwoPlayerHud() const;
    void OpenInformation(bool flags);
    void Disarm(Sequence& q);
    bool SabotageOffered(int player) const;
    static float AnchorX(int player) { return player == 1 ? 210.0f : -210.0f; }
};
