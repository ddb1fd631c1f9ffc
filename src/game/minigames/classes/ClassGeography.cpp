/*
 * Runs the rules of the map lesson: set-up and tear-down, loading maps, picking and dropping
 * flags, scores and the clock. Update takes time off, judges presses through CheckSelection and
 * releases through CheckAction, then moves the cursors. The hands and the target table are the
 * shared state: a hand keeps its target's index and its flag's id, and CheckPinned settles a drop
 * against that target's position. Flags in flight, the penalty and the map change are started here
 * by setting fields, and the drawing code carries them through. Level and two-player mode must be
 * set before Start, the timer and score messages after it, because Start resets them.
 */
#include "game/minigames/classes/ClassGeography.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SndStream.h"
#include "game/audio/StreamManager.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/TextKey.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/minigames/classes/LessonBoxes.h"

namespace {

// Each number is a value of the Slot enum, by which the drawing code asks for the picture, so the
// two lists must stay in step.
const Minigame::TexDef kGeoTextures[ClassGeography::kSlots] = {
    {0, "star_sticker", "star_sticker_x"}, {1, "closedhand", "closedhand_x"},
    {2, "openhand", "openhand_x"},         {3, "closedhandhalo", "closedhandhalo"},
    {4, "minus_5", "minus_5_x"},           {5, "pin", "pin_x"},
    {6, "x_target", "x_target_x"}};
// The numbers follow the Sound enum, whose values Play and PlayTo pass to SoundId.
const Minigame::SndDef kGeoSounds[ClassGeography::kSounds] = {
    {0, "SelFlag"},     {1, "DropCorrect"},  {2, "DropIncorrect"}, {3, "MapFinish"},
    {4, "NewMap"},      {5, "RollOverFlag"}, {6, "FlagSlide"},     {7, "FlagFalls"}};

const CRGBA kGeColTime{235, 235, 235, 255};
const CRGBA kGeColTimeLow{115, 32, 32, 255};
const CRGBA kGeColSelection{215, 215, 215, 255};
const CRGBA kGeColPlayer1{255, 192, 4, 255};
const CRGBA kGeColPlayer2{51, 152, 255, 255};

// Horizontal offsets from the screen centre, 70 apart. With a pick reach of 40 neighbouring places
// overlap: x = -215 is 35 from both -250 and -180, and CheckSelection then takes the target that
// comes first in the table.
constexpr float kGePanelX[ClassGeography::kPanelFlags] = {-250.0f, -180.0f, -110.0f, -40.0f,
                                                        30.0f,   100.0f,  170.0f,  240.0f};
// The two-player maps follow one another in this order, round again.
constexpr int kGeMapOrder[ClassGeography::kMaps] = {
    ClassGeography::kEurope,       ClassGeography::kUsa,     ClassGeography::kAsia,
    ClassGeography::kNorthAfrica,  ClassGeography::kCentralSouthAmerica,
    ClassGeography::kCanada,       ClassGeography::kSouthernAfrica,
    ClassGeography::kOceania,      ClassGeography::kEasternUsa};

// Exact comparison is enough here, because the callers pass on an unchanged copy of a hand's own
// cursor and only ask whose it is.
bool GeSame(CVector2D a, CVector2D b) { return a.x == b.x && a.y == b.y; }
float GeDistance(CVector2D a, CVector2D b) { return std::hypot(a.x - b.x, a.y - b.y); }
// An index below n from the game's random numbers.
int GeRandomBelow(int n) { return int((int64_t(base::Random()) * int64_t(n)) >> 31); }
// Game clock in seconds. Pick times are stored on this clock, not on the lesson's countdown, so a
// penalty does not shorten the time a flag may be held.
float GeSeconds() { return float(CTimer::m_snTimeInMilliseconds) * 0.001f; }
int GePadOf(int player) { return player == 1 ? 1 : 0; }
void GeRumble(int player, short ms, unsigned char strength) {
    Platform_PadStartVibration(GePadOf(player), ms, strength, true);
}

}  // namespace

ClassGeography::ClassGeography() {
    m_Category = kClass;
    m_Name = GEOGRAPHY;
}

// The qualified name makes plain that this class's End runs, as a virtual call in a destructor
// would not go further down anyway. End may already have run, so it has to bear a second call.
ClassGeography::~ClassGeography() { ClassGeography::End(); }

// Null when no HUD element is set or it is of another type, so callers test the result before each
// use.
HUD2Player* ClassGeography::TwoPlayerHud() const { return dynamic_cast<HUD2Player*>(m_pHudElement); }

// The sound call takes the player as 1 or 2, hence the index plus one. Play is the counterpart for
// sounds that belong to neither player.
void ClassGeography::PlayTo(int sound, int player) {
    if (gpScreamer != nullptr) gpScreamer->PlaySoundWii(SoundId(sound), uint8_t(player + 1), 0);
}

void ClassGeography::Play(int sound) {
    if (gpScreamer != nullptr) gpScreamer->PlaySound(SoundId(sound), nullptr, 1, nullptr);
}

void ClassGeography::OpenInformation() {
    if (m_bTwoPlayers) {
        m_Dialog.SetDialog(2, "MGG2_INFO", "MGG2_FOOTER", UserInput::INPUT_A, UserInput::INPUT_NONE);
    } else {
        m_Dialog.SetDialog(2, "MGGE_INFO", "MGGE_FOOTER", UserInput::INPUT_A, UserInput::INPUT_NONE);
    }
}

// Resets the whole game state, so one object can be played again. LoadLevel has to come before the
// target loop and the hands' "nothing held" value, since both depend on the new target count.
void ClassGeography::Start() {
    m_anScores[0] = m_anScores[1] = 0;
    m_bRunning = true;
    for (Hand& hand : m_aHands) {
        hand = Hand{};
        hand.colour = kGeColSelection;
    }
    m_bMapChange = m_bSlideUp = m_bSuddenDeath = false;
    m_bPointGiven = false;
    m_bValid = m_bInvalid = m_bPenaltyFlying = false;
    m_bBonusShown = false;
    m_nBonusTarget = -1;
    // The two-player HUD element also shows the clock of a one-player game; Render2D leaves its
    // score display out there.
    m_pHudElement = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TWO_PLAYER];
    if (HUD2Player* hud = TwoPlayerHud()) {
        hud->SetVisibility(true);
        hud->m_bScores = hud->m_bTimer = true;
        hud->m_fTimer = m_fTimeLeft;
        hud->SetTimerColor(kGeColTime);
        hud->SetScore(0, 0.0f);
        hud->SetScore(1, 0.0f);
        // On level 4 the clock stands 30 units left of the centre. DrawSuddenDeath reads the same
        // position to place its text.
        hud->m_afTimerPos[0] = m_nLevel == 4 ? -30.0f : 0.0f;
        hud->m_afTimerPos[1] = -185.0f;
    }
    LoadLevel(m_nLevel);
    m_fPulse = 1.0f;
    m_bHUD = false;
    // Overwrites whatever SetTimer stored earlier, so a script's own time only counts when it is
    // given after Start.
    m_fTimeLeft = 180.0f;
    m_fSecondTimer = 0.0f;
    m_fWarningTime = 30.0f;
    m_fNextTick = 5.0f;
    m_bTrigDone = false;
    m_bTimerWarningPlayed = m_bTimerBellPlayed = false;
    m_fScorePercent = 0.0f;
    m_nScoreMessages = 0;
    m_nStage = 0;
    m_aHands[0].cursor = CVector2D(-20.0f, 20.0f);
    m_aHands[1].cursor = CVector2D(20.0f, 20.0f);
    // The target count is one past the last valid index and stands for "nothing held";
    // CheckPinned's range test turns it away.
    for (Hand& hand : m_aHands) hand.held = m_nTargetCount;
    m_nFadeAlpha = 255;
    const float parY = CSprite2d::s_gPAR_y;
    for (int i = 0; i < kMaxTargets; ++i) {
        Target& t = m_aTargets[i];
        // The panel order is the flag's id, which CheckPinned uses to name the flag that rolls in.
        t.panelOrder = t.flag;
        t.slot = i < kPanelFlags ? CVector2D(kGePanelX[i], kPanelY) : CVector2D(kWaitingX, kWaitingY);
        if (i < m_nTargetCount) {
            // Waiting flags keep their mark below the screen, which the
            // star and the slide-in tell them by.
            if (i < kPanelFlags) t.slot.y *= parY;
            // LoadLevel writes unscaled map positions, so the vertical scale is applied once after
            // each load, here and in the map change. Cursor distances are measured against the
            // scaled values.
            t.position.y *= parY;
        }
    }
    LoadTextures(kSlots, kGeoTextures, "MG_Geography_Common");
    LoadSounds(kSounds, kGeoSounds, "GeoClass");
    OpenInformation();
    if (m_bTwoPlayers) {
        m_Dialog.m_bCountDownPending = true;
        m_Dialog.m_bTwoPlayer = true;
    }
    // The stage is 0 by now, so this unpins every target and opens all of them for play.
    SetupStage();
    // Comes after the panel places are given out, because the shuffle exchanges regions between
    // table entries and leaves the places where they are.
    if (m_bTwoPlayers) TwoPlayerInit();
}

// Built to be run twice: texture arrays are reset to null once they are unloaded, and the match
// point is guarded by its own flag.
void ClassGeography::End() {
    m_bRunning = false;
    m_bHUD = false;
    UnloadSounds();
    UnloadTextures();
    // Two-player games visit several maps and keep each one's textures, so every map is checked
    // and not just the current one. The count has to come from the same map definition that sized
    // the array.
    for (int map = 0; map < kMaps; ++map) {
        const int level = formats::GeographyLevelOfMap(map);
        const formats::GeographyMap* def = formats::GeographyLevel(level);
        if (m_apMapTextures[map] != nullptr && def != nullptr)
            UnloadTextures(m_apMapTextures[map].get(), formats::GeographyTextureCount(*def), m_anMapSlots[map]);
        m_apMapTextures[map].reset();
        m_anMapSlots[map] = -1;
    }
    // Destroy ends a running game and the destructor ends it again: one
    // point a match. Level scores count for player 2.
    if (m_bTwoPlayers && !m_bPointGiven) {
        m_bPointGiven = true;
        MinigameLinks().MatchWon(m_anScores[0] > m_anScores[1] ? 0 : 1);
    }
    if (HUD2Player* hud = TwoPlayerHud()) hud->SetVisibility(false);
}

// Stops at zero: with 3 seconds left, a penalty of 5 leaves 0, and the next UpdateTimer handles it
// as time-out.
void ClassGeography::SubtractTime(float seconds) {
    m_fTimeLeft -= seconds;
    if (m_fTimeLeft < 0.0f) m_fTimeLeft = 0.0f;
}

bool ClassGeography::SetLevel(int level) {
    // The definition table decides which levels exist, so LoadLevel gets a valid index from here.
    if (formats::GeographyLevel(level) == nullptr) return false;
    m_nLevel = level;
    return true;
}

bool ClassGeography::SetScoreMessage(float threshold, const char* key) {
    if (m_nScoreMessages >= kScoreMessages || key == nullptr) return false;
    // A key of exactly 63 characters still fits, as the array holds 64 with the closing zero.
    if (std::strlen(key) > size_t(kScoreKeyChars)) {
        static bool s_Said = false;
        if (!s_Said) std::fprintf(stderr, "ClassGeographySetScoreMsg: a key over 63 characters is refused\n");
        s_Said = true;
        return false;
    }
    ScoreMessage& m = m_aScoreMessages[m_nScoreMessages++];
    m.threshold = threshold;
    CopyTextKey(m.key, key);
    return true;
}

// Reading clears the flag, so a pin is reported to one poll only. Two pins between polls count as
// one report.
bool ClassGeography::ValidOperation() {
    const bool was = m_bValid;
    m_bValid = false;
    return was;
}

// Works like ValidOperation for a drop on the map that pinned nothing. CheckPinned and SetupStage
// also clear this flag, so a later pin can remove a miss that was not yet read.
bool ClassGeography::InvalidOperation() {
    const bool was = m_bInvalid;
    m_bInvalid = false;
    return was;
}

// The index is checked against the map's own texture count because the array is a bare pointer
// without a size. The result must not be kept, since loading the same map again destroys its old
// textures.
CTexture* ClassGeography::GetMapTexture(int map, int index) const {
    if (map < 0 || map >= kMaps || m_apMapTextures[map] == nullptr || index < 0) return nullptr;
    const formats::GeographyMap* def = formats::GeographyLevel(formats::GeographyLevelOfMap(map));
    if (def == nullptr || index >= formats::GeographyTextureCount(*def)) return nullptr;
    return m_apMapTextures[map][size_t(index)];
}

// Takes a map index but returns a level number, which are different numberings. Europe is followed
// by the USA, the last entry wraps round to Europe, and an unknown map gives level 0.
int ClassGeography::NextLevel(int map) {
    for (int i = 0; i < kMaps; ++i) {
        if (kGeMapOrder[i] == map) return formats::GeographyLevelOfMap(kGeMapOrder[(i + 1) % kMaps]);
    }
    return 0;
}

// Fills the target table and the texture array of one map. The other maps' textures stay loaded,
// which the falling pins rely on while the new map is already in place.
void ClassGeography::LoadLevel(int level) {
    const formats::GeographyMap* def = formats::GeographyLevel(level);
    if (def == nullptr) return;
    // Map and count are set before SetupStage, which copies the count into the stage and into the
    // hands.
    m_nMap = def->mapIndex;
    m_nTargetCount = def->count;
    SetupStage();
    const int n = def->count;
    for (int i = 0; i < n; ++i) {
        Target& t = m_aTargets[i];
        const formats::GeographyTarget& d = def->targets[i];
        t.position = CVector2D(d.x, d.y);
        // Texture layout for n targets: 0 is the map, 1 to 2n are the flags twice over, and the
        // pinned pictures start at 2n + 1. With n = 10, target 0 has flag 1 and pinned picture 21.
        t.flag = i + 1;
        t.pinnedPicture = 2 * n + 1 + i;
        t.nameKey = d.nameKey;
    }
    const int slot = CTxdStore::FindTxdSlot(def->dictionary, false);
    if (slot >= 0) {
        CStreaming::RequestModel(CTxdStore::kFirstStreamIndex + slot, 9);
        // Waits for the load to finish, because the textures are read from the dictionary just
        // below.
        CStreaming::LoadAllRequestedModels(true);
    } else {
        static bool s_Said = false;
        if (!s_Said) std::fprintf(stderr, "%s: the geography map's dictionary is missing; it is not drawn\n",
                                  def->dictionary);
        s_Said = true;
    }
    m_anMapSlots[m_nMap] = slot;
    const int count = formats::GeographyTextureCount(*def);
    std::unique_ptr<CTexture*[]>& array = m_apMapTextures[m_nMap];
    // An array from an earlier visit is used again; it has the right size because the count
    // depends on the map alone.
    if (array == nullptr) array = std::make_unique<CTexture*[]>(size_t(count));
    const bool loaded = slot >= 0 && CTxdStore::GetDictionary(slot) != nullptr;
    if (loaded) {
        // The current dictionary is put aside and brought back after the loop, so the texture
        // reads here do not change it for other code.
        CTxdStore::PushCurrentTxd();
        CTxdStore::SetCurrentTxd(slot);
    }
    for (int k = 0; k < count; ++k) {
        // A map visited again reads its pictures afresh; the old ones go.
        if (array[size_t(k)] != nullptr) array[size_t(k)]->Destroy();
        array[size_t(k)] = nullptr;
        // Without a dictionary every entry stays null. DrawPicture skips null textures, so the
        // lesson still runs, without pictures.
        if (!loaded) continue;
        if (k == 0) {
            array[0] = CTexture::Read(def->picture, nullptr);
        } else if (k <= 2 * n) {
            // The remainder makes the second run of flags repeat the first: with n = 10, both k =
            // 1 and k = 11 read target 0.
            array[size_t(k)] = CTexture::Read(def->targets[(k - 1) % n].flag, "flag_x");
        } else {
            array[size_t(k)] = CTexture::Read(formats::GeographyPinnedName(def->targets[k - 2 * n - 1]).c_str(),
                                              def->pinnedMask);
        }
    }
    if (loaded) CTxdStore::PopCurrentTxd();
}

// Stage 0 prepares a map for play and stage 1 reports success. CheckAction moves a one-player game
// to stage 1, while two-player games stay in stage 0 and start afresh with each map.
void ClassGeography::SetupStage() {
    m_bInvalid = false;
    if (m_nStage == 0) {
        m_nStageCount = m_nTargetCount;
        for (Target& t : m_aTargets) t.pinned = false;
        for (Hand& hand : m_aHands) {
            hand.flightFlag = -1;
            hand.held = m_nTargetCount;
        }
    } else if (m_nStage == 1) {
        SetSuccess();
    }
}

// Gives the players their colours and shuffles the regions over the table, so the panel shows
// flags in a random order. It needs the target count of the map already loaded.
void ClassGeography::TwoPlayerInit() {
    m_aHands[0].colour = kGeColPlayer1;
    m_aHands[1].colour = kGeColPlayer2;
    for (int i = 0; i < m_nTargetCount; ++i) {
        const int j = GeRandomBelow(m_nTargetCount);
        Target& a = m_aTargets[i];
        Target& b = m_aTargets[j];
        // Flag, pictures, name and position move together, so a flag still belongs to its own
        // region. The panel place and the pinned mark are left out, as they belong to the table
        // entry.
        std::swap(a.flag, b.flag);
        std::swap(a.pinnedPicture, b.pinnedPicture);
        std::swap(a.panelOrder, b.panelOrder);
        std::swap(a.nameKey, b.nameKey);
        std::swap(a.position, b.position);
    }
}

CVector2D ClassGeography::CursorUpdate(CVector2D cursor, int player) {
    (void)cursor;
    const float parX = CSprite2d::s_gPAR_x, parY = CSprite2d::s_gPAR_y;
    const int pad = GePadOf(player);
    CVector2D p(Platform_GetUserInputState(UserInput::INPUT_POINTER_X, pad),
                Platform_GetUserInputState(UserInput::INPUT_POINTER_Y, pad));
    // Keeps the pointer within the 640 by 480 screen, measured from its centre. The bounds carry
    // the aspect factors because drawing applies them again or, for y, positions already contain
    // them.
    p.x = std::fmax(-320.0f / parX, std::fmin(320.0f / parX, p.x));
    p.y = std::fmax(-240.0f * parY, std::fmin(240.0f * parY, p.y));
    return p;
}

// Anything that is not player 1's cursor counts as player 2, and when both pointers coincide
// player 1 is taken.
int ClassGeography::PlayerAt(CVector2D position) const { return GeSame(position, m_aHands[0].cursor) ? 0 : 1; }

// Stores both the table index, for judging the drop, and the flag id, for drawing. After the
// two-player shuffle the id is no longer the index plus one.
void ClassGeography::Pick(int player, int target) {
    Hand& hand = m_aHands[player];
    hand.held = target;
    hand.holding = true;
    hand.pickTime = GeSeconds();
    hand.image = m_aTargets[target].flag;
    hand.blinking = false;
    hand.blinkCounter = 0;
    PlayTo(kSelFlag, player);
    GeRumble(player, 80, 14);
}

void ClassGeography::CheckSelection(CVector2D position) {
    if (m_bMapChange) return;
    const bool first = GeSame(position, m_aHands[0].cursor);
    const bool second = GeSame(position, m_aHands[1].cursor);
    for (int i = 0; i < m_nTargetCount; ++i) {
        const Target& t = m_aTargets[i];
        if (t.pinned) continue;
        // Set before the reach test, so when the loop stops at a flag, home is that flag's place.
        // A missed flag slides back there and a waiting one rolls in there.
        m_aHands[PlayerAt(position)].home = t.slot;
        if (GeDistance(position, t.slot) > kPickReach) continue;
        const auto holds = [&](int p) { return m_aHands[p].holding && m_aHands[p].image == t.flag; };
        // In a two-player game a flag already carried by either hand cannot be picked by the
        // other.
        if (first && !holds(0) && !(m_bTwoPlayers && holds(1))) Pick(0, i);
        if (second && !holds(0) && !holds(1)) {
            m_aHands[1].home = t.slot;
            Pick(1, i);
        }
        return;
    }
}

void ClassGeography::LetGo(Hand& hand) {
    hand.held = m_nTargetCount;
    hand.image = kOpenHand;
    hand.holding = false;
}

void ClassGeography::CheckAction(CVector2D position, int player) {
    Hand& hand = m_aHands[player];
    const bool carrying = hand.holding || hand.image != kOpenHand;
    // Marked as a miss in advance; CheckPinned takes the mark back when the drop turns out right.
    if (carrying && position.y < kMapBottom) m_bInvalid = true;
    if (m_nStage == 0 && CheckPinned(position, hand.held, player)) {
        // A finished map leaves no targets in play, so the loops for crosses, snapping and hints
        // have nothing to run over until a new map is set up.
        m_nStageCount = 0;
        if (m_bTwoPlayers) {
            m_bMapChange = true;
            m_bBonusShown = false;
        } else {
            m_nStage = 1;
            SetupStage();
        }
        PlayTo(kMapFinish, player);
    }
    Hand& by = m_aHands[PlayerAt(position)];
    // After a correct pin the hand is already empty, so this block is skipped and the flight of
    // the incoming flag that CheckPinned started is kept.
    if (by.holding || hand.image != kOpenHand) {
        Play(kFlagSlide);
        hand.inFlight = true;
        hand.flight = position;
        hand.flightFlag = hand.image;
        // A drop on the panel, at y = 150 or lower on the screen, only sends the flag back,
        // without sound of a miss or penalty.
        if (position.y < kMapBottom) {
            PlayTo(kDropIncorrect, player);
            GeRumble(player, 200, 20);
            // One "-5" flies at a time; the time itself is taken in PenaltyTime when it arrives.
            if (!m_bTwoPlayers && !m_bPenaltyFlying) {
                m_bPenaltyFlying = true;
                m_Penalty = position;
            }
        }
    }
    LetGo(by);
}

// Pins the held target if the drop is close enough and returns whether all targets of the stage
// are pinned. It is also called for an empty hand, where only the count matters.
bool ClassGeography::CheckPinned(CVector2D position, int heldTarget, int player) {
    int n = 0;
    for (int i = 0; i < m_nStageCount; ++i) n += m_aTargets[i].pinned ? 1 : 0;
    if (heldTarget >= 0 && heldTarget < m_nStageCount && !m_aTargets[heldTarget].pinned) {
        Target& t = m_aTargets[heldTarget];
        Hand& hand = m_aHands[player];
        // SnapScan switches the snap radius between 20 and 40, so the drop may be 35 units off for
        // a free hand and 55 for a snapped one.
        if (GeDistance(position, t.position) <= kPinReach + hand.snapRadius) {
            GeRumble(player, 250, 24);
            PlayTo(kDropCorrect, player);
            t.pinned = true;
            m_bInvalid = false;
            m_bValid = true;
            ++n;
            const int by = PlayerAt(position);
            Hand& pinner = m_aHands[by];
            t.pinColour = pinner.colour;
            LetGo(pinner);
            m_anScores[by] += 100;
            HUD2Player* hud = TwoPlayerHud();
            if (hud != nullptr) hud->SetScore(by, float(m_anScores[by]));
            if (m_bTwoPlayers && heldTarget == m_nBonusTarget) {
                // Comes on top of the 100 above, so the star target gives 300. Clearing the target
                // and the shown mark lets DrawPinGuides choose the next star.
                m_anScores[by] += 200;
                if (hud != nullptr) hud->SetScore(by, float(m_anScores[by]));
                DestroyAllEffect(0);
                m_bBonusShown = false;
                m_nBonusTarget = -1;
            }
            // Twelve pins make exactly the 75 percent needed to pass.
            m_fScorePercent += kPinPercent;
            // With 16 targets the first pin gives n = 1 and brings in entry 8, the ninth; the
            // eighth pin brings in entry 15, and after that no flag is waiting. The newcomer takes
            // the freed place and starts 250 units below it.
            if (n + kPanelFlags <= m_nTargetCount) {
                const int k = n + kPanelFlags - 1;
                m_aTargets[k].slot = hand.home;
                hand.flightFlag = m_aTargets[k].panelOrder;
                hand.flight = CVector2D(hand.home.x, hand.home.y + 250.0f);
                Play(kRollOverFlag);
                hand.inFlight = true;
            }
        }
    }
    return n == m_nStageCount;
}

void ClassGeography::UpdateTimer() {
    HUD2Player* hud = TwoPlayerHud();
    if (hud != nullptr) hud->m_fTimer = m_fTimeLeft;
    PlayTimerSounds(m_fTimeLeft);
    if (m_fTimeLeft <= 0.0f) {
        m_fTimeLeft = 0.0f;
        if (m_bTwoPlayers) {
            // On a tie the clock stays at zero and this branch runs again each frame, so the first
            // pin that breaks the tie decides the game.
            if (m_anScores[0] != m_anScores[1]) {
                SetEndingStart(m_anScores[1] > m_anScores[0] ? 1 : 0, true);
                MinigameLinks().SetGameTypeSubGame(m_nMap);
            } else {
                m_bSuddenDeath = true;
            }
            return;
        }
        if (m_fScorePercent >= kPassPercent) SetSuccess();
        m_bRunning = false;
        return;
    }
    if (m_fTimeLeft <= m_fWarningTime && hud != nullptr) hud->SetTimerColor(kGeColTimeLow);
    if (!m_bTrigDone && m_fTimeLeft <= m_fNextTick) {
        // Set before the call, so the trigger cannot fire a second time.
        m_bTrigDone = true;
        m_TrigFunc.Call(nullptr, 0, false);
    }
    if (!m_bTwoPlayers) return;
    for (int p = 0; p < 2; ++p) {
        Hand& hand = m_aHands[p];
        if (!hand.holding) continue;
        const float held = GeSeconds() - hand.pickTime;
        if (held >= kHoldLimit) {
            // After 5 seconds the flag leaves the hand and slides home from the cursor. This costs
            // no points and sets no miss, and the later release of A finds an empty hand.
            hand.held = m_nTargetCount;
            hand.holding = false;
            hand.inFlight = true;
            hand.flight = hand.cursor;
            hand.flightFlag = hand.image;
            hand.image = kOpenHand;
            hand.blinking = false;
            hand.blinkCounter = 0;
            Play(kFlagFalls);
            GeRumble(p, 200, 20);
        } else if (held >= kHoldBlink) {
            hand.blinking = true;
        }
    }
}

void ClassGeography::Update() {
    if (!m_bRunning) return;
    if (m_bCountDown || m_bEnding) return;
    if (const auto frame = lessonboxes::Hold(m_Dialog); frame != lessonboxes::Frame::kPlay) {
        if (frame == lessonboxes::Frame::kLeft) m_bRunning = false;
        return;
    }
    // The time step counts fiftieths of a second, so 50 units take one second off. The clock rests
    // during a map change.
    if (!m_bMapChange) m_fTimeLeft -= CTimer::ms_fTimeStep / 50.0f;
    UpdateTimer();
    if (!m_bRunning) return;
    lessonboxes::ResumeMusic();
    for (int p = 0; p < 2; ++p) {
        // A hand has a single home and flight position, so picking waits until its flag has
        // landed. Presses and releases are judged at the cursor of the previous frame, where the
        // hand was last drawn.
        if (!m_aHands[p].inFlight && Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_A, p))
            CheckSelection(m_aHands[p].cursor);
    }
    for (int p = 0; p < 2; ++p) {
        if (Platform_GetUserInputState_IsBeingReleased(UserInput::INPUT_A, p)) CheckAction(m_aHands[p].cursor, p);
    }
    m_aHands[0].cursor = CursorUpdate(m_aHands[0].cursor, 0);
    if (m_bTwoPlayers) m_aHands[1].cursor = CursorUpdate(m_aHands[1].cursor, 1);
    if (!m_bTwoPlayers && Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_ONE, 0)) {
        m_Dialog.SetDialog(1, "EXIT_QUESTION", "EXIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_B);
        return;
    }
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_TWO, 0) ||
        (m_bTwoPlayers && Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_TWO, 1))) {
        if (m_bTwoPlayers) {
            // The star is removed while the box is open, but its target is kept, so DrawPinGuides
            // puts it back on the same region.
            DestroyAllEffect(0);
            m_bBonusShown = false;
        }
        OpenInformation();
    }
}
