#pragma once
// The two-player shooting gallery: a one-minute duel in which both players
// aim with their pointers, shoot with B and reload with a flick, and each
// target's points fly from the hit to the shooter's score. Equal scores at
// the end play on in sudden death until one player is ahead. The gallery
// also picks which of four model sets its targets use.
#include "base/Vector.h"
#include "game/core/SFXItem.h"
#include "game/minigames/Minigame.h"

class HUD2Player;

class CarnivalShooting2P : public Minigame {
public:
    static constexpr int kVariants = 4, kTargetTypes = 4, kMaxTransfers = 8, kFullBullets = 10;
    static constexpr int kNotChosen = 999;
    static constexpr float kMatchSeconds = 60.0f;
    // Each target type's points and its model in each variant, then the
    // model every variant's placements may name.
    struct TargetGroup {
        int points;
        int models[kVariants + 1];
    };
    static const TargetGroup g_TargetGroup[kTargetTypes];

    struct Transfer {
        int player = 0;
        CVector2D position{0.0f, 0.0f};
        float points = 0.0f;
        float time = 0.0f;
    };

    CarnivalShooting2P();
    ~CarnivalShooting2P() override;
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    // The world direction of an aim (screen units from the centre), not
    // normalised.
    static void CalculateGunAimVector(const CVector2D& aim, CVector& out);
    void CheckShot(unsigned long player);
    void TransferScore(unsigned long player, CVector2D position, float points);
    void UpdateScoreTransfers();
    void UpdateTimer();

    // The next variant (0 to 3) of the sequence.
    static int GetShootingGalleryID();
    // The type (0 to 3) of a variant's target model; -1 for another model.
    static int GetTargetType(unsigned long model);
    // The current variant's model of the type a model belongs to; -1 when
    // it belongs to none.
    static int GetTargetModelIndex(long model);

    static inline int m_ShootingGalleryID = kNotChosen;

    bool m_bFinished = false;
    int m_anScores[2] = {};
    Transfer m_aTransfers[kMaxTransfers];
    int m_anBullets[2] = {kFullBullets, kFullBullets};
    int m_nTransfers = 0;
    bool m_bSuddenDeath = false;
    SFXItemPtr m_GearsItem;
    CVector2D m_aAim[2] = {};
    CVector2D m_aPrevAim[2] = {};
    CVector m_aAimDirection[2] = {};

private:
    HUD2Player* TwoPlayerHud() const;
    void OpenInformation();
    void DrawCursor(unsigned long player);
    void DrawScoreTransfers();
    void DrawBullets();
    void DrawSuddenDeath();

    static inline int ms_nCursorFrame = 0;
};
