/*
 * Runs what the art lessons have in common: parameters, timed spawning, object results, sounds,
 * effects, labels and the instructions page. The setters write m_Pending, while the running game
 * reads m_Active, which ResetInstance fills before arming the spawn timers. With the deck and the
 * players in place, SpawnEnemiesAndPowerups adds objects to m_Objects, and UpdateObjects steps
 * them and turns their results into deaths, pickups, bursts and removals. The live counts must
 * follow that list, because they decide when a type may spawn again. DeallocateInstance releases
 * what an instance holds and does nothing until ResetInstance has marked one as allocated.
 */
#include "game/minigames/classes/ArtLesson.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/SayOnce.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/SfxAudioManager.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/TextKey.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "host/Settings.h"

namespace art {

namespace {

// The text keys' tails; each game puts its own prefix before them.
const char* const kArtKeyTails[kMaxTexts] = {
    "initial_text",
    "killed_text",
    "exit_text",
    "speedboost_name",
    "freeze_name",
    "reversal_name",
    "instructions_heading",
    "instructions_body",
    "instructions_powerups_heading",
    "instructions_speedboost_desc",
    "instructions_reversal_desc",
    "instructions_clear_desc",
    "instructions_freeze_desc",
    "instructions_enemies_heading",
    "instructions_floater_bouncer_desc",
    "instructions_crawler_fastcrawler_desc",
    "instructions_exploder_desc",
    "instructions_return_to_game_text",
    "X_to_respawn",
};

}  // namespace

// Starts from a blank GameParams, so everything set earlier is lost. shape.texts must not exceed
// the number of key tails, and shape.enemyTypes must fit the tables below.
void GameParams::SetDefaults(const Shape& shape) {
    *this = GameParams{};
    for (int i = 0; i < shape.texts; ++i) {
        const std::string key = std::string(shape.keyPrefix) + kArtKeyTails[i];
        CopyTextKey(textKeys[i], key.c_str());
    }
    // The number of enemy types tells the two games apart, so a one-player shape must not have the
    // same number.
    const bool two = shape.enemyTypes == GameParams::kTwoPlayer.enemyTypes;
    const float speed[kMaxEnemyTypes] = {0.15f, 0.2f, 0.2f, 0.25f, 0.2f, 0.2f, 0.2f, 0.0f};
    // Seconds to a type's first spawn, and below them the seconds between later ones: type 0 comes
    // after 4 and then waits 45. An initial 0 leaves the type's timer off, so its period alone
    // brings nothing.
    const float initial[kMaxEnemyTypes] = {4.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 5.0f, 0.0f};
    const float period[kMaxEnemyTypes] = {45.0f, 0.0f, 0.0f, 60.0f, 0.0f, 0.0f, 40.0f, 0.0f};
    for (int t = 0; t < shape.enemyTypes; ++t) {
        enemySpeed[t] = speed[t];
        enemyInitialPeriod[t] = initial[t];
        enemyPeriod[t] = period[t];
        // The largest unsigned value means no limit in practice.
        enemyInstanceMax[t] = 0xFFFFFFFFu;
    }
    // The giant comes only when a script asks for it.
    if (two) enemyInstanceMax[ENEMY_GIANT] = 0;
    // The first pickups are staggered by ten seconds in type order; after that each type waits 30
    // seconds.
    const float powerInitial[kPowerUpTypes] = {10.0f, 20.0f, 30.0f, 40.0f};
    for (int t = 0; t < kPowerUpTypes; ++t) {
        powerUpSpeed[t] = 0.05f;
        powerUpInitialPeriod[t] = powerInitial[t];
        powerUpPeriod[t] = 30.0f;
        powerUpInstanceMax[t] = 0xFFFFFFFFu;
        powerUpDuration[t] = 10.0f;
        powerUpColour[t] = CRGBA(255, 255, 255, 255);
    }
    if (two) {
        powerUpDuration[POWERUP_FREEZE] = 5.0f;
        clearRadius = 0.3125f;
        powerUpColour[POWERUP_SPEED_BOOST] = CRGBA(234, 171, 93, 255);
        powerUpColour[POWERUP_REVERSAL] = CRGBA(163, 211, 156, 255);
        powerUpColour[POWERUP_FREEZE] = CRGBA(109, 207, 246, 255);
        powerUpColour[POWERUP_CLEAR] = CRGBA(244, 154, 193, 255);
    }
}

// An index out of range or an unset key gives an empty string, so the result can be printed
// without a check.
const char16_t* GameParams::Text(int index) const {
    static const char16_t kNone[] = u"";
    if (index < 0 || index >= kMaxTexts || textKeys[index][0] == 0) return kNone;
    return TextManager::Get(textKeys[index]);
}

}  // namespace art

namespace {

constexpr int kArtTxdFlags = 9;

// Ignores an index outside 0 to count - 1. The count is the number of types the game uses, which
// may be smaller than the array.
template <class Array, class Value>
void SetIndexed(Array& array, int index, int count, Value value) {
    if (index >= 0 && index < count) array[index] = value;
}

}  // namespace

// Each entry's number equals its place in the table, so a new sound goes at the end with the next
// number.
const Minigame::SndDef ArtLesson::kSoundList[ArtLesson::kSounds] = {
    {0, "Brush"},          {1, "LineDraw"},      {2, "LineSuccess"},   {3, "TimeWarning"},
    {4, "PlyrHitsCrawlr"}, {5, "EnemySpawn"},    {6, "EnemyDestroyd"}, {7, "HatrickDestroyd"},
    {8, "PwrUpSpawn"},     {9, "GlueFreeze"},    {10, "Scissors"},     {11, "SpeedBoost"},
    {12, "Erasor"},        {13, "ArtMusic"},     {14, "ArtFail"},      {15, "ArtSuccess"}};

// The numbers run from 0 to 10 without a gap. Entries 0 and 6 name the same picture.
const Minigame::TexDef ArtLesson::kCommonTextureList[ArtLesson::kCommonTextures] = {
    {0, "Bouncer", "Bouncer_x"},
    {1, "Clear", "Clear_x"},
    {2, "Exploder", "Exploder_x"},
    {3, "Exploder_Debris", "Exploder_Debris_x"},
    {4, "Explosion_Flash", "Explosion_Flash_x"},
    {5, "FastLineCrawler", "FastLineCrawler_x"},
    {6, "Bouncer", "Bouncer_x"},
    {7, "Freeze", "Freeze_x"},
    {8, "Glow", "Glow_x"},
    {9, "Homer", "Homer_x"},
    {10, "LineCrawler", "LineCrawler_x"},
};

// The soft explosion's spread and size are 20 and 50 units divided by the deck width EffectPoint
// uses: 580 for two players, and 500 for one, which gives 0.04 and 0.1.
ArtLesson::ArtLesson(const GameParams::Shape& shape, const Slots& slots, bool twoPlayerNumbering)
    : m_Shape(shape),
      m_Slots(slots),
      m_bTwoPlayerNumbering(twoPlayerNumbering),
      m_Effects(twoPlayerNumbering ? art::DeckFrame::TwoPlayer() : art::DeckFrame::OnePlayer()),
      m_fSoftSpread(twoPlayerNumbering ? 20.0f / 580.0f : 0.04f),
      m_fSoftSize(twoPlayerNumbering ? 50.0f / 580.0f : 0.1f) {
    m_Category = kClass;
    m_Name = ART;
    m_bRunning = false;
    m_bHUD = false;
    m_bSuccess = false;
    // The defaults are in place before a setter can be called, so a script needs to set only what
    // differs.
    m_Pending.SetDefaults(shape);
    // Nothing runs yet: no lives until a start.
    m_Active = GameParams{};
    m_Active.lives = 0;
}

ArtLesson::~ArtLesson() { DeallocateInstance(); }

// Like the setters below, this changes m_Pending only; enemies are built from m_Active, so a
// running game does not notice. A type the game does not have is ignored.
void ArtLesson::SetEnemySpeed(int type, float speed) {
    SetIndexed(m_Pending.enemySpeed, type, m_Shape.enemyTypes, speed);
}
// 0 keeps the type's timer from starting at all.
void ArtLesson::SetEnemyInitialPeriod(int type, float seconds) {
    SetIndexed(m_Pending.enemyInitialPeriod, type, m_Shape.enemyTypes, seconds);
}
// 0 makes the type come once: the timer stops after its first spawn.
void ArtLesson::SetEnemyPeriod(int type, float seconds) {
    SetIndexed(m_Pending.enemyPeriod, type, m_Shape.enemyTypes, seconds);
}
// Limits how many are alive at one time, not how many come during the game, since a removed object
// gives its place back.
void ArtLesson::SetEnemyInstanceMax(int type, unsigned count) {
    SetIndexed(m_Pending.enemyInstanceMax, type, m_Shape.enemyTypes, count);
}
void ArtLesson::SetEnemyCompletionSpawnThreshold(int type, unsigned percent) {
    SetIndexed(m_Pending.enemyCompletionSpawnThreshold, type, m_Shape.enemyTypes, percent);
}
// Pickup types are checked against the fixed kPowerUpTypes, as both games have the same four.
void ArtLesson::SetPowerUpSpeed(int type, float speed) {
    SetIndexed(m_Pending.powerUpSpeed, type, art::kPowerUpTypes, speed);
}
void ArtLesson::SetPowerUpInitialPeriod(int type, float seconds) {
    SetIndexed(m_Pending.powerUpInitialPeriod, type, art::kPowerUpTypes, seconds);
}
void ArtLesson::SetPowerUpPeriod(int type, float seconds) {
    SetIndexed(m_Pending.powerUpPeriod, type, art::kPowerUpTypes, seconds);
}
void ArtLesson::SetPowerUpInstanceMax(int type, unsigned count) {
    SetIndexed(m_Pending.powerUpInstanceMax, type, art::kPowerUpTypes, count);
}
void ArtLesson::SetPowerUpCompletionSpawnThreshold(int type, unsigned percent) {
    SetIndexed(m_Pending.powerUpCompletionSpawnThreshold, type, art::kPowerUpTypes, percent);
}
void ArtLesson::SetPowerUpDuration(int type, float seconds) {
    SetIndexed(m_Pending.powerUpDuration, type, art::kPowerUpTypes, seconds);
}

// A refused value leaves the earlier resolution in place and is reported once, not at each call.
void ArtLesson::SetDeckResolution(unsigned resolution) {
    if (art::Deck::IsResolutionAccepted(resolution)) {
        m_Pending.deckResolution = resolution;
        return;
    }
    static std::atomic<bool> said{false};
    SayOnce(said, "Art lessons: a deck resolution of 0 or above 255 cells is refused; the resolution is unchanged");
}

void ArtLesson::SetLocaleStringKey(int text, const char* key) {
    if (text < 0 || text >= m_Shape.texts) return;
    CopyTextKey(m_Pending.textKeys[text], key);
}

// Entries past the shape's limit are dropped silently. The kind is not checked here;
// PlacePreInstances skips an entry for which no object can be made.
void ArtLesson::PreInstanceGameObject(const PreInstanceObjectInfo& info) {
    if (m_Pending.preInstanceCount >= uint32_t(m_Shape.preInstances)) return;
    m_Pending.preInstances[m_Pending.preInstanceCount++] = info;
}

unsigned ArtLesson::EnemyCount(int type) const {
    return type >= 0 && type < m_Shape.enemyTypes ? m_aEnemySpawn[type].liveCount : 0;
}

unsigned ArtLesson::PickupCount(int type) const {
    return type >= 0 && type < art::kPowerUpTypes ? m_aPickupSpawn[type].liveCount : 0;
}

// Turns an object's number into the index of the enemy tables, -1 for anything that is not a
// counted enemy, debris included. The giant's number counts as an enemy under two-player numbering
// only.
int ArtLesson::EnemyKindOf(int objectType) const {
    switch (objectType) {
        case art::OBJ_CRAWLER: return art::ENEMY_CRAWLER;
        case art::OBJ_FAST_CRAWLER: return art::ENEMY_FAST_CRAWLER;
        case 5: return 2;
        case art::OBJ_FLOATER: return art::ENEMY_FLOATER;
        case art::OBJ_BOUNCER: return art::ENEMY_BOUNCER;
        case 8: return 5;
        case art::OBJ_EXPLODER: return art::ENEMY_EXPLODER;
        case art::OBJ2P_GIANT: return m_bTwoPlayerNumbering ? art::ENEMY_GIANT : -1;
        default: return -1;
    }
}

// The object numbers of the pickups start at a different place in each game and run in another
// order than the power-up types, hence the table: first + 1 is freeze. The order must match the
// numbers CreatePowerup gives out.
int ArtLesson::PickupKindOf(int objectType) const {
    const int first = m_bTwoPlayerNumbering ? int(art::OBJ2P_PICKUP_SPEED_BOOST) : int(art::OBJ_PICKUP_SPEED_BOOST);
    // In object order: speed boost, freeze, reversal, clear.
    const int kinds[4] = {art::POWERUP_SPEED_BOOST, art::POWERUP_FREEZE, art::POWERUP_REVERSAL, art::POWERUP_CLEAR};
    const int i = objectType - first;
    return i >= 0 && i < 4 ? kinds[i] : -1;
}

// The pickups named here are the two that CreatePowerup builds as LineObject; freeze and clear
// float instead.
bool ArtLesson::IsLineObjectType(int objectType) const {
    if (objectType == art::OBJ_CRAWLER || objectType == art::OBJ_FAST_CRAWLER || objectType == 5) return true;
    const int kind = PickupKindOf(objectType);
    return kind == art::POWERUP_SPEED_BOOST || kind == art::POWERUP_REVERSAL;
}

// Joins the common textures and the game's own into one list for a single load. The entries carry
// their own numbers, so the game's must not reuse 0 to 10.
void ArtLesson::LoadTextureList(const TexDef* own, int ownCount) {
    std::vector<TexDef> list(kCommonTextureList, kCommonTextureList + kCommonTextures);
    list.insert(list.end(), own, own + ownCount);
    LoadTextures(int(list.size()), list.data(), "MG_Art");
}

// Sets the state of a new game but leaves m_Objects, the players and the deck alone. Since the
// live counts go back to 0, the object list should be empty by then.
void ArtLesson::ResetInstance(const GameParams& params) {
    m_Active = params;
    for (int t = 0; t < art::kMaxEnemyTypes; ++t) {
        m_aEnemySpawn[t] = SpawnState{};
        // A type beyond the game's number, or one with an initial period of 0, gets no running
        // timer.
        m_aEnemySpawn[t].timerRunning = t < m_Shape.enemyTypes && params.enemyInitialPeriod[t] != 0.0f;
        m_aEnemySpawn[t].timer = params.enemyInitialPeriod[t];
    }
    for (int t = 0; t < art::kPowerUpTypes; ++t) {
        m_aPickupSpawn[t] = SpawnState{};
        m_aPickupSpawn[t].timerRunning = params.powerUpInitialPeriod[t] != 0.0f;
        m_aPickupSpawn[t].timer = params.powerUpInitialPeriod[t];
    }
    m_uLiveEnemies = m_uLivePickups = 0;
    // Without this the first AdvanceClock would report the time passed since the previous game's
    // last update as one step.
    m_uLastUpdateMs = m_uClockMs;
    m_bFrozen = false;
    m_nState = 0;
    m_uStateCounter = 0;
    m_uTextAlpha = 0;
    m_bPromptShown = false;
    m_bFirstAttempt = true;
    m_nFailureCode = art::FAILURE_NONE;
    // Makes the next SpawnEnemiesAndPowerups place the pre-instances again.
    m_bPreInstanced = false;
    m_bAllocated = true;
}

// Loads the dictionary at once, then reads the grey picture into place 0 and up to two references
// of the coloured one into places 1 and 2. On failure the picture pointers and m_nPictureSlot are
// left as they were.
void ArtLesson::LoadPictures(const char* dictionary, const char* colour, const char* grey, int colourCopies) {
    const int slot = CTxdStore::FindTxdSlot(dictionary, false);
    if (slot >= 0) {
        CStreaming::RequestModel(CTxdStore::kFirstStreamIndex + slot, kArtTxdFlags);
        CStreaming::LoadAllRequestedModels(true);
    }
    if (slot < 0 || CTxdStore::GetDictionary(slot) == nullptr) {
        static std::atomic<bool> said{false};
        SayOnce(said, "Art lessons: a picture set's dictionary is missing; the canvas is drawn plain");
        return;
    }
    m_nPictureSlot = slot;
    // CTexture::Read looks in the current dictionary, so the picture set is made current for the
    // reads and the previous one restored afterwards. The early return above comes before the
    // push, which keeps the two balanced.
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(slot);
    m_apPictures[0] = CTexture::Read(grey, nullptr);
    for (int i = 0; i < colourCopies && i < 2; ++i) m_apPictures[1 + i] = CTexture::Read(colour, nullptr);
    CTxdStore::PopCurrentTxd();
}

// The pictures are released before the dictionary they came from is removed, and the objects
// before the players and the deck they were built with. The pointers are cleared and the flag is
// dropped, so a second call does nothing.
void ArtLesson::DeallocateInstance() {
    if (!m_bAllocated) return;
    for (CTexture*& picture : m_apPictures) {
        if (picture != nullptr) picture->Destroy();
        picture = nullptr;
    }
    if (m_nPictureSlot >= 0) CStreaming::RemoveModel(CTxdStore::kFirstStreamIndex + m_nPictureSlot);
    m_nPictureSlot = -1;
    m_Objects.clear();
    for (art::Player*& player : m_apPlayers) {
        delete player;
        player = nullptr;
    }
    m_pDeck.reset();
    m_Labels.clear();
    m_Effects.Reset();
    m_bAllocated = false;
}

// Counts whole milliseconds and carries the fraction over. At 60 frames a second the step is
// 0.833, or 16.67 ms: the first frame adds 16 and carries 0.67, the second makes 17.33 and adds
// 17. Without the carry the clock would run slow.
uint32_t ArtLesson::AdvanceClock(bool paused) {
    // The frame's step is in fiftieths of a second.
    m_fClockCarry += CTimer::ms_fTimeStep * 20.0f;
    const auto whole = uint32_t(m_fClockCarry);
    m_fClockCarry -= float(whole);
    m_uClockMs += whole;
    // The unsigned difference stays right even when the clock wraps round.
    const uint32_t elapsed = m_uClockMs - m_uLastUpdateMs;
    m_uLastUpdateMs = m_uClockMs;
    // The clock and the last update time move on during a pause too, so the paused time does not
    // arrive as one large step afterwards.
    return paused ? 0 : elapsed;
}

// Places the script's objects once per ResetInstance. They are not held to the limits and make no
// spawn sound, but they are counted, so they take places from the timed spawns.
void ArtLesson::PlacePreInstances() {
    for (uint32_t i = 0; i < m_Active.preInstanceCount && i < uint32_t(art::kMaxPreInstances); ++i) {
        const PreInstanceObjectInfo& entry = m_Active.preInstances[i];
        const int kind = int(entry.kind);
        art::GameObject* object = entry.isEnemy ? CreateEnemy(kind) : CreatePowerup(kind);
        if (object == nullptr) continue;
        if (entry.isEnemy) {
            // Indexing with kind is in range here because the create call returned an object,
            // which it does only for a valid type.
            ++m_aEnemySpawn[kind].liveCount;
            ++m_uLiveEnemies;
        } else {
            ++m_aPickupSpawn[kind].liveCount;
            ++m_uLivePickups;
        }
        object->SetPreInstanceInfo(entry);
        m_Objects.emplace_back(object);
    }
    m_bPreInstanced = true;
}

// Enemies and pickups go through the same loop, with the Kind entries pointing at the tables of
// each. The deck and the players must exist, because new objects are built with them. Time comes
// in milliseconds, the timers count in seconds.
void ArtLesson::SpawnEnemiesAndPowerups(uint32_t elapsedMs, bool frozen) {
    if (!m_bPreInstanced) PlacePreInstances();
    const unsigned exposed = m_pDeck->GetExposedArea();
    const float seconds = float(elapsedMs) / 1000.0f;
    struct Kind {
        SpawnState* states;
        int count;
        const uint32_t* threshold;
        const uint32_t* instanceMax;
        // A reference, so the count below changes the game's own total and not a copy.
        uint32_t& live;
        uint32_t totalMax;
        const float* period;
        bool enemy;
    };
    Kind kinds[2] = {{m_aEnemySpawn, m_Shape.enemyTypes, m_Active.enemyCompletionSpawnThreshold,
                      m_Active.enemyInstanceMax, m_uLiveEnemies, m_Active.enemyTotalMax, m_Active.enemyPeriod, true},
                     {m_aPickupSpawn, art::kPowerUpTypes, m_Active.powerUpCompletionSpawnThreshold,
                      m_Active.powerUpInstanceMax, m_uLivePickups, m_Active.powerUpTotalMax, m_Active.powerUpPeriod,
                      false}};
    for (Kind& k : kinds) {
        // A freeze holds the enemies' timers; pickups go on coming.
        if (k.enemy && frozen) continue;
        for (int t = 0; t < k.count; ++t) {
            SpawnState& s = k.states[t];
            // Recorded only: spawning does not wait for the threshold.
            if (s.thresholdReached == 0 && exposed >= k.threshold[t]) s.thresholdReached = 1;
            if (s.timerRunning == 0) continue;
            // The call that brings the timer to 0 or below does not spawn yet; the next one does.
            // With an initial period of 4 and steps of 0.5, eight calls count down and the ninth
            // spawns.
            if (s.timer > 0.0f) {
                s.timer -= seconds;
                continue;
            }
            // A type at its limit keeps its expired timer and comes as
            // soon as a place frees up.
            if (s.liveCount >= k.instanceMax[t] || k.live >= k.totalMax) continue;
            // A type for which CreateEnemy has no class gives null: nothing is counted or played,
            // but the timer below is still set again.
            if (art::GameObject* object = k.enemy ? CreateEnemy(t) : CreatePowerup(t)) {
                m_Objects.emplace_back(object);
                const int sound = k.enemy ? SND_ENEMY_SPAWN : SND_POWERUP_SPAWN;
                if (m_bTwoPlayerNumbering) {
                    PlayPlain(sound);
                } else {
                    PlayWii(sound, 1);
                }
                ++s.liveCount;
                ++k.live;
            }
            // The full period starts from the spawn, whatever the timer had gone below 0. A period
            // of 0 ends the type's timed spawning.
            if (k.period[t] != 0.0f) {
                s.timer = k.period[t];
            } else {
                s.timerRunning = 0;
            }
        }
    }
}

// Returns a new object the caller must take over and count, or null for a type out of range or
// without a class, such as 2 and 5. The exploder and the giant take their own parameters instead
// of the type's speed.
art::GameObject* ArtLesson::CreateEnemy(int type) {
    art::GameObject* object = nullptr;
    if (type < 0 || type >= m_Shape.enemyTypes) return nullptr;
    CTexture* texture = GameTexture(m_Slots.enemy[type]);
    const float speed = m_Active.enemySpeed[type];
    art::Deck& deck = *m_pDeck;
    art::Player* const* players = m_apPlayers;
    switch (type) {
        case art::ENEMY_CRAWLER: object = new art::LineObject(art::OBJ_CRAWLER, texture, deck, speed, players); break;
        case art::ENEMY_FAST_CRAWLER:
            object = new art::LineObject(art::OBJ_FAST_CRAWLER, texture, deck, speed, players);
            break;
        case art::ENEMY_FLOATER:
            object = new art::FloaterObject(art::OBJ_FLOATER, texture, deck, speed, players);
            break;
        case art::ENEMY_BOUNCER:
            object = new art::FloaterObject(art::OBJ_BOUNCER, texture, deck, speed, players);
            break;
        case art::ENEMY_EXPLODER: object = new art::Exploder(texture, deck, m_Active.exploderTimeOut, players); break;
        case art::ENEMY_GIANT:
            object = new art::Giant(texture, deck, m_Active.giantStartGrowthTime, m_Active.giantStartShrinkTime,
                                    m_Active.giantGrowthRate, m_Active.giantShrinkRate, m_Active.giantMaxGrowthMultiple,
                                    players);
            break;
        default: return nullptr;
    }
    // An enemy made during a freeze starts frozen, or it would move while the others stand still.
    if (m_bFrozen) object->SwitchPhase(art::PHASE_FROZEN);
    return object;
}

// The caller owns and counts the result, as with CreateEnemy. The added 0 to 3 must stay in step
// with the table in PickupKindOf, or a pickup would be counted and collected as another kind.
art::GameObject* ArtLesson::CreatePowerup(int type) {
    if (type < 0 || type >= art::kPowerUpTypes) return nullptr;
    const int first = m_bTwoPlayerNumbering ? int(art::OBJ2P_PICKUP_SPEED_BOOST) : int(art::OBJ_PICKUP_SPEED_BOOST);
    CTexture* texture = GameTexture(m_Slots.pickup[type]);
    const float speed = m_Active.powerUpSpeed[type];
    art::GameObject* object = nullptr;
    // Object numbers run speed boost, freeze, reversal, clear.
    art::Deck& deck = *m_pDeck;
    art::Player* const* players = m_apPlayers;
    switch (type) {
        case art::POWERUP_SPEED_BOOST: object = new art::LineObject(first, texture, deck, speed, players); break;
        case art::POWERUP_FREEZE: object = new art::FloaterObject(first + 1, texture, deck, speed, players); break;
        case art::POWERUP_REVERSAL: object = new art::LineObject(first + 2, texture, deck, speed, players); break;
        // The range check above leaves only the clear power-up for this case.
        default: object = new art::FloaterObject(first + 3, texture, deck, speed, players); break;
    }
    object->m_pOverlayTexture = GameTexture(m_Slots.glow);
    object->m_OverlayColour = m_Active.powerUpColour[type];
    return object;
}

// Gives the object's place back to its type and to the total, which lets an expired spawn timer
// fire again. The tests against 0 keep the unsigned counts from wrapping to a huge number, which
// would block spawning. Debris matches neither kind and changes nothing.
void ArtLesson::UnregisterGameObject(const art::GameObject& object) {
    if (const int enemy = EnemyKindOf(object.m_nType); enemy >= 0) {
        if (m_uLiveEnemies > 0) --m_uLiveEnemies;
        if (m_aEnemySpawn[enemy].liveCount > 0) --m_aEnemySpawn[enemy].liveCount;
    } else if (const int pickup = PickupKindOf(object.m_nType); pickup >= 0) {
        if (m_uLivePickups > 0) --m_uLivePickups;
        if (m_aPickupSpawn[pickup].liveCount > 0) --m_aPickupSpawn[pickup].liveCount;
    }
}

// Unregistering reads the object's type, so it comes before the erase that destroys the object.
// References to it are void afterwards, and index i then belongs to the next object.
void ArtLesson::RemoveObject(size_t i) {
    if (i >= m_Objects.size()) return;
    UnregisterGameObject(*m_Objects[i]);
    m_Objects.erase(m_Objects.begin() + std::ptrdiff_t(i));
}

// Sends the debris out in a full circle at equal angles: a count of 8 gives steps of 45 degrees.
// With a count of 0 the loop does not run, so nothing is divided by it. The exploder itself stays
// in the list.
void ArtLesson::BurstExploder(const art::GameObject& exploder) {
    const CVector2D at = exploder.m_vPosition;
    m_Effects.SpawnSoftExplosion(at, 0.0625f, 0.25f, GameTexture(m_Slots.glow), GameTexture(m_Slots.explosionFlash));
    const uint32_t count = m_Active.exploderDebrisCount;
    for (uint32_t i = 0; i < count; ++i) {
        const float a = 6.2831855f * float(i) / float(count);
        m_Objects.emplace_back(new art::ExploderDebris(GameTexture(m_Slots.debris), *m_pDeck, m_apPlayers, at,
                                                       CVector2D(std::cos(a), std::sin(a)),
                                                       m_Active.exploderDebrisSpeed));
    }
}

// The type test picks crawlers and the line pickups; the cast then protects against a listed
// number whose object is of another class.
void ArtLesson::ReverseLineObjects() {
    for (auto& object : m_Objects) {
        if (!IsLineObjectType(object->m_nType)) continue;
        if (auto* line = dynamic_cast<art::LineObject*>(object.get())) line->ReverseDirection();
    }
}

void ArtLesson::ResetLineObjects() {
    for (auto& object : m_Objects) {
        if (!IsLineObjectType(object->m_nType)) continue;
        if (auto* line = dynamic_cast<art::LineObject*>(object.get())) line->ResetPosition();
    }
}

// Walks backwards so that an erase shifts only entries already visited. Debris is not part of the
// live counts, so no unregistering is needed.
void ArtLesson::RemoveDebris() {
    for (size_t i = m_Objects.size(); i-- > 0;) {
        if (m_Objects[i]->m_nType == art::OBJ_EXPLODER_DEBRIS) m_Objects.erase(m_Objects.begin() + std::ptrdiff_t(i));
    }
}

void ArtLesson::UpdateHUD(unsigned ticks) {
    for (size_t i = 0; i < m_Labels.size();) {
        // Update returns false when a label is done. After the erase the next label has moved to
        // i, so the index stays.
        if (m_Labels[i]->Update(ticks)) {
            ++i;
        } else {
            m_Labels.erase(m_Labels.begin() + std::ptrdiff_t(i));
        }
    }
}

// A negative player means the labels of both. They only begin to fade here; UpdateHUD removes them
// once they are done.
void ArtLesson::RemovePowerUpHUD(int player) {
    for (auto& label : m_Labels) {
        if (player < 0 || label->m_uPlayer == player) label->m_nFadeState = art::PowerUpHUD::FADE_OUT;
    }
}

void ArtLesson::AddPowerUpHUD(int type, int player) {
    int name = art::LS_SPEEDBOOST_NAME;
    if (type == art::POWERUP_FREEZE) name = art::LS_FREEZE_NAME;
    if (type == art::POWERUP_REVERSAL) name = art::LS_REVERSAL_NAME;
    // The old labels are faded before the new one is added, or the new one would fade as well.
    // With one player all of them go, with two only this player's.
    RemovePowerUpHUD(m_bTwoPlayerNumbering ? player : -1);
    m_Labels.emplace_back(new art::PowerUpHUD(GameTexture(m_Slots.pickup[type]), Text(name), GameTexture(m_Slots.glow),
                                              m_Active.powerUpColour[type], m_Active.powerUpDuration[type],
                                              uint16_t(player)));
}

// Fades the edges and the text out while the picture fades in: at a counter of 100 their alpha is
// 155 and the picture's 100. Returns true once the fade is complete. m_uStateCounter has to be 0
// when the fade begins.
bool ArtLesson::FadeInWonPicture(uint32_t step) {
    m_uStateCounter += step;
    art::Deck& deck = *m_pDeck;
    if (m_uStateCounter < 255) {
        deck.SetEdgeAlpha(uint8_t(255 - m_uStateCounter));
        deck.m_RevealColour.alpha = uint8_t(m_uStateCounter);
        m_uTextAlpha = uint8_t(255 - m_uStateCounter);
        return false;
    }
    // The end values are set outright because the counter can jump past 255, and 260 cut down to
    // eight bits would show as 4.
    deck.SetEdgeAlpha(0);
    deck.m_RevealColour.alpha = 255;
    m_uTextAlpha = 0;
    return true;
}

// Can be called each frame: PlayLoop leaves a playing sound alone. The brush sounds while the
// player moves, the line sound only while the player moves and draws.
void ArtLesson::UpdatePencilSounds(const art::Player& player, SFXItemPtr& brush, SFXItemPtr& line, uint8_t remote) {
    const bool drawing = player.IsDrawing();
    if (player.m_bMoving != 0) {
        PlayLoop(brush, SND_BRUSH, remote);
        if (drawing) PlayLoop(line, SND_LINE_DRAW, remote);
    }
    if (!drawing) StopSound(line);
    if (player.m_bMoving == 0) {
        StopSound(brush);
        StopSound(line);
    }
}

void ArtLesson::PlayLoop(SFXItemPtr& item, int sound, uint8_t remote) {
    // A filled handle means the loop was already started, so it is not laid over itself.
    if (item || gpScreamer == nullptr) return;
    item.Set(gpScreamer->PlaySoundWii(SoundId(sound), remote, 0));
}

// Returns null without the audio manager.
SFXItem* ArtLesson::PlayWii(int sound, uint8_t remote) {
    return gpScreamer != nullptr ? gpScreamer->PlaySoundWii(SoundId(sound), remote, 0) : nullptr;
}

SFXItem* ArtLesson::PlayPlain(int sound) {
    if (gpScreamer == nullptr) return nullptr;
    return gpScreamer->PlaySound(SoundId(sound), nullptr, 1, nullptr, 0, 120, 0, 0, nullptr, nullptr, 6, true, 1.0f,
                                 0, 0);
}

void ArtLesson::StartMusic() {
    // One loop a game: leaving the instructions again does not start another.
    if (!m_Music) m_Music.Set(PlayPlain(SND_MUSIC));
}

// Turns deck coordinates, 0 to 1, into effect units around the deck's centre, so (0.5, 0.5)
// becomes (0, 0). The point (1, 1) gives 250 by 165 with one player and about 290 by 180 with two,
// before the aspect factors.
CVector2D ArtLesson::EffectPoint(const CVector2D& p) const {
    if (m_bTwoPlayerNumbering) {
        return CVector2D((p.x - 0.5f) * 580.0f * CSprite2d::s_gPAR_x, (p.y - 0.5f) * 360.14285f * CSprite2d::s_gPAR_y);
    }
    return CVector2D((p.x - 0.5f) * 500.0f * CSprite2d::s_gPAR_x, p.y * 330.0f - 165.0f);
}

// Crawlers, the exploder and three of the pickups have a named effect; whatever is left, floaters
// and bouncers for instance, gets the soft explosion. Crawlers also play the scissors sound here,
// so callers need not.
void ArtLesson::Spawn3DEffect(const CVector2D& position, int objectType) {
    const char* effect = nullptr;
    if (objectType == art::OBJ_CRAWLER || objectType == art::OBJ_FAST_CRAWLER || objectType == 5) {
        PlayPlain(SND_SCISSORS);
        effect = "artscissorexp";
    } else if (objectType == art::OBJ_EXPLODER) {
        effect = "BigExplosion";
    } else {
        switch (PickupKindOf(objectType)) {
            case art::POWERUP_SPEED_BOOST: effect = "artspeedboost"; break;
            case art::POWERUP_FREEZE: effect = "artfreeze"; break;
            case art::POWERUP_CLEAR: effect = "Artspraybomb"; break;
            default: break;
        }
    }
    if (effect != nullptr) {
        SpawnEffect(effect, EffectPoint(position), 0, false);
        return;
    }
    m_Effects.SpawnSoftExplosion(position, m_fSoftSpread, m_fSoftSize, GameTexture(m_Slots.glow),
                                 GameTexture(m_Slots.explosionFlash));
}

SFXItem* ArtLesson::PlayPowerUpSound(int sound) { return m_bTwoPlayerNumbering ? PlayPlain(sound) : PlayWii(sound, 1); }

// Steps each object and acts on the result it reports. Adding debris can move the list's storage,
// but the list holds pointers, so the reference to the current object stays valid.
void ArtLesson::UpdateObjects(unsigned ticks) {
    // Objects added during the pass (debris) are updated in it too.
    for (size_t i = 0; i < m_Objects.size();) {
        art::GameObject& object = *m_Objects[i];
        const int result = object.Update(ticks);
        // With one player the index is 0 whatever the object says; with two it is masked to 0 or
        // 1.
        const auto p = uint16_t(m_bTwoPlayerNumbering ? object.m_uPlayerIndex & 1 : 0);
        const art::Player& player = *m_apPlayers[p];
        const bool pickup = IsPickupObject(object);
        // A player younger than the grace time cannot be killed by the results below, but can
        // still collect pickups.
        const bool grown = player.m_uAge >= art::kSpawnGraceTicks;
        switch (result) {
            // No step of the index here: the next object has moved into this place and would
            // otherwise miss its update.
            case art::RESULT_FINISHED: RemoveObject(i); continue;
            case art::RESULT_HIT_PLAYER:
                if (pickup) {
                    object.SwitchPhase(art::PHASE_DYING);
                    PowerUpPickup(object, p);
                } else if (grown) {
                    // Under an active reversal a touched enemy dies instead of the player. Debris
                    // is excepted and still kills.
                    const bool reversed = player.m_bPowerUpActive && player.m_nPowerUpType == art::POWERUP_REVERSAL;
                    if (object.m_nType != art::OBJ_EXPLODER_DEBRIS && reversed) {
                        EnemyKilled(object);
                    } else {
                        KillPlayer(&object, p);
                    }
                }
                break;
            case art::RESULT_HIT_NEW_EDGE:
                // Reversal gives no protection in this case, unlike a direct hit.
                if (grown) KillPlayer(&object, p);
                break;
            // Captured enemies die without regard to the player's age or power-up, and captured
            // pickups count as collected.
            case art::RESULT_CAPTURED:
                if (pickup) {
                    object.SwitchPhase(art::PHASE_DYING);
                    PowerUpPickup(object, p);
                } else {
                    EnemyKilled(object);
                }
                break;
            case art::RESULT_BURST: {
                // The position and type are copied before the burst changes the object list.
                const CVector2D at = object.m_vPosition;
                const int type = object.m_nType;
                BurstExploder(object);
                Spawn3DEffect(at, type);
                ExploderBurstFeedback();
                break;
            }
            default: break;
        }
        ++i;
    }
}

// Applies a collected pickup to player p. Speed boost, freeze and reversal last for a time, so
// they set the player's power-up, keep a sound handle and get a label. Clear works at once and
// returns before the label.
void ArtLesson::PowerUpPickup(art::GameObject& pickup, unsigned short p) {
    const int kind = PickupKindOf(pickup.m_nType);
    if (kind < 0) return;
    SFXItemPtr& sound = m_aPowerUpSound[p & 1];
    // A new timed power-up cuts off the sound of the previous one. Clear plays without a handle
    // and lets that sound go on.
    if (sound && kind != art::POWERUP_CLEAR) StopSound(sound);
    const CRGBA colour = m_Active.powerUpColour[kind];
    const float duration = m_Active.powerUpDuration[kind];
    art::Player& player = *m_apPlayers[p & 1];
    switch (kind) {
        case art::POWERUP_SPEED_BOOST:
            player.SetPowerUp(art::POWERUP_SPEED_BOOST, colour, duration);
            Spawn3DEffect(pickup.m_vPosition, pickup.m_nType);
            sound.Set(PlayPowerUpSound(SND_SPEED_BOOST));
            break;
        case art::POWERUP_FREEZE:
            FreezeGameObjects(true, false, p);
            player.SetPowerUp(art::POWERUP_FREEZE, colour, duration);
            Spawn3DEffect(pickup.m_vPosition, pickup.m_nType);
            sound.Set(PlayPowerUpSound(SND_GLUE_FREEZE));
            break;
        case art::POWERUP_REVERSAL:
            ReverseLineObjects();
            player.SetPowerUp(art::POWERUP_REVERSAL, colour, duration);
            sound.Set(PlayPowerUpSound(SND_SCISSORS));
            break;
        default:
            BlowClearPowerUp(pickup.m_vPosition, p);
            Spawn3DEffect(pickup.m_vPosition, pickup.m_nType);
            // Remotes count from 1 and players from 0.
            PlayWii(SND_ERASER, uint8_t(p + 1));
            return;
    }
    AddPowerUpHUD(kind, p);
}

// The texture coordinates are drawn in by half a texel on each side, 0.0078 for a width of 64, so
// filtering does not pick up the opposite edge.
void ArtLesson::RenderRect(float x, float y, float w, float h, CTexture* texture) {
    if (texture == nullptr) return;
    const float u = 0.5f / float(texture->GetWidth()), v = 0.5f / float(texture->GetHeight());
    CSprite2d::DrawRect(x, y, x + w, y + h, texture, CRGBA(128, 128, 128, 255), CVector2D(u, v),
                        CVector2D(1.0f - u, 1.0f - v));
}

// The number is queued before FormatText, which fills it into the "PCT" text. With right
// justification x is the text's right end.
void ArtLesson::PrintPercentage(float x, float y, unsigned percent, const CRGBA& colour, uint8_t shadowAlpha) {
    char16_t text[32] = {};
    CFont::AddFormatParamNum(float(percent));
    CFont::FormatText(text, TextManager::Get("PCT"), 32);
    CFont::Reset();
    CFont::SetCentreSize(400.0f);
    CFont::SetDropShadow(0, CRGBA(0, 0, 0, shadowAlpha));
    CFont::SetJustification(JustificationEnum::RIGHT);
    CFont::SetScale(TextSizeEnum::GENERIC);
    CFont::SetColor(colour);
    CFont::PrintString(x, y, text);
}

void ArtLesson::RenderInstructions() {
    MinigameLinks().SetMiniGameInfoActive(true);
    // The icons pulse between 0.9 and 1.1 times their 32 units, that is 28.8 to 35.2. The angle
    // grows by an eighth of pi per time step unit, so one pulse takes 16 units or 0.32 seconds,
    // and it is wrapped at a full turn to stay small.
    m_fIconCycle += 0.3926991f * CTimer::ms_fTimeStep;
    if (m_fIconCycle > 6.2831855f) m_fIconCycle -= 6.2831855f;
    const float s = 1.0f + 0.1f * std::sin(m_fIconCycle);
    const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
    const float iw = 32.0f * s * px, ih = 32.0f * s * py;
    const float w = float(SCREEN_WIDTH), h = float(SCREEN_HEIGHT);
    CTexture* background = m_pInfoBackgrounds[SCGetAspectRatio() == 1 ? 1 : 0];
    CSprite2d::DrawRect(0.0f, 0.0f, w, h, background, CRGBA(255, 255, 255, 255), CVector2D(0.0f, 0.0f),
                        CVector2D(1.0f, 1.0f));
    CFont::Reset();
    CFont::SetFontStyle(1);
    // The shadow gets the same alpha as the text, so the two fade together.
    CFont::SetColor(CRGBA(255, 255, 255, m_uTextAlpha));
    CFont::SetDropShadow(CFont::Details.shadowSize, CRGBA(0, 0, 0, m_uTextAlpha));
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::ActuallySetScale(1.5f);
    CFont::PrintString(w / 2.0f, 55.0f, Text(art::LS_INSTRUCTIONS_HEADING));
    CFont::ActuallySetScale(0.9f);
    CFont::SetCentreSize(450.0f * px);
    CFont::PrintString(w / 2.0f, 95.0f, Text(art::LS_INSTRUCTIONS_BODY));
    struct Row {
        int heading;
        float headingY, iconY, textY, spread;
        const int* icons;
        int texts[3];
    };
    // Each row has one heading and three columns of icon and description. The texts must be in the
    // order of the row's icon list, since both are read with the same index.
    const Row rows[2] = {{art::LS_INSTRUCTIONS_ENEMIES_HEADING, 200.0f, 240.0f, 260.0f, 140.0f,
                          m_Slots.instructionEnemies,
                          {art::LS_INSTRUCTIONS_FLOATER_BOUNCER_DESC, art::LS_INSTRUCTIONS_CRAWLER_FASTCRAWLER_DESC,
                           art::LS_INSTRUCTIONS_EXPLODER_DESC}},
                         {art::LS_INSTRUCTIONS_POWERUPS_HEADING, 305.0f, 375.0f, 385.0f, m_Slots.powerUpIconSpread,
                          m_Slots.instructionPowerUps,
                          {art::LS_INSTRUCTIONS_SPEEDBOOST_DESC, art::LS_INSTRUCTIONS_CLEAR_DESC,
                           art::LS_INSTRUCTIONS_FREEZE_DESC}}};
    for (const Row& row : rows) {
        CFont::ActuallySetScale(1.2f);
        CFont::PrintString(w / 2.0f, row.headingY, Text(row.heading));
        CFont::ActuallySetScale(0.9f);
        // Each description wraps under its own icon.
        CFont::SetCentreSize(1.1f * row.spread * px);
        for (int i = 0; i < 3; ++i) {
            // i - 1 puts the columns left of, on and right of the middle: a width of 640, a spread
            // of 140 and a px of 1 give 180, 320 and 460.
            const float cx = w / 2.0f + float(i - 1) * row.spread * px;
            RenderRect(cx - iw / 2.0f, row.iconY - ih / 2.0f, iw, ih, GameTexture(row.icons[i]));
            CFont::PrintString(cx, row.textY, Text(row.texts[i]));
        }
    }
    CFont::DrawFonts();
    // The rows left their narrow wrap width behind, so the closing line sets the body's width
    // again.
    CFont::SetCentreSize(450.0f * px);
    CFont::PrintString(w / 2.0f, 0.87f * h, Text(art::LS_INSTRUCTIONS_RETURN_TO_GAME_TEXT));
    CFont::DrawFonts();
}
