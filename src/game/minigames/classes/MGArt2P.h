#pragma once
// Two-player art (game 21, storing the art lesson's Name): both pencils
// capture on one canvas at once (player 1 on pad 0, player 2 on pad 1),
// enemies and pickups are shared, a dead pencil comes back by itself after
// a short pause, and when the captured share reaches the threshold the
// player owning more of the canvas wins the tournament's point (the first
// player on a tie). A player may blow himself up, taking what is near with
// him, and a freeze holds the enemies and the opponent.
#include "game/minigames/classes/ArtLesson.h"

class HUD2Player;

class MGArt2P : public ArtLesson {
public:
    enum ArtGameState : int {
        STATE_INTRO = 0,
        STATE_PLAYING = 1,
        STATE_INSTRUCTIONS = 2,
        STATE_COUNTDOWN = 3,
        STATE_WON_PICTURE = 5,
        STATE_DECIDE_WINNER = 6,
        STATE_DECIDE_WINNER_AFTER_PICTURE = 7,
    };
    static constexpr int kTextures = 22;
    static constexpr uint16_t kNobody = 99;
    // Updates a dead pencil waits before it respawns.
    static constexpr uint32_t kRespawnUpdates = 25;

    MGArt2P();
    ~MGArt2P() override;
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    void SetGiantStartGrowthTime(float seconds) { m_Pending.giantStartGrowthTime = seconds; }
    void SetGiantStartShrinkTime(float seconds) { m_Pending.giantStartShrinkTime = seconds; }
    void SetGiantGrowthRate(float rate) { m_Pending.giantGrowthRate = rate; }
    void SetGiantShrinkRate(float rate) { m_Pending.giantShrinkRate = rate; }
    void SetGiantMaxGrowthMultiple(float multiple) { m_Pending.giantMaxGrowthMultiple = multiple; }
    void SetSelfDestructRadius(float radius) { m_Pending.selfDestructRadius = radius; }
    void SetNewEdgeSlowFactor(float factor) { m_Pending.newEdgeSlowFactor = factor; }

    void AllocateInstance(const GameParams& params);
    void UpdateGame(uint32_t elapsedMs, unsigned ticks);
    uint16_t FreezingPlayer() const { return m_uFreezingPlayer; }
    uint32_t RespawnCounter(int p) const { return m_auRespawn[p & 1]; }
    bool CountDownPending() const { return m_bCountDownPending; }

private:
    HUD2Player* TwoPlayerHud() const;
    bool StepState(unsigned ticks);
    void UpdatePlayer(unsigned short p, unsigned ticks);
    void DecideWinner();
    void BlowClearPowerUp(const CVector2D& centre, unsigned short p) override;
    void FreezeGameObjects(bool freeze, bool withPickups, unsigned short p) override;
    void RemoveGameObjects();
    void EnemyKilled(GameObject& enemy) override;
    void KillPlayer(GameObject* killer, unsigned short victim) override { PlayerKilled(killer, victim, false); }
    void ExploderBurstFeedback() override;
    void PlayerKilled(GameObject* killer, unsigned short victim, bool selfDestruct);
    void CommitSuicide(unsigned short p);
    void ExitGame(bool success, FailureCode code);
    void KillPlayerSounds(unsigned short p);
    void DrawPercentage(uint8_t alpha);
    bool Within(const CVector2D& a, const CVector2D& b, float r) const;
    bool Alive(unsigned short p) const;

    uint32_t m_auRespawn[2] = {};
    uint16_t m_uFreezingPlayer = kNobody;
    bool m_bCountDownPending = false;
    SFXItemPtr m_aBrushSound[2], m_aLineSound[2];
};
