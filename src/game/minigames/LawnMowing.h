#pragma once
// The lawn-mowing errand: the player rides a mower over a lawn of 60 × 60
// cells laid on the ground's grass. Alone the player wins once the share of
// cut grass reaches the script's minimum; in the two-player game each rides
// over one of the placement file's three lawns, where flower beds and
// orchids cost points, weeds give more, speed boosts lie about, collisions
// wear the mowers down and the higher score at the bell wins (a tie goes
// to player one).
#include <cstdint>
#include <memory>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/core/RefPtr.h"
#include "game/effects/EffectProxy.h"
#include "game/minigames/Minigame.h"

class CPed;
class CVehicle;
class HUD2Player;

class PLawnMowing : public Minigame {
public:
    static constexpr int kGrid = 60, kCells = kGrid * kGrid;
    static constexpr int kMaxWeeds = 6, kMaxOrchids = 6, kMaxBoosts = 2;
    static constexpr int kFullHealth = 1000;
    static constexpr uint32_t kRespawnMs = 500, kBoostMs = 3500;
    enum CellState : int {
        kNotLawn = 0,
        kGrass,
        kGrassCut,
        kFlowerBed,
        kSoil,
        kWeed,
        kWeedCut,
        kOrchid,
        kOrchidRunOver,
    };
    // Game texture slots.
    enum Slot : int { kTexGrass = 0, kTexFlower1 = 1, kTexWeeds = 6, kTexOrchid = 7 };
    enum Sound : int { kSndTurbo = 0, kSndPowerDown = 1, kSndBonus = 2 };

    struct LawnPoint {
        float height = 0.0f;
        int state = kNotLawn;
        bool boost = false;
        int textureSlot = -1;
        EffectProxySetLocation boostIcon;
    };
    struct CutableSection {
        CVector tl{0.0f, 0.0f, 0.0f}, tr{0.0f, 0.0f, 0.0f}, bl{0.0f, 0.0f, 0.0f}, br{0.0f, 0.0f, 0.0f};
        bool read = false;  // the placement file gave this mower a section
    };
    struct StartRecord {
        CVector player1{0.0f, 0.0f, 0.0f}, player2{0.0f, 0.0f, 0.0f};
    };
    // One player's effects: grass clippings, the three smoke levels, the
    // boost and the flower burst.
    struct PlayerEffects {
        uint16_t grassId = 0xFFFF;
        EffectProxySetLocation grass;
        float grassRate = 0.0f;
        uint16_t smokeId[3] = {0xFFFF, 0xFFFF, 0xFFFF};
        EffectProxySetLocation smoke[3];
        float smokeRate[3] = {};
        uint16_t boostId = 0xFFFF;
        EffectProxySetLocation boost;
        uint16_t flowerId = 0xFFFF;
        EffectProxySetLocation flower;
    };
    struct RespawnCounter {
        bool counting = true;
        uint32_t due = 0;
    };

    PLawnMowing();
    ~PLawnMowing() override;
    void Update() override;
    void Render2D() override;
    void Render3D() override;
    void Start() override;
    void End() override;

    // Marks the players' mowers (null when a player has none) as a
    // two-player pair, which lays no wheel marks; nothing with one mower.
    static void MarkMowerPair(CVehicle* first, CVehicle* second);

    void SetLawnArea(float minX, float minY, float maxX, float maxY);
    // Lays mower 1, 2 or 3's lawn; another number, or a mower the file gave
    // no section, lays nothing (said once).
    void SetLawnAreaP2(unsigned long mower);
    void SetMinScore(int percent) { m_nMinScore = percent; }
    int GetMinScore() const { return m_nMinScore; }
    int GetMaxScore() const { return m_nMaxScore; }
    int GetScore() const { return m_anScore[0]; }
    int GetScore(int player) const { return m_anScore[player & 1]; }
    // Score one's whole percentage of the maximum; 0 when there is none.
    int GetPercent() const;
    const CutableSection* GetCutableSection(int mower) const;
    float GetP2MinX(unsigned long mower) const { return SectionBound(mower, false, false); }
    float GetP2MinY(unsigned long mower) const { return SectionBound(mower, false, true); }
    float GetP2MaxX(unsigned long mower) const { return SectionBound(mower, true, false); }
    float GetP2MaxY(unsigned long mower) const { return SectionBound(mower, true, true); }
    bool IsTwoPlayer() const { return m_pPlayer2 != nullptr; }
    void SetSecondPlayer(CPed* ped) { m_pPlayer2 = ped; }
    CPed* SecondPlayer() const { return m_pPlayer2.Get(); }

    // Per-player effects: the second player's for that ped, else player one's.
    uint16_t GetGrassEffectID(CPed* ped) { return Effects(ped).grassId; }
    EffectProxySetLocation* GetGrassEffectProxy(CPed* ped) { return &Effects(ped).grass; }
    float GetGrassEffectRateMult(CPed* ped) { return Effects(ped).grassRate; }
    void SetGrassEffectRateMult(CPed* ped, float rate) { Effects(ped).grassRate = rate; }
    uint16_t GetDamageEffectID(CPed* ped, int level);
    EffectProxySetLocation* GetDamageEffectProxy(CPed* ped, int level);
    float GetDamageEffectRateMult(CPed* ped, int level);
    void SetDamageEffectRateMult(CPed* ped, float rate, int level);
    uint16_t GetFlowerEffectID(CPed* ped) { return Effects(ped).flowerId; }
    EffectProxySetLocation* GetFlowerEffectProxy(CPed* ped) { return &Effects(ped).flower; }

    void StartRespawnWeedCount() { StartCount(m_WeedRespawn); }
    void StartRespawnOrchidCount() { StartCount(m_OrchidRespawn); }
    void StartRespawnBoostCount() { StartCount(m_BoostRespawn); }
    bool canRespawnWeed() { return CanRespawn(m_WeedRespawn); }
    bool canRespawnOrchid() { return CanRespawn(m_OrchidRespawn); }
    bool canRespawnBoost() { return CanRespawn(m_BoostRespawn); }

    // The placement file's lawns, read by the constructor.
    void Parse2PInput();

    void UpdateGrassCutting(CPed* ped);
    void UpdateDamage(CPed* ped);
    void UpdateBoost(CPed* ped);
    // A mower of player 0 or 1 reaching a cell: its state, the score and
    // counts change; the effects and sounds follow when ped is given.
    void ReachCell(int player, LawnPoint& cell, CPed* ped);
    // A collision of player 0 or 1's mower whose point lies forward (in the
    // mower's own frame) of its centre by the given length.
    void HitMower(int player, float forward);
    // Whether the mower's gravity must be lowered now (health below 330 for
    // the first time).
    bool TakeGravityStep(int player);

    LawnPoint& Cell(int column, int row) { return m_aCells[column * kGrid + row]; }
    const LawnPoint& Cell(int column, int row) const { return m_aCells[column * kGrid + row]; }
    CVector CellPoint(int column, int row) const;
    float StepX() const { return (m_fMaxX - m_fMinX) / float(kGrid); }
    float StepY() const { return (m_fMaxY - m_fMinY) / float(kGrid); }

    CRGBA m_GrassColour{50, 85, 50, 255};
    int m_nMinScore = 3240;
    int m_nMaxScore = kCells;
    int m_anScore[2] = {};
    float m_fMinX = 0.0f, m_fMinY = 0.0f, m_fMaxX = 0.0f, m_fMaxY = 0.0f;
    bool m_bLawnLaid = false;
    int m_anFlowerSlots[5] = {1, 2, 3, 4, 5};
    int m_nWeeds = 0, m_nBoosts = 0, m_nOrchids = 0;
    int m_anMowerHealth[2] = {kFullHealth, kFullHealth};
    bool m_abBoosting[2] = {};
    uint32_t m_anBoostStart[2] = {};
    bool m_abSlowed[2] = {};
    float m_fDamageGravityFactor = 0.6f;
    PlayerEffects m_aEffects[2];
    RespawnCounter m_WeedRespawn, m_OrchidRespawn, m_BoostRespawn;
    CutableSection m_aSections[3];
    StartRecord m_aStarts[3];
    int m_nCurrentSection = 0;

private:
    PlayerEffects& Effects(CPed* ped) { return m_aEffects[PlayerIndex(ped)]; }
    int PlayerIndex(CPed* ped) const { return ped != nullptr && ped == m_pPlayer2.Get() ? 1 : 0; }
    // The smallest or largest x or y of a mower's section's corners.
    float SectionBound(unsigned long mower, bool largest, bool alongY) const;
    static void StartCount(RespawnCounter& counter);
    static bool CanRespawn(RespawnCounter& counter);
    // The lawn's own sequence, of the game's kind, for its layout.
    int32_t NextRandom();
    // A cell of uncut grass drawn at random, or null when none is found.
    LawnPoint* DrawUncutGrass();
    void Scatter();
    void Respawn();
    void Decide2P(HUD2Player* hud);
    void Won(int player);
    void PlaySound2D(int slot) const;
    void RestoreHud() const;
    void StopEffects();
    HUD2Player* TwoPlayerHud() const;

    std::unique_ptr<LawnPoint[]> m_aCells;
    CPedPtr m_pPlayer2;
    int32_t m_nRandom = 1;
    bool m_bSaidNoSection = false;
};
