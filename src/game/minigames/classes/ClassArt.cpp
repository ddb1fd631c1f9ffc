/*
 * Runs the one-player art lesson, in which a pencil on a deck uncovers a picture while enemies try
 * to kill it. Start loads textures and sounds and builds the instance, Update and Render2D then
 * serve it, and End tears it down. Update deals with dialogs first, then passes the time to
 * UpdateGame, where StepState drives the state machine and decides whether player and objects
 * move. Deaths, wins and quits change m_nState, m_nFailureCode and m_bRunning, and the fade states
 * set the final m_bSuccess.
 */
#include "game/minigames/classes/ClassArt.h"

#include <cstdio>

#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/hud/Font.h"
#include "game/minigames/MinigameLinks.h"

namespace {

// The slots past the games' common ones.
const Minigame::TexDef kArtOwnTextures[MGClassArt::kTextures - ArtLesson::kCommonTextures] = {
    {11, "player1_pencil", "player1_pencil_x"},
    {12, "Mark_Particle", "Mark_Particle_x"},
    {13, "player1_pencil", "player1_pencil_x"},
    {14, "Player_Reversal", "Player_Reversal_x"},
    {15, "Reversal", "Reversal_x"},
    {16, "SmartLineCrawler", "SmartLineCrawler_x"},
    {17, "SpeedBoost", "SpeedBoost_x"},
    {18, "Frame", "Frame_x"},
};

// Slots from 11 up come from the list above, while kArtGlow lies among the common ones. The lives
// icon and the pencil load the same image into separate slots.
enum ArtSlot : int { kArtLivesIcon = 11, kArtPencil = 13, kArtReversalPencil = 14, kArtGlow = 8, kArtMark = 12 };

const ArtLesson::Slots kArtSlots = {kArtGlow, 4, kArtMark, 3, {10, 5, -1, 6, 0, -1, 2, -1}, {17, 15, 7, 1},
                                    {6, 10, 2},  {17, 1, 7}, 120.0f};

bool ArtPressed(UserInput::Type type) { return Platform_GetUserInputState_IsBeingPressed(type, 0); }

}  // namespace

MGClassArt::MGClassArt() : ArtLesson(GameParams::kOnePlayer, kArtSlots, false) {}

// The qualified call states which End runs, as a virtual call in a destructor would not reach a
// derived class anyway. End may already have been called by then, so its steps must bear being
// repeated.
MGClassArt::~MGClassArt() { MGClassArt::End(); }

// Textures are loaded before the instance is built, because AllocateInstance fetches the frame and
// pencil pictures through GameTexture.
void MGClassArt::Start() {
    LoadTextureList(kArtOwnTextures, kTextures - kCommonTextures);
    LoadSounds(kSounds, kSoundList, "ArtClass");
    AllocateInstance(m_Pending);
    m_bSuccess = false;
    m_bRunning = true;
}

// Sounds are stopped before they are unloaded, and the instance goes before the textures because
// the deck and the player were built with pointers to them. m_pKiller may point at one of the
// instance's objects, so it is cleared first.
void MGClassArt::End() {
    m_bRunning = false;
    KillAmbientSound();
    KillPlayerSounds();
    m_pKiller = nullptr;
    DeallocateInstance();
    UnloadTextures();
    UnloadSounds();
}

// Starts by dropping any earlier instance, so it can also replace a lesson already set up.
// ResetInstance has to come before the reads of m_Active, which supply the bank, the deck
// resolution and the player's speeds.
void MGClassArt::AllocateInstance(const GameParams& params) {
    DeallocateInstance();
    m_pKiller = nullptr;
    ResetInstance(params);
    char dictionary[32], colour[32], grey[32];
    // Banks count from 0 but the names from 1: bank 0 loads BG_1 and BG_1_mono from MG_Art_1.
    const int n = m_Active.textureBank + 1;
    std::snprintf(dictionary, sizeof dictionary, "MG_Art_%d", n);
    std::snprintf(colour, sizeof colour, "BG_%d", n);
    std::snprintf(grey, sizeof grey, "BG_%d_mono", n);
    LoadPictures(dictionary, colour, grey, 1);
    // The deck must exist before the player, who is given a reference to it, and must outlive the
    // player.
    m_pDeck = std::make_unique<Deck>(m_Active.deckResolution, m_apPictures[0], m_apPictures[1], 1);
    m_pDeck->m_pFrame = GameTexture(18);
    m_apPlayers[0] = new Player(GameTexture(kArtPencil), GameTexture(kArtGlow), GameTexture(kArtReversalPencil),
                                *m_pDeck, m_Active.playerSpeed, m_Active.pathSpeedupFactor, m_Active.speedBoostFactor,
                                m_Active.freezeFactor);
    m_PowerUpSound.Release();
    m_BrushSound.Release();
    m_LineSound.Release();
    m_Music.Release();
}

// Stops the lesson without a fade and leaves the instance allocated until End. m_bSuccess needs no
// change, since Start set it to false and it turns true when a won fade finishes, which also ends
// the lesson.
void MGClassArt::Quit() {
    // Recorded, so that the script can tell a quit from a lesson lost.
    m_nFailureCode = art::FAILURE_QUIT;
    KillAmbientSound();
    KillPlayerSounds();
    m_bRunning = false;
}

// An open dialog or any other box ends the update early. The clock is still advanced, with true,
// but no elapsed time is passed on, so pencil, enemies and effects stand still meanwhile.
void MGClassArt::Update() {
    if (!m_bAllocated) return;
    // The exit question's answer is read once, also when the box closed
    // before this update asked.
    if (m_Dialog.IsOpen() || m_bExitAsked) {
        // The id is read before the answer and IsOpen is asked again after it, since the box may
        // be gone by then. m_bExitAsked stays set until the box has closed, which brings the
        // update back here for the answer. Response 2 to dialog 1 means quit.
        const bool exitQuestion = m_Dialog.DialogId() == 1;
        const int answer = m_Dialog.GetDialogResponse();
        if (!m_Dialog.IsOpen()) m_bExitAsked = false;
        if (exitQuestion && answer == 2) Quit();
        AdvanceClock(true);
        return;
    }
    if (DialogBoxType::NumActiveBoxes != 0) {
        AdvanceClock(true);
        return;
    }
    // The exit question is not offered over the instructions or while the won picture is shown.
    if (ArtPressed(UserInput::INPUT_ONE) && m_nState != STATE_INSTRUCTIONS && m_nState != STATE_WON_PICTURE) {
        m_Dialog.SetDialog(1, "EXIT_QUESTION", "EXIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_B);
        m_bExitAsked = true;
        AdvanceClock(true);
        return;
    }
    const uint32_t elapsed = AdvanceClock(false);
    const unsigned ticks = TicksOf(elapsed);
    UpdateGame(elapsed, ticks);
    UpdateHUD(ticks);
    m_Effects.Update(ticks);
}

// Returns true when UpdateGame should go on to move player and objects, and false when this update
// ends here. The waiting states return true as well, so phases such as dying keep running behind
// the prompt.
bool MGClassArt::StepState(unsigned ticks) {
    Deck& deck = *m_pDeck;
    switch (m_nState) {
        case STATE_INTRO:
            deck.SetEdgeAlpha(255);
            deck.m_BackgroundColour.alpha = 255;
            m_uTextAlpha = 255;
            m_nState = STATE_INSTRUCTIONS;
            m_uStateCounter = 0;
            StartMusic();
            return false;
        case STATE_INSTRUCTIONS:
            if (ArtPressed(UserInput::INPUT_A)) {
                m_bPromptShown = true;
                MinigameLinks().SetMiniGameInfoActive(false);
                m_nState = STATE_LIFE_WAIT;
            }
            return true;
        // Serves both the first start and the pause after a death. Coming back from the
        // instructions does not reset the counter, so the wait is not served a second time.
        case STATE_LIFE_WAIT:
            m_uStateCounter += ticks;
            if (m_uStateCounter < kLifeWaitTicks) return true;
            m_bPromptShown = true;
            if (m_pKiller != nullptr && m_pKiller->m_nPhase == art::PHASE_CULPRIT) {
                m_pKiller->SwitchPhase(art::PHASE_FROZEN);
            }
            m_pKiller = nullptr;
            // A life is spent when an attempt starts, not when the pencil dies. With 2 lives the
            // first start leaves 1, the second leaves 0, and the death after that arrives here
            // with 0 and loses. Testing before the decrement also keeps the count from going below
            // zero.
            if (m_Active.lives == 0) {
                KillAmbientSound();
                m_bPromptShown = false;
                RemoveGameObjects(false);
                m_nFailureCode = art::FAILURE_OUT_OF_LIVES;
                m_uStateCounter = 0;
                m_nState = STATE_LOST_FADE;
                PlayWii(SND_FAIL, 1);
                return false;
            }
            if (ArtPressed(UserInput::INPUT_A)) {
                m_bPromptShown = false;
                m_bFirstAttempt = false;
                --m_Active.lives;
                deck.RemoveNewEdge();
                deck.ResetPlayerPosition();
                ResetGameObjects();
                m_uStateCounter = 0;
                m_nState = STATE_PLAYING;
            } else if (ArtPressed(UserInput::INPUT_TWO)) {
                m_bPromptShown = false;
                m_nState = STATE_INSTRUCTIONS;
            }
            return true;
        case STATE_WON_PICTURE:
            // The fade call stands first so that it runs on every update. Until it reports true,
            // neither the counter nor button A can end the picture.
            if (FadeInWonPicture(4 * ticks) && (m_uStateCounter >= 2400 || ArtPressed(UserInput::INPUT_A))) {
                m_uStateCounter = 0;
                m_nState = STATE_WON_FADE;
            }
            return true;
        case STATE_LOST_FADE:
        case STATE_WON_FADE: {
            const bool won = m_nState == STATE_WON_FADE;
            // The counter rises by 4 a tick, so a fade takes 64 ticks: after 63 it is 252 and
            // alpha 3, after 64 it is 256 and alpha 0. The test against 255 keeps the subtraction
            // from wrapping round in the cast.
            m_uStateCounter += 4 * ticks;
            const uint8_t a = m_uStateCounter < 255 ? uint8_t(255 - m_uStateCounter) : 0;
            deck.m_BackgroundColour.alpha = a;
            deck.m_FilledColour.alpha = a;
            if (won) {
                deck.m_RevealColour.alpha = a;
            } else {
                deck.SetEdgeAlpha(a);
                m_uTextAlpha = a;
            }
            if (m_uStateCounter < 255) return true;
            m_bRunning = false;
            m_bSuccess = won;
            return false;
        }
        default: return true;
    }
}

// The player moves before the objects do, and the move's result is acted on in between. A fatal
// move returns at once, so neither the objects nor the completion test run in that update.
void MGClassArt::UpdateGame(uint32_t elapsedMs, unsigned ticks) {
    if (!m_bAllocated || !StepState(ticks)) return;
    Player& player = ThePlayer();
    player.Update(ticks);
    UpdatePencilSounds(player, m_BrushSound, m_LineSound, 1);
    if (m_nState == STATE_PLAYING) {
        switch (player.m_nMoveResult) {
            case 2: m_Effects.SpawnMarkSparks(m_pDeck->GetPlayerPosition(), GameTexture(kArtMark)); break;
            case 3: PlayWii(SND_LINE_SUCCESS, 1); break;
            case 4: PlayerKilled(&player); return;
            default: break;
        }
        const bool freezeHeld = player.m_bPowerUpActive && player.m_nPowerUpType == art::POWERUP_FREEZE;
        // Ends the freeze once the power-up has lapsed or been replaced by another type. Pickups
        // are left out of this thaw. It comes before spawning so that the spawner sees the new
        // value of m_bFrozen.
        if (m_bFrozen && !freezeHeld) FreezeGameObjects(false, false);
        SpawnEnemiesAndPowerups(elapsedMs, m_bFrozen);
        if (m_PowerUpSound && !player.m_bPowerUpActive) StopSound(m_PowerUpSound);
    }
    UpdateObjects(ticks);
    // The state is tested again because an object may have killed the player during UpdateObjects,
    // and that attempt must not then count as won.
    if (m_nState == STATE_PLAYING && float(m_pDeck->GetExposedArea()) >= m_Active.completionThreshold) {
        ExitGame(true, art::FAILURE_NONE);
    }
}

void MGClassArt::KillPlayer(GameObject* killer, unsigned short) { PlayerKilled(killer); }

void MGClassArt::ExploderBurstFeedback() {
    PlayWii(SND_EXPLODER_DESTROYED, 1);
    Platform_PadStartVibration(0, 100, 255, false);
}

// Compares squared distances, which avoids a square root, and includes the rim: with radius 50, an
// enemy 30 across and 40 down gives 900 + 1600 = 2500 and is caught. It switches phases directly
// and bypasses EnemyKilled, so there is no sound, effect or vibration per enemy.
void MGClassArt::BlowClearPowerUp(const CVector2D& centre, unsigned short) {
    const float r = m_Active.clearRadius;
    for (auto& object : m_Objects) {
        if (EnemyKindOf(object->m_nType) < 0 || object->m_nPhase == art::PHASE_DYING) continue;
        const CVector2D d = object->m_vPosition - centre;
        if (d.x * d.x + d.y * d.y <= r * r) object->SwitchPhase(art::PHASE_DYING);
    }
}

// Dying objects are skipped because a thaw would otherwise bring them back to life. Thawing does
// not restore an earlier phase: whatever is not skipped becomes active, a culprit included.
void MGClassArt::FreezeGameObjects(bool freeze, bool withPickups, unsigned short) {
    for (auto& object : m_Objects) {
        if (object->m_nType == art::OBJ_EXPLODER_DEBRIS || object->m_nPhase == art::PHASE_DYING) continue;
        if (!withPickups && IsPickupObject(*object)) continue;
        object->SwitchPhase(freeze ? art::PHASE_FROZEN : art::PHASE_ACTIVE);
    }
    m_bFrozen = freeze;
}

// Objects are switched to dying here and not erased. Those already dying are left alone, so their
// phase is not started afresh.
void MGClassArt::RemoveGameObjects(bool withPlayer) {
    KillPlayerSounds();
    if (withPlayer) ThePlayer().SwitchPhase(art::PHASE_DYING);
    for (auto& object : m_Objects) {
        if (object->m_nPhase != art::PHASE_DYING) object->SwitchPhase(art::PHASE_DYING);
    }
}

// Undoes the freeze of PlayerKilled for the next attempt, with pickups included because that call
// froze them too. Debris is passed over by the thaw and is removed separately.
void MGClassArt::ResetGameObjects() {
    Player& player = ThePlayer();
    player.ResetPosition();
    player.SwitchPhase(art::PHASE_ACTIVE);
    FreezeGameObjects(false, true);
    ResetLineObjects();
    RemoveDebris();
}

void MGClassArt::EnemyKilled(GameObject& enemy) {
    enemy.SwitchPhase(art::PHASE_DYING);
    Spawn3DEffect(enemy.m_vPosition, enemy.m_nType);
    const int type = enemy.m_nType;
    if (type != art::OBJ_CRAWLER && type != art::OBJ_FAST_CRAWLER && type != 5) PlayWii(SND_ENEMY_DESTROYED, 1);
    Platform_PadStartVibration(0, 100, 200, false);
}

// Takes no life itself; it moves to STATE_LIFE_WAIT, where the next attempt is paid for or the
// game is lost. The killer may be null or the player, as after a fatal move, and then no object is
// shown as culprit.
void MGClassArt::PlayerKilled(GameObject* killer) {
    // One death a life: later touches in the same pass find the game waiting.
    if (m_nState != STATE_PLAYING) return;
    Player& player = ThePlayer();
    RemovePowerUpHUD();
    KillPlayerSounds();
    PlayWii(SND_PLAYER_HITS_CRAWLER, 1);
    SpawnEffect("art_xplod", EffectPoint(player.m_vPosition), 0, true);
    m_pKiller = killer;
    FreezeGameObjects(true, true);
    player.SwitchPhase(art::PHASE_FROZEN);
    // This has to follow the general freeze, which would overwrite the culprit phase with the
    // frozen one.
    if (killer != nullptr && killer != &player) killer->SwitchPhase(art::PHASE_CULPRIT);
    Platform_PadStartVibration(0, 100, 200, false);
    m_uStateCounter = 0;
    m_nState = STATE_LIFE_WAIT;
}

// Leaves m_bRunning set, so the fade states still get their updates and finish the lesson. The
// counter is zeroed because those states count from it.
void MGClassArt::ExitGame(bool success, FailureCode code) {
    KillAmbientSound();
    RemoveGameObjects(true);
    m_nFailureCode = code;
    m_uStateCounter = 0;
    m_nState = success ? STATE_WON_PICTURE : STATE_LOST_FADE;
    PlayWii(success ? SND_SUCCESS : SND_FAIL, 1);
}

void MGClassArt::KillPlayerSounds() {
    StopSound(m_PowerUpSound);
    StopSound(m_BrushSound);
    StopSound(m_LineSound);
}

// An open dialog is drawn in place of the whole game. Otherwise the drawing order sets what lies
// on top: deck, text, lives, objects, player, labels, effects, and the instructions last.
void MGClassArt::Render2D() {
    if (!m_bAllocated || !m_bHUD) return;
    if (m_Dialog.IsOpen()) {
        m_Dialog.DrawDialog();
        return;
    }
    m_pDeck->Render();
    CFont::Reset();
    CFont::SetCentreSize(400.0f);
    CFont::SetDropShadow(CFont::Details.shadowSize, CRGBA(0, 0, 0, m_uTextAlpha));
    CFont::SetJustification(JustificationEnum::CENTRE);
    if (m_bPromptShown) {
        CFont::PrintString(TextDisplayStyleEnum::HELP,
                           Text(m_bFirstAttempt ? art::LS_INITIAL_TEXT : art::LS_KILLED_TEXT));
    } else if (m_nState == STATE_PLAYING) {
        CFont::PrintString(TextDisplayStyleEnum::HELP, Text(art::LS_EXIT_TEXT));
    }
    PrintPercentage(560.0f, 402.0f * CSprite2d::s_gPAR_y, m_pDeck->GetExposedArea(),
                    CRGBA(215, 215, 215, m_uTextAlpha), m_uTextAlpha);
    CFont::DrawFonts();
    QvlRenderStateSetValue(QVLRS_RESERVED9, 0);
    QvlRenderStateSetValue(QVLRS_TEXADDRESS, 0);
    if (CTexture* icon = GameTexture(kArtLivesIcon)) {
        // Pulls the texture edges in by half a texel, so filtering does not pick up colour from
        // beyond the icon; a 32-pixel width gives 0.5 / 32 = 0.015625.
        const float u = 0.5f / float(icon->GetWidth()), v = 0.5f / float(icon->GetHeight());
        // Icons are 32 wide but 8 apart, so they overlap like a fan: three lives start at x 430,
        // 438 and 446. The attempt being played is already paid for, so none are drawn during the
        // last one.
        for (uint32_t i = 0; i < m_Active.lives; ++i) {
            const float x = 430.0f + 8.0f * float(i);
            CSprite2d::DrawRect(x, 408.0f, x + 32.0f, 440.0f, icon, CRGBA(128, 128, 128, m_uTextAlpha),
                                CVector2D(u, v), CVector2D(1.0f - u, 1.0f - v));
        }
    }
    for (auto& object : m_Objects) object->Render();
    // A killed player is frozen and therefore hidden until ResetGameObjects makes it active again.
    if (ThePlayer().m_nPhase != art::PHASE_FROZEN) ThePlayer().Render();
    for (auto& label : m_Labels) label->Render(-100.0f, -65.0f, m_uTextAlpha);
    m_Effects.Render(m_uTextAlpha);
    if (m_nState == STATE_INSTRUCTIONS) RenderInstructions();
}
