/*
 * Plays two queues of timed motion and button actions, one per player, and scores them. Update
 * advances the clocks and tests input; Render2D draws and, through DrawAction, closes an action
 * and moves on, so play needs both. They share m_aSeq, in which SetScore restarts a player's clock
 * at each change of action, and m_nSabotageOwner, which stops both clocks until SetSabotaged
 * releases them. Set the game type and player count before Start, which reads both and empties the
 * queues; then fill the queues with AddAction and call StartSeq.
 */
#include "game/minigames/classes/ClassChem.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "engine/input/WiiAccelerometer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "base/Timer.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/classes/LessonBoxes.h"

namespace {

using ChMove = CWiiAccelerometer::WII_ACCEL_MOVE;

constexpr CRGBA kChColAction{215, 215, 215, 255};
constexpr CRGBA kChColPlayer[2] = {{235, 200, 16, 255}, {80, 175, 255, 255}};
// Outward shift of a gesture icon on a wide screen: from the -210 anchor player 0's icon comes to
// rest at -235, and player 1's mirrors it at 235.
constexpr float kChOffsetXWide = 25.0f;
constexpr float kChAnchorY = 175.0f;
constexpr int kChShakeIcons = 4;

// The number in each entry is an action kind, which IconOf hands to GameTexture; the last is
// kSabotageIcon. The four shake icons have to stay first, since the shake-only game loads just the
// first kChShakeIcons entries.
const Minigame::TexDef kChTextures[] = {
    {0, "icon_nun_sh_rl", "icon_nun_sh_rl_x"},     {1, "icon_nun_sh_ud", "icon_nun_sh_ud_x"},
    {2, "icon_rem_sh_rl", "icon_rem_sh_rl_x"},     {3, "icon_rem_sh_ud", "icon_rem_sh_ud_x"},
    {4, "icon_nun_d", "icon_nun_d_x"},             {5, "icon_nun_t_r", "icon_nun_t_r_x"},
    {6, "icon_nun_twi_l", "icon_nun_twi_l_x"},     {7, "icon_nun_twi_r", "icon_nun_twi_r_x"},
    {8, "icon_nun_u", "icon_nun_u_x"},             {9, "icon_nun_z", "icon_nun_z_x"},
    {10, "icon_nun_z_mash1", "icon_nun_z_mash1_x"}, {11, "icon_nun_z_mash2", "icon_nun_z_mash2_x"},
    {12, "icon_nun_l", "icon_nun_l_x"},             {13, "icon_rem_d", "icon_rem_d_x"},
    {14, "icon_rem_l", "icon_rem_l_x"},             {15, "icon_rem_r", "icon_rem_r_x"},
    {16, "icon_rem_r_ab", "icon_rem_r_ab_x"},       {17, "icon_rem_t_l", "icon_rem_t_l_x"},
    {18, "icon_rem_twi_l", "icon_rem_twi_l_x"},     {19, "icon_rem_twi_r", "icon_rem_twi_r_x"},
    {20, "icon_rem_u", "icon_rem_u_x"},             {21, "HUD_buttonWii_A", nullptr}};

// The detector and move a kind waits for: 1 the nunchuk's, 2 the remote's,
// 0 a button kind (or none).
struct ChGesture {
    int sensor;
    int move;
};
// Indexed by action kind, so the order must match the icon table. The {0, 0} rows, 9, 10, 11 and
// 16, are settled from buttons in TestAction before it looks at a sensor.
constexpr ChGesture kChGestures[ClassChem::kIcons] = {
    {1, ChMove::MOVE_SHAKE},    {1, ChMove::MOVE_SHAKE},     {2, ChMove::MOVE_SHAKE},    {2, ChMove::MOVE_SHAKE},
    {1, ChMove::MOVE_DOWN},     {1, ChMove::MOVE_RIGHT},     {1, ChMove::MOVE_TWIST_CCW}, {1, ChMove::MOVE_TWIST_CW},
    {1, ChMove::MOVE_UP},       {0, 0},                    {0, 0},                   {0, 0},
    {1, ChMove::MOVE_LEFT},     {2, ChMove::MOVE_DOWN},      {2, ChMove::MOVE_LEFT},     {2, ChMove::MOVE_RIGHT},
    {0, 0},                   {2, ChMove::MOVE_LEFT},      {2, ChMove::MOVE_TWIST_CCW}, {2, ChMove::MOVE_TWIST_CW},
    {2, ChMove::MOVE_UP}};

bool ChIsMash(int kind) { return kind == 10 || kind == 11; }

CVector2D ChCentred(float x, float y) {
    return CSprite2d::CreatePointBasedOnAlignment(x, y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
}

void ChDrawIcon(CTexture* texture, float x, float y, float scale, const CRGBA& colour) {
    if (texture == nullptr) return;
    const CVector2D c = ChCentred(x, y);
    // Scale applies to half extents, so the picture comes out at twice the scale: a texture 128
    // wide at 0.25 reaches 32 each way from the centre, 64 across, before the aspect factor.
    const float hw = scale * float(texture->GetWidth()) * CSprite2d::s_gPAR_x;
    const float hh = scale * float(texture->GetHeight()) * CSprite2d::s_gPAR_y;
    CSprite2d::DrawRect(c.x - hw, c.y - hh, c.x + hw, c.y + hh, texture, colour, CVector2D(0.0f, 0.0f),
                        CVector2D(1.0f, 1.0f));
}

// Language 2 (ChGerman) moves the sabotage prompt.
bool ChGerman() { return TextManager::GetLanguage() == 2; }

}  // namespace

ClassChem::ClassChem() {
    m_Category = kClass;
    m_Name = CHEM;
}

ClassChem::~ClassChem() {
    if (m_bRunning) End();
}

// Null when no element is stored or it is of another type, so callers test the result. StartSeq
// stores the element for two players.
HUD2Player* ClassChem::TwoPlayerHud() const { return dynamic_cast<HUD2Player*>(m_pHudElement); }

int ClassChem::GameTypeOf(const char* name) {
    if (name == nullptr) return kShakeOnly;
    if (strcasecmp(name, "CHEM") == 0) return kChemistry;
    if (strcasecmp(name, "SHOP") == 0) return kShop;
    return kShakeOnly;
}

void ClassChem::SetGameType(const char* name) { m_nGameType = GameTypeOf(name); }

// Takes the index of the last player, not a count: 1 means two players. A refused call leaves the
// earlier setting in place, which matters because the value bounds the loops over m_aSeq.
bool ClassChem::SetPlayers(int lastPlayer) {
    if (lastPlayer != 0 && lastPlayer != 1) return false;
    m_nLastPlayer = lastPlayer;
    m_bTwoPlayer = lastPlayer == 1;
    return true;
}

// Chooses the text by m_nScriptType, not m_nGameType: 0 gives the chemistry text, other values the
// shop text. With flags set and two players it also marks a countdown as pending, which Render2D
// starts once the box has closed; reopening the box during play passes false and so starts none.
void ClassChem::OpenInformation(bool flags) {
    const bool shop = m_nScriptType != 0;
    const char* text = TwoPlayers() ? (shop ? "MGS2P_INFO" : "MGC2P_INFO") : (shop ? "C6_INFO" : "C4_INFO");
    const char* buttons =
        TwoPlayers() ? (shop ? "MGS2P_FOOTER" : "MGC2P_FOOTER") : (shop ? "C6_FOOTER" : "C4_FOOTER");
    m_Dialog.SetDialog(2, text, buttons, UserInput::INPUT_A, UserInput::INPUT_NONE);
    if (flags && TwoPlayers()) {
        m_Dialog.m_bCountDownPending = true;
        m_Dialog.m_bTwoPlayer = true;
    }
}

void ClassChem::Start() {
    m_bRunning = true;
    m_bHUD = false;
    m_bSeqRunning = false;
    // One player has no match to report, so the flag starts out set and End skips MatchWon.
    m_bPointGiven = !TwoPlayers();
    // Drops whatever was queued earlier, so AddAction has to come after Start.
    m_aSeq[0].count = m_aSeq[1].count = 0;
    if (m_nGameType == kShakeOnly) {
        LoadTextures(kChShakeIcons, kChTextures, "MG_CowDance");
    } else {
        // One more than kIcons, to take in the sabotage icon at index 21.
        LoadTextures(kIcons + 1, kChTextures, "MG_Chem");
    }
    if (m_nScriptType == 0 || m_nScriptType == 1) OpenInformation(true);
}

void ClassChem::End() {
    m_bRunning = false;
    m_bHUD = false;
    m_bSeqRunning = false;
    UnloadTextures();
    // Makes a match count once, even if End runs again.
    if (m_bPointGiven) return;
    m_bPointGiven = true;
    MinigameLinks().MatchWon(m_nWinner == 0 ? 0 : 1);
}

// Takes a duration but stores an end time: start 0.5 with duration 2 gives a window from 0.5 to
// 2.5, in seconds from the moment the action becomes current.
bool ClassChem::AddAction(int player, int kind, float start, float duration, bool flag) {
    if (player != 0 && player != 1) return false;
    Sequence& q = m_aSeq[player];
    if (q.count >= kMaxActions) {
        static bool s_Said = false;
        if (!s_Said) std::fprintf(stderr, "ClassChemAddAction: a sequence holds 90 actions; more are refused\n");
        s_Said = true;
        return false;
    }
    q.actions[q.count++] = Action{kind, start, start + duration, false, false, flag, 0.0f, 0.0f, 0.0f};
    return true;
}

// Gives a queued action new times and clears its progress; kind and flag stay. The index counts
// from 0, whereas the number SetScore reports counts from 1.
void ClassChem::ResetActions(int player, int index, float start, float duration) {
    if (player != 0 && player != 1) return;
    Sequence& q = m_aSeq[player];
    if (index < 0 || index >= q.count) return;
    Action& a = q.actions[index];
    a.start = start;
    a.end = start + duration;
    a.done = a.armed = false;
    a.markerOffset = a.iconAlpha = a.iconScale = 0.0f;
}

// Sets both detectors to wait for no move, so that a gesture armed for the action just left isn't
// still awaited in the next one.
void ClassChem::Disarm(Sequence& q) {
    if (q.remote != nullptr) q.remote->WaitForMove(ChMove::MOVE_NONE);
    if (q.nunchuk != nullptr) q.nunchuk->WaitForMove(ChMove::MOVE_NONE);
}

// The queues must be filled first, since the maximum score is worked out from q.count. Rewinds the
// players, not the actions, whose done flags and end times stay as they were.
void ClassChem::StartSeq(int) {
    HUD2Player* hud = nullptr;
    if (TwoPlayers()) {
        m_pHudElement = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TWO_PLAYER];
        hud = TwoPlayerHud();
        if (hud != nullptr) {
            hud->SetVisibility(true);
            hud->m_bScores = false;
        }
        for (int slot : {HUDComponentEnum::RADAR, HUDComponentEnum::DETENTION, HUDComponentEnum::HEALTH_METER}) {
            if (HUDComponent* element = CHud::m_HUDComponentPtrArray[slot]) element->SetVisibility(false);
        }
    }
    for (int s = 0; s <= m_nLastPlayer; ++s) {
        Sequence& q = m_aSeq[s];
        Pad* pad = CPads::GetPad(s);
        // Without a pad both detectors are null; SetAction, TestAction and Disarm check for that.
        q.remote = pad != nullptr ? &pad->GetRemoteMotion() : nullptr;
        q.nunchuk = pad != nullptr ? &pad->GetNunchukMotion() : nullptr;
        q.current = 0;
        q.score = 0;
        q.time = 0.0f;
        q.state = kLeadIn;
        q.sabotageState = kOffering;
        q.sabotageCounter = 0;
        q.mashCount = 0;
        q.mashFrames = 0;
        if (hud != nullptr) {
            hud->SetScore(s, 0.0f);
            // Three actions make one scoring round and the end marker takes the last place: 31
            // queued actions give (31 - 1) / 3 = 10 points at most.
            hud->m_afMaxScore[s] = float((q.count - 1) / 3);
        }
    }
    if (hud != nullptr) hud->m_bScores = true;
    m_nSabotageOwner = kNoOwner;
    m_bSeqRunning = true;
}

// With two players the game keeps running so that Render2D can draw the ending; with one it stops
// here. The queues are emptied either way, so another StartSeq needs new actions.
void ClassChem::EndSeq(bool success) {
    if (TwoPlayers()) {
        SetEndingStart(m_nWinner, true);
    } else {
        m_bRunning = false;
        m_bHUD = false;
        m_bSuccess = success;
    }
    m_aSeq[0].count = m_aSeq[1].count = 0;
    m_Feedback.Release();
}

// The installed call comes first, as it keeps the flags as bool; without it the script function
// gets five integers, with the flags as 1 or 0.
void ClassChem::NotifyScriptOfFeedback(int player, int kind, bool success, int number, bool sabotage) {
    if (!m_Feedback.IsValid()) return;
    if (ms_pfnFeedback != nullptr) {
        ms_pfnFeedback(m_Feedback, player, kind, success, number, sabotage, m_nGameType == kChemistry);
        return;
    }
    const int values[5] = {player, kind, success ? 1 : 0, number, sabotage ? 1 : 0};
    m_Feedback.Call(values, 5, false);
}

void ClassChem::Update() {
    if (!m_bRunning) return;
    if (TwoPlayers() && (m_bCountDown || m_bEnding)) return;
    // The chemistry lesson's music plays on under its exit question.
    if (const auto frame = lessonboxes::Hold(m_Dialog, false); frame != lessonboxes::Frame::kPlay) {
        if (frame == lessonboxes::Frame::kLeft) m_bRunning = false;
        return;
    }
    // A triggered sabotage stops both clocks, not just the victim's, until SetSabotaged clears the
    // owner.
    if (m_bSeqRunning && m_nSabotageOwner == kNoOwner) {
        // The time step counts fiftieths of a second, so 50 units make one second. DrawMarker uses
        // the result for its slide.
        m_fFrameTime = CTimer::ms_fTimeStep / 50.0f;
        // Both flags are tested again for each player, because ProcessAction can call the feedback
        // function or finish the game before the second player's turn.
        for (int s = 0; s <= m_nLastPlayer && m_bSeqRunning && m_bRunning; ++s) {
            m_aSeq[s].time += m_fFrameTime;
            ProcessAction(s);
        }
    }
    // Only pad 0 can ask to leave, while with two players either one can reopen the information
    // box below.
    if (m_bSeqRunning && Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_ONE, 0)) {
        m_Dialog.SetDialog(1, "EXIT_QUESTION", "EXIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_B);
        return;
    }
    if (m_nGameType != kShakeOnly && (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_TWO, 0) ||
                                      (TwoPlayers() && Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_TWO, 1)))) {
        OpenInformation(false);
    }
}

// Works on the current action inside its window, both ends included. A gesture is armed on the
// first update in the window, then tested until done; the result is only noted in a.done, and
// DrawAction acts on it. A kLeadIn action past the first looks for a sabotage instead, while
// kLeadInAgain gets no such chance.
void ClassChem::ProcessAction(int s) {
    Sequence& q = m_aSeq[s];
    if (q.current < 0 || q.current >= q.count) return;
    Action& a = q.actions[q.current];
    const float t = q.time;
    if (t >= a.start && t <= a.end) {
        if (q.state == kGesture && !a.done) {
            if (!a.armed) SetAction(s);
            a.done = TestAction(s);
        } else if (q.state == kLeadIn && TwoPlayers() && q.current > 0) {
            ProcessSabotage(s);
        }
    } else if (t > a.end && a.kind == kEndMarker) {
        NotifyScriptOfFeedback(s, kEndMarker, false, 0, false);
        // Set after the report and before EndSeq: the feedback function runs with the old winner
        // still stored, and EndSeq passes the new one to SetEndingStart.
        m_nWinner = s;
        EndSeq(true);
    }
}

// Button kinds have no sensor and are just marked as armed. The mark keeps ProcessAction from
// arming again each frame; SetScore clears it when an action becomes current, so a repeated
// gesture is armed afresh.
void ClassChem::SetAction(int s) {
    Sequence& q = m_aSeq[s];
    Action& a = q.actions[q.current];
    if (a.kind >= 0 && a.kind < kIcons) {
        const ChGesture g = kChGestures[a.kind];
        CWiiAccelerometer* sensor = g.sensor == 1 ? q.nunchuk : g.sensor == 2 ? q.remote : nullptr;
        if (sensor != nullptr) sensor->WaitForMove(g.move);
    }
    a.armed = true;
}

bool ClassChem::TestAction(int s) {
    Sequence& q = m_aSeq[s];
    Action& a = q.actions[q.current];
    if (a.kind < 0 || a.kind >= kIcons) return false;
    // Looks at the button's state, not at the press, so a button already down when the window
    // opens counts at once. The same goes for A and B together below.
    if (a.kind == 9) return Platform_GetUserInputState(UserInput::INPUT_Z, s) > 0.0f;
    if (a.kind == 16) {
        return Platform_GetUserInputState(UserInput::INPUT_A, s) > 0.0f &&
               Platform_GetUserInputState(UserInput::INPUT_B, s) > 0.0f;
    }
    if (ChIsMash(a.kind)) {
        if (Platform_GetUserInputState_IsBeingReleased(UserInput::INPUT_Z, s)) ++q.mashCount;
        // Swapping the kind alternates the picture IconOf returns, and also changes the kind
        // SetScore reports. SetScore leaves mashFrames at 1, so the first swap falls on the fifth
        // test. Five releases of Z complete the action, whatever the pace.
        if (q.mashFrames % 5 == 0) a.kind = a.kind == 10 ? 11 : 10;
        ++q.mashFrames;
        return q.mashCount >= 5;
    }
    const ChGesture g = kChGestures[a.kind];
    const CWiiAccelerometer* sensor = g.sensor == 1 ? q.nunchuk : q.remote;
    return sensor != nullptr && sensor->IsMoveDone();
}

// Closes the current action: reports it, restarts the clock, moves current and disarms the
// sensors. Lead-ins and follow-ups pass 0 points, so only a done gesture raises the score.
void ClassChem::SetScore(int s, bool success, int points) {
    Sequence& q = m_aSeq[s];
    if (q.current < 0 || q.current >= q.count) return;
    // Reported before current moves, so kind and number describe the action just finished.
    NotifyScriptOfFeedback(s, q.actions[q.current].kind, success, q.current + 1, false);
    q.time = 0.0f;
    q.actions[q.current].markerOffset = 0.0f;
    q.mashCount = 0;
    q.mashFrames = 1;
    if (success) {
        const int goal = (q.count - 1) / 3;
        // Once either player reaches the goal, neither gains more.
        if (m_aSeq[0].score < goal && m_aSeq[1].score < goal) q.score += points;
        ++q.current;
    } else if (!TwoPlayers()) {
        // With one player a miss halts the sequence, since the clock and the drawing both need
        // m_bSeqRunning, and current is left just past the missed action.
        m_bSeqRunning = false;
        ++q.current;
    } else {
        // The lead-in and the gesture again.
        q.current = std::max(q.current - 1, 0);
    }
    if (TwoPlayers()) {
        if (HUD2Player* hud = TwoPlayerHud()) hud->SetScore(s, float(q.score));
    }
    // After the last queued action current equals count, one past the valid entries.
    if (q.current < q.count) q.actions[q.current].armed = false;
    Disarm(q);
}

// True at the lead-in after a completed round: at index 3 it looks at action 1, at index 6 at
// action 4, each the gesture of the round before. The lower bound on current keeps index 0 from
// reading before the array.
bool ClassChem::SabotageOffered(int s) const {
    const Sequence& q = m_aSeq[s];
    return m_nGameType != kShakeOnly && TwoPlayers() && q.current >= 2 && q.current % 3 == 0 &&
           q.current < q.count && q.actions[q.current - 2].done;
}

// kAvailable is set by DrawSabotage once the prompt has faded in; until then the A button is
// ignored.
void ClassChem::ProcessSabotage(int s) {
    if (m_nSabotageOwner == kNoOwner && SabotageOffered(s) && m_aSeq[s].sabotageState == kAvailable) TestSabotage(s);
}

void ClassChem::TestSabotage(int s) {
    if (Platform_GetUserInputState(UserInput::INPUT_A, s) > 0.0f) {
        m_nSabotageOwner = s;
        m_aSeq[s].sabotageState = kTriggered;
    }
}

// Moves the prompt on one step per draw, so its pace follows the frame rate, not the clock.
// DrawAction calls it while the offer stands; after a trigger Render2D calls it for the owner,
// until the prompt has swelled, faded and reached kCleared.
void ClassChem::DrawSabotage(int s, float x, float y) {
    Sequence& q = m_aSeq[s];
    if (m_nGameType == kShakeOnly || q.current < 0 || q.current >= q.count) return;
    Action& a = q.actions[q.current];
    switch (q.sabotageState) {
        case kOffering:
            if (!SabotageOffered(s)) return;
            // Steps of 51 reach the cap on the fifth draw (51, 102, 153, 204, 215), just as the
            // scale reaches 0.15; the sixth draw makes the offer available.
            a.iconAlpha = std::min(a.iconAlpha + 51.0f, float(kChColAction.alpha));
            a.iconScale = std::min(a.iconScale + 0.03f, 0.15f);
            if (++q.sabotageCounter > 5) {
                q.sabotageState = kAvailable;
                q.sabotageCounter = 0;
            }
            SabotageText(s, x, y);
            break;
        case kAvailable:
            if (!SabotageOffered(s)) return;
            a.iconAlpha = float(kChColAction.alpha);
            a.iconScale = 0.15f;
            SabotageText(s, x, y);
            break;
        case kTriggered:
            // Sent once per sabotage, because the same pass moves the state on to kFading.
            NotifyScriptOfFeedback(s, a.kind, true, q.current + 1, true);
            [[fallthrough]];
        case kFading:
            // From 215 the alpha reaches zero on the ninth draw; the counter, which includes the
            // triggered draw, clears the prompt on the eleventh.
            a.iconAlpha = std::max(a.iconAlpha - 25.5f, 0.0f);
            a.iconScale += 0.03f;
            ++q.sabotageCounter;
            if (q.sabotageState == kTriggered) {
                q.sabotageState = kFading;
            } else if (q.sabotageCounter > 10) {
                q.sabotageState = kCleared;
                q.sabotageCounter = 0;
            }
            break;
        default: return;
    }
    if (q.sabotageState == kCleared) return;
    const bool wide = CSprite2d::IsWideScreen();
    float offset = wide ? 25.0f : 115.0f;
    if (ChGerman()) offset += wide ? 15.0f : 25.0f;
    CRGBA colour = kChColAction;
    colour.alpha = uint8_t(std::clamp(a.iconAlpha, 0.0f, 255.0f));
    // The offset points toward the middle of the screen for both players: on a wide screen,
    // without the language shift, -210 + 25 = -185 and 210 - 25 = 185.
    ChDrawIcon(GameTexture(kSabotageIcon), s == 0 ? x + offset : x - offset, y - 345.0f, a.iconScale, colour);
}

void ClassChem::SabotageText(int s, float x, float y) {
    char16_t text[64] = {};
    if (TextManager::Has("MGC2P_SABOTAGE")) CFont::FormatText(text, TextManager::Get("MGC2P_SABOTAGE"), 64);
    CFont::Reset();
    CFont::SetFontStyle(6);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetScale(TextSizeEnum::MEDIUM);
    CFont::SetColor(kChColPlayer[s & 1]);
    const bool wide = CSprite2d::IsWideScreen();
    const float language = ChGerman() ? (wide ? 5.0f : 10.0f) : 0.0f;
    // Wide gives 88 - 60 = 28, putting the text at -238 and 238; otherwise 20 - 60 = -40 puts it
    // at -170 and 170. The language shift moves both toward the middle.
    const float along = (wide ? 88.0f : 20.0f) - 60.0f;
    const float px = s == 0 ? x - along + language : x + along - language;
    const CVector2D at = ChCentred(px, y - 355.0f);
    CFont::PrintString(at.x, at.y, text);
}

// Kinds from 21 up, the pause and the end marker among them, have no action icon.
CTexture* ClassChem::IconOf(int kind) const {
    if (kind < 0 || kind >= kIcons) return nullptr;
    // The shake game reads only the four shake icons.
    if (m_nGameType == kShakeOnly && kind >= kChShakeIcons) return nullptr;
    return GameTexture(kind);
}

// Slides the icon outward to its resting place. markerOffset falls from 0 at 150 / 0.15 = 1000
// units a second: after 0.05 s it is -50, the offset is -100 and player 0's icon stands at -210 +
// 100 = -110 on a narrow screen. From 0.15 s on, the min holds the offset at 0.
void ClassChem::DrawMarker(int s, float x, float y, const CRGBA& colour) {
    Sequence& q = m_aSeq[s];
    Action& a = q.actions[q.current];
    CTexture* icon = IconOf(a.kind);
    float offset = std::min(-150.0f - a.markerOffset, 0.0f);
    a.markerOffset -= 150.0f * m_fFrameTime / 0.15f;
    if (icon == nullptr) return;
    if (CSprite2d::IsWideScreen()) offset += kChOffsetXWide;
    // Negated after the wide shift is added, so that both the slide and the shift are mirrored.
    if (s == 1) offset = -offset;
    ChDrawIcon(icon, x - offset, y, 0.25f, colour);
}

// Draws the current action and closes it once its window is over. The role changes are made here,
// not in Update, so a player stays on an action for as long as Render2D skips this call. The end
// marker is left to ProcessAction.
void ClassChem::DrawAction(int s, float x, float y) {
    Sequence& q = m_aSeq[s];
    if (q.current < 0 || q.current >= q.count) return;
    Action& a = q.actions[q.current];
    const float t = q.time;
    if (a.kind == kEndMarker || t < a.start) return;
    if (t < a.end && (m_nSabotageOwner == kNoOwner || m_nSabotageOwner == s)) {
        if (q.sabotageState == kTriggered) {
            DrawSabotage(s, x, y);
        } else if (q.sabotageState == kCleared) {
            // Starts alpha, scale and counter from zero, so the next offer fades in from nothing.
            a.iconAlpha = a.iconScale = 0.0f;
            q.sabotageCounter = 0;
            q.sabotageState = kOffering;
        }
        if (m_nSabotageOwner == kNoOwner) {
            if (q.state == kLeadIn && TwoPlayers() && q.current > 0) {
                DrawSabotage(s, x, y);
            } else if (q.state == kGesture) {
                if (!a.done) {
                    DrawMarker(s, x, y, kChColAction);
                } else {
                    // Ends the window now, so the test below passes in this same draw and a done
                    // gesture doesn't wait out its time.
                    a.end = t;
                }
            }
        }
    }
    if (t < a.end) return;
    switch (q.state) {
        case kLeadIn:
        case kLeadInAgain:
            // The state names the role of the action SetScore moves to: from the lead-in at index
            // 3 to the gesture at index 4.
            q.state = kGesture;
            q.sabotageState = kCleared;
            SetScore(s, true, 0);
            break;
        case kGesture:
            if (a.done) {
                q.state = kFollowUp;
                SetScore(s, true, 1);
            } else {
                // SetScore steps back to the lead-in with two players, and this state marks it as
                // one without a sabotage offer.
                q.state = kLeadInAgain;
                SetScore(s, false, -1);
            }
            break;
        default:
            q.state = kLeadIn;
            SetScore(s, true, 0);
            break;
    }
}

// Puts the victim on a lead-in, restarts the saboteur's, and lets both clocks run again. A victim
// in the follow-up goes on to the next lead-in, one in a gesture goes back to the lead-in before
// it, and one already in a lead-in stays there. The move must come first, as the delay goes to
// whichever action is then current.
void ClassChem::SetSabotaged(int saboteur, int victim, float delay) {
    if (saboteur < 0 || saboteur > 1 || victim < 0 || victim > 1) return;
    Sequence& v = m_aSeq[victim];
    if (v.state == kFollowUp) {
        SetScore(victim, true, 0);
    } else if (v.state == kGesture) {
        v.current = std::max(v.current - 1, 0);
    }
    if (v.current >= 0 && v.current < v.count) {
        Action& a = v.actions[v.current];
        // Keeps delays from piling up: with a delay of 2, an end of 2 becomes 4, and a second
        // sabotage on the same action adds nothing.
        if (a.end <= 3.0f) a.end += delay;
        a.iconAlpha = a.iconScale = 0.0f;
    }
    v.state = kLeadInAgain;
    v.time = 0.0f;
    Disarm(v);
    v.sabotageCounter = 0;
    v.sabotageState = kCleared;
    Sequence& b = m_aSeq[saboteur];
    b.time = 0.0f;
    // As kLeadInAgain, the restarted lead-in gives the saboteur no second offer.
    b.state = kLeadInAgain;
    Disarm(b);
    m_nSabotageOwner = kNoOwner;
}

void ClassChem::Render2D() {
    HUD2Player* hud = TwoPlayerHud();
    if (TwoPlayers()) {
        // The countdown waits until the information box has closed; clearing the flag makes it
        // start once.
        if (!m_Dialog.IsOpen() && m_Dialog.m_bCountDownPending) {
            m_Dialog.m_bCountDownPending = false;
            Enable2PCountDown();
        }
        if (m_bCountDown) {
            Draw2PCountDown();
            return;
        }
        if (m_bEnding) {
            Draw2PEnd();
            if (hud != nullptr) hud->DrawScores(HUD2Player::kOutOf);
            // The textures stay loaded while the ending is drawn and go once m_bRunning is off.
            if (!m_bRunning) {
                m_bHUD = false;
                m_bSeqRunning = false;
                UnloadTextures();
            }
            return;
        }
    }
    if (m_Dialog.IsOpen()) {
        m_Dialog.DrawDialog();
        return;
    }
    if (!m_bHUD || !m_bSeqRunning) return;
    if (m_nSabotageOwner == kNoOwner) {
        for (int s = 0; s <= m_nLastPlayer; ++s) DrawAction(s, AnchorX(s), kChAnchorY);
    } else {
        // DrawAction is left out while a sabotage is owned, so neither player's action can close
        // in the meantime.
        DrawSabotage(m_nSabotageOwner, AnchorX(m_nSabotageOwner), kChAnchorY);
    }
    if (TwoPlayers() && hud != nullptr) hud->DrawScores(HUD2Player::kOutOf);
}
