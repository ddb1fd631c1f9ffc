/*
 * Runs a timed word puzzle in which the player builds words from a row of letters and scores by
 * the length of each word found. Update keeps the clock and decides when the game ends, then reads
 * the controls, which lead to SubmitWord; that judges the word against m_Lists and marks it in
 * m_aFound, from which the score is worked out anew each time. Render2D draws the board and also
 * runs the timer events. SetLevel must come before Start, which reads the word lists, while score
 * messages must be added after it, as Start empties their list.
 */
#include "game/minigames/classes/ClassEnglish.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SndStream.h"
#include "game/audio/StreamManager.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/streaming/Streaming.h"
#include "game/minigames/classes/LessonBoxes.h"

using wordpuzzle::Verdict;

namespace {

constexpr float kEnLetterX = 0.0f, kEnRowY = -24.0f, kEnWordY = -94.0f;
constexpr int kEnRepeatMs = 300;

const Minigame::TexDef kEnTextures[] = {{0, "enterbg", "enterbg_x"}, {1, "wrdpuzz", nullptr}};
const Minigame::SndDef kEnSounds[] = {{0, "ChalkShort"},     {1, "ChalkLong"},      {2, "ChalkLong"},
                                    {3, "ChalkMedWrite"},  {4, "ChalkBoardWipe"}, {5, "ChalkSelectDWN"},
                                    {6, "ChalkNails"},     {7, "TimeWarning"},    {8, "Scramble"}};
// Slots in kEnSounds, so the values must follow that table.
enum EnSound { kEnMoved = 0, kEnPicked = 1, kEnRemoved = 2, kEnNewWord = 3, kEnWiped = 4, kEnScrambled = 8 };

constexpr CRGBA kEnColLetterSel{235, 200, 16, 255}, kEnColLetterSelMin{235, 200, 16, 150},
    kEnColScore{34, 93, 66, 255}, kEnColScoreBad{115, 32, 32, 255};

bool EnPressed(UserInput::Type type) { return Platform_GetUserInputState_IsBeingPressed(type, 0); }

}  // namespace

ClassEnglish::ClassEnglish() {
    m_Category = kClass;
    m_Name = ENGLISH;
    m_Row.Place(kEnLetterX, kEnRowY, kEnWordY);
}

// Calls End whether or not the game is running, so End has to bear being run a second time.
ClassEnglish::~ClassEnglish() { End(); }

void ClassEnglish::Start() {
    m_bRunning = true;
    m_bHUD = false;
    m_fTimeLeft = 180.0f;
    // Bonus, penalty, pass mark and the other rules go back to defaults here, so a different value
    // has to be set after Start.
    m_fBonusTime = 0.0f;
    m_fWarningTime = 30.0f;
    m_fNextTick = 15.0f;
    m_bTrigDone = false;
    m_fPenaltyTime = 0.0f;
    m_nMinScore = 6;
    m_nMoveDelay = 0;
    m_fPulseStart = float(CTimer::m_snTimeInMilliseconds) * 0.001f;
    m_bTimerWarningPlayed = m_bTimerBellPlayed = false;
    m_Lists.ReadBadAndShort("MGCE");
    // Levels count from 0, the word lists from 1.
    m_Lists.ReadWords("MGCE", m_nLevel + 1);
    std::memset(m_aFound, 0, sizeof m_aFound);
    m_fRequired = 0.65f;
    m_nScoreMessages = 0;
    // Needs the lists read above, because the row is set up from the longest word.
    m_Row.Init(m_Lists.LongestWord());
    LoadTextures(2, kEnTextures, "MG_English");
    wordpuzzle::LoadLetterFont();
    LoadSounds(9, kEnSounds, "EngClass");
    m_Dialog.SetDialog(2, "MGCE_INFO", "MGCE_FOOTER", UserInput::INPUT_A, UserInput::INPUT_NONE);
}

void ClassEnglish::End() {
    m_bRunning = false;
    m_bHUD = false;
    UnloadSounds();
    wordpuzzle::UnloadLetterFont();
    UnloadTextures();
}

// Adds up letters, not words: finding one word of three letters and one of five gives 8.
int ClassEnglish::GetScore() const {
    int score = 0;
    for (int i = 0; i < m_Lists.wordCount; ++i) {
        if (m_aFound[i] != 0) score += wordpuzzle::WordLength(m_Lists.words[i]);
    }
    return score;
}

float ClassEnglish::GetScorePercentage() const {
    const int max = GetMaxScore();
    return max > 0 ? 100.0f * float(GetScore()) / float(max) : 0.0f;
}

// Compares the exact fraction, not the truncated percentage on screen. With 0.65 required, 13 of
// 20 passes and 12 of 20 fails; an empty list can't pass.
bool ClassEnglish::Passed() const {
    const int max = GetMaxScore();
    return max > 0 && float(GetScore()) / float(max) >= m_fRequired;
}

void ClassEnglish::SetLevel(int level) { m_nLevel = level < 0 ? 0 : level >= kLevels ? kLevels - 1 : level; }

// The static flag is shared by all instances and lasts for the whole program run.
bool ClassEnglish::SetScoreMessage(float threshold, const char* key) {
    static bool s_Said = false;
    return lessons::AppendScoreMessage(m_aScoreMessages, m_nScoreMessages, kScoreMessages, threshold, key,
                                       "ClassEnglishSetScoreMsg", s_Said);
}

// The last entry whose threshold is reached wins, so thresholds should be added in rising order:
// with 0, 50 and 80, a score of 64.9 is cut to 64 and picks the entry for 50.
const char* ClassEnglish::CurrentScoreMessage() const {
    const float percent = std::trunc(GetScorePercentage());
    const char* message = nullptr;
    for (int i = 0; i < m_nScoreMessages; ++i) {
        if (m_aScoreMessages[i].threshold <= percent) message = m_aScoreMessages[i].key;
    }
    return message;
}

// Reading a verdict clears it, so each submission is seen once per verdict asked for.
bool ClassEnglish::TakeVerdict(Verdict verdict) {
    bool& flag = m_abVerdict[int(verdict)];
    const bool was = flag;
    flag = false;
    return was;
}

void ClassEnglish::PlaySound(int slot) {
    if (gpScreamer != nullptr) gpScreamer->PlaySoundWii(SoundId(slot), 1, 0);
}

void ClassEnglish::SubmitWord() {
    wordpuzzle::Word word;
    m_Row.PickedWord(word);
    wordpuzzle::CopyLastWord(word, m_szLastWord);
    // Clears a verdict nobody has taken, so only the latest word's is up.
    for (bool& flag : m_abVerdict) flag = false;
    const wordpuzzle::Judgement j = wordpuzzle::Judge(m_Lists, word, m_aFound);
    switch (j.verdict) {
        case Verdict::kNaughty:
            PlaySound(kEnWiped);
            m_fTimeLeft -= m_fPenaltyTime;
            // Time stops at zero here; the next Update that isn't held by a box ends the game.
            if (m_fTimeLeft <= 0.0f) m_fTimeLeft = 0.0f;
            break;
        case Verdict::kTooShort:
        case Verdict::kNotValid: PlaySound(kEnWiped); break;
        case Verdict::kNew:
            PlaySound(kEnNewWord);
            m_fTimeLeft += m_fBonusTime;
            // Marked only after Judge has looked at m_aFound, which is how a repeat is told from a
            // new word.
            m_aFound[j.index] = 1;
            break;
        case Verdict::kDuplicate: break;
    }
    m_abVerdict[int(j.verdict)] = true;
    // Comes last, since the word was read from the row's picked letters.
    m_Row.ClearAll();
}

void ClassEnglish::Update() {
    if (!m_bRunning) return;
    if (const auto frame = lessonboxes::Hold(m_Dialog); frame != lessonboxes::Frame::kPlay) {
        if (frame == lessonboxes::Frame::kLeft) {
            // Leaving early is judged like running out of time: a score already high enough still
            // passes.
            m_bSuccess = Passed();
            m_bRunning = false;
        }
        return;
    }
    // Checked before the clock, so completing the list wins even when no time is left.
    if (GetScore() == GetMaxScore()) {
        m_bSuccess = true;
        m_bRunning = false;
        return;
    }
    // The time step counts fiftieths of a second, so the clock runs in seconds. It stands still
    // while a box holds the game, because of the return above.
    m_fTimeLeft -= CTimer::ms_fTimeStep / 50.0f;
    if (m_fTimeLeft <= 0.0f) {
        m_fTimeLeft = 0.0f;
        m_bSuccess = Passed();
        m_bRunning = false;
        return;
    }
    lessonboxes::ResumeMusic();
    ReadControls();
}

void ClassEnglish::ReadControls() {
    // Lets the shared row controls call back into this game for sounds and submission.
    struct Owner {
        ClassEnglish& game;
        void Play(int slot) { game.PlaySound(slot); }
        void Submit() { game.SubmitWord(); }
    } owner{*this};
    wordpuzzle::ReadRowControls(m_Row, 0, m_nMoveDelay, kEnRepeatMs, {kEnMoved, kEnPicked, kEnRemoved, kEnScrambled}, owner);
    if (EnPressed(UserInput::INPUT_ONE)) {
        m_Dialog.SetDialog(1, "EXIT_QUESTION", "EXIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_B);
        // Returns before the repeat delay is counted down, so the delay waits while the box is
        // open.
        return;
    }
    if (EnPressed(UserInput::INPUT_TWO)) {
        m_Dialog.SetDialog(2, "MGCE_INFO", "CLASS_CONTINUE", UserInput::INPUT_A, UserInput::INPUT_NONE);
        return;
    }
    wordpuzzle::CountDownDelay(m_nMoveDelay);
}

void ClassEnglish::TimerEvents() {
    PlayTimerSounds(m_fTimeLeft);
    // Fires once per game, even if bonus time lifts the clock above the mark again. As Render2D
    // makes the call, it waits while the HUD is off.
    if (!m_bTrigDone && m_fTimeLeft <= m_fNextTick) {
        m_bTrigDone = true;
        m_TrigFunc.Call(nullptr, 0, false);
    }
}

void ClassEnglish::Render2D() {
    if (!m_bHUD) return;
    const float par = CSprite2d::s_gPAR_x;
    wordpuzzle::DrawBoard(GameTexture(1));
    const CVector2D a = wordpuzzle::DrawPanel(GameTexture(0), 110.0f, 46.0f);

    CFont::Reset();
    CFont::SetFontStyle(3);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::ActuallySetScale(1.0f);
    // Read once, so the letter pulse and the box drawn at the end agree within the frame.
    const bool box = m_Dialog.IsOpen();
    m_Row.Draw(wordpuzzle::kColLetter, wordpuzzle::PulseColour(kEnColLetterSelMin, kEnColLetterSel, m_fPulseStart, box),
               wordpuzzle::kColOutline);

    CFont::SetJustification(JustificationEnum::LEFT);
    CFont::ActuallySetScale(0.46f);
    CRGBA colours[wordpuzzle::kMaxWords];
    for (CRGBA& colour : colours) colour = wordpuzzle::kColWord;
    wordpuzzle::DrawWordBoard(-255.0f, -144.0f, m_Lists, m_aFound, colours);

    CFont::SetFontStyle(0);
    CFont::SetScale(TextSizeEnum::GENERIC);
    TimerEvents();
    CFont::SetColor(m_fTimeLeft <= m_fWarningTime ? wordpuzzle::kColTimeLow : wordpuzzle::kColTime);
    // Minutes, then seconds, queued for the MGCE_TIME text printed next: 125.7 seconds gives 2 and
    // 5.
    CFont::AddFormatParamNum(std::trunc(m_fTimeLeft / 60.0f));
    CFont::AddFormatParamNum(std::trunc(std::fmod(m_fTimeLeft, 60.0f)));
    wordpuzzle::PrintKey("MGCE_TIME", wordpuzzle::Centred(-270.0f, -199.0f));

    const float percent = std::trunc(GetScorePercentage());
    CFont::SetColor(Passed() ? kEnColScore : kEnColScoreBad);
    if (const char* message = CurrentScoreMessage()) wordpuzzle::PrintKey(message, wordpuzzle::Centred(60.0f, -199.0f));
    // Queued after the message is printed, so the number goes to MGCE_SCORE.
    CFont::AddFormatParamNum(percent);
    wordpuzzle::PrintKey("MGCE_SCORE", wordpuzzle::Centred(-20.0f, -199.0f));

    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetColor(wordpuzzle::kColCtrls);
    CFont::SetScale(TextSizeEnum::SMALL);
    const char* const controls[] = {"MGCE_SEL", "MGCE_DEL", "MGCE_SCRAM", "MGCE_EXIT"};
    const CVector2D row = wordpuzzle::Centred(-230.0f, 176.0f);
    for (int i = 0; i < 4; ++i) wordpuzzle::PrintKey(controls[i], CVector2D(row.x + 150.0f * float(i) * par, row.y));

    wordpuzzle::PrintPanelLabel("MGCE_ENTER", a);
    CFont::DrawFonts();
    // Drawn after DrawFonts has put out the board's text, so that the box lies on top.
    if (box) m_Dialog.DrawDialog();
}
