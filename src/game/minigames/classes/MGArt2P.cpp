/*
 * Runs a drawing match in which two pencils capture cells of one shared deck and the larger
 * holding wins. Update stops at the count-down, the ending and open boxes; otherwise UpdateGame
 * asks StepState whether this frame is played, then moves pencils and objects and compares the
 * exposed area with the threshold. Passing it calls ExitGame, whose state change leads through the
 * finished picture to DecideWinner. The life phases of pencils and objects are the shared state:
 * kills, blasts and freezes only switch phases, and later updates act on them. Textures must be
 * loaded before AllocateInstance and outlive the instance.
 */
#include "game/minigames/classes/MGArt2P.h"

#include <cstdio>

#include "base/Random.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "game/camera/CameraManager.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/minigames/MinigameLinks.h"

namespace {

// The slots past the games' common ones.
const Minigame::TexDef kArt2POwnTextures[MGArt2P::kTextures - ArtLesson::kCommonTextures] = {
    {11, "lives", "lives_x"},
    {12, "Mark_Particle", "Mark_Particle_x"},
    {13, "Player", "Player_x"},
    {14, "player1_pencil", "player1_pencil_x"},
    {15, "player2_pencil", "player2_pencil_x"},
    {16, "Player_Reversal", "Player_Reversal_x"},
    {17, "Reversal", "Reversal_x"},
    {18, "SmartLineCrawler", "SmartLineCrawler_x"},
    {19, "SpeedBoost", "SpeedBoost_x"},
    {20, "Frame", "Frame_x"},
    {21, "skull", "art_skull_x"},
};

// kArt2PPencil is the first of a pair: slot 14 + p holds player p's pencil, so 14 and 15 must stay
// adjacent.
enum Art2PSlot : int { kArt2PGlow = 8, kArt2PFlash = 4, kArt2PMark = 12, kArt2PPencil = 14, kArt2PReversal = 16 };

const ArtLesson::Slots kArt2PSlots = {kArt2PGlow, kArt2PFlash, kArt2PMark, 3, {10, 5, -1, 6, 0, -1, 2, 21},
                                      {19, 16, 7, 1}, {0, 5, 2}, {19, 1, 7}, 144.0f};

const CRGBA kColArt2PPercent[2] = {{255, 192, 0, 255}, {3, 181, 255, 255}};

bool Art2PPressed(UserInput::Type type, int pad) { return Platform_GetUserInputState_IsBeingPressed(type, pad); }

// Besides the two named crawler types, the bare type 5 counts as one; EnemyKilled leaves out the
// destruction sound for all three.
bool IsCrawlerType(int type) { return type == art::OBJ_CRAWLER || type == art::OBJ_FAST_CRAWLER || type == 5; }

}  // namespace

MGArt2P::MGArt2P() : ArtLesson(GameParams::kTwoPlayer, kArt2PSlots, true) { m_bTwoPlayer = true; }

// The qualified call avoids virtual dispatch during destruction. Render2D may already have ended
// the game, so End has to cope with running a second time with nothing left to release.
MGArt2P::~MGArt2P() { MGArt2P::End(); }

// Null when there is no HUD element or it is of another kind, so callers test the result before
// use.
HUD2Player* MGArt2P::TwoPlayerHud() const { return dynamic_cast<HUD2Player*>(m_pHudElement); }

void MGArt2P::Start() {
    m_auRespawn[0] = m_auRespawn[1] = 0;
    m_pHudElement = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TWO_PLAYER];
    if (HUD2Player* hud = TwoPlayerHud()) {
        hud->SetVisibility(true);
        hud->m_bScores = hud->m_bTimer = true;
        hud->m_fTimer = 180.0f;
        hud->SetTimerColor(CRGBA(255, 255, 255, 255));
    }
    // Slots 11 to 21 have to be filled before AllocateInstance, which hands the frame, pencil and
    // reversal textures on to the deck and the pencils.
    LoadTextureList(kArt2POwnTextures, kTextures - kCommonTextures);
    LoadSounds(kSounds, kSoundList, "ArtClass");
    AllocateInstance(m_Pending);
    m_bSuccess = false;
    m_bRunning = true;
    MinigameLinks().SetMiniGameInfoActive(true);
}

// Order matters: sounds are stopped before their bank is unloaded, and the instance goes before
// the textures its deck and pencils were given.
void MGArt2P::End() {
    m_bRunning = false;
    KillAmbientSound();
    for (unsigned short p = 0; p < 2; ++p) KillPlayerSounds(p);
    DeallocateInstance();
    UnloadTextures();
    UnloadSounds();
}

void MGArt2P::AllocateInstance(const GameParams& params) {
    DeallocateInstance();
    ResetInstance(params);
    // Scales a 31-bit random value to 0..11 without a modulo. A value of 2^30, for example, gives
    // 6, hence letter G and the names MG_Art_2P_G and BG2PG. The 64-bit product keeps the
    // multiplication from overflowing.
    const auto picture = int((int64_t(base::Random()) * 12) >> 31);
    char dictionary[32], colour[32];
    std::snprintf(dictionary, sizeof dictionary, "MG_Art_2P_%c", char('A' + picture));
    std::snprintf(colour, sizeof colour, "BG2P%c", char('A' + picture));
    LoadPictures(dictionary, colour, "BG_5_mono", 2);
    // Needs the pictures just loaded, and must itself come before the pencils, which are
    // constructed on this deck.
    m_pDeck = std::make_unique<Deck>(m_Active.deckResolution, m_apPictures[0], m_apPictures[1], 2);
    m_pDeck->m_pFrame = GameTexture(20);
    for (unsigned short p = 0; p < 2; ++p) {
        m_apPlayers[p] = new Player(GameTexture(kArt2PPencil + p), GameTexture(kArt2PGlow),
                                    GameTexture(kArt2PReversal), *m_pDeck, m_Active.playerSpeed,
                                    m_Active.pathSpeedupFactor, m_Active.speedBoostFactor, m_Active.freezeFactor,
                                    m_Active.newEdgeSlowFactor, p);
        m_aPowerUpSound[p].Release();
        m_aBrushSound[p].Release();
        m_aLineSound[p].Release();
    }
    m_Music.Release();
    m_uFreezingPlayer = kNobody;
    // Makes the first departure from the instructions pass through the count-down. StepState
    // clears it there, so returning from a later pause resumes play directly.
    m_bCountDownPending = true;
}

void MGArt2P::Update() {
    if (!m_bAllocated) return;
    // The count-down and the ending hold the game; their time is not play.
    if (m_bCountDown || m_bEnding || m_Dialog.IsOpen() || DialogBoxType::NumActiveBoxes != 0) {
        if (m_Dialog.IsOpen()) m_Dialog.GetDialogResponse();
        AdvanceClock(true);
        return;
    }
    const uint32_t elapsed = AdvanceClock(false);
    const unsigned ticks = TicksOf(elapsed);
    UpdateGame(elapsed, ticks);
    UpdateHUD(ticks);
    m_Effects.Update(ticks);
}

// Ownership is compared with >=, so a tie such as 500 cells each goes to player index 0. StepState
// calls this only while no ending is under way, which keeps the win from being reported twice.
void MGArt2P::DecideWinner() {
    const Deck& deck = *m_pDeck;
    const int winner = deck.GetPencil(0).ownedCells >= deck.GetPencil(1).ownedCells ? 0 : 1;
    if (HUD2Player* hud = TwoPlayerHud()) hud->SetScore(winner, 1.0f);
    MinigameLinks().MatchWon(winner);
    SetEndingStart(winner, true);
}

// Advances the match's state and tells UpdateGame whether to go on: true lets pencils and objects
// move this frame, false leaves them still, as during the intro and the instructions.
bool MGArt2P::StepState(unsigned ticks) {
    Deck& deck = *m_pDeck;
    switch (m_nState) {
        case STATE_INTRO:
            // At 4 a tick, a counter starting from 0 stands at 252 after 63 ticks and at 256 after
            // 64. The other branch therefore sets 255 outright, since 256 cast to uint8_t would
            // wrap to 0 and blank the picture.
            m_uStateCounter += 4 * ticks;
            if (m_uStateCounter < 255) {
                const auto a = uint8_t(m_uStateCounter);
                deck.SetEdgeAlpha(a);
                deck.m_BackgroundColour.alpha = a;
                m_uTextAlpha = a;
            } else {
                deck.SetEdgeAlpha(255);
                deck.m_BackgroundColour.alpha = 255;
                m_uTextAlpha = 255;
                g_CameraManager.SetScreenFade(0.0f, 0, false);
                m_nState = STATE_INSTRUCTIONS;
                m_uStateCounter = 0;
            }
            return false;
        case STATE_INSTRUCTIONS:
            if (Art2PPressed(UserInput::INPUT_A, 0) || Art2PPressed(UserInput::INPUT_A, 1)) {
                m_bPromptShown = false;
                m_bFirstAttempt = false;
                MinigameLinks().SetMiniGameInfoActive(false);
                StartMusic();
                m_uStateCounter = 0;
                m_nState = m_bCountDownPending ? STATE_COUNTDOWN : STATE_PLAYING;
                m_bCountDownPending = false;
            }
            return false;
        case STATE_COUNTDOWN:
            Enable2PCountDown();
            // The state is already playing while the count-down runs; m_bCountDown is what makes
            // Update hold the game meanwhile.
            m_nState = STATE_PLAYING;
            return true;
        case STATE_PLAYING:
            // Only pad 0 can call the instructions back up. The current frame is still played, and
            // the hold begins with the next one.
            if (Art2PPressed(UserInput::INPUT_TWO, 0)) m_nState = STATE_INSTRUCTIONS;
            return true;
        case STATE_WON_PICTURE:
            // FadeInWonPicture stands first so that it is called every frame. Neither the 2400
            // limit nor B on pad 0 ends the picture before it returns true.
            if (FadeInWonPicture(12 * ticks) && (m_uStateCounter >= 2400 || Art2PPressed(UserInput::INPUT_B, 0))) {
                m_uStateCounter = 0;
                m_nState = STATE_DECIDE_WINNER_AFTER_PICTURE;
            }
            return true;
        case STATE_DECIDE_WINNER:
        case STATE_DECIDE_WINNER_AFTER_PICTURE:
            if (!m_bEnding) DecideWinner();
            return false;
        default: return true;
    }
}

// A frozen pencil counts as alive, so a blast can still hit it; one that is dead or dying does
// not.
bool MGArt2P::Alive(unsigned short p) const {
    const art::LifePhase phase = m_apPlayers[p & 1]->m_nPhase;
    return phase == art::PHASE_ACTIVE || phase == art::PHASE_FROZEN;
}

// Compares squares to spare a root, and the rim counts as inside: an offset of (3, 4) with r = 5
// gives 25 <= 25, a hit.
bool MGArt2P::Within(const CVector2D& a, const CVector2D& b, float r) const {
    const CVector2D d = a - b;
    return d.x * d.x + d.y * d.y <= r * r;
}

void MGArt2P::UpdatePlayer(unsigned short p, unsigned ticks) {
    Player& player = *m_apPlayers[p];
    const auto other = uint16_t(1 - p);
    const int result = player.Update(ticks);
    // The blast comes first and does not touch player p's own phase; PlayerKilled then puts p out
    // of play, with its own explosion and rumble suppressed because CommitSuicide has supplied
    // them.
    if (result == art::PLAYER_SELF_DESTRUCT) {
        CommitSuicide(p);
        PlayerKilled(m_apPlayers[other], p, true);
        return;
    }
    if (result == art::PLAYER_TRAPPED) {
        PlayerKilled(m_apPlayers[other], p, false);
        return;
    }
    UpdatePencilSounds(player, m_aBrushSound[p], m_aLineSound[p], 0);
    if (m_nState != STATE_PLAYING) return;
    // The delay counts calls, one per played frame, not ticks. PlayerKilled resets the counter, so
    // each death waits the full time.
    if (player.m_nPhase == art::PHASE_DEAD && ++m_auRespawn[p] >= kRespawnUpdates) {
        m_auRespawn[p] = 0;
        m_pDeck->ResetPlayerPosition(p, false);
        player.ResetPosition();
        // A pencil that returns during the opponent's freeze must come back frozen, or it would
        // escape the power-up; the release then wakes it with everything else.
        const bool heldByOther = m_bFrozen && m_uFreezingPlayer == other;
        player.SwitchPhase(heldByOther ? art::PHASE_FROZEN : art::PHASE_ACTIVE);
        CTexture* pencil = GameTexture(kArt2PPencil + p);
        m_Effects.RespawningExplosion(player.m_vPosition, 20.0f / 580.0f, 100.0f / 580.0f, pencil, pencil);
    }
    switch (player.m_nMoveResult) {
        case 3: PlayWii(SND_LINE_SUCCESS, uint8_t(p + 1)); break;
        case 2: m_Effects.SpawnMarkSparks(m_pDeck->GetPlayerPosition(p), GameTexture(kArt2PMark)); break;
        case 4: PlayerKilled(&player, p, false); return;
        default: break;
    }
    const bool freezeHeld = player.m_bPowerUpActive && player.m_nPowerUpType == art::POWERUP_FREEZE;
    // Reached for either player who holds no freeze, but FreezeGameObjects ignores anyone except
    // the freezer. If player 0 froze the game, player 1's call here returns at once, and the
    // freeze ends when player 0's power-up does.
    if (m_bFrozen && !freezeHeld) FreezeGameObjects(false, true, p);
    if (m_aPowerUpSound[p] && !player.m_bPowerUpActive) StopSound(m_aPowerUpSound[p]);
}

void MGArt2P::UpdateGame(uint32_t elapsedMs, unsigned ticks) {
    if (!m_bAllocated || !StepState(ticks)) return;
    for (unsigned short p = 0; p < 2; ++p) UpdatePlayer(p, ticks);
    // The state is tested again because StepState also returns true for the finished picture,
    // where objects still update but nothing new may appear.
    if (m_nState == STATE_PLAYING) SpawnEnemiesAndPowerups(elapsedMs, m_bFrozen);
    UpdateObjects(ticks);
    // Tested after both pencils and the objects have moved, so captures by either player in this
    // frame count. ExitGame leaves the playing state, so the leftover cells are handed out only
    // once.
    if (m_nState == STATE_PLAYING && float(m_pDeck->GetExposedArea()) >= m_Active.completionThreshold) {
        // What nobody captured goes to whoever captured last.
        Deck& deck = *m_pDeck;
        // This can decide the match: a last capturer with 300 cells and 40 left over ends with
        // 340, enough to pass an opponent on 320.
        deck.m_aPencils[deck.m_uLastCapturer & 1].ownedCells += uint16_t(deck.m_uCoveredCells);
        ExitGame(true, art::FAILURE_NONE);
    }
}

void MGArt2P::ExploderBurstFeedback() {
    PlayPlain(SND_EXPLODER_DESTROYED);
    Platform_PadStartVibration(0, 100, 255, false);
    Platform_PadStartVibration(1, 100, 255, false);
}

// Clears enemies only, since other objects have a negative kind, and also strikes the opponent if
// he is within the radius. Player p, who set it off, is never tested.
void MGArt2P::BlowClearPowerUp(const CVector2D& centre, unsigned short p) {
    const float r = m_Active.clearRadius;
    for (auto& object : m_Objects) {
        if (EnemyKindOf(object->m_nType) < 0 || object->m_nPhase == art::PHASE_DYING) continue;
        if (Within(object->m_vPosition, centre, r)) object->SwitchPhase(art::PHASE_DYING);
    }
    const auto other = uint16_t(1 - p);
    if (Alive(other) && Within(m_apPlayers[other]->m_vPosition, centre, r)) {
        PlayerKilled(m_apPlayers[p], other, false);
    }
}

void MGArt2P::FreezeGameObjects(bool freeze, bool withPickups, unsigned short p) {
    // Only the player who froze the game can let it go.
    if (!freeze) {
        if (p != m_uFreezingPlayer) return;
        m_uFreezingPlayer = kNobody;
    } else {
        // A new freeze takes over the hold, after which the earlier freezer's release is ignored.
        m_uFreezingPlayer = p;
    }
    const art::LifePhase phase = freeze ? art::PHASE_FROZEN : art::PHASE_ACTIVE;
    for (auto& object : m_Objects) {
        // Dying objects are left out because a switch to frozen or active would bring them back.
        if (object->m_nType == art::OBJ_EXPLODER_DEBRIS || object->m_nPhase == art::PHASE_DYING) continue;
        if (!withPickups && IsPickupObject(*object)) continue;
        object->SwitchPhase(phase);
    }
    Player& other = *m_apPlayers[1 - p];
    // A dead opponent keeps his phase; switching it to active would return him to play without the
    // respawn wait and the position reset.
    if (other.m_nPhase != art::PHASE_DEAD && other.m_nPhase != art::PHASE_DYING) other.SwitchPhase(phase);
    m_bFrozen = freeze;
}

// Objects are marked dying rather than erased, so the updates that continue behind the finished
// picture can play them out. The pencils' dying phase also makes PlayerKilled ignore them from
// here on.
void MGArt2P::RemoveGameObjects() {
    for (unsigned short p = 0; p < 2; ++p) {
        KillPlayerSounds(p);
        m_apPlayers[p]->SwitchPhase(art::PHASE_DYING);
    }
    for (auto& object : m_Objects) {
        if (object->m_nPhase != art::PHASE_DYING) object->SwitchPhase(art::PHASE_DYING);
    }
}

void MGArt2P::EnemyKilled(GameObject& enemy) {
    enemy.SwitchPhase(art::PHASE_DYING);
    Spawn3DEffect(enemy.m_vPosition, enemy.m_nType);
    const uint16_t q = enemy.m_uPlayerIndex & 1;
    if (!IsCrawlerType(enemy.m_nType)) PlayWii(SND_ENEMY_DESTROYED, uint8_t(q));
    Platform_PadStartVibration(q, 100, 200, false);
}

// Takes a pencil out of play and drops the line it was still drawing. UpdatePlayer sees the dead
// phase and counts towards the respawn.
void MGArt2P::PlayerKilled(GameObject* killer, unsigned short victim, bool selfDestruct) {
    (void)killer;
    Player& player = *m_apPlayers[victim & 1];
    // A pencil waiting to respawn is not hit again.
    if (player.m_nPhase == art::PHASE_DEAD || player.m_nPhase == art::PHASE_DYING) return;
    RemovePowerUpHUD(victim);
    KillPlayerSounds(victim);
    if (!selfDestruct) {
        PlayWii(SND_PLAYER_HITS_CRAWLER, uint8_t(victim + 1));
        SpawnEffect("art_xplod", EffectPoint(player.m_vPosition), 0, true);
        Platform_PadStartVibration(victim, 100, 200, false);
    }
    player.SwitchPhase(art::PHASE_DEAD);
    m_auRespawn[victim & 1] = 0;
    m_pDeck->RemoveNewEdge(victim);
}

// Unlike the clearing power-up, this blast takes pickups as well as enemies; only debris, giants
// and objects already dying are passed over. The opponent dies too if in range.
void MGArt2P::CommitSuicide(unsigned short p) {
    const CVector2D c = m_apPlayers[p]->m_vPosition;
    const float r = m_Active.selfDestructRadius;
    for (auto& object : m_Objects) {
        const int type = object->m_nType;
        if (type == art::OBJ_EXPLODER_DEBRIS || type == art::OBJ2P_GIANT || object->m_nPhase == art::PHASE_DYING) {
            continue;
        }
        if (Within(object->m_vPosition, c, r)) object->SwitchPhase(art::PHASE_DYING);
    }
    const auto other = uint16_t(1 - p);
    if (Alive(other) && Within(m_apPlayers[other]->m_vPosition, c, r)) PlayerKilled(m_apPlayers[p], other, false);
    PlayWii(SND_PLAYER_HITS_CRAWLER, uint8_t(other + 1));
    m_Effects.SpawnSoftExplosion(c, r, 2.0f * r, GameTexture(kArt2PGlow), GameTexture(kArt2PFlash));
    Platform_PadStartVibration(p, 100, 255, false);
}

// Success shows the finished picture first, while failure goes straight to the decision. The
// counter is zeroed because the picture state measures its time from it.
void MGArt2P::ExitGame(bool success, FailureCode code) {
    KillAmbientSound();
    RemoveGameObjects();
    m_nFailureCode = code;
    m_uStateCounter = 0;
    m_nState = success ? STATE_WON_PICTURE : STATE_DECIDE_WINNER;
    PlayPlain(success ? SND_SUCCESS : SND_FAIL);
}

void MGArt2P::KillPlayerSounds(unsigned short p) {
    StopSound(m_aPowerUpSound[p & 1]);
    StopSound(m_aBrushSound[p & 1]);
    StopSound(m_aLineSound[p & 1]);
}

void MGArt2P::DrawPercentage(uint8_t alpha) {
    const float xs[2] = {123.0f, 570.0f};
    for (unsigned short p = 0; p < 2; ++p) {
        CRGBA colour = kColArt2PPercent[p];
        colour.alpha = alpha;
        PrintPercentage(xs[p], 412.0f * CSprite2d::s_gPAR_y, m_pDeck->GetPercentageCellsOwned(p), colour, alpha);
    }
}

void MGArt2P::Render2D() {
    if (!m_bAllocated || !m_bHUD) return;
    if (m_Dialog.IsOpen()) {
        m_Dialog.DrawDialog();
        return;
    }
    Deck& deck = *m_pDeck;
    deck.Render();
    DrawPercentage(255);
    CFont::DrawFonts();
    QvlRenderStateSetValue(QVLRS_RESERVED9, 0);
    QvlRenderStateSetValue(QVLRS_TEXADDRESS, 0);
    for (auto& object : m_Objects) object->Render();
    for (Player* player : m_apPlayers) {
        const bool waiting = player->m_nPhase == art::PHASE_DEAD;
        // A frozen pencil is drawn during play but hidden in the other states, such as behind the
        // instructions.
        const bool held = player->m_nPhase == art::PHASE_FROZEN && m_nState != STATE_PLAYING;
        if (!waiting && !held) player->Render();
    }
    for (auto& label : m_Labels) label->Render(label->m_uPlayer == 0 ? -170.0f : 50.0f, -50.0f, m_uTextAlpha);
    m_Effects.Render(m_uTextAlpha);
    if (m_nState == STATE_INSTRUCTIONS) RenderInstructions();
    if (m_bCountDown) {
        deck.SetEdgeAlpha(255);
        deck.m_BackgroundColour.alpha = 255;
        m_uTextAlpha = 255;
        Draw2PCountDown();
    } else if (m_bEnding) {
        // Drawn a second time because objects and pencils rendered since the first pass may have
        // covered the figures.
        DrawPercentage(255);
        Draw2PEnd();
        // The end sequence has run its course: the game ends itself.
        if (!m_bRunning) End();
    }
}
