#pragma once
// The English lesson: the letters of the level's longest word, scrambled
// on a chalkboard, from which the player forms words against the clock.
// Each word of the level's list that is formed is written on the board;
// the score is the letters of the words found against the letters of all.
// The lesson judges each word (bad, too short, of the list, found already,
// anything else), keeps the clock with its penalty and bonus, calls the
// script's trigger function once, and ends when every word is found, the
// time runs out or the player quits.
#include "game/core/ScriptFunction.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/classes/ScoreMessages.h"
#include "game/minigames/classes/WordPuzzle.h"

class ClassEnglish : public Minigame {
public:
    static constexpr int kLevels = 5, kScoreMessages = 10, kScoreKeyChars = lessons::kScoreKeyChars;
    using ScoreMessage = lessons::ScoreMessage;

    ClassEnglish();
    ~ClassEnglish() override;
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    void SubmitWord();
    int GetScore() const;
    int GetMaxScore() const { return m_Lists.TotalLetters(); }
    // 100 times the score over the maximum; 0 for a level without words.
    float GetScorePercentage() const;
    void SetTimer(float time, float bonus) {
        m_fTimeLeft = time;
        m_fBonusTime = bonus;
    }
    void SetMinScore(int value) { m_nMinScore = value; }
    // Clamped to the five levels (0 to 4).
    void SetLevel(int level);
    // Appends while fewer than ten are stored; a key over 63 characters is
    // refused (said once). False when nothing was stored.
    bool SetScoreMessage(float threshold, const char* key);
    // The key of the last stored message whose threshold is at or below the
    // score's whole percent; null for none.
    const char* CurrentScoreMessage() const;
    // The verdict flag of the last word, cleared by reading it.
    bool TakeVerdict(wordpuzzle::Verdict verdict);
    // Whether the score fraction reaches the required one.
    bool Passed() const;

    int m_nLevel = 0;
    int m_nScoreMessages = 0;
    ScoreMessage m_aScoreMessages[kScoreMessages];
    wordpuzzle::LetterRow m_Row;
    ScriptFunction m_TrigFunc;
    bool m_bTrigDone = false;
    float m_fPenaltyTime = 0.0f;
    float m_fBonusTime = 0.0f;
    int m_nMinScore = 0;
    bool m_abVerdict[5] = {};
    char m_szLastWord[wordpuzzle::kWordLetters + 3] = {};
    float m_fRequired = 0.65f;
    int m_nMoveDelay = 0;
    wordpuzzle::WordLists m_Lists;
    uint8_t m_aFound[wordpuzzle::kMaxWords] = {};
    float m_fPulseStart = 0.0f;

private:
    void ReadControls();
    void PlaySound(int slot);
    void TimerEvents();
};
