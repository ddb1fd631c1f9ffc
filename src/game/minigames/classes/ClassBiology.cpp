/*
 * Runs the biology dissection lesson: it loads the sounds, font and textures, steps the clock and
 * input each frame, moves earned points to the score and settles who wins. Start clears both
 * player records, loads the resources and sets up the first stage; Update then checks the dialog
 * and clock before input, dish, cursor and score entries. Stage work goes through a table of
 * member functions chosen by animal and by one- or two-player mode. Animal and mode must therefore
 * be set before Start. End releases everything and reports a pending two-player match, and it also
 * runs from the destructor.
 */
#include "game/minigames/classes/ClassBiology.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SndStream.h"
#include "game/audio/StreamManager.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/minigames/MinigameLinks.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/minigames/classes/LessonBoxes.h"

namespace {

constexpr CRGBA kBioColTime{235, 235, 235, 255}, kBioColTimeLow{115, 32, 32, 255};
constexpr int kBioTxdFlags = 9;
constexpr int kBioFont = 6;

// The numbers are the slots of the Sound enum, which PlayerSound callers pass, so a new sound
// needs the same number in both places.
const Minigame::SndDef kBioSounds[ClassBiology::kSounds] = {
    {0, "SELECT_TOOL"}, {1, "PIN"},         {2, "SCALPEL"}, {3, "TWEEZE"},   {4, "DROP"},
    {5, "LIFT"},        {6, "ERROR"},       {7, "TimeWarning"}, {8, "IDENTIFY"}, {9, "PROMPT"}};

// Each entry gives slot, texture name and mask name. The loader stores by the slot number, not by
// position, so the numbers must agree with the ClassTexture enum that the drawing code indexes
// with.
const Minigame::TexDef kBioClassTextures[ClassBiology::kClassTextures] = {
    {0, "hand2", "hand2_x"},
    {1, "magnifying", "magnifying_x"},
    {2, "pin_long", "pin_long_x"},
    {3, "forceps", "forceps_x"},
    {4, "scalpel", "scalpel_x"},
    {5, "pin", "pin_x"},
    {6, "icon_magnify", "icon_magnify_x"},
    {7, "icon_pin", "icon_pin_x"},
    {8, "icon_forceps", "icon_forceps_x"},
    {9, "icon_scalpel", "icon_scalpel_x"},
    {10, "cut_dot", "cut_dot_x"},
    {11, "bio_arrow", "bio_arrow_x"},
    {12, "bio_bonus", "bio_bonus_x"},
    {13, "x_target", "x_target_x"},
    {14, "petri_dish", "petri_dish_x"}};

// Stage numbers of one animal. The rows of kBioStages follow the Animal enum, so row 4 is the pig
// with 24 stages and a two-player start at stage 4.
struct BioStages {
    int count;
    // Two-player matches begin at this stage and skip the ones before it; one player begins at
    // stage 0.
    int twoPlayerStart;
};
constexpr BioStages kBioStages[ClassBiology::kAnimals] = {{15, 1}, {18, 1}, {15, 1}, {17, 1},
                                                          {24, 4}, {15, 1}, {18, 1}, {17, 1}};

// An animal's stage functions.
struct BioUnit {
    // The int argument of these four is the player index, 0 or 1, not a stage number; the stage is
    // kept in the player's record.
    void (ClassBiology::*setup)(int);
    void (ClassBiology::*setup2P)(int);
    void (ClassBiology::*check)(int);
    void (ClassBiology::*check2P)(int);
    void (ClassBiology::*textures)();
};

// The one place that knows which animals' units are built; null for one
// that is not.
const BioUnit* BioUnitOf(int animal) {
    using C = ClassBiology;
    // The tables are static, so the pointer handed back stays valid after the call.
    static constexpr BioUnit kFrog{&C::SetupFrogStage, &C::SetupFrogStage2P, &C::CheckFrogAction,
                                   &C::CheckFrogAction2P, &C::SetupFrogTextures};
    static constexpr BioUnit kBat{&C::SetupBatStage, &C::SetupBatStage2P, &C::CheckBatAction, &C::CheckBatAction2P,
                                  &C::SetupBatTextures};
    static constexpr BioUnit kAlien{&C::SetupAlienStage, &C::SetupAlienStage2P, &C::CheckAlienAction,
                                    &C::CheckAlienAction2P, &C::SetupAlienTextures};
    static constexpr BioUnit kRat{&C::SetupRatStage, &C::SetupRatStage2P, &C::CheckRatAction, &C::CheckRatAction2P,
                                  &C::SetupRatTextures};
    static constexpr BioUnit kPerch{&C::SetupPerchStage, &C::SetupPerchStage2P, &C::CheckPerchAction,
                                    &C::CheckPerchAction2P, &C::SetupPerchTextures};
    static constexpr BioUnit kPigeon{&C::SetupPigeonStage, &C::SetupPigeonStage2P, &C::CheckPigeonAction,
                                     &C::CheckPigeonAction2P, &C::SetupPigeonTextures};
    static constexpr BioUnit kPig{&C::SetupPigStage, &C::SetupPigStage2P, &C::CheckPigAction, &C::CheckPigAction2P,
                                  &C::SetupPigTextures};
    static constexpr BioUnit kTurtle{&C::SetupTurtleStage, &C::SetupTurtleStage2P, &C::CheckTurtleAction,
                                     &C::CheckTurtleAction2P, &C::SetupTurtleTextures};
    switch (animal) {
        case C::kFrog: return &kFrog;
        case C::kRat: return &kRat;
        case C::kPerch: return &kPerch;
        case C::kPigeon: return &kPigeon;
        case C::kPig: return &kPig;
        case C::kBat: return &kBat;
        case C::kTurtle: return &kTurtle;
        case C::kAlien: return &kAlien;
        default: return nullptr;
    }
}

// Gives callers a reference they need not test: an id without a unit falls back to the frog, whose
// case above must therefore stay.
const BioUnit& BioUnitOrFrog(int animal) {
    const BioUnit* unit = BioUnitOf(animal);
    return unit != nullptr ? *unit : *BioUnitOf(ClassBiology::kFrog);
}

}  // namespace

ClassBiology::ClassBiology() {
    m_Category = kClass;
    m_Name = BIOLOGY;
}

// A virtual call in a destructor resolves to this class, so End here is always this version. It
// copes with having run before: the texture unloaders return at a null table, the font is checked
// first and the match is reported once.
ClassBiology::~ClassBiology() {
    // Also after a two-player ending has stopped the game: the match is
    // reported then.
    End();
    m_TrigFunc.Release();
}

// Null when the element fetched in Start is missing or of another type, so callers test the
// result. Start fetches the element in one-player mode too, which is why most callers also ask
// TwoPlayers().
HUD2Player* ClassBiology::TwoPlayerHud() const { return dynamic_cast<HUD2Player*>(m_pHudElement); }

// Keeps m_gameType and the base flag m_bTwoPlayer in step; a refused type changes neither.
// Players() is derived from m_gameType, so this also sets how many players the loops visit.
bool ClassBiology::SetGameType(int type) {
    if (type != 0 && type != 1) return false;
    m_gameType = type;
    m_bTwoPlayer = type == 1;
    return true;
}

// An animal out of range has no stages, while the start stage below falls back to 1.
int ClassBiology::StageCount(int animal) {
    return animal >= 0 && animal < kAnimals ? kBioStages[animal].count : 0;
}

int ClassBiology::TwoPlayerStartStage(int animal) {
    return animal >= 0 && animal < kAnimals ? kBioStages[animal].twoPlayerStart : 1;
}

int ClassBiology::PlayedAnimal(int animal) {
    if (BioUnitOf(animal) != nullptr) return animal;
    // Shared by all lessons of the process, so the message is printed once however often an
    // unknown animal is asked for.
    static bool s_Said = false;
    if (!s_Said) std::fprintf(stderr, "ClassBiologySetAnimal: animal %d is not built; the frog is dissected\n", animal);
    s_Said = true;
    return kFrog;
}

// Clamps first, then resolves the fallback: -3 becomes 0 (the frog) and 12 becomes 7 (the alien).
// Call it before Start, which picks textures, stage count and first stage from m_animal.
void ClassBiology::SetAnimal(int animal) {
    const int clamped = animal < 0 ? 0 : animal > kAlien ? kAlien : animal;
    m_animal = PlayedAnimal(clamped);
}

// Only lowers the clock, stopping at zero. Running out is acted on by the next UpdateTimer, which
// ends the lesson or picks the winner.
void ClassBiology::SubtractTime(float seconds) {
    m_fTimeLeft -= seconds;
    if (m_fTimeLeft < 0.0f) m_fTimeLeft = 0.0f;
}

// Reading clears the flag, so one operation is reported to one caller once; a second call returns
// false until the flag is set again.
bool ClassBiology::ValidOperation() {
    const bool was = m_validOperation != 0;
    m_validOperation = 0;
    return was;
}

// Read-and-clear in the same way, with a flag of its own, so neither query disturbs the other.
bool ClassBiology::InvalidOperation() {
    const bool was = m_invalidOperation != 0;
    m_invalidOperation = 0;
    return was;
}

// Sets up the stage already stored in the player's record, so write the stage number before
// calling. The instruction clock restarts here for each new stage.
void ClassBiology::SetupStage(int player) {
    if (player < 0 || player >= kPlayers) return;
    m_players[player].instructionClock = 0.0f;
    const BioUnit& unit = BioUnitOrFrog(m_animal);
    (this->*(TwoPlayers() ? unit.setup2P : unit.setup))(player);
}

void ClassBiology::CheckAction(int player) {
    if (player < 0 || player >= kPlayers) return;
    const BioUnit& unit = BioUnitOrFrog(m_animal);
    (this->*(TwoPlayers() ? unit.check2P : unit.check))(player);
}

// Loads the shared tool textures, then the animal's own. The result of the first load is not used;
// a texture that failed stays null in its slot.
void ClassBiology::SetupTextures() {
    LoadBiologyTextures();
    (this->*BioUnitOrFrog(m_animal).textures)();
}

bool ClassBiology::LoadBiologyTextures() {
    // Dropping the previous set first keeps a repeated load from leaking the array or holding the
    // dictionary twice.
    UnloadBiologyTextures();
    // The trailing parentheses zero the array, so after an early return below each slot reads as
    // null. The array then stays allocated until UnloadBiologyTextures.
    m_ppClassTextures = new (std::nothrow) CTexture*[kClassTextures]();
    if (m_ppClassTextures == nullptr) return false;
    m_nClassTextureCount = kClassTextures;
    const int slot = CTxdStore::FindTxdSlot("MG_Biology", false);
    m_nClassTextureSlot = slot;
    if (slot < 0) return false;
    // Texture dictionaries sit in the streaming index range from kFirstStreamIndex on, so the slot
    // is offset by it here and again at removal. The load on the next line has to come before the
    // dictionary is looked up.
    CStreaming::RequestModel(CTxdStore::kFirstStreamIndex + slot, kBioTxdFlags);
    CStreaming::LoadAllRequestedModels(true);
    if (CTxdStore::GetDictionary(slot) == nullptr) return false;
    // Texture reads search the current dictionary. The push and the matching pop leave the
    // caller's choice as it was.
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(slot);
    bool all = true;
    for (const TexDef& d : kBioClassTextures) {
        m_ppClassTextures[d.slot] = CTexture::Read(d.name, d.mask);
        all = all && m_ppClassTextures[d.slot] != nullptr;
    }
    CTxdStore::PopCurrentTxd();
    return all;
}

void ClassBiology::UnloadBiologyTextures() {
    if (m_ppClassTextures == nullptr) return;
    // Textures go first, then their dictionary, then the array that held the pointers.
    Minigame::UnloadTextures(m_ppClassTextures, m_nClassTextureCount, -1);
    if (m_nClassTextureSlot >= 0) CStreaming::RemoveModel(CTxdStore::kFirstStreamIndex + m_nClassTextureSlot);
    delete[] m_ppClassTextures;
    m_ppClassTextures = nullptr;
    m_nClassTextureCount = 0;
    m_nClassTextureSlot = -1;
}

// Splits the table into three runs, one for each dictionary. With count 10, firstCount 4 and
// secondCount 3, entries 0 to 3 come from the first, 4 to 6 from the second and 7 to 9 from the
// third. The result is true even if a texture could not be read.
bool ClassBiology::BioLoadTexturesSubsection(int count, const Minigame::TexDef* table, const char* first,
                                             const char* second, const char* third, int firstCount,
                                             int secondCount, int) {
    if (count <= 0 || table == nullptr) return true;
    // An array that already exists is kept with its old size, which is why slots are checked
    // against m_nTextureCount and not against count.
    if (m_ppTextures == nullptr) {
        m_ppTextures = new (std::nothrow) CTexture*[count]();
        if (m_ppTextures == nullptr) return true;
        m_nTextureCount = count;
    }
    const char* const names[3] = {first, second, third};
    const int ends[3] = {firstCount, firstCount + secondCount, count};
    // Carries on across the three dictionaries, so each run starts where the last one stopped.
    int entry = 0;
    for (int d = 0; d < 3; ++d) {
        const int slot = names[d] != nullptr ? CTxdStore::FindTxdSlot(names[d], false) : -1;
        // Stored even when it is -1; the unloader skips negative slots.
        m_anAnimalSlots[d] = slot;
        if (slot >= 0) {
            CStreaming::RequestModel(CTxdStore::kFirstStreamIndex + slot, kBioTxdFlags);
            CStreaming::LoadAllRequestedModels(true);
        }
        const bool ready = slot >= 0 && CTxdStore::GetDictionary(slot) != nullptr;
        if (ready) {
            CTxdStore::PushCurrentTxd();
            CTxdStore::SetCurrentTxd(slot);
        }
        // Runs for a missing dictionary too. Its entries are set to null and passed over, so the
        // next dictionary still starts at its own first entry.
        for (; entry < ends[d] && entry < count; ++entry) {
            const TexDef& e = table[entry];
            if (e.slot < 0 || e.slot >= m_nTextureCount) continue;
            m_ppTextures[e.slot] = ready ? CTexture::Read(e.name, e.mask) : nullptr;
        }
        if (ready) CTxdStore::PopCurrentTxd();
    }
    m_anAnimalCounts[0] = firstCount;
    m_anAnimalCounts[1] = secondCount;
    return true;
}

void ClassBiology::BioUnloadTexturesSubsection() {
    // No array means nothing was loaded, so a repeated call does nothing.
    if (m_ppTextures == nullptr) return;
    Minigame::UnloadTextures(m_ppTextures, m_nTextureCount, -1);
    for (int& slot : m_anAnimalSlots) {
        if (slot >= 0) CStreaming::RemoveModel(CTxdStore::kFirstStreamIndex + slot);
        slot = -1;
    }
    m_anAnimalCounts[0] = m_anAnimalCounts[1] = 0;
    delete[] m_ppTextures;
    m_ppTextures = nullptr;
    m_nTextureCount = 0;
}

// One player uses the picture number itself, 0 to 2. Two players have only two pictures: the
// close-up (2) gives index 4, whole and opened both give 3. A player out of range is read as
// player 0.
int ClassBiology::GetTextureIndex(int player) const {
    const int picture = m_players[player < 0 || player >= kPlayers ? 0 : player].bodyPicture;
    if (!TwoPlayers()) return picture;
    return picture == 2 ? 4 : 3;
}

void ClassBiology::PlayerSound(int player, int sound) {
    // Remotes are counted from 1 here, players from 0.
    if (gpScreamer != nullptr) gpScreamer->PlaySoundWii(SoundId(sound), uint8_t(player + 1), 0);
}

// The flags ask for a countdown and only count for two players. Start passes true; reopening the
// box during play passes false.
void ClassBiology::OpenInformation(bool twoPlayerFlags) {
    if (TwoPlayers()) {
        m_Dialog.SetDialog(2, "MGB2_INFO", "MGB2_FOOTER", UserInput::INPUT_A, UserInput::INPUT_NONE);
        if (twoPlayerFlags) {
            m_Dialog.m_bCountDownPending = true;
            m_Dialog.m_bTwoPlayer = true;
        }
    } else {
        m_Dialog.SetDialog(2, "MGBI_INFO", "MGBI_FOOTER", UserInput::INPUT_A, UserInput::INPUT_NONE);
    }
}

// Expects animal, game type and time to be set already: m_fTimeLeft is not touched here, SetTimer
// supplies it.
void ClassBiology::Start() {
    m_bHUD = false;
    m_fWarningTime = 30.0f;
    // Seconds left at which UpdateTimer calls m_TrigFunc, once for each start because of
    // m_bTrigDone.
    m_fNextTick = 5.0f;
    m_bTrigDone = false;
    m_bTimerWarningPlayed = m_bTimerBellPlayed = false;
    m_scorePercentage = 100.0f;
    m_transferCount = 0;
    m_suddenDeath = 0;
    m_pHudElement = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TWO_PLAYER];
    if (TwoPlayers()) {
        if (HUD2Player* hud = TwoPlayerHud()) {
            hud->SetVisibility(true);
            hud->m_bScores = true;
            hud->m_bTimer = true;
            hud->m_fTimer = 0.0f;
            hud->SetScore(0, 0.0f);
            hud->SetScore(1, 0.0f);
        }
    }
    // Clears both records whatever the mode, so a one-player lesson keeps nothing from an earlier
    // match.
    for (int p = 0; p < kPlayers; ++p) {
        Player& q = m_players[p];
        q.cutSound.Set(nullptr);
        q.cutEffect = nullptr;
        q.score = 0.0f;
        q.finished = 0;
        q.stage = 0;
        q.instruction = 0;
        q.lastInstruction = -1;
        q.instructionClock = 0.0f;
        q.pullDirection = kNoPull;
        q.cursor = CVector2D(0.0f, 0.0f);
        q.tool = kToolHand;
        q.operation = kOpNone;
        q.traceCount = 0;
        q.tracing = 0;
        q.trailLength = -1;
        q.tweezeCount = 0;
        q.holding = 0;
        q.dishIn = 0;
        q.dishFull = 0;
        q.dishSwap = 0;
        q.pinCount = 0;
        q.identifyCount = 0;
        q.itemCount = 0;
        for (TweezeTarget& t : q.tweezes) t.flapState = 0;
    }
    if (TwoPlayers()) {
        // Player 0's dish stands at the left edge and player 1's at the right; a single player has
        // it on the right.
        m_players[0].dishPos = CVector2D(-530.0f, 200.0f);
        m_players[1].dishPos = CVector2D(530.0f, 200.0f);
    } else {
        m_players[0].dishPos = CVector2D(430.0f, 200.0f);
    }
    SetupTextures();
    // These two calls bracket the font load and have to stay paired.
    CStreaming::ImGonnaUseStreamingMemory();
    CFont::LoadFont(kBioFont);
    CStreaming::IHaveUsedStreamingMemory();
    LoadSounds(kSounds, kBioSounds, "BioClass");
    OpenInformation(true);
    // From here on End owes the tournament a result, whichever way the match stops.
    m_bMatchPending = TwoPlayers();
    m_stageCount = StageCount(m_animal);
    const int first = TwoPlayers() ? TwoPlayerStartStage(m_animal) : 0;
    for (int p = 0; p < Players(); ++p) {
        m_players[p].stage = first;
        SetupStage(p);
    }
    // Set last, because Update does nothing until the lesson is running.
    m_bRunning = true;
}

void ClassBiology::End() {
    m_bRunning = false;
    m_bHUD = false;
    for (int p = 0; p < kPlayers; ++p) {
        // Stops the sound before letting the handle go, as a looping cut sound could not be
        // reached afterwards.
        if (SFXItem* s = m_players[p].cutSound.Get()) s->Stop();
        m_players[p].cutSound.Set(nullptr);
    }
    UnloadSounds();
    UnloadBiologyTextures();
    BioUnloadTexturesSubsection();
    // End can run twice, once by call and once from the destructor; the test keeps the second run
    // from unloading the font again.
    if (CFont::IsFontLoaded(kBioFont)) CFont::UnloadFont(kBioFont);
    if (!m_bMatchPending) return;
    // Cleared before reporting, so a second End does not report the match again.
    m_bMatchPending = false;
    const float s0 = m_players[0].score, s1 = m_players[1].score;
    // The higher score wins. On a tie player 0 wins if the finished mark is set, which
    // FinishDissection gives to the first player to finish: at 50 to 50 with player 0 done first,
    // winner 0 is reported.
    const bool first = s0 > s1 || (s0 == s1 && m_players[0].finished != 0);
    MinigameLinks().MatchWon(first ? 0 : 1);
}

void ClassBiology::Update() {
    if (!m_bRunning) return;
    if (m_bCountDown || m_bEnding) return;
    // An open dialog holds the whole lesson: the clock below does not run, and leaving through the
    // box stops play.
    if (const auto frame = lessonboxes::Hold(m_Dialog); frame != lessonboxes::Frame::kPlay) {
        if (frame == lessonboxes::Frame::kLeft) m_bRunning = false;
        return;
    }
    // The clock goes first so that input is not taken in a frame where time ran out; the check
    // after it ends the update then.
    UpdateTimer();
    if (!m_bRunning || m_bEnding) return;
    lessonboxes::ResumeMusic();
    UpdateInputs();
    UpdateDish();
    UpdateCursor();
    UpdateTraceTimer();
    UpdateScoreTransfers();
}

// Undoes an unfinished action when the button is not being held on it: the cut's effect and sound
// stop, the player's traces are reset, and a flap that was not pulled fully open falls back.
// Finished targets keep their items as they are.
void ClassBiology::ReleaseHold(int p) {
    Player& q = m_players[p];
    DestroyAllEffect(p);
    q.cutEffect = nullptr;
    if (SFXItem* s = q.cutSound.Get()) s->Stop();
    q.cutSound.Set(nullptr);
    for (int t = 0; t < q.traceCount; ++t) ResetTrace(p, t);
    q.holding = 0;
    for (int t = 0; t < q.tweezeCount; ++t) {
        TweezeTarget& target = q.tweezes[t];
        if (target.done == 0) {
            for (int i = 0; i < target.itemCount; ++i) {
                // A target's items are shown one at a time; the first is the rest picture, so it
                // becomes visible again and the others are hidden.
                const int item = target.items[i];
                if (item >= 0 && item < kBodyItems) q.items[item].visible = i == 0 ? 1 : 0;
            }
            target.flapState = 0;
        }
        target.held = 0;
    }
}

void ClassBiology::UpdateInputs() {
    for (int p = 0; p < Players(); ++p) {
        Player& q = m_players[p];
        const bool down = Platform_GetUserInputState(UserInput::INPUT_A, p) != 0.0f;
        // An action under way goes on while the button stays down. Without one, a press first
        // picks up a tool or target and then acts in the same frame; anything else, even a button
        // held on nothing, releases.
        if ((q.tracing != 0 || q.holding != 0) && down) {
            CheckAction(p);
        } else if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_A, p)) {
            CheckSelection(p);
            CheckAction(p);
        } else {
            ReleaseHold(p);
        }
        // The action may have ended the lesson or match, so the other player gets no turn after it
        // and no dialog is opened.
        if (!m_bRunning || m_bEnding) return;
        // The exit question and the reopened instructions are for one player only.
        if (TwoPlayers()) continue;
        if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_ONE, p)) {
            m_Dialog.SetDialog(1, "EXIT_QUESTION", "EXIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_B);
            return;
        }
        if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_TWO, p)) {
            OpenInformation(false);
            return;
        }
    }
}

void ClassBiology::UpdateTimer() {
    // The time step counts fiftieths of a second, so dividing by 50 gives seconds: a step of 1.0
    // takes off 0.02.
    m_fTimeLeft -= CTimer::ms_fTimeStep / 50.0f;
    HUD2Player* hud = TwoPlayers() ? TwoPlayerHud() : nullptr;
    if (hud != nullptr) hud->m_fTimer = m_fTimeLeft < 0.0f ? 0.0f : m_fTimeLeft;
    PlayTimerSounds(m_fTimeLeft);
    if (m_fTimeLeft <= 0.0f) {
        m_fTimeLeft = 0.0f;
        // One player out of time simply stops, without SetSuccess.
        if (!TwoPlayers()) {
            m_bRunning = false;
            return;
        }
        const Player &a = m_players[0], &b = m_players[1];
        int winner;
        // Score decides first, then the finished mark. At 40 to 40 with player 1 finished, player
        // 1 wins.
        if (a.score != b.score) {
            winner = a.score > b.score ? 0 : 1;
        } else if (a.finished != 0) {
            winner = 0;
        } else if (b.finished != 0) {
            winner = 1;
        } else {
            // Level with nobody finished: play goes on at zero. The following updates come through
            // here again, so the first score difference or finish decides the match.
            m_suddenDeath = 1;
            return;
        }
        SetEndingStart(winner, false);
        // Once the ending runs, Update returns early and ReleaseHold is no longer reached, so
        // effects and cut sounds of both players are stopped here.
        for (int p = 0; p < kPlayers; ++p) {
            DestroyAllEffect(p);
            m_players[p].cutEffect = nullptr;
            if (SFXItem* s = m_players[p].cutSound.Get()) s->Stop();
            m_players[p].cutSound.Set(nullptr);
        }
        return;
    }
    m_timerColour = m_fTimeLeft <= m_fWarningTime ? kBioColTimeLow : kBioColTime;
    if (hud != nullptr) hud->SetTimerColor(m_timerColour);
    // Tests for at or below the mark, since a frame step rarely lands on it exactly; the flag
    // keeps it to one call.
    if (!m_bTrigDone && m_fTimeLeft <= m_fNextTick) {
        m_bTrigDone = true;
        m_TrigFunc.Call(nullptr, 0, false);
    }
}

// Queues points to fly from position to the score display; they join the player's score when the
// entry lands in UpdateScoreTransfers.
void ClassBiology::TransferScore(int player, CVector2D position, float amount) {
    if (player < 0 || player >= kPlayers) return;
    if (m_transferCount >= kTransfers) {
        // A full list must not lose points: they reach the score at once.
        m_players[player].score += amount;
        if (HUD2Player* hud = TwoPlayers() ? TwoPlayerHud() : nullptr) hud->SetScore(player, m_players[player].score);
        return;
    }
    m_transfers[m_transferCount++] = Transfer{player, position, amount, 0.0f};
}

// Moves each entry toward its target and packs the survivors to the front in place, in their old
// order. Writing at kept is sound because it never passes i.
void ClassBiology::UpdateScoreTransfers() {
    HUD2Player* hud = TwoPlayerHud();
    int kept = 0;
    for (int i = 0; i < m_transferCount; ++i) {
        Transfer t = m_transfers[i];
        // Without a two-player display the entries fly to the top centre.
        const CVector2D target = hud != nullptr ? hud->GetScorePosition(t.player) : CVector2D(0.0f, -240.0f);
        const float dx = target.x - t.pos.x, dy = target.y - t.pos.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        t.age += CTimer::ms_fTimeStep;
        // The step grows with age, so an entry starts slowly and speeds up: about 1.1 units at age
        // 1, 2.6 at age 10 and 10.8 at age 25, half a second.
        const float step = std::pow(1.1f, t.age);
        // Guards the division when the entry is exactly on the target.
        if (length > 0.0f) {
            t.pos.x += dx / length * step;
            t.pos.y += dy / length * step;
        }
        // Only the height is tested, and y falls toward the top. A step that overshoots the target
        // therefore still counts as landed, where a distance test could miss it.
        if (t.pos.y < target.y + 5.0f) {
            m_players[t.player].score += t.amount;
            if (hud != nullptr && TwoPlayers()) hud->SetScore(t.player, m_players[t.player].score);
            continue;
        }
        m_transfers[kept++] = t;
    }
    m_transferCount = kept;
}

// One player succeeds at once. With two, the first to finish is only marked and the other plays
// on; the match ends when the second finishes or the clock decides.
void ClassBiology::FinishDissection(int player) {
    if (!TwoPlayers()) {
        SetSuccess();
        return;
    }
    const int other = 1 - player;
    if (m_players[other].finished != 0) {
        const float mine = m_players[player].score, theirs = m_players[other].score;
        // On equal scores the one who finished first wins.
        SetEndingStart(mine > theirs ? player : other, true);
        return;
    }
    // This mark breaks ties in UpdateTimer and End, so it belongs to the first finisher alone; the
    // second returns above without it.
    m_players[player].finished = 1;
    m_players[player].dishIn = 0;
}
