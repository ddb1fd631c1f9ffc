/*
 * Runs a music lesson in which hand movements must answer markers travelling to a target while a
 * song plays, for one player, for two, or in a third mode whose second track answers itself. The
 * action files and the song are loaded first, then StartSeq resets the tracks. Update starts the
 * music, advances the song clock and gives each track's current action to ProcessAction. The
 * timing windows are worked out while drawing: DrawActionMarker moves the markers and sets the
 * state that the following ProcessAction reads, so updates and draws must alternate. SetScore then
 * steps to the next action and decides the result at the end of a track.
 */
#include "game/minigames/classes/ClassMusic.h"
#include "game/minigames/TextKey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/FileMgr.h"
#include "base/Timer.h"
#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "engine/input/WiiAccelerometer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/MusicActionSet.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SfxAudioManager.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/MinigameLinks.h"
#include "game/visuals/ScreenFX.h"

namespace {

const Minigame::TexDef kMusicTextures[ClassMusic::kMarkerTextures] = {
    {0, "music_arrow_32", "music_arrow_32_x"}, {1, "Explosion_Flash", "Explosion_Flash_x"},
    {2, "Glow", "Glow_x"},                     {3, "music_star", nullptr},
    {4, "goldstar", "goldstar_x"},             {5, "music_face_p2", "music_face_p2_x"},
    {6, "music_face_p1", "music_face_p1_x"}};
// These must agree with the slot numbers in kMusicTextures. The portraits run backwards there:
// slot 6 is the first sequence's face and slot 5 the second's.
constexpr int kMarkerSlot = 0, kStarSlot = 3, kPortrait2Slot = 5, kPortrait1Slot = 6;

const CRGBA kColGoodAction{215, 215, 215, 255};
const CRGBA kColPerfectHit{40, 235, 50, 255};
const CRGBA kColGoodHit{255, 255, 0, 255};
const CRGBA kColBadHit{235, 30, 15, 255};
const CRGBA kColPassed{34, 93, 66, 255};
const CRGBA kColFailed{115, 32, 32, 255};

constexpr float kfTextOffsetX = 110.0f, kfTextOffsetXWide = 100.0f, kfTextOffsetY = 20.0f;
// Compared with the streak before the present hit is added, so after ten perfect hits the eleventh
// is the first to earn the bonus.
constexpr int kStreakForStars = 10;
constexpr int kFormatted = 64;
// A marker texture absent from the disc is drawn as a plain quad of this
// size, so that the lesson stays playable.
constexpr int kPlainMarkerSize = 32;
// The largest file a slot can take: its count and 640 records.
constexpr int kLargestFile = 4 + ClassMusic::kMaxActions * int(formats::kMusicActionRecordSize);

// Any sequence but 0 maps to pad 1. The result can be null, which the callers test.
Pad* PadOf(int seq) { return CPads::GetPad(seq == 0 ? 0 : 1); }

CVector2D Centred(float x, float y) {
    return CSprite2d::CreatePointBasedOnAlignment(x, y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
}

bool MusicButtonPressed(UserInput::Type type, int pad) { return Platform_GetUserInputState_IsBeingPressed(type, pad); }

}  // namespace

ClassMusic::ClassMusic() {
    m_Category = kClass;
    m_Name = MUSIC;
    m_fFarPlane = kDefaultFarPlane;
    m_bSuddenDeath = false;
}

// The qualified call names this class's End outright, as virtual dispatch in a destructor could
// not reach a derived one anyway.
ClassMusic::~ClassMusic() { ClassMusic::End(); }

HUD2Player* ClassMusic::TwoPlayerHud() const { return dynamic_cast<HUD2Player*>(m_pHudElement); }

const char* ClassMusic::Key(const char* one, const char* two, const char* nut) const {
    return m_nMode == 3 ? nut : m_nMode == 2 ? two : one;
}

// To be called before Start and StartSeq, which read the mode to choose the boxes and place the
// tracks. A mode outside 1 to 3 is refused and the previous one stays.
bool ClassMusic::SetNumberofPlayers(int mode) {
    if (mode < 1 || mode > 3) return false;
    m_nMode = mode;
    if (mode == 2) {
        m_pHudElement = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TWO_PLAYER];
        if (HUD2Player* hud = TwoPlayerHud()) {
            hud->SetVisibility(true);
            hud->m_bScores = true;
        }
        if (HUDComponent* radar = CHud::m_HUDComponentPtrArray[HUDComponentEnum::RADAR]) radar->SetVisibility(false);
    }
    return true;
}

// True means that a music lesson is the running minigame, not that farPlane was written: it is
// changed only when IsNutCrackin holds.
bool ClassMusic::TakeFarPlane(float& farPlane) {
    const auto* lesson = dynamic_cast<const ClassMusic*>(ms_pCurMinigame);
    if (lesson == nullptr || !lesson->m_bRunning || lesson->GetName() != MUSIC) return false;
    if (lesson->IsNutCrackin()) farPlane = lesson->GetFarPlane();
    return true;
}

// Only preloads; Update starts the song once the player reports it ready. The name is kept because
// ResetActions preloads it again. The fades are held to sixteen bits, so 70000 becomes 65535
// instead of wrapping to 4464.
void ClassMusic::SetSong(const char* name, float volume, int fadeIn, int fadeOut) {
    m_Song = name != nullptr ? name : "";
    MusicPlayer::Player(0).PreloadMusic(m_Song.c_str(), volume, 0, MUSIC_PRIORITY_SCRIPT,
                                        uint16_t(std::clamp(fadeIn, 0, 0xFFFF)),
                                        uint16_t(std::clamp(fadeOut, 0, 0xFFFF)));
}

// The file is read and parsed in full before the set is touched, so a refusal at any stage leaves
// the track as it was. The slot counts from 0, the messages from 1.
bool ClassMusic::LoadActionSet(int slot, const char* name) {
    const char* shown = name != nullptr ? name : "(none)";
    if (slot < 0 || slot >= kSequences) {
        std::fprintf(stderr, "ClassMusic: track %d is not 1 or 2; \"%s\" is not loaded\n", slot + 1, shown);
        return false;
    }
    std::string path, why;
    if (!formats::MusicActionSetPath(name, path, why)) {
        std::fprintf(stderr, "ClassMusic: \"%s\" refused: %s; track %d is unchanged\n", shown, why.c_str(), slot + 1);
        return false;
    }
    const int file = CFileMgr::OpenFile(path.c_str(), "rb", 0x20000);
    if (file == 0) {
        std::fprintf(stderr, "ClassMusic: %s: %s; track %d is unchanged\n", path.c_str(),
                     CFileMgr::OpenFailure(path.c_str()).c_str(), slot + 1);
        return false;
    }
    const int size = CFileMgr::GetFileSize(file);
    std::vector<uint8_t> bytes;
    const char* fault = nullptr;
    // A size of 0 or less is no fault here: bytes stays empty and ReadMusicActionSet judges it.
    if (size > kLargestFile) {
        fault = "larger than a track holds";
    } else if (size > 0) {
        bytes.resize(size_t(size));
        if (!CFileMgr::Seek(file, 0, 0) || CFileMgr::Read(file, reinterpret_cast<char*>(bytes.data()), size) != size)
            fault = "not read whole";
    }
    // Closed before the fault is looked at, so that the refusal below does not leave the file
    // open.
    CFileMgr::CloseFile(file);
    if (fault != nullptr) {
        std::fprintf(stderr, "ClassMusic: %s: %s; track %d is unchanged\n", path.c_str(), fault, slot + 1);
        return false;
    }
    ActionSet& set = m_aSets[slot];
    // A file appended to a track takes the place of the end of the one
    // before it, so that the two play as one without a marker that can
    // only be missed.
    int keep = set.count;
    if (keep > 0 && set.records[keep - 1].type == formats::kMusicEnd) --keep;
    formats::MusicActionSet loaded;
    std::string error;
    // The limit passed is the room left once the old end record is dropped: with 100 records
    // stored, the last an end, keep is 99 and 541 more may come.
    if (!formats::ReadMusicActionSet(bytes.data(), bytes.size(), path.c_str(), size_t(kMaxActions - keep), loaded,
                                     error)) {
        std::fprintf(stderr, "ClassMusic: %s; track %d is unchanged\n", error.c_str(), slot + 1);
        return false;
    }
    set.count = keep;
    for (const formats::MusicAction& a : loaded.actions) AddAction(SequenceIndex(slot), a.type, a.label, a.time);
    // Counts add up over appended files. The sum is the divisor for Ratio and for two-player
    // points, so it must grow with the records.
    set.fileCount += int(loaded.count);
    return true;
}

// Does nothing when the set is full. The stored time is one less than the one given, so an action
// given as 5.0 releases its marker at song time 4.0 and leaves it time to travel.
void ClassMusic::AddAction(SequenceIndex slot, int type, const char* label, float time) {
    if (slot < 0 || slot >= kSequences) return;
    ActionSet& set = m_aSets[slot];
    if (set.count >= kMaxActions) return;
    ActionRecord& r = set.records[set.count];
    r.type = type;
    CopyTextKey(r.label, label != nullptr ? label : "");
    r.time = time - 1.0f;
    Action& a = set.states[set.count];
    a = Action{};
    a.current = true;
    // The kind decides which arrows are drawn: 1 the left, 2 the right, 3 both, and 0 none, so an
    // end record moves along unseen.
    a.kind = type == formats::kMusicLeft ? 1 : type == formats::kMusicRight ? 2 : type == formats::kMusicDown ? 3 : 0;
    ++set.count;
}

void ClassMusic::OpenInformation() {
    if (m_nMode == 2) {
        m_Dialog.SetDialog(2, "MC2P_INFO", "MC2P_FOOTER", UserInput::INPUT_A, UserInput::INPUT_NONE);
    } else {
        m_Dialog.SetDialog(2, "MC_INFO", "MC_FOOTER", UserInput::INPUT_A, UserInput::INPUT_NONE);
    }
    MinigameLinks().SetMiniGameInfoActive(true);
}

// Prepares the textures, the motions and the information box but no sequence; Update and Render2D
// do no lesson work until StartSeq sets m_bSeqRunning. Mode 3 leaves early, with no box and
// gpScreamer not paused.
void ClassMusic::Start() {
    m_bRunning = true;
    m_bHUD = false;
    m_bSeqRunning = false;
    LoadTextures(kMarkerTextures, kMusicTextures, "MG_Music");
    SetupNextAction(kSeq0);
    SetupNextAction(kSeq1);
    if (m_nMode == 3) return;
    OpenInformation();
    if (m_nMode == 2) {
        // Pad 1 may answer; closing the box starts the count-down.
        m_Dialog.m_bTwoPlayer = true;
        m_Dialog.m_bCountDownPending = true;
    }
    if (gpScreamer != nullptr) gpScreamer->PauseSound();
}

// Runs again from the destructor and may also follow EndFailed, so each step has to stand being
// repeated.
void ClassMusic::End() {
    m_pFeedback.reset();
    UnloadTextures();
    m_bSeqRunning = false;
    Minigame::End();
}

// Takes a level from 1 to kLevels and stores it from 0, as kPassThreshold is indexed. The states
// of the actions are not restored here: AddAction makes them fresh and ResetActions renews them
// for a replay.
bool ClassMusic::StartSeq(int level) {
    if (level < 1 || level > kLevels) return false;
    const bool wide = CSprite2d::IsWideScreen();
    const float x = wide ? 260.0f : 160.0f;
    HUD2Player* hud = m_nMode == 2 ? TwoPlayerHud() : nullptr;
    for (int seq = 0; seq < SequencesInUse(); ++seq) {
        ActionSet& s = m_aSets[seq];
        s.current = 0;
        s.level = level - 1;
        s.inWindow = false;
        // In sudden death the level scores carry over, so the first difference between them
        // decides the match.
        if (!m_bSuddenDeath) s.score = 0.0f;
        s.streak = 0;
        s.verdict = kVerdictNone;
        s.verdictColour = CRGBA(0, 0, 0, 0);
        s.fullHits = 0;
        if (hud != nullptr) hud->SetScore(seq, s.score);
        CopyTextKey(s.resultKey, Key("MC_PERFECT", "MC2P_PERFECT", "3_01C_PERFECT"));
        CopyTextKey(s.bonusKey, Key("MC_BONUS", "MC2P_BONUS", "3_01C_BONUS"));
        // Only the second track of a two-player game goes to the right. In mode 3 both tracks
        // share the left position, the second being undrawn.
        s.base = Centred(seq == 1 && m_nMode == 2 ? x : -x, 120.0f);
    }
    if (hud != nullptr) hud->m_bScores = true;
    m_fSongTime = 0.0f;
    m_bMusicReady = m_bFinished = m_bMusicStarted = false;
    m_bSeqRunning = true;
    m_nQuietFrames = m_nFlashFrames = 0;
    m_fFarPlane = kDefaultFarPlane;
    return true;
}

// Replays the same tracks after a tie. Alpha, state and position must all go back, or markers
// already faded to kDone would be skipped by DrawActionMarker and never judged.
void ClassMusic::ResetActions() {
    for (int seq = 0; seq < SequencesInUse(); ++seq) {
        ActionSet& s = m_aSets[seq];
        for (int i = 0; i < s.count; ++i) {
            Action& a = s.states[i];
            a.alpha = 255.0f;
            a.state = kWaiting;
            a.position = 0.0f;
            a.badFlash = false;
            a.current = true;
        }
        s.current = 0;
    }
    MusicPlayer::Player(0).PreloadMusic(m_Song.c_str(), 1.0f, 0, MUSIC_PRIORITY_SCRIPT, 500, 1000);
    // Has to be set before StartSeq, which would otherwise clear the scores.
    m_bSuddenDeath = true;
    StartSeq(m_nMode);
}

// Both hands wait for the same downward move whatever the next action is; TestAction later decides
// whose move counts.
void ClassMusic::SetupNextAction(SequenceIndex seq) {
    Pad* pad = PadOf(seq);
    if (pad == nullptr) return;
    for (CWiiAccelerometer* motion : {&pad->GetRemoteMotion(), &pad->GetNunchukMotion()}) {
        if (motion->GetMove() != CWiiAccelerometer::MOVE_DOWN) motion->WaitForMove(CWiiAccelerometer::MOVE_DOWN);
    }
}

// Left is the nunchuk, right the remote, and down needs both. The other hand is not looked at for
// left or right, so moving both also answers those. An end record is never answered.
bool ClassMusic::TestAction(int type, const CWiiAccelerometer& remote, const CWiiAccelerometer& nunchuk) {
    switch (type) {
    case formats::kMusicLeft: return nunchuk.IsMoveDone();
    case formats::kMusicRight: return remote.IsMoveDone();
    case formats::kMusicDown: return remote.IsMoveDone() && nunchuk.IsMoveDone();
    default: return false;
    }
}

// Judges the current action by the state the last draw left in it, and at most one action per
// track per update.
void ClassMusic::ProcessAction(SequenceIndex seq) {
    ActionSet& s = m_aSets[seq];
    Pad* pad = PadOf(seq);
    if (pad == nullptr || s.current < 0 || s.current >= s.count) return;
    // The end record is no action: a track that reaches it first waits
    // there unscored for the other to decide.
    if (s.current == s.count - 1 && s.records[s.current].type == formats::kMusicEnd) return;
    Action& a = s.states[s.current];
    // The second track of mode 3 needs no movement: DrawActionMarker marks it hit on reaching the
    // perfect window, and this scores it and moves on.
    if (m_nMode == 3 && seq == kSeq1 && a.state == kHitPerfect) {
        SetScore(kSeq1, 1.0f, false, kWaiting);
        return;
    }
    const CWiiAccelerometer& remote = pad->GetRemoteMotion();
    const CWiiAccelerometer& nunchuk = pad->GetNunchukMotion();
    // SetScore recognises a mistake by exactly these two values, so a change here must be made
    // there too.
    const float penalty = m_nMode == 2 ? -0.25f : -1.0f;
    switch (a.state) {
    case kInGood:
    case kInPerfect: {
        if (!TestAction(s.records[s.current].type, remote, nunchuk)) break;
        const bool bonus = s.streak >= kStreakForStars;
        float points;
        // The state is changed before SetScore is called because the streak grows only when it
        // finds kHitPerfect. A good hit during a streak still shows the bonus text, but earns 0.5
        // and ends the streak.
        if (a.state == kInGood) {
            a.state = kHitGood;
            s.verdict = bonus ? kVerdictGoodBonus : kVerdictGood;
            points = m_nMode == 2 ? 0.5f : 1.0f;
        } else {
            a.state = kHitPerfect;
            s.verdict = bonus ? kVerdictPerfectBonus : kVerdictPerfect;
            points = m_nMode == 2 ? (bonus ? 2.0f : 1.0f) : 1.2f;
        }
        TextChangeState(seq, MarkerState(s.verdict), bonus);
        SetScore(seq, points, false, kWaiting);
        SetupNextAction(seq);
        break;
    }
    case kMissed:
    case kMissedOther:
        // kVerdictNone changes nothing, so a miss leaves the last verdict fading on the screen.
        TextChangeState(seq, kVerdictNone, false);
        SetScore(seq, penalty, false, ActionState(a.state));
        break;
    case kApproaching:
        // Shaking is not punished while a marker is in its window or a hit is still flashing,
        // since the movement may belong to that action.
        if (s.inWindow) break;
        // Three quiet updates must be counted before shaking is looked at, which keeps the
        // follow-through of a hit from costing points. The counter is shared by both tracks, so
        // with two players each of them advances it.
        if (m_nQuietFrames <= 2) {
            ++m_nQuietFrames;
            break;
        }
        a.badFlash = false;
        if (remote.IsHeavyShaking() || nunchuk.IsHeavyShaking()) {
            SetupNextAction(seq);
            m_nQuietFrames = m_nFlashFrames = 0;
            a.badFlash = true;
            TextChangeState(seq, kVerdictNone, false);
            // The action stays current after a false move and can still be hit. Resetting the
            // counters above stops one long shake from being charged on every update.
            SetScore(seq, penalty, true, kWaiting);
        }
        break;
    default: break;
    }
}

void ClassMusic::NotifyScriptOfFeedback(SequenceIndex seq, int kind, const char* label, bool good,
                                        ActionState state) {
    if (m_pFeedback != nullptr && m_pFeedback->Valid()) m_pFeedback->Call(int(seq), kind, label, good, int(state));
}

// Scores the current action and, unless keepCurrent is set, steps past it. It can end the lesson
// or restart the tracks through ResetActions, so callers should not rely on s.current afterwards.
void ClassMusic::SetScore(SequenceIndex seq, float points, bool keepCurrent, ActionState state) {
    ActionSet& s = m_aSets[seq];
    if (s.current < 0 || s.current >= s.count) return;
    const Action& a = s.states[s.current];
    // Sent before the step to the next action, so the script gets the kind and label of the one
    // just judged. Both kinds of miss are reported as kMissed, and everything else as kWaiting.
    NotifyScriptOfFeedback(seq, a.kind, s.records[s.current].label, points != -0.25f && points != -1.0f,
                           state == kMissed || state == kMissedOther ? kMissed : kWaiting);
    m_nFlashFrames = 0;
    // Only two-player perfect hits build a streak; every other score, a false move included, sets
    // it back to 0. The bonus therefore never arises in the other modes.
    if (points > 0.0f && a.state == kHitPerfect && m_nMode == 2) {
        ++s.streak;
    } else {
        s.streak = 0;
    }
    if (points == 1.0f) ++s.fullHits;
    if (m_nMode == 2) {
        // Scaled so that tracks of any length compare: with a fileCount of 50, a plain perfect hit
        // gives 200, a bonus one 400, a good one 100 and a mistake takes 50. A count of 0 adds
        // nothing instead of dividing by it.
        if (s.fileCount > 0) s.score += 10000.0f * points / float(s.fileCount);
    } else {
        s.score += points;
    }
    if (s.score < 0.0f) s.score = 0.0f;
    HUD2Player* hud = m_nMode == 2 ? TwoPlayerHud() : nullptr;
    if (hud != nullptr) hud->SetScore(seq, s.score);
    // The flag named current reads the other way round: it is set on the action left behind and
    // cleared on the one reached.
    if (!keepCurrent) {
        s.states[s.current].current = true;
        ++s.current;
        if (s.current < s.count) s.states[s.current].current = false;
    }
    const ActionSet& s0 = m_aSets[0];
    const ActionSet& s1 = m_aSets[1];
    if (m_bSuddenDeath) {
        // Update handles the first track before the second, so waiting for the second lets both
        // players' actions of that update count before the scores are compared.
        if (seq != kSeq1) return;
        if (s0.score != s1.score) {
            m_nResult = s1.score > s0.score ? kPlayer2 : kPlayer1;
            MusicPlayer::Player(0).StopMusic(MUSIC_PRIORITY_NONE);
            SetEndingStart(m_nResult, true);
        } else if (s1.current >= s1.count - 1) {
            ResetActions();
        }
        return;
    }
    // The track is over when current reaches the last record, normally the end marker, which
    // ProcessAction does not score. m_bFinished keeps a decided match from being decided again.
    if (m_bFinished || s.current < s.count - 1) return;
    if (m_nMode == 2 && seq == kSeq1) {
        if (s0.score == s1.score) {
            if (hud != nullptr) hud->SetScore(1, s1.score);
            ResetActions();
        } else {
            m_nResult = s1.score > s0.score ? kPlayer2 : kPlayer1;
            SetEndingStart(m_nResult, true);
        }
    } else if (m_nMode == 1 || (m_nMode == 3 && seq == kSeq0)) {
        const int level = std::clamp(s0.level, 0, kLevels - 1);
        m_nResult = Ratio(0) >= kPassThreshold[level] ? kPassed : kFailed;
        EndSeq();
    }
}

// The average score per action, 0 for an empty track. It can pass 1: twenty perfect one-player
// hits at 1.2 make 24, and 24 / 20 is 1.2. The index is masked, so only sequences 0 and 1 are
// read.
float ClassMusic::Ratio(int sequence) const {
    const ActionSet& s = m_aSets[sequence & 1];
    return s.score > 0.0f && s.fileCount > 0 ? s.score / float(s.fileCount) : 0.0f;
}

void ClassMusic::TextChangeState(SequenceIndex seq, MarkerState verdict, bool bonus) {
    ActionSet& s = m_aSets[seq];
    if (verdict == kVerdictGood || verdict == kVerdictGoodBonus) {
        s.verdictColour = kColGoodHit;
        CopyTextKey(s.resultKey, Key("MC_GOOD", "MC2P_GOOD", "3_01C_GOOD"));
    } else if (verdict == kVerdictPerfect || verdict == kVerdictPerfectBonus) {
        s.verdictColour = kColPerfectHit;
        CopyTextKey(s.resultKey, Key("MC_PERFECT", "MC2P_PERFECT", "3_01C_PERFECT"));
    } else {
        return;
    }
    if (bonus) CopyTextKey(s.bonusKey, Key("MC_BONUS", "MC2P_BONUS", "3_01C_BONUS"));
}

void ClassMusic::EndSeq() {
    m_bRunning = false;
    m_bHUD = false;
    // Means that the song was played to its end, even after a failed one; passed, failed or the
    // winner is in m_nResult.
    m_bSuccess = true;
    m_bSeqRunning = false;
    // Render2D also tests m_bFinished before calling, so the match is reported once however many
    // frames the ending is drawn.
    if (m_nMode == 2 && !m_bFinished) {
        m_bFinished = true;
        MinigameLinks().MatchWon(m_nResult == kPlayer1 ? 0 : 1);
    }
}

// The way out when the player quits. Unlike EndSeq it also lets go of the feedback callback and
// the textures at once.
void ClassMusic::EndFailed() {
    m_bRunning = false;
    m_bHUD = false;
    m_bSuccess = false;
    m_bSeqRunning = false;
    m_pFeedback.reset();
    UnloadTextures();
}

int ClassMusic::GetScore(int sequence) const { return int(std::trunc(m_aSets[sequence & 1].score)); }

void ClassMusic::Update() {
    if (!m_bRunning) return;
    if ((m_nMode == 2 && m_bCountDown) || m_bEnding) return;
    if (m_Dialog.IsOpen()) {
        switch (m_Dialog.DialogId()) {
        case 1:
            // The response is asked for first because asking may close the box, which is why
            // IsOpen is tested again afterwards.
            if (m_Dialog.GetDialogResponse() == 2) {
                MusicPlayer::Player(0).StopMusic(MUSIC_PRIORITY_NONE);
                MinigameLinks().SetMiniGameInfoActive(false);
                EndFailed();
            } else if (!m_Dialog.IsOpen()) {
                MinigameLinks().SetMiniGameInfoActive(false);
            }
            break;
        case 2:
            m_Dialog.GetDialogResponse();
            if (!m_Dialog.IsOpen()) MinigameLinks().SetMiniGameInfoActive(false);
            break;
        case 3:
            if (m_Dialog.GetDialogResponse() == 2) m_bRunning = false;
            break;
        default: break;
        }
    }
    // Any open box holds the song clock and the judging, so no action is missed behind it.
    if (DialogBoxType::NumActiveBoxes > 0 || !m_bSeqRunning) return;
    MusicPlayer& music = MusicPlayer::Player(0);
    if (m_bMusicReady && !m_bMusicStarted) {
        music.PlayPreloadedMusic(MUSIC_PRIORITY_SCRIPT);
        m_bMusicStarted = true;
    }
    // Tested after the start above, so the clock begins in this update and the music is started in
    // the next one.
    if (!m_bMusicReady && music.IsPreloadReady()) m_bMusicReady = true;
    if (m_bMusicReady) {
        // Also read by DrawActionMarker, so markers and clock advance by the same step: a time
        // step of 1 gives 0.02.
        m_fFrameTime = CTimer::ms_fTimeStep / 50.0f;
        m_fSongTime += m_fFrameTime;
        for (int seq = 0; seq < SequencesInUse(); ++seq) ProcessAction(SequenceIndex(seq));
    }
    // ProcessAction may just have ended the sequence, and no box should open over a finished
    // lesson.
    if (!m_bSeqRunning) return;
    if (m_nMode != 2 && MusicButtonPressed(UserInput::INPUT_ONE, 0)) {
        m_Dialog.SetDialog(1, "EXIT_QUESTION", "EXIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_B);
        MinigameLinks().SetMiniGameInfoActive(true);
        return;
    }
    const bool info = MusicButtonPressed(UserInput::INPUT_TWO, 0) ||
                      (m_nMode == 2 && MusicButtonPressed(UserInput::INPUT_TWO, 1));
    // Either player may open the information in a two-player game. Mode 3 has none, but can still
    // be left through the exit question.
    if (m_nMode != 3 && info) OpenInformation();
}

void ClassMusic::Render2D() {
    if (m_Dialog.IsOpen()) {
        m_Dialog.DrawDialog();
        return;
    }
    // The count-down waits for the first frame without the box, and the flag is cleared first so
    // that it starts once.
    if (m_nMode == 2 && m_Dialog.m_bCountDownPending) {
        m_Dialog.m_bCountDownPending = false;
        Enable2PCountDown();
    }
    if (DialogBoxType::NumActiveBoxes > 0 || CTimer::m_UserPause) return;
    if (m_nMode == 2) {
        if (m_bCountDown) {
            Draw2PCountDown();
            return;
        }
        if (m_bEnding) {
            Draw2PEnd();
            // The tournament's point is given once.
            if (!m_bRunning && !m_bFinished) EndSeq();
            return;
        }
    }
    // While m_bHUD is off the markers neither move nor change state, though Update keeps the clock
    // running.
    if (!m_bHUD || !m_bSeqRunning) return;
    const float parX = CSprite2d::s_gPAR_x, parY = CSprite2d::s_gPAR_y;
    if (m_nMode == 3) {
        CScreenFX::DepthOfField(100, 0);
        DrawActivea(kSeq0, parX, parY);
        DrawActionMarker(kSeq0, parX, parY);
        DrawText(kSeq0);
        DrawPercent(kSeq0);
        // Draws nothing for this track, but must stay: it moves and grades the markers that
        // ProcessAction scores by themselves.
        DrawActionMarker(kSeq1, parX, parY);
        return;
    }
    for (int seq = 0; seq < SequencesInUse(); ++seq) DrawActivea(SequenceIndex(seq), parX, parY);
    for (int seq = 0; seq < SequencesInUse(); ++seq) {
        DrawActionMarker(SequenceIndex(seq), parX, parY);
        DrawText(SequenceIndex(seq));
    }
    if (m_nMode == 1) DrawPercent(kSeq0);
    CFont::DrawFonts();
    if (m_nMode == 2) {
        if (HUD2Player* hud = TwoPlayerHud()) hud->DrawScores(0);
        if (m_bSuddenDeath) DrawSuddenDeath();
    }
}

// The texture and colour come from the members DrawActionMarker sets just before the call, and x
// and y are the middle of the quad.
void ClassMusic::DrawMarkerQuad(float x, float y, float halfW, float halfH) {
    CSprite2d::DrawRect(x - halfW, y - halfH, x + halfW, y + halfH, m_pMarkerTexture, m_MarkerColour,
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

// More than drawing: each call advances the markers by one step and sets the states ProcessAction
// judges. A second call in a frame would double their speed, a skipped one would hold them back
// against the song.
void ClassMusic::DrawActionMarker(SequenceIndex seq, float parX, float parY) {
    ActionSet& s = m_aSets[seq];
    // The tests below need this distance to be negative: position counts down from 0 towards it,
    // which makes h negative and step positive. A marker covers it in two units of song time.
    const float d = kTravPixDist;
    const float h = d * m_fFrameTime * 0.5f;
    const float step = -h;
    const float c = CSprite2d::IsWideScreen() ? 22.0f : 30.0f;
    const bool unplayed = m_nMode == 3 && seq == kSeq1;
    s.inWindow = false;
    // Looks up to fifteen actions ahead, and starts one behind the current so that the action just
    // judged can finish its fade.
    const int last = std::min(s.count - 1, s.current + 15);
    for (int i = std::max(0, s.current - 1); i <= last; ++i) {
        Action& a = s.states[i];
        if (s.records[i].time > m_fSongTime || a.state == kDone) continue;
        m_pMarkerTexture = GameTexture(s.streak >= kStreakForStars ? kStarSlot : kMarkerSlot);
        m_MarkerColour = kColGoodAction;
        float f = 1.0f;
        if (a.badFlash) {
            ++m_nFlashFrames;
            m_MarkerColour = kColBadHit;
            if (m_nFlashFrames > 10) {
                a.badFlash = false;
                m_nFlashFrames = 0;
            }
        }
        const float p = a.position;
        const bool hit = a.state == kHitGood || a.state == kHitPerfect;
        if (!hit) {
            // The windows are measured in steps, so they last a number of frames. Were d -300 and
            // step 3, a marker would be approaching above -282, good above -288, perfect down to
            // -306, good again down to -312 and missed beyond. Hits are left out of this grading,
            // or they would turn into misses as they move on.
            if (p > d + 6.0f * step) {
                a.state = kApproaching;
            } else if (p > d + 4.0f * step) {
                a.state = kInGood;
            } else if (p >= d - 2.0f * step) {
                a.state = unplayed ? kHitPerfect : kInPerfect;
            } else if (p >= d - 4.0f * step) {
                a.state = kInGood;
            } else {
                a.state = kMissed;
            }
            if (a.state == kInGood || a.state == kInPerfect || a.state == kHitPerfect) {
                s.inWindow = true;
                m_nQuietFrames = 0;
            }
        }
        float y = s.base.y + d - p;
        // A hit is pinned to the target and shown at double size. Starting from alpha 255 it
        // shrinks by 0.2 a draw and is done after five draws, when alpha reaches 127.5.
        if (hit) {
            s.inWindow = true;
            m_nQuietFrames = 0;
            y = s.base.y;
            if (a.alpha >= 1.0f) f = 2.0f * a.alpha / 255.0f;
            m_pMarkerTexture = GameTexture(s.verdict == kVerdictGoodBonus || s.verdict == kVerdictPerfectBonus
                                               ? kStarSlot
                                               : kMarkerSlot);
            m_MarkerColour = a.state == kHitGood ? kColGoodHit : kColPerfectHit;
            m_MarkerColour.alpha = uint8_t(std::clamp(a.alpha, 0.0f, 255.0f));
            a.alpha -= 25.5f;
            if (2.0f * a.alpha <= 255.0f) a.state = kDone;
        } else if (a.state == kMissed || a.state == kMissedOther) {
            m_MarkerColour = kColBadHit;
            m_MarkerColour.alpha = uint8_t(std::clamp(a.alpha, 0.0f, 255.0f));
            // A miss keeps travelling in red and, from 255, takes ten draws to fade out.
            a.alpha -= 25.5f;
            if (a.alpha <= 0.0f) a.state = kDone;
        }
        // Position is negative, so the marker grows on its way: 0.25 at the start, 0.35 at -100
        // and 0.45 from -200 on.
        a.scale = std::min(0.25f - 0.001f * p, 0.45f);
        if (!unplayed && a.kind != 0) {
            const float w = float(m_pMarkerTexture != nullptr ? m_pMarkerTexture->GetWidth() : kPlainMarkerSize);
            const float ht = float(m_pMarkerTexture != nullptr ? m_pMarkerTexture->GetHeight() : kPlainMarkerSize);
            const float halfW = w * a.scale * parX * f, halfH = ht * a.scale * parY * f;
            if (a.kind == 1 || a.kind == 3) DrawMarkerQuad(s.base.x - c, y, halfW, halfH);
            if (a.kind == 2 || a.kind == 3) DrawMarkerQuad(s.base.x + c, y, halfW, halfH);
        }
        a.position = p + h;
    }
}

// The offset is mirrored, so the first portrait stands a little left of its track and the second a
// little right. Without its texture the portrait is left out.
void ClassMusic::DrawActivea(SequenceIndex seq, float parX, float parY) {
    CTexture* portrait = GameTexture(seq == kSeq0 ? kPortrait1Slot : kPortrait2Slot);
    if (portrait == nullptr) return;
    const ActionSet& s = m_aSets[seq];
    const float d = (CSprite2d::IsWideScreen() ? 15.0f : 20.0f) * (seq == kSeq0 ? 1.0f : -1.0f);
    const float cx = s.base.x - d, cy = s.base.y + 23.0f;
    const float hw = 0.47f * float(portrait->GetWidth()) * parX, hh = 0.47f * float(portrait->GetHeight()) * parY;
    CSprite2d::DrawRect(cx - hw, cy - hh, cx + hw, cy + hh, portrait, kColGoodAction, CVector2D(0.0f, 0.0f),
                        CVector2D(1.0f, 1.0f));
}

// The text stands on the inner side of each track, right of the first and left of the second. Each
// draw also fades the verdict, so it must run once a frame.
void ClassMusic::DrawText(SequenceIndex seq) {
    ActionSet& s = m_aSets[seq];
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetScale(TextSizeEnum::GENERIC);
    CFont::SetColor(s.verdictColour);
    CFont::Details.flags |= CFontDetails::kOutline;
    CFont::Details.shadowSize = 2;
    CFont::Details.shadowColour = CRGBA(0, 0, 0, 255);
    const float dx = (CSprite2d::IsWideScreen() ? kfTextOffsetXWide : kfTextOffsetX) * (seq == kSeq0 ? 1.0f : -1.0f);
    // Stops before the subtraction could wrap the unsigned alpha round to nearly opaque. From 255
    // a verdict is printed fifty times, and the zero alpha set by StartSeq prints nothing before
    // the first hit.
    if (s.verdictColour.alpha <= 5) return;
    s.verdictColour.alpha = uint8_t(s.verdictColour.alpha - 5);
    CFont::PrintString(s.base.x + dx, s.base.y - kfTextOffsetY, TextManager::Get(s.resultKey));
    if (s.verdict == kVerdictGoodBonus || s.verdict == kVerdictPerfectBonus) {
        CFont::PrintString(s.base.x + dx, s.base.y, TextManager::Get(s.bonusKey));
    }
}

void ClassMusic::DrawPercent(SequenceIndex seq) {
    // Capped because perfect hits can lift the ratio above 1; 1.2 is shown as 100. The fraction is
    // cut, so 0.599 shows 59.
    const float ratio = std::min(Ratio(seq), 1.0f);
    const int level = std::clamp(m_aSets[seq].level, 0, kLevels - 1);
    CFont::SetColor(ratio >= kPassThreshold[level] ? kColPassed : kColFailed);
    CFont::AddFormatParamNum(float(int(100.0f * ratio)));
    char16_t text[kFormatted] = {};
    CFont::FormatText(text, TextManager::Get(Key("MC_SCORE", "MC_SCORE", "3_01C_SCORE")), kFormatted);
    const CVector2D at = Centred(-20.0f, -199.0f);
    CFont::PrintString(at.x, at.y, text);
}

void ClassMusic::DrawSuddenDeath() {
    // Its four dark copies are its outline; the verdicts' is not wanted.
    CFont::Details.flags &= uint8_t(~CFontDetails::kOutline);
    CFont::SetFontStyle(6);
    CFont::ActuallySetScale(0.6f);
    CFont::SetJustification(JustificationEnum::CENTRE);
    char16_t text[kFormatted] = {};
    CFont::FormatText(text, TextManager::Get("TPM_SUDDENDEATH"), kFormatted);
    const CVector2D at = Centred(0.0f, -170.0f);
    // The dark copies are printed first so that the red text lies on top of them.
    CFont::SetColor(CRGBA(16, 16, 16, 255));
    for (const CVector2D& o : {CVector2D(1.0f, 1.0f), CVector2D(1.0f, -1.0f), CVector2D(-1.0f, -1.0f),
                               CVector2D(-1.0f, 1.0f)}) {
        CFont::PrintString(at.x + o.x, at.y + o.y, text);
    }
    CFont::SetColor(CRGBA(169, 50, 38, 255));
    CFont::PrintString(at.x, at.y, text);
}
