#pragma once
// Two-player English: the word puzzle played by two players at once on one
// board (player 1 on pad 0, player 2 on pad 1), each with the same letters
// scrambled apart, racing for the words of one list against one clock; a
// word belongs to whoever submits it first. Level scores at the end go to
// sudden death, the script carrying the scores into another word set; the
// winner takes the tournament's point.
#include "game/core/ScriptFunction.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/classes/WordPuzzle.h"

class HUD2Player;

class MGEnglish2P : public Minigame {
public:
    static constexpr int kWordSets = 15;
    static constexpr float kDuplicateFlash = 200.0f;  // time steps

    MGEnglish2P();
    ~MGEnglish2P() override;
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    // Player p (0 or 1); nothing for another value.
    void SubmitWord(int player);
    int GetScore(int player) const;
    int GetMaxScore() const { return m_Lists.TotalLetters(); }
    // Clamped to 0..14.
    void SetWordSet(int set) { m_nWordSet = set < 0 ? 0 : set >= kWordSets ? kWordSets - 1 : set; }
    void LoadWordSet();
    // When a tie was raised: both scores carried (each GetScore adds the
    // carried score itself), true; the flag is cleared either way.
    bool TieOccurred();
    bool TakeVerdict(wordpuzzle::Verdict verdict);

    int m_anCarried[2] = {};
    bool m_bSuddenDeath = false;
    bool m_bTie = false;
    // This word set's tie is raised: no second one before the next set.
    bool m_bRoundTied = false;
    int m_anMoveDelay[2] = {};
    wordpuzzle::LetterRow m_aRows[2];
    ScriptFunction m_TrigFunc;
    bool m_bTrigDone = false;
    float m_fPenaltyTime = 0.0f;
    float m_fBonusTime = 0.0f;
    bool m_abVerdict[5] = {};
    char m_szLastWord[wordpuzzle::kWordLetters + 3] = {};
    int m_nWordSet = 0;
    wordpuzzle::WordLists m_Lists;
    uint8_t m_aDuplicate[wordpuzzle::kMaxWords] = {};
    float m_afDuplicateTime[wordpuzzle::kMaxWords] = {};
    uint8_t m_aFound[wordpuzzle::kMaxWords] = {};
    int m_anFinder[wordpuzzle::kMaxWords] = {};
    float m_fPulseStart = 0.0f;
    // Until a start there is no match to give a point for.
    bool m_bPointGiven = true;

private:
    HUD2Player* TwoPlayerHud() const;
    void OpenInformation();
    void UpdateTimer();
    void UpdateInputs();
    // The ending with the higher score's player, or a tie when level.
    void Decide();
    void PlaySound(int slot, int remote);
    void DrawSuddenDeath();
};
