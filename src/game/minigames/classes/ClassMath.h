#pragma once
// The maths lesson: a multiple-choice quiz whose questions the lesson
// script poses one at a time (an equation, the highest or lowest number, a
// count of circles, squares or triangles, or a choice between pictures),
// each with its answers and the number of the right one. The lesson lays
// the answers out, moves a pointer cursor per player, judges the answer
// under a cursor when A is pressed, keeps the clock and the score and
// raises read-once flags the script polls before posing the next question.
// One player scores a point a right answer (shown as a percentage of the
// questions); two players share the screen, +100 for a right answer, -50
// and three seconds locked out for a wrong one, with labels flying to the
// two-player display and sudden death when the time runs out level.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/core/ScriptFunction.h"
#include "game/minigames/Minigame.h"

class HUD2Player;

class ClassMath : public Minigame {
public:
    static constexpr int kLevels = 5, kScoreMessages = 10, kScoreKeyChars = 63;
    static constexpr int kTitles = 14, kTextChars = 32, kMaxAnswers = 9, kMaxShapes = 9, kMaxLabels = 32;
    static constexpr int kTextures = 51, kDictionaries = 4;
    // The answers a text list command and a picture list command take.
    static constexpr int kTextListAnswers = 9, kPictureListAnswers = 6;
    static constexpr int kCursorTexture = 1, kCircleTexture = 2, kSquareTexture = 3;
    static constexpr float kHitRadius = 40.0f, kLockSeconds = 3.0f;
    static constexpr int kPressDelayMs = 300, kRightPoints = 100, kWrongPoints = 50;
    enum GameType : int { kOnePlayer = 0, kTwoPlayers = 1 };
    // The question kinds; each shows the title of its number.
    enum Kind : int {
        kEquation = -1,
        kHighest = 0,
        kLowest,
        kFastest,
        kSlowest,
        kTallest,
        kShortest,
        kFattest,
        kThinnest,
        kDifference,
        kTriangles,
        kCircles,
        kSquares
    };
    enum Sound : int { kNewEquation = 0, kCorrect = 1, kIncorrect = 2 };

    struct ScoreMessage {
        float threshold = 0.0f;  // percent
        char key[kScoreKeyChars + 1] = {};
    };
    // A score flying from where it was won to the player's score on the
    // two-player display.
    struct ScoreLabel {
        int player = 0;
        CVector2D position;
        float amount = 0.0f;
        float time = 0.0f;
    };
    using Text = char16_t[kTextChars + 1];

    ClassMath();
    ~ClassMath() override;
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    void SetFinished() { m_bRunning = false; }
    void SetTimer(float time, float second) {
        m_fTimeLeft = time;
        m_fSecondTime = second;
    }
    // Not below 0.
    void SubtractTime(float seconds);
    void SetNumQuestions(int count) { m_nQuestions = count; }
    // 0 one player, 1 two; anything else is refused (false).
    bool SetGameType(int type);
    bool TwoPlayers() const { return m_nGameType == kTwoPlayers; }
    // Clamped to the five levels (0 to 4).
    void SetLevel(int level);
    // Appends while fewer than ten are stored; a key over 63 characters is
    // refused (said once). False when nothing was stored.
    bool SetScoreMessage(float threshold, const char* key);
    // The key of the last stored message whose threshold is at or below the
    // percentage; null for none.
    const char* CurrentScoreMessage() const;
    // Player 0 or 1; 0 for another.
    int GetScore(int player) const { return player == 0 || player == 1 ? m_anScore[player] : 0; }
    // 100 × player 1's score over the questions, truncated; 0 without
    // questions.
    int GetPercentScore() const;
    // The read-once flags of the last answer; BothInvalid clears nothing.
    bool AnswerGiven() { return Take(m_bAnswerGiven); }
    bool ValidAnswer() { return Take(m_bValidAnswer); }
    bool InvalidAnswer() { return Take(m_bInvalidAnswer); }
    bool BothInvalid() const { return m_abLocked[0] && m_abLocked[1]; }

    // Posing a question: count answers (cut to 9), correct the index of the
    // right one, labels or pictures count entries. Texts are cut at 32
    // characters; a picture slot outside 0 to 50 refuses the question
    // (false, said once), which keeps the one before.
    void SetEquation(const char* text, int count, int correct, const char* const* labels);
    void SetHighest(int count, int correct, const char* const* labels) { SetLabelled(kHighest, count, correct, labels); }
    void SetLowest(int count, int correct, const char* const* labels) { SetLabelled(kLowest, count, correct, labels); }
    bool SetPictures(int kind, int count, int correct, const int* pictures);
    bool SetDifference(int count, int correct, int normal, int odd);
    bool SetTriangles(int picture, int count, int correct, const char* const* labels);
    // shapes is cut to 9, said once.
    void SetShapes(int kind, int shapes, int count, int correct, const char* const* labels);
    void SetSelectionPositions(int count, int correct);
    void RandomizeItems();

    void UpdateCursor(int player);
    // The first answer (in index order) whose hit circle holds the cursor;
    // -1 for none.
    int AnswerAt(const CVector2D& cursor) const;
    void AnswerCheck(int player);
    void TransferScore(int player, const CVector2D& position, float amount);
    void UpdateScoreTransfers();
    void UpdateTimer();
    void MathLoadTextures();
    void MathUnloadTextures();
    // The colour an answer is drawn in this frame.
    CRGBA AnswerColour(int answer) const;
    // The colour of the one-player score and its message.
    CRGBA ScoreColour() const;

    int m_nLevel = 0;
    int m_nScoreMessages = 0;
    ScoreMessage m_aScoreMessages[kScoreMessages];
    int m_nQuestions = 1;
    int m_anScore[2] = {};
    bool m_bSuddenDeath = false;
    ScriptFunction m_TrigFunc;
    bool m_bTrigDone = false;
    float m_fSecondTime = 0.0f;
    int m_nPassPercent = 100;
    int m_nGameType = kOnePlayer;
    int m_anDictSlot[kDictionaries] = {-1, -1, -1, -1};
    int m_anDictCount[kDictionaries] = {};
    bool m_bEquation = false;
    int m_nKind = kEquation;
    int m_nTitles = 0;
    Text m_aTitles[kTitles] = {};
    Text m_szQuestion = {};
    int m_nShapeTexture = -1;
    int m_nShapes = 0;
    float m_afShapeX[kMaxShapes] = {}, m_afShapeY[kMaxShapes] = {};
    int m_nAnswers = 0;
    int m_anHovered[2] = {-1, -1};
    int m_nCorrect = 0;
    float m_afAnswerX[kMaxAnswers] = {}, m_afAnswerY[kMaxAnswers] = {};
    int m_anPictures[kMaxAnswers] = {};
    Text m_aLabels[kMaxAnswers] = {};
    bool m_abCrossed[kMaxAnswers] = {};
    int m_anPressDelay[2] = {};
    bool m_abLocked[2] = {};
    float m_afLockTime[2] = {};
    bool m_bAnswerGiven = false, m_bValidAnswer = false, m_bInvalidAnswer = false;
    CVector2D m_aCursor[2];
    int m_nCursorTexture = kCursorTexture;
    int m_nLabels = 0;
    ScoreLabel m_aLabelsFlying[kMaxLabels];
    bool m_bPointGiven = true;

private:
    static bool Take(bool& flag) {
        const bool was = flag;
        flag = false;
        return was;
    }
    HUD2Player* TwoPlayerHud() const;
    void Begin(int kind, int count, int correct);
    void SetLabelled(int kind, int count, int correct, const char* const* labels);
    void CopyLabels(const char* const* labels);
    void CopyTitle();
    void OpenInformation();
    void PlaySound(int slot, int player);
    void ReadTitles();
    void SetScore(int player, int score);
    void DrawQuestion();
    void DrawSelections();
    void DrawTimer();
    void DrawScore();
    void DrawControlInfo();
    void DrawScoreTransfers();
    void DrawCursor(int player);
    void DrawSuddenDeath();
};
