#pragma once
// What the two art games share: the tuning record with its setters (the
// pending copy the script changes, the active copy taken at a start), the
// picture set of the canvas, the objects and their spawner, the effects and
// power-up labels, the game's own millisecond clock and the instructions
// page. The one-player lesson (ClassArt.h) and the two-player game
// (MGArt2P.h) add their play, their state machines and their drawing.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/core/SFXItem.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/classes/art/ArtDeck.h"
#include "game/minigames/classes/art/ArtEffects.h"
#include "game/minigames/classes/art/ArtObject.h"
#include "game/minigames/classes/art/ArtPlayer.h"

class CTexture;

namespace art {

// The script's numbers of the enemies (the giant only in the two-player game).
enum EnemyType : int {
    ENEMY_CRAWLER = 0,
    ENEMY_FAST_CRAWLER = 1,
    ENEMY_FLOATER = 3,
    ENEMY_BOUNCER = 4,
    ENEMY_EXPLODER = 6,
    ENEMY_GIANT = 7,
};

enum FailureCode : int { FAILURE_NONE = 0, FAILURE_OUT_OF_LIVES = 1, FAILURE_QUIT = 3 };

// The texts of both games by number; the two-player game adds the last.
enum LocalisationString : int {
    LS_INITIAL_TEXT = 0,
    LS_KILLED_TEXT,
    LS_EXIT_TEXT,
    LS_SPEEDBOOST_NAME,
    LS_FREEZE_NAME,
    LS_REVERSAL_NAME,
    LS_INSTRUCTIONS_HEADING,
    LS_INSTRUCTIONS_BODY,
    LS_INSTRUCTIONS_POWERUPS_HEADING,
    LS_INSTRUCTIONS_SPEEDBOOST_DESC,
    LS_INSTRUCTIONS_REVERSAL_DESC,
    LS_INSTRUCTIONS_CLEAR_DESC,
    LS_INSTRUCTIONS_FREEZE_DESC,
    LS_INSTRUCTIONS_ENEMIES_HEADING,
    LS_INSTRUCTIONS_FLOATER_BOUNCER_DESC,
    LS_INSTRUCTIONS_CRAWLER_FASTCRAWLER_DESC,
    LS_INSTRUCTIONS_EXPLODER_DESC,
    LS_INSTRUCTIONS_RETURN_TO_GAME_TEXT,
    LS_X_TO_RESPAWN,
};

constexpr int kMaxEnemyTypes = 8, kPowerUpTypes = 4, kMaxTexts = 19, kMaxPreInstances = 9;
constexpr int kTextKeyLength = 48;

// The tuning of one game. Counts differ by game (Shape); arrays hold the
// larger of the two.
struct GameParams {
    struct Shape {
        int enemyTypes, texts, preInstances;
        const char* keyPrefix;
    };
    static constexpr Shape kOnePlayer{7, 18, 8, "MGCA_"};
    static constexpr Shape kTwoPlayer{8, 19, 9, "MGA2_"};

    // Keys, looked up when drawn so that a change of language shows at once.
    char textKeys[kMaxTexts][kTextKeyLength] = {};
    int32_t textureBank = 0;
    float completionThreshold = 90.0f;
    float playerSpeed = 0.1666f;
    float pathSpeedupFactor = 1.5f;
    float enemySpeed[kMaxEnemyTypes] = {};
    float enemyInitialPeriod[kMaxEnemyTypes] = {};
    float enemyPeriod[kMaxEnemyTypes] = {};
    uint32_t enemyCompletionSpawnThreshold[kMaxEnemyTypes] = {};
    uint32_t enemyInstanceMax[kMaxEnemyTypes] = {};
    uint32_t enemyTotalMax = 0xFFFFFFFFu;
    float exploderTimeOut = 30.0f;
    float exploderDebrisSpeed = 0.3f;
    uint32_t exploderDebrisCount = 16;
    float giantStartGrowthTime = 5.0f, giantStartShrinkTime = 25.0f;
    float giantGrowthRate = 3.0f, giantShrinkRate = 2.0f, giantMaxGrowthMultiple = 10.0f;
    float powerUpSpeed[kPowerUpTypes] = {};
    float powerUpInitialPeriod[kPowerUpTypes] = {};
    float powerUpPeriod[kPowerUpTypes] = {};
    uint32_t powerUpInstanceMax[kPowerUpTypes] = {};
    uint32_t powerUpTotalMax = 0xFFFFFFFFu;
    uint32_t powerUpCompletionSpawnThreshold[kPowerUpTypes] = {};
    float powerUpDuration[kPowerUpTypes] = {};
    float speedBoostFactor = 1.5f;
    float freezeFactor = 0.8f;
    float clearRadius = 0.0625f;
    float selfDestructRadius = 0.0625f;
    float newEdgeSlowFactor = 0.05f;
    float levelTimeOut = 60.0f;
    uint32_t lives = 3;
    uint32_t deckResolution = Deck::kDefaultResolution;
    CRGBA powerUpColour[kPowerUpTypes];
    uint32_t preInstanceCount = 0;
    PreInstanceObjectInfo preInstances[kMaxPreInstances];

    // The defaults of the game of that shape.
    void SetDefaults(const Shape& shape);
    const char16_t* Text(int index) const;
};

}  // namespace art

class ArtLesson : public Minigame {
public:
    using Deck = art::Deck;
    using GameObject = art::GameObject;
    using Player = art::Player;
    using EffectController = art::EffectController;
    using PowerUpHUD = art::PowerUpHUD;
    using GameParams = art::GameParams;
    using EnemyType = art::EnemyType;
    using PowerUpType = art::PowerUpType;
    using FailureCode = art::FailureCode;
    using LocalisationString = art::LocalisationString;
    using PreInstanceObjectInfo = art::PreInstanceObjectInfo;

    // Sound slots of the bank "ArtClass".
    enum Sound : int {
        SND_BRUSH = 0,
        SND_LINE_DRAW,
        SND_LINE_SUCCESS,
        SND_TIME_WARNING,
        SND_PLAYER_HITS_CRAWLER,
        SND_ENEMY_SPAWN,
        SND_ENEMY_DESTROYED,
        SND_EXPLODER_DESTROYED,
        SND_POWERUP_SPAWN,
        SND_GLUE_FREEZE,
        SND_SCISSORS,
        SND_SPEED_BOOST,
        SND_ERASER,
        SND_MUSIC,
        SND_FAIL,
        SND_SUCCESS,
        kSounds
    };

    static const SndDef kSoundList[kSounds];
    // The texture slots both games load alike, from 0.
    static constexpr int kCommonTextures = 11;
    static const TexDef kCommonTextureList[kCommonTextures];

    // Numbers of a few texture slots, which differ by game.
    struct Slots {
        int glow, explosionFlash, markParticle, debris;
        int enemy[art::kMaxEnemyTypes];
        int pickup[art::kPowerUpTypes];
        int instructionEnemies[3], instructionPowerUps[3];
        float powerUpIconSpread;
    };

    ~ArtLesson() override;

    // Pending parameters (the next Start reads them); values outside an
    // enumeration are ignored, as is a deck resolution the deck refuses.
    void SetTextureBank(int bank) { m_Pending.textureBank = bank; }
    void SetCompletionThreshold(float percent) { m_Pending.completionThreshold = percent; }
    void SetPlayerSpeed(float speed) { m_Pending.playerSpeed = speed; }
    void SetPathSpeedupFactor(float factor) { m_Pending.pathSpeedupFactor = factor; }
    void SetEnemySpeed(int type, float speed);
    void SetEnemyInitialPeriod(int type, float seconds);
    void SetEnemyPeriod(int type, float seconds);
    void SetEnemyInstanceMax(int type, unsigned count);
    void SetEnemyTotalMax(unsigned count) { m_Pending.enemyTotalMax = count; }
    void SetEnemyCompletionSpawnThreshold(int type, unsigned percent);
    void SetExploderTimeOut(float seconds) { m_Pending.exploderTimeOut = seconds; }
    void SetExploderDebrisCount(unsigned count) { m_Pending.exploderDebrisCount = count; }
    void SetExploderDebrisSpeed(float speed) { m_Pending.exploderDebrisSpeed = speed; }
    void SetPowerUpSpeed(int type, float speed);
    void SetPowerUpInitialPeriod(int type, float seconds);
    void SetPowerUpPeriod(int type, float seconds);
    void SetPowerUpInstanceMax(int type, unsigned count);
    void SetPowerUpTotalMax(unsigned count) { m_Pending.powerUpTotalMax = count; }
    void SetPowerUpCompletionSpawnThreshold(int type, unsigned percent);
    void SetPowerUpDuration(int type, float seconds);
    void SetPowerUpSpeedBoostFactor(float factor) { m_Pending.speedBoostFactor = factor; }
    void SetPowerUpFreezeFactor(float factor) { m_Pending.freezeFactor = factor; }
    void SetPowerUpClearRadius(float radius) { m_Pending.clearRadius = radius; }
    void SetLevelTimeout(float seconds) { m_Pending.levelTimeOut = seconds; }
    void SetLives(unsigned lives) { m_Pending.lives = lives; }
    void SetDeckResolution(unsigned resolution);
    void SetLocaleStringKey(int text, const char* key);
    void PreInstanceGameObject(const PreInstanceObjectInfo& info);

    FailureCode GetFailureCode() const { return m_nFailureCode; }
    // The lives left in the running game; 0 before the first Start.
    unsigned GetLives() const { return m_Active.lives; }
    const GameParams& Pending() const { return m_Pending; }
    const GameParams& Active() const { return m_Active; }
    const GameParams::Shape& Shape() const { return m_Shape; }

    bool IsAllocated() const { return m_bAllocated; }
    art::Deck* GetDeck() const { return m_pDeck.get(); }
    // The canvas pictures: 0 the grey one, then the colour copies.
    CTexture* Picture(int i) const { return i >= 0 && i < 3 ? m_apPictures[i] : nullptr; }
    art::Player* GetPlayer(int p = 0) const { return m_apPlayers[p & 1]; }
    const std::vector<std::unique_ptr<art::GameObject>>& Objects() const { return m_Objects; }
    const std::vector<std::unique_ptr<art::PowerUpHUD>>& Labels() const { return m_Labels; }
    const art::EffectController& Effects() const { return m_Effects; }
    int State() const { return m_nState; }
    uint32_t StateCounter() const { return m_uStateCounter; }
    uint8_t TextAlpha() const { return m_uTextAlpha; }
    bool Frozen() const { return m_bFrozen; }
    unsigned LiveEnemies() const { return m_uLiveEnemies; }
    unsigned LivePickups() const { return m_uLivePickups; }
    unsigned EnemyCount(int type) const;
    unsigned PickupCount(int type) const;
    // The game's own clock, in milliseconds (it never moves the game clock).
    uint32_t ClockMs() const { return m_uClockMs; }

    // The enemy and pickup kind (EnemyType, PowerUpType) of an object type
    // in this game's numbering, -1 for none.
    int EnemyKindOf(int objectType) const;
    int PickupKindOf(int objectType) const;
    bool IsPickupObject(const art::GameObject& object) const { return PickupKindOf(object.m_nType) >= 0; }

protected:
    struct SpawnState {
        uint8_t thresholdReached = 0;
        uint32_t liveCount = 0;
        uint8_t timerRunning = 0;
        float timer = 0.0f;
    };

    ArtLesson(const GameParams::Shape& shape, const Slots& slots, bool twoPlayerNumbering);

    // Loads "MG_Art": the common slots and the game's own after them.
    void LoadTextureList(const TexDef* own, int ownCount);
    // Copies params into the active set, resets the spawner and the state.
    void ResetInstance(const GameParams& params);
    // Reads the canvas pictures of a dictionary (-1 when absent: a plain
    // canvas, said once).
    void LoadPictures(const char* dictionary, const char* colour, const char* grey, int colourCopies);
    void DeallocateInstance();
    // The milliseconds since the last update by the game's own clock; paused
    // drops the time (a box was open).
    uint32_t AdvanceClock(bool paused);
    static unsigned TicksOf(uint32_t elapsedMs) { return elapsedMs / 16 + 1; }

    // The object of a type (frozen while the game is); null for a type
    // that builds nothing.
    art::GameObject* CreateEnemy(int type);
    art::GameObject* CreatePowerup(int type);
    void SpawnEnemiesAndPowerups(uint32_t elapsedMs, bool frozen);
    void PlacePreInstances();
    void UnregisterGameObject(const art::GameObject& object);
    // Removes (and deletes) object i of the list.
    void RemoveObject(size_t i);
    // The objects' pass: each object's update and the game's answer to its
    // result, for the player the object concerns.
    void UpdateObjects(unsigned ticks);
    // A touched or enclosed pickup's power-up for player p.
    void PowerUpPickup(art::GameObject& pickup, unsigned short p);
    virtual void EnemyKilled(art::GameObject& enemy) = 0;
    virtual void KillPlayer(art::GameObject* killer, unsigned short victim) = 0;
    virtual void FreezeGameObjects(bool freeze, bool withPickups, unsigned short p) = 0;
    virtual void BlowClearPowerUp(const CVector2D& centre, unsigned short p) = 0;
    // The exploder's burst sound and rumble.
    virtual void ExploderBurstFeedback() = 0;
    // A power-up's sound: on the player's remote alone, or for both.
    SFXItem* PlayPowerUpSound(int sound);
    void BurstExploder(const art::GameObject& exploder);
    void ReverseLineObjects();
    void ResetLineObjects();
    void RemoveDebris();
    void UpdateHUD(unsigned ticks);
    void RemovePowerUpHUD(int player = -1);
    void AddPowerUpHUD(int type, int player);
    // The won picture's fade: the edges and texts out, the picture in; true
    // once it shows whole.
    bool FadeInWonPicture(uint32_t step);
    // The pencil's brush while it moves and its line while it also draws.
    void UpdatePencilSounds(const art::Player& player, SFXItemPtr& brush, SFXItemPtr& line, uint8_t remote);
    void StopSound(SFXItemPtr& item) { item.Release(); }
    void PlayLoop(SFXItemPtr& item, int sound, uint8_t remote);
    SFXItem* PlayWii(int sound, uint8_t remote);
    SFXItem* PlayPlain(int sound);
    void StartMusic();
    void KillAmbientSound() { StopSound(m_Music); }
    // The soft explosion or named effect of an object's death.
    void Spawn3DEffect(const CVector2D& position, int objectType);
    CVector2D EffectPoint(const CVector2D& position) const;
    bool IsLineObjectType(int objectType) const;

    void RenderInstructions();
    void RenderRect(float x, float y, float w, float h, CTexture* texture);
    void PrintPercentage(float x, float y, unsigned percent, const CRGBA& colour, uint8_t shadowAlpha);
    const char16_t* Text(int index) const { return m_Active.Text(index); }

    GameParams::Shape m_Shape;
    Slots m_Slots;
    bool m_bTwoPlayerNumbering;
    GameParams m_Pending;
    bool m_bAllocated = false;
    GameParams m_Active;
    CTexture* m_apPictures[3] = {};
    int m_nPictureSlot = -1;
    std::unique_ptr<art::Deck> m_pDeck;
    art::Player* m_apPlayers[2] = {};
    SpawnState m_aEnemySpawn[art::kMaxEnemyTypes];
    SpawnState m_aPickupSpawn[art::kPowerUpTypes];
    uint32_t m_uLiveEnemies = 0;
    uint32_t m_uLivePickups = 0;
    uint32_t m_uClockMs = 0;
    uint32_t m_uLastUpdateMs = 0;
    float m_fClockCarry = 0.0f;
    bool m_bFrozen = false;
    int m_nState = 0;
    uint32_t m_uStateCounter = 0;
    uint8_t m_uTextAlpha = 0;
    bool m_bPromptShown = false;
    bool m_bFirstAttempt = true;
    SFXItemPtr m_Music;
    FailureCode m_nFailureCode = art::FAILURE_NONE;
    bool m_bPreInstanced = false;
    art::EffectController m_Effects;
    std::vector<std::unique_ptr<art::PowerUpHUD>> m_Labels;
    std::vector<std::unique_ptr<art::GameObject>> m_Objects;
    float m_fIconCycle = 0.0f;
    SFXItemPtr m_aPowerUpSound[2];
    // The soft explosion of an ordinary death: its spread and size.
    float m_fSoftSpread, m_fSoftSize;
};
