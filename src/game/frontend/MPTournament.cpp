#include "game/frontend/MPTournament.h"

void CMPTournament::Reset() {
    m_nP1Wins = m_nP2Wins = 0;
    m_nLastWinner = 0;
    m_nWinsNeeded = 0;
    m_nGamesPlayed = 0;
    for (int i = 0; i < kMaxWins; ++i) m_aP1Games[i] = m_aP2Games[i] = kNoGame;
    m_nCurrentGame = kNoGame;
}

void CMPTournament::Increment(int player) {
    if (m_bResultLocked) return;
    int32_t& wins = player == 0 ? m_nP1Wins : m_nP2Wins;
    int32_t* games = player == 0 ? m_aP1Games : m_aP2Games;
    // The list holds the nine wins a tournament can take; a tenth (a
    // script that reports past the end) still counts but is not listed.
    if (wins >= 0 && wins < kMaxWins) games[wins] = m_nCurrentGame;
    m_nCurrentGame = kNoGame;
    ++wins;
    m_nLastWinner = player;
}

void CMPTournament::IncrementBothScores() {
    const int32_t game = m_nCurrentGame;
    Increment(0);
    // Each win clears the game being played: the second is listed with it too.
    if (!m_bResultLocked) m_nCurrentGame = game;
    Increment(1);
}

bool CMPTournament::IsOver() const {
    return m_nWinsNeeded != 0 && (m_nP1Wins >= m_nWinsNeeded || m_nP2Wins >= m_nWinsNeeded);
}

int32_t CMPTournament::WonGame(int player, int index) const {
    const int32_t wins = player == 0 ? m_nP1Wins : m_nP2Wins;
    if (index < 0 || index >= kMaxWins || index >= wins) return kNoGame;
    return player == 0 ? m_aP1Games[index] : m_aP2Games[index];
}
