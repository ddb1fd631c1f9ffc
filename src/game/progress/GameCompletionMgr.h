#pragma once
// How much of the game the player has completed: ten conditions, each worth
// a number of points, 10,000 points making 100%. Missions count through the
// mission tree's groups, the rest through the player's record,
// collectibles, clothing and the arcade tables.
#include <cstdint>
#include <memory>

class CGameCompletionCondition {
public:
    explicit CGameCompletionCondition(int totalPct) : m_nTotalPct(totalPct) {}
    virtual ~CGameCompletionCondition() = default;
    virtual int GetCompletedPct() const = 0;
    virtual int GetTotalPct() const { return m_nTotalPct; }

protected:
    int m_nTotalPct;
};

#define MF_GAME_COMPLETION_CONDITION(Name)                 \
    class Name final : public CGameCompletionCondition {   \
    public:                                                \
        Name();                                            \
        int GetCompletedPct() const override;              \
    };
MF_GAME_COMPLETION_CONDITION(CGCC_Chapters)
MF_GAME_COMPLETION_CONDITION(CGCC_Races)
MF_GAME_COMPLETION_CONDITION(CGCC_Errands)
MF_GAME_COMPLETION_CONDITION(CGCC_Jobs)
MF_GAME_COMPLETION_CONDITION(CGCC_Minigames)
MF_GAME_COMPLETION_CONDITION(CGCC_Classes)
MF_GAME_COMPLETION_CONDITION(CGCC_MiniObjectives)
MF_GAME_COMPLETION_CONDITION(CGCC_Collectibles)
MF_GAME_COMPLETION_CONDITION(CGCC_ArcadeHighScores)
MF_GAME_COMPLETION_CONDITION(CGCC_Clothing)
#undef MF_GAME_COMPLETION_CONDITION

// Null for a number outside 0-9.
std::unique_ptr<CGameCompletionCondition> CreateCGameCompletionCondition(int number);

namespace GAME_COMPLETION_MGR_CONSTS {
// Added when every critical condition is complete.
constexpr int kiCriticalTaskCompletedPct = 80;
extern const uint32_t kiBikeRaceParentHash, kiGoKartParentHash, kiJobsParentHash, kiJobsPaperRouteParentHash,
    kiCarnivalRidesParentHash, kiCarnivalGamesParentHash, kiSoccerPenaltyParentHash, kiHackySackParentHash,
    kiMGBoxing;
}  // namespace GAME_COMPLETION_MGR_CONSTS

class CGameCompletionMgr {
public:
    static constexpr int kNumConditions = 10;
    // Creates the ten conditions once.
    static void Initialise();
    // The percentage, 0 to 100.
    static float GetCompletedPct();

    static inline std::unique_ptr<CGameCompletionCondition> m_pGameCompletionConditions[kNumConditions];
    static inline bool m_bInitialized = false;
};
