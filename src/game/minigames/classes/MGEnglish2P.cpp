/*
 * Runs a word race between two players on one board, from the information box to the match point.
 * Start loads the word lists and gives both letter rows the same letters. Update holds play while
 * a box, the countdown or the ending is up, and otherwise runs the clock before it reads both
 * pads. A submitted word is judged against the lists, and the found flags and finders it sets are
 * what the scores, the board and the end of a set are read from. Level scores raise a tie and
 * sudden death in place of an ending.
 */
#include "game/minigames/classes/MGEnglish2P.h"

#include <cstring>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SndStream.h"
#include "game/audio/StreamManager.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/minigames/MinigameLinks.h"
#include "game/streaming/Streaming.h"
#include "game/minigames/classes/LessonBoxes.h"

using wordpuzzle::Verdict;

namespace {

constexpr int kE2RepeatMs = 200;
constexpr float kE2RowX = 30.0f;
// Picked letters move 60 units away from the row: up for player 1 (-65 to -125) and down for
// player 2 (30 to 90), so the two words lie on opposite outer sides.
constexpr float kE2RowY[2] = {-65.0f, 30.0f}, kE2WordY[2] = {-125.0f, 90.0f};
constexpr float kE2PanelX = 120.0f, kE2PanelY[2] = {-175.0f, 135.0f};

const Minigame::TexDef kE2Textures[] = {{0, "enterbg", "enterbg_x"}, {1, "wrdpuzz_2p", nullptr}};
const Minigame::SndDef kE2Sounds[] = {{0, "ChalkShort"},     {1, "ChalkLong"},  {2, "ChalkLong"},
                                    {3, "ChalkMedWrite"},  {4, "Taken"},      {5, "ChalkBoardWipe"},
                                    {6, "ChalkSelectDWN"}, {7, "ChalkNails"}, {8, "TimeWarning"},
                                    {9, "Scramble"}};
// These are slots in kE2Sounds, so both must be renumbered together.
enum E2Sound { kE2Moved = 0, kE2Picked = 1, kE2Removed = 2, kE2NewWord = 3, kE2Wiped = 5, kE2Scrambled = 9 };

constexpr CRGBA kE2ColDupWord{255, 16, 16, 200};
constexpr CRGBA kE2ColSel[2] = {{235, 200, 16, 255}, {80, 175, 255, 255}};
// The same colours as kE2ColSel with alpha 150 in place of 255, so the cursor pulses in opacity
// and keeps its hue.
constexpr CRGBA kE2ColSelMin[2] = {{235, 200, 16, 150}, {80, 175, 255, 150}};

}  // namespace

MGEnglish2P::MGEnglish2P() {
    m_Category = kOther;
    m_Name = ENGLISH_2P;
    m_bTwoPlayer = true;
    // The places must be set before a word set is loaded, because LetterRow::Init works out each
    // letter's home from them.
    for (int p = 0; p < 2; ++p) m_aRows[p].Place(kE2RowX, kE2RowY[p], kE2WordY[p]);
}

MGEnglish2P::~MGEnglish2P() { End(); }

// Null when there is no element or it is another kind of HUD, so each caller tests the result.
HUD2Player* MGEnglish2P::TwoPlayerHud() const { return dynamic_cast<HUD2Player*>(m_pHudElement); }

void MGEnglish2P::OpenInformation() {
    m_Dialog.SetDialog(2, "MGE2_INFO", "MGE2_FOOTER", UserInput::INPUT_A, UserInput::INPUT_NONE);
}

void MGEnglish2P::Start() {
    m_bRunning = true;
    m_bHUD = false;
    m_bSuddenDeath = m_bTie = m_bRoundTied = false;
    m_anMoveDelay[0] = m_anMoveDelay[1] = 0;
    // Carried scores are cleared here and not in LoadWordSet, because they have to outlive a
    // change of word set.
    m_anCarried[0] = m_anCarried[1] = 0;
    m_fWarningTime = 30.0f;
    m_fNextTick = 15.0f;
    m_bTrigDone = false;
    m_bTimerWarningPlayed = m_bTimerBellPlayed = false;
    m_bPointGiven = false;
    m_fPenaltyTime = 0.0f;
    m_pHudElement = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TWO_PLAYER];
    if (HUD2Player* hud = TwoPlayerHud()) {
        hud->SetVisibility(true);
        hud->m_bScores = hud->m_bTimer = true;
        hud->m_fTimer = m_fTimeLeft;
        hud->SetScore(0, 0.0f);
        hud->SetScore(1, 0.0f);
    }
    m_fPulseStart = float(CTimer::m_snTimeInMilliseconds) * 0.001f;
    m_Lists.ReadBadAndShort("MGE2");
    LoadWordSet();
    LoadTextures(2, kE2Textures, "MG_English2P");
    wordpuzzle::LoadLetterFont();
    LoadSounds(10, kE2Sounds, "EngClass");
    OpenInformation();
    // Render2D sees this flag once the box has closed and starts the countdown then.
    m_Dialog.m_bCountDownPending = true;
    m_Dialog.m_bTwoPlayer = true;
}

void MGEnglish2P::End() {
    m_bRunning = false;
    m_bHUD = false;
    UnloadSounds();
    wordpuzzle::UnloadLetterFont();
    UnloadTextures();
    // Destroy ends a running game and the destructor ends it again: one
    // point a match. Level scores count for player 2.
    if (m_bPointGiven) return;
    m_bPointGiven = true;
    MinigameLinks().MatchWon(GetScore(0) > GetScore(1) ? 0 : 1);
}

// Leaves the clock, the carried scores and m_bSuddenDeath alone, so sudden death can go on into
// another set. It clears the found flags that GetScore counts, so TieOccurred has to be called
// before it if a tie's scores are to be kept.
void MGEnglish2P::LoadWordSet() {
    // Sets count from 0 and tables from 1, so set 0 reads table 1.
    m_Lists.ReadWords("MGE2", m_nWordSet + 1);
    std::memset(m_aFound, 0, sizeof m_aFound);
    std::memset(m_aDuplicate, 0, sizeof m_aDuplicate);
    for (int i = 0; i < wordpuzzle::kMaxWords; ++i) {
        m_anFinder[i] = -1;
        m_afDuplicateTime[i] = 0.0f;
    }
    m_bRoundTied = false;
    for (wordpuzzle::LetterRow& row : m_aRows) row.Init(m_Lists.LongestWord());
}

// Worked out afresh on each call, one point a letter: with 5 carried, found words of three and
// four letters give 12.
int MGEnglish2P::GetScore(int player) const {
    if (player < 0 || player > 1) return 0;
    int score = m_anCarried[player];
    for (int i = 0; i < m_Lists.wordCount; ++i) {
        if (m_aFound[i] != 0 && m_anFinder[i] == player) score += wordpuzzle::WordLength(m_Lists.words[i]);
    }
    return score;
}

bool MGEnglish2P::TieOccurred() {
    const bool tie = m_bTie;
    m_bTie = false;
    if (!tie) return false;
    m_anCarried[0] += GetScore(0);
    m_anCarried[1] += GetScore(1);
    return true;
}

// Reading also clears the flag, so a verdict is reported at most once. A newer word wipes a
// verdict that was not yet taken.
bool MGEnglish2P::TakeVerdict(Verdict verdict) {
    bool& flag = m_abVerdict[int(verdict)];
    const bool was = flag;
    flag = false;
    return was;
}

void MGEnglish2P::PlaySound(int slot, int remote) {
    if (gpScreamer != nullptr) gpScreamer->PlaySoundWii(SoundId(slot), uint8_t(remote), 0);
}

// Judges the picked letters, applies the result and puts the letters back in the row whatever the
// verdict. All the flags drop before judging, so only the latest word's verdict stands.
void MGEnglish2P::SubmitWord(int player) {
    if (player < 0 || player > 1) return;
    wordpuzzle::LetterRow& row = m_aRows[player];
    wordpuzzle::Word word;
    row.PickedWord(word);
    wordpuzzle::CopyLastWord(word, m_szLastWord);
    for (bool& flag : m_abVerdict) flag = false;
    const wordpuzzle::Judgement j = wordpuzzle::Judge(m_Lists, word, m_aFound);
    switch (j.verdict) {
        case Verdict::kNaughty:
            PlaySound(kE2Wiped, 2);
            m_fTimeLeft -= m_fPenaltyTime;
            // The clock stops at zero here, and the next UpdateTimer acts on the empty clock.
            if (m_fTimeLeft <= 0.0f) m_fTimeLeft = 0.0f;
            break;
        case Verdict::kTooShort:
        case Verdict::kNotValid: PlaySound(kE2Wiped, player + 1); break;
        case Verdict::kNew:
            PlaySound(kE2NewWord, player + 1);
            m_fTimeLeft += m_fBonusTime;
            // Flag and finder must both be set before GetScore is called below, or the HUD would
            // miss this word.
            m_aFound[j.index] = 1;
            m_anFinder[j.index] = player;
            if (HUD2Player* hud = TwoPlayerHud()) hud->SetScore(player, float(GetScore(player)));
            break;
        case Verdict::kDuplicate:
            m_aDuplicate[j.index] = 1;
            // A word repeated while it still flashes starts its full flash again.
            m_afDuplicateTime[j.index] = 0.0f;
            break;
    }
    m_abVerdict[int(j.verdict)] = true;
    row.ClearAll();
}

void MGEnglish2P::Decide() {
    const int a = GetScore(0), b = GetScore(1);
    if (a != b) {
        SetEndingStart(b > a ? 1 : 0, false);
        return;
    }
    // Update comes here on every frame once all words are found. Raising the tie once a set keeps
    // TieOccurred from adding the same scores repeatedly.
    if (!m_bRoundTied) {
        m_bTie = m_bSuddenDeath = m_bRoundTied = true;
    }
}

void MGEnglish2P::Update() {
    if (!m_bRunning) return;
    if (m_Dialog.IsOpen() && m_Dialog.DialogId() == 2) {
        m_Dialog.GetDialogResponse();
        return;
    }
    if (DialogBoxType::NumActiveBoxes != 0 || m_bCountDown || m_bEnding) return;
    bool allFound = true;
    // A set without words counts as all found and goes straight to Decide.
    for (int i = 0; i < m_Lists.wordCount; ++i) allFound &= m_aFound[i] != 0;
    // Every word of this set found: an ending, or a further tie when level.
    if (allFound) {
        Decide();
        return;
    }
    UpdateTimer();
    // The clock can have started the ending or called the script function, so the state is tested
    // again before input is read.
    if (!m_bRunning || m_bEnding) return;
    lessonboxes::ResumeMusic();
    UpdateInputs();
}

void MGEnglish2P::UpdateTimer() {
    // The time step counts fiftieths of a second: a step of 1.0 takes 0.02 seconds off.
    m_fTimeLeft -= CTimer::ms_fTimeStep / 50.0f;
    HUD2Player* hud = TwoPlayerHud();
    if (hud != nullptr) hud->m_fTimer = m_fTimeLeft;
    PlayTimerSounds(m_fTimeLeft);
    if (m_fTimeLeft <= 0.0f) {
        m_fTimeLeft = 0.0f;
        if (hud != nullptr) hud->m_fTimer = 0.0f;
        // In sudden death level scores play on at 0 until a word decides.
        if (!m_bSuddenDeath || GetScore(0) != GetScore(1)) Decide();
        return;
    }
    if (hud != nullptr) hud->SetTimerColor(m_fTimeLeft <= m_fWarningTime ? wordpuzzle::kColTimeLow : wordpuzzle::kColTime);
    // Fires once, on the first update with the clock at or under m_fNextTick but above zero. Bonus
    // time that lifts the clock again does not rearm it.
    if (!m_bTrigDone && m_fTimeLeft <= m_fNextTick) {
        m_bTrigDone = true;
        m_TrigFunc.Call(nullptr, 0, false);
    }
}

void MGEnglish2P::UpdateInputs() {
    for (int p = 0; p < 2; ++p) {
        // Ties the shared row controls to one player: sounds go to remote 1 or 2, and the word is
        // submitted under his index.
        struct Owner {
            MGEnglish2P& game;
            int player;
            void Play(int slot) { game.PlaySound(slot, player + 1); }
            void Submit() { game.SubmitWord(player); }
        } owner{*this, p};
        wordpuzzle::ReadRowControls(m_aRows[p], p, m_anMoveDelay[p], kE2RepeatMs,
                                    {kE2Moved, kE2Picked, kE2Removed, kE2Scrambled}, owner);
    }
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_TWO, 0) ||
        Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_TWO, 1)) {
        OpenInformation();
        return;
    }
    for (int& delay : m_anMoveDelay) wordpuzzle::CountDownDelay(delay);
}

void MGEnglish2P::Render2D() {
    if (!m_bHUD) return;
    // Clearing the flag makes the countdown start once, not on each frame after the box has
    // closed.
    if (!m_Dialog.IsOpen() && m_Dialog.m_bCountDownPending) {
        m_Dialog.m_bCountDownPending = false;
        Enable2PCountDown();
    }
    const float par = CSprite2d::s_gPAR_x, pary = CSprite2d::s_gPAR_y;
    wordpuzzle::DrawBoard(GameTexture(1));
    if (HUD2Player* hud = TwoPlayerHud()) {
        hud->DrawScores(0);
        hud->DrawTimer();
    }
    if (m_bSuddenDeath) DrawSuddenDeath();
    CVector2D panels[2];
    for (int p = 0; p < 2; ++p) panels[p] = wordpuzzle::DrawPanel(GameTexture(0), kE2PanelX, kE2PanelY[p]);

    CFont::Reset();
    CFont::SetFontStyle(3);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::ActuallySetScale(1.0f);
    const bool box = m_Dialog.IsOpen();
    for (int p = 0; p < 2; ++p) {
        m_aRows[p].Draw(wordpuzzle::kColLetter, wordpuzzle::PulseColour(kE2ColSelMin[p], kE2ColSel[p], m_fPulseStart, box),
                        wordpuzzle::kColOutline);
    }

    CFont::SetJustification(JustificationEnum::LEFT);
    CFont::ActuallySetScale(0.46f);
    CRGBA colours[wordpuzzle::kMaxWords];
    for (int i = 0; i < wordpuzzle::kMaxWords; ++i) {
        colours[i] = wordpuzzle::kColWord;
        if (m_aDuplicate[i] == 0) continue;
        // The flash is timed by drawn frames. The word is red in the later part of every 20 steps:
        // at 35 steps the remainder is 15 and it is red, at 45 it is 5 and it is not. At 200
        // steps, about four seconds, the flash ends.
        m_afDuplicateTime[i] += CTimer::ms_fTimeStep;
        if (m_afDuplicateTime[i] >= kDuplicateFlash) {
            m_aDuplicate[i] = 0;
            m_afDuplicateTime[i] = 0.0f;
        } else if (int(m_afDuplicateTime[i]) % 20 > 10) {
            colours[i] = kE2ColDupWord;
        }
    }
    wordpuzzle::DrawWordBoard(-255.0f, -170.0f, m_Lists, m_aFound, colours);

    CFont::SetFontStyle(0);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetColor(wordpuzzle::kColCtrls);
    CFont::SetScale(TextSizeEnum::SMALL);
    const char* const controls[] = {"MGE2_SEL", "MGE2_DEL", "MGE2_SCRAM", "MGE2_EXIT"};
    const CVector2D row = wordpuzzle::Centred(-125.0f, 184.0f * pary);
    for (int i = 0; i < 4; ++i) wordpuzzle::PrintKey(controls[i], CVector2D(row.x + 125.0f * float(i) * par, row.y));
    for (const CVector2D& a : panels) wordpuzzle::PrintPanelLabel("MGE2_ENTER", a);
    CFont::DrawFonts();
    if (m_bCountDown) {
        Draw2PCountDown();
        return;
    }
    if (m_bEnding) Draw2PEnd();
    if (box) m_Dialog.DrawDialog();
}

void MGEnglish2P::DrawSuddenDeath() {
    char16_t text[64];
    wordpuzzle::FormatKey(text, 64, "TPM_SUDDENDEATH");
    CFont::Reset();
    CFont::SetFontStyle(6);
    CFont::ActuallySetScale(0.6f);
    CFont::SetJustification(JustificationEnum::CENTRE);
    const CVector2D at = wordpuzzle::Centred(140.0f, -10.0f);
    CFont::SetColor(CRGBA(16, 16, 16, 255));
    // Four dark copies, one unit off along the diagonals, form an outline, so the red text has to
    // be printed after them.
    for (float dx : {-1.0f, 1.0f}) {
        for (float dy : {-1.0f, 1.0f}) CFont::PrintString(at.x + dx, at.y + dy, text);
    }
    CFont::SetColor(CRGBA(169, 50, 38, 255));
    CFont::PrintString(at.x, at.y, text);
}
