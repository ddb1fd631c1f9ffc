#pragma once
// The score of a two-player tournament: each player's wins and the game
// types he won them in, the game being played, the wins that end it. The
// two-player games report their winner here; while the result is locked
// (a game left, restarted or abandoned) their reports count for nobody.
#include <cstdint>

class CMPTournament {
public:
    static constexpr int kGameTypes = 10;
    static constexpr int32_t kNoGame = 11;
    // A player's won games; a tournament ends at nine wins at most.
    static constexpr int kMaxWins = 9;

    CMPTournament() { Reset(); }
    // Back to no tournament; the result lock keeps its state.
    void Reset();
    void IncrementP1Score() { Increment(0); }
    void IncrementP2Score() { Increment(1); }
    // A level match: a win for each, both listed with the game played.
    void IncrementBothScores();

    // Whether either player's wins reached a nonzero wins needed.
    bool IsOver() const;
    // The game type of a player's won game (0 or 1, from 0), kNoGame
    // outside the list.
    int32_t WonGame(int player, int index) const;

    int32_t m_nP1Wins = 0;
    int32_t m_nP2Wins = 0;
    int32_t m_nLastWinner = 0;  // 0 player 1, 1 player 2
    int32_t m_nWinsNeeded = 0;  // 0 no tournament; 3, 6 or 9
    int32_t m_nGamesPlayed = 0;
    bool m_bResultLocked = false;
    int32_t m_aP1Games[kMaxWins] = {};
    int32_t m_aP2Games[kMaxWins] = {};
    int32_t m_nCurrentGame = kNoGame;

private:
    void Increment(int player);
};
