#pragma once
// The art lesson (lesson 7): an area-capture game on a canvas grid. The
// pencil walks the edges of the captured canvas and cuts across the rest;
// each closed cut captures the smaller side and shows the coloured picture
// there. Enemies crawl the edges or float across the canvas, pickups give
// timed power-ups, and the lesson is won when the captured share reaches
// the threshold or lost with the last life. A script tunes it before its
// start and reads its verdict and failure code afterwards.
#include "game/minigames/classes/ArtLesson.h"

class MGClassArt : public ArtLesson {
public:
    enum ArtGameState : int {
        STATE_INTRO = 0,
        STATE_PLAYING = 1,
        STATE_INSTRUCTIONS = 2,
        STATE_LIFE_WAIT = 3,
        STATE_WON_PICTURE = 4,
        STATE_LOST_FADE = 5,
        STATE_WON_FADE = 6,
    };
    static constexpr int kTextures = 19;
    // Updates a new life waits, with its prompt, before play may begin.
    static constexpr uint32_t kLifeWaitTicks = 120;

    MGClassArt();
    ~MGClassArt() override;
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    void AllocateInstance(const GameParams& params);
    void UpdateGame(uint32_t elapsedMs, unsigned ticks);
    const GameObject* Killer() const { return m_pKiller; }
    bool PromptShown() const { return m_bPromptShown; }
    bool FirstAttempt() const { return m_bFirstAttempt; }

private:
    // The state step; false when the update ends there.
    bool StepState(unsigned ticks);
    void BlowClearPowerUp(const CVector2D& centre, unsigned short p) override;
    void FreezeGameObjects(bool freeze, bool withPickups, unsigned short p = 0) override;
    void RemoveGameObjects(bool withPlayer);
    void ResetGameObjects();
    void EnemyKilled(GameObject& enemy) override;
    void KillPlayer(GameObject* killer, unsigned short victim) override;
    void ExploderBurstFeedback() override;
    void PlayerKilled(GameObject* killer);
    void ExitGame(bool success, FailureCode code);
    void KillPlayerSounds();
    void Quit();
    Player& ThePlayer() const { return *m_apPlayers[0]; }

    GameObject* m_pKiller = nullptr;
    bool m_bExitAsked = false;
    SFXItemPtr& m_PowerUpSound = m_aPowerUpSound[0];
    SFXItemPtr m_BrushSound, m_LineSound;
};
