/*
 * Runs a maths quiz for one or two players on a shared board. A caller picks the game type, calls
 * Start, then poses each question through one of the Set methods, which fill the kind, answers and
 * positions that play and drawing share. Each frame Update holds for dialogs, runs the clock,
 * moves the cursors and judges presses; Render2D then draws the same state. The game type has to
 * be set before Start, which chooses titles, dialog and match reporting by it. Positions are
 * measured from the middle of the screen, with y growing downwards, until wordpuzzle::Centred
 * converts them for drawing.
 */
#include "game/minigames/classes/ClassMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SndStream.h"
#include "game/audio/StreamManager.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/classes/WordPuzzle.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/minigames/classes/LessonBoxes.h"

namespace {

// The four dictionaries and the textures of each, in slot order.
struct MaDictionary {
    const char* name;
    // A range of indices into kMaTextureNames, not into the dictionary itself.
    int first, count;
};
// The ranges must join without a gap and cover the whole name table: 0 to 9, 10 to 21, 22 to 37
// and 38 to 50 make 51 slots.
constexpr MaDictionary kMaDictionaries[ClassMath::kDictionaries] = {
    {"MG_Math", 0, 10}, {"MG_Math1", 10, 12}, {"MG_Math2", 22, 16}, {"MG_Math3", 38, 13}};
// The index here is the picture number that SetPictures and SetTriangles take, so reordering names
// changes what existing questions show. Slot 22, for example, is size_amoeba, the first picture of
// MG_Math2.
constexpr const char* kMaTextureNames[ClassMath::kTextures] = {
    "math_back",         "math_cursor",      "math_circle",      "math_square",      "tri01",
    "tri02",             "tri03",            "tri04",            "tri05",            "tri06",
    "height_barn",       "height_birdhouse", "height_cathedral", "height_doghouse",  "height_eiffltower",
    "height_house",      "height_mailbox",   "height_phonebooth", "height_pyramid",  "height_skyscraper",
    "height_tent",       "height_tombstone", "size_amoeba",      "size_ant",         "size_basktball",
    "size_bridge",       "size_chair",       "size_dumptruck",   "size_fruitbasket", "size_kcar",
    "size_key",          "size_mosquito",    "size_saturn",      "size_ship",        "size_slicepizza",
    "size_thumbtack",    "size_watermelon",  "size_whale",       "speed_bike",       "speed_golfcart",
    "speed_lawnmow",     "speed_person",     "speed_plane",      "speed_puppy",      "speed_racecar",
    "speed_rocket",      "speed_sloth",      "speed_snail",      "speed_train",      "speed_turtle",
    "speed_worm"};
constexpr int kMaTxdFlags = 9;

// Start passes the length 5 to LoadSounds by hand, so an entry added here needs that number raised
// as well.
const Minigame::SndDef kMaSounds[] = {
    {0, "NewEquation"}, {1, "MathCorrect"}, {2, "MathIncorrect"}, {3, "MathTimeWarn"}, {4, "MathTimeWarnLOO"}};

constexpr CRGBA kColBG{215, 215, 215, 255}, kColP1{235, 200, 16, 255}, kColP2{80, 175, 255, 255},
    kColTime{235, 235, 235, 255}, kColTimeLow{115, 32, 32, 255}, kColScore{34, 93, 66, 255},
    kColScoreBad{115, 32, 32, 255}, kColCtrls{235, 235, 235, 255}, kColQuestion{235, 235, 235, 255},
    kColSelection{215, 215, 215, 255}, kColBadSelection{215, 0, 0, 120}, kColHiLiSelectionP1{235, 200, 16, 150},
    kColHiLiSelectionP2{80, 175, 255, 255};

constexpr float kfQuestionMargin = 16.0f;
constexpr float kfQuestionX = -150.0f, kfQuestionY = -60.0f, kfTrianglesX = -155.0f, kfTrianglesY = 100.0f;
// AnswerAt takes this offset off the cursor and DrawSelections adds it to a picture's centre; the
// two have to change together, or pictures drift away from the spots that pick them.
constexpr float kfHitOffsetX = -5.0f, kfHitOffsetY = 40.0f;
constexpr float kfSuddenDeathX = 0.0f, kfSuddenDeathY = -170.0f;
constexpr uint8_t kLockedAlpha = 90;

// Answer positions by count; 3 to 6 are the lesson's own layouts, the
// others (1, 2, 7, 8, 9) keep to the same two columns or, for nine, a grid.
struct MaLayout {
    int count;
    float xy[ClassMath::kMaxAnswers][2];
};
// Positions past a layout's count are zero by aggregate initialisation. They are copied along with
// the rest but not used, because the loops over answers stop at m_nAnswers.
constexpr MaLayout kMaLayouts[] = {
    {1, {{95, -60}}},
    {2, {{95, -120}, {220, -40}}},
    {3, {{95, -120}, {220, -40}, {115, 40}}},
    {4, {{95, -140}, {220, -70}, {95, 0}, {220, 70}}},
    {5, {{95, -150}, {220, -80}, {95, -30}, {220, 30}, {95, 90}}},
    {6, {{95, -150}, {220, -100}, {95, -50}, {220, 0}, {95, 50}, {220, 100}}},
    {7, {{95, -150}, {220, -110}, {95, -70}, {220, -30}, {95, 10}, {220, 50}, {95, 90}}},
    {8, {{95, -150}, {220, -110}, {95, -70}, {220, -30}, {95, 10}, {220, 50}, {95, 90}, {220, 130}}},
    {9, {{40, -140}, {140, -140}, {240, -140}, {40, -50}, {140, -50}, {240, -50}, {40, 40}, {140, 40}, {240, 40}}},
};

// Centres of the circles or squares, used from the front of the list, so three shapes take the
// first three places. Neighbours in a row are 50 apart.
constexpr float kMaShapeBase[ClassMath::kMaxShapes][2] = {{-55, 70},   {-130, 130}, {-205, 70},
                                                          {-155, 70},  {-255, 70},  {-105, 70},
                                                          {-180, 130}, {-80, 130},  {-230, 130}};

// The flag belongs to the caller, usually a function static, so each message has its own and is
// printed once per run of the program rather than every frame.
void MaSayOnce(bool& said, const char* what) {
    if (!said) std::fprintf(stderr, "maths lesson: %s\n", what);
    said = true;
}

bool MaPictureSlot(int slot) { return slot >= 0 && slot < ClassMath::kTextures; }

// 8-bit text to 16-bit units, a byte a unit, cut at 32 characters (said once).
void MaCopyText(char16_t* out, const char* text) {
    static bool s_Said = false;
    int n = 0;
    if (text != nullptr) {
        // Going through uint8_t keeps bytes above 127 from being sign-extended where char is
        // signed: 0xE9 becomes 0x00E9, not 0xFFE9.
        for (; text[n] != 0 && n < ClassMath::kTextChars; ++n) out[n] = char16_t(uint8_t(text[n]));
        if (text[n] != 0) MaSayOnce(s_Said, "a text over 32 characters is cut");
    }
    // The terminator can land at index kTextChars, so out needs room for kTextChars + 1 units. A
    // null text ends up here with n at 0 and gives an empty string.
    out[n] = 0;
}

// The text of a key read as a whole number; 0 when missing.
int MaReadCount(const char* key) {
    if (!TextManager::Has(key)) return 0;
    int value = 0;
    // Reading stops at the first character that is not a digit, so "12x" gives 12. The limit on
    // value stops long digit strings from overflowing; the largest possible result is 9999.
    for (const char16_t* t = TextManager::Get(key); *t >= u'0' && *t <= u'9' && value < 1000; ++t) {
        value = value * 10 + int(*t - u'0');
    }
    return value;
}

// Takes a centre already in screen coordinates and a full width and height; the pixel ratios are
// applied to the size only. A null texture draws nothing, which lets callers pass a picture that
// failed to load.
void MaDrawCentred(CTexture* texture, const CVector2D& c, float w, float h, const CRGBA& colour) {
    if (texture == nullptr) return;
    const float hw = 0.5f * w * CSprite2d::s_gPAR_x, hh = 0.5f * h * CSprite2d::s_gPAR_y;
    CSprite2d::DrawRect(c.x - hw, c.y - hh, c.x + hw, c.y + hh, texture, colour, CVector2D(0.0f, 0.0f),
                        CVector2D(1.0f, 1.0f));
}

// CFont keeps these settings between calls, so whatever is set here also applies to later text
// until something changes it. DrawTimer and DrawScore rely on the centring left behind.
void MaTextStyle(float scale, const CRGBA& colour) {
    CFont::Reset();
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetFontStyle(3);
    CFont::SetLineSpacing(3.0f, -20.0f);
    CFont::ActuallySetScale(scale);
    CFont::SetColor(colour);
}

void MaPrint(const char16_t* text, const CVector2D& at) {
    char16_t formatted[128];
    CFont::FormatText(formatted, text, 128);
    // Guarantees an end to the string even if formatting filled the whole buffer.
    formatted[127] = 0;
    CFont::PrintString(at.x, at.y, formatted);
}

}  // namespace

ClassMath::ClassMath() {
    m_Category = kClass;
    m_Name = MATH;
    // Start does not reset the time, so a value set between construction and Start is kept, and
    // this default applies otherwise.
    m_fTimeLeft = 10.0f;
}

ClassMath::~ClassMath() { End(); }

// The cast gives null both for an empty HUD slot and for an element of another type, so each
// caller tests the result before using it.
HUD2Player* ClassMath::TwoPlayerHud() const { return dynamic_cast<HUD2Player*>(m_pHudElement); }

// An unknown type is refused and leaves the previous choice in place.
bool ClassMath::SetGameType(int type) {
    if (type != kOnePlayer && type != kTwoPlayers) return false;
    m_nGameType = type;
    m_bTwoPlayer = type == kTwoPlayers;
    return true;
}

void ClassMath::SetLevel(int level) { m_nLevel = std::clamp(level, 0, kLevels - 1); }

// Reaching zero ends nothing here; the next UpdateTimer sees it and takes its time-out branch.
void ClassMath::SubtractTime(float seconds) {
    m_fTimeLeft -= seconds;
    if (m_fTimeLeft < 0.0f) m_fTimeLeft = 0.0f;
}

// Messages must be added in rising order of threshold, because CurrentScoreMessage keeps the last
// one that fits instead of searching for the highest.
bool ClassMath::SetScoreMessage(float threshold, const char* key) {
    if (m_nScoreMessages >= kScoreMessages || key == nullptr) return false;
    if (std::strlen(key) > size_t(kScoreKeyChars)) {
        static bool s_Said = false;
        MaSayOnce(s_Said, "a score message key over 63 characters is refused");
        return false;
    }
    ScoreMessage& m = m_aScoreMessages[m_nScoreMessages++];
    m.threshold = threshold;
    std::snprintf(m.key, sizeof m.key, "%s", key);
    return true;
}

const char* ClassMath::CurrentScoreMessage() const {
    const float percent = float(GetPercentScore());
    const char* message = nullptr;
    // With thresholds 0, 50 and 80 and a score of 60 percent, the loop ends on the message for 50.
    // If no threshold is reached the result stays null and DrawScore prints no message.
    for (int i = 0; i < m_nScoreMessages; ++i) {
        if (m_aScoreMessages[i].threshold <= percent) message = m_aScoreMessages[i].key;
    }
    return message;
}

// Meant for one player, whose score counts right answers. The result is cut, not rounded: 2 right
// out of 3 questions gives 66. With no questions set it is 0, which avoids a division by zero.
int ClassMath::GetPercentScore() const {
    if (m_nQuestions <= 0) return 0;
    return int(100.0f * float(m_anScore[0]) / float(m_nQuestions));
}

CRGBA ClassMath::ScoreColour() const { return GetPercentScore() < m_nPassPercent ? kColScoreBad : kColScore; }

void ClassMath::ReadTitles() {
    const char* countKey = TwoPlayers() ? "MGM2_NUM_QTITLES" : "MGMA_NUM_QTITLES";
    m_nTitles = MaReadCount(countKey);
    if (m_nTitles > kTitles) {
        static bool s_Said = false;
        MaSayOnce(s_Said, "more than 14 question titles; the first 14 are read");
        m_nTitles = kTitles;
    }
    // Clearing the table first makes each title that is not read an empty string, so a kind beyond
    // the stored titles shows no text instead of one from the other game type.
    std::memset(m_aTitles, 0, sizeof m_aTitles);
    for (int i = 1; i <= m_nTitles; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, TwoPlayers() ? "MGM2_QUES_TIT%02d" : "MGMA_QUES_TIT%02d", i);
        // Keys count from 1 and the table from 0: the title ending in 01 goes to row 0, which
        // CopyTitle uses for question kind 0.
        wordpuzzle::FormatKey(m_aTitles[i - 1], kTextChars + 1, key);
    }
}

void ClassMath::OpenInformation() {
    m_Dialog.SetDialog(2, TwoPlayers() ? "MGM2_INFO" : "MGMA_INFO", TwoPlayers() ? "MGM2_FOOTER" : "MGMA_FOOTER",
                       UserInput::INPUT_A, UserInput::INPUT_NONE);
}

void ClassMath::Start() {
    m_bRunning = true;
    // Render2D returns at once while this is false, so nothing of the lesson is drawn until the
    // flag is raised.
    m_bHUD = false;
    m_fWarningTime = 30.0f;
    // UpdateTimer fires the trigger callback once when the time falls to this many seconds;
    // m_bTrigDone keeps it from firing again.
    m_fNextTick = 15.0f;
    m_bTrigDone = false;
    m_bTimerWarningPlayed = m_bTimerBellPlayed = false;
    m_pHudElement = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TWO_PLAYER];
    if (HUD2Player* hud = TwoPlayerHud()) {
        hud->SetVisibility(true);
        hud->m_bScores = hud->m_bTimer = true;
        hud->m_fTimer = m_fTimeLeft;
        hud->SetTimerColor(kColTime);
        // The display shows a score only when a label reaches it: none of
        // the last game's stays meanwhile.
        hud->SetScore(0, 0.0f);
        hud->SetScore(1, 0.0f);
    }
    m_bSuddenDeath = false;
    // Until a lower pass mark is set, the score is drawn in the bad colour for anything short of
    // 100 percent.
    m_nPassPercent = 100;
    m_anHovered[0] = m_anHovered[1] = -1;
    m_aCursor[0] = CVector2D(20.0f, -20.0f);
    m_aCursor[1] = CVector2D(-20.0f, -20.0f);
    m_nCursorTexture = kCursorTexture;
    m_anPressDelay[0] = m_anPressDelay[1] = 0;
    m_abLocked[0] = m_abLocked[1] = false;
    m_afLockTime[0] = m_afLockTime[1] = 0.0f;
    std::memset(m_abCrossed, 0, sizeof m_abCrossed);
    m_anScore[0] = m_anScore[1] = 0;
    m_nLabels = 0;
    // Marking the point as given in a one-player game makes End skip the match report, which has a
    // meaning for two players only.
    m_bPointGiven = !TwoPlayers();
    ReadTitles();
    MathLoadTextures();
    wordpuzzle::LoadLetterFont();
    LoadSounds(5, kMaSounds, "MthClass");
    OpenInformation();
    if (TwoPlayers()) {
        // The countdown cannot begin while the information box is open; Render2D looks at this
        // flag and starts it once the box has closed.
        m_Dialog.m_bCountDownPending = true;
        m_Dialog.m_bTwoPlayer = true;
    }
}

void ClassMath::End() {
    m_bRunning = false;
    m_bHUD = false;
    UnloadSounds();
    wordpuzzle::UnloadLetterFont();
    // Harmless when the pictures are already gone, as after Render2D released them at the end of a
    // two-player match, because the array pointer is then null.
    MathUnloadTextures();
    // The end command and the destructor both end a game: one report a match.
    if (m_bPointGiven) return;
    m_bPointGiven = true;
    // Equal scores are credited to both players; otherwise the higher score wins, so 300 against
    // 200 reports player 0.
    if (m_anScore[0] == m_anScore[1]) {
        MinigameLinks().MatchWonByBoth();
    } else {
        MinigameLinks().MatchWon(m_anScore[0] > m_anScore[1] ? 0 : 1);
    }
}

// Fills the 51 picture slots from four dictionaries. It unloads first, so calling Start twice does
// not leak the earlier array or leave its dictionaries requested.
void ClassMath::MathLoadTextures() {
    MathUnloadTextures();
    // The empty parentheses set the pointers to null. Slots whose dictionary or picture is missing
    // stay that way, and the drawing code skips them.
    m_ppTextures = new (std::nothrow) CTexture*[kTextures]();
    if (m_ppTextures == nullptr) return;
    m_nTextureCount = kTextures;
    m_nTextureDictionary = -1;
    for (int d = 0; d < kDictionaries; ++d) {
        const MaDictionary& dict = kMaDictionaries[d];
        const int slot = CTxdStore::FindTxdSlot(dict.name, false);
        // The slot is stored before loading is tried, so MathUnloadTextures also drops the request
        // for a dictionary that was found but did not load.
        m_anDictSlot[d] = slot;
        m_anDictCount[d] = 0;
        if (slot < 0) {
            static bool s_Said[kDictionaries] = {};
            if (!s_Said[d]) std::fprintf(stderr, "%s: the maths lesson's dictionary is missing; its pictures are not drawn\n", dict.name);
            s_Said[d] = true;
            continue;
        }
        CStreaming::RequestModel(CTxdStore::kFirstStreamIndex + slot, kMaTxdFlags);
        // Waits for the dictionary to arrive, since the textures are read from it straight
        // afterwards.
        CStreaming::LoadAllRequestedModels(true);
        if (CTxdStore::GetDictionary(slot) == nullptr) continue;
        m_anDictCount[d] = dict.count;
        // CTexture::Read looks in the current dictionary. The previous one is pushed here and
        // restored below, so the loop in between must not be left early.
        CTxdStore::PushCurrentTxd();
        CTxdStore::SetCurrentTxd(slot);
        for (int i = dict.first; i < dict.first + dict.count; ++i) {
            const char* name = kMaTextureNames[i];
            char mask[40];
            std::snprintf(mask, sizeof mask, "%s_x", name);
            // Slot 0, the board, is read without a mask. The others ask for a mask named after the
            // picture, such as tri01_x for tri01.
            m_ppTextures[i] = i == 0 ? CTexture::Read(name) : CTexture::Read(name, mask);
            if (m_ppTextures[i] == nullptr) {
                std::fprintf(stderr, "%s: the maths picture \"%s\" is missing; it is not drawn\n", dict.name, name);
            }
        }
        CTxdStore::PopCurrentTxd();
    }
}

void ClassMath::MathUnloadTextures() {
    if (m_ppTextures == nullptr) return;
    // The textures are released before their dictionaries are given up below.
    UnloadTextures(m_ppTextures, m_nTextureCount, -1);
    delete[] m_ppTextures;
    m_ppTextures = nullptr;
    m_nTextureCount = 0;
    for (int d = 0; d < kDictionaries; ++d) {
        if (m_anDictSlot[d] >= 0) CStreaming::RemoveModel(CTxdStore::kFirstStreamIndex + m_anDictSlot[d]);
        // Marks the slot as released, so a later unload does not remove the same dictionary again.
        m_anDictSlot[d] = -1;
        m_anDictCount[d] = 0;
    }
}

// Posing a question.

void ClassMath::Begin(int kind, int count, int correct) {
    m_bEquation = kind == kEquation;
    m_nKind = kind;
    SetSelectionPositions(count, correct);
}

void ClassMath::CopyTitle() {
    if (m_nKind >= 0 && m_nKind < kTitles) {
        std::memcpy(m_szQuestion, m_aTitles[m_nKind], sizeof m_szQuestion);
    } else {
        m_szQuestion[0] = 0;
    }
}

// Expects at least m_nAnswers entries after clamping to nine. A null array, or a null entry in it,
// gives empty labels.
void ClassMath::CopyLabels(const char* const* labels) {
    for (int i = 0; i < m_nAnswers; ++i) MaCopyText(m_aLabels[i], labels != nullptr ? labels[i] : nullptr);
}

void ClassMath::SetSelectionPositions(int count, int correct) {
    if (count > kMaxAnswers) {
        static bool s_Said = false;
        MaSayOnce(s_Said, "a question of more than 9 answers keeps the first 9");
    }
    m_nAnswers = std::clamp(count, 0, kMaxAnswers);
    // A zero-based index that AnswerCheck compares with the answer under the cursor; it has to lie
    // below the kept count for the question to be answerable.
    m_nCorrect = correct;
    // Hovers, locks and crosses belong to the old question. Without this a player locked out by a
    // wrong answer would stay locked in the next one.
    m_anHovered[0] = m_anHovered[1] = -1;
    m_abLocked[0] = m_abLocked[1] = false;
    m_afLockTime[0] = m_afLockTime[1] = 0.0f;
    std::memset(m_abCrossed, 0, sizeof m_abCrossed);
    for (const MaLayout& layout : kMaLayouts) {
        // A count of 0 matches no layout and leaves the old positions, which no loop then visits.
        if (layout.count != m_nAnswers) continue;
        for (int i = 0; i < kMaxAnswers; ++i) {
            m_afAnswerX[i] = layout.xy[i][0];
            m_afAnswerY[i] = layout.xy[i][1];
        }
    }
}

void ClassMath::SetEquation(const char* text, int count, int correct, const char* const* labels) {
    Begin(kEquation, count, correct);
    MaCopyText(m_szQuestion, text);
    CopyLabels(labels);
}

void ClassMath::SetLabelled(int kind, int count, int correct, const char* const* labels) {
    Begin(kind, count, correct);
    CopyTitle();
    CopyLabels(labels);
}

bool ClassMath::SetPictures(int kind, int count, int correct, const int* pictures) {
    const int n = std::clamp(count, 0, kMaxAnswers);
    // The whole list is checked before Begin, so a refused question leaves the one on the board
    // untouched.
    for (int i = 0; i < n; ++i) {
        if (pictures == nullptr || !MaPictureSlot(pictures[i])) {
            static bool s_Said = false;
            MaSayOnce(s_Said, "a picture outside the slots 0 to 50 refuses its question");
            return false;
        }
    }
    Begin(kind, count, correct);
    CopyTitle();
    for (int i = 0; i < m_nAnswers; ++i) m_anPictures[i] = pictures[i];
    return true;
}

// Builds the list for SetPictures with one odd picture among equal ones: count 4, correct 2,
// normal 22 and odd 30 give 22, 22, 30, 22.
bool ClassMath::SetDifference(int count, int correct, int normal, int odd) {
    int pictures[kMaxAnswers];
    for (int i = 0; i < kMaxAnswers; ++i) pictures[i] = i == correct ? odd : normal;
    return SetPictures(kDifference, count, correct, pictures);
}

bool ClassMath::SetTriangles(int picture, int count, int correct, const char* const* labels) {
    if (!MaPictureSlot(picture)) {
        static bool s_Said = false;
        MaSayOnce(s_Said, "a triangle picture outside the slots 0 to 50 refuses its question");
        return false;
    }
    SetLabelled(kTriangles, count, correct, labels);
    m_nShapeTexture = picture;
    return true;
}

// shapes is how many circles or squares are drawn to be counted, while count is how many answers
// are offered. Kinds other than these two are ignored.
void ClassMath::SetShapes(int kind, int shapes, int count, int correct, const char* const* labels) {
    if (kind != kCircles && kind != kSquares) return;
    Begin(kind, count, correct);
    m_nShapeTexture = kind == kCircles ? kCircleTexture : kSquareTexture;
    if (shapes > kMaxShapes) {
        static bool s_Said = false;
        MaSayOnce(s_Said, "more than 9 circles or squares; 9 are shown");
    }
    m_nShapes = std::clamp(shapes, 0, kMaxShapes);
    // Scattering happens once per question, not while drawing, so the shapes stay still from frame
    // to frame.
    RandomizeItems();
    CopyTitle();
    CopyLabels(labels);
}

void ClassMath::RandomizeItems() {
    for (int i = 0; i < kMaxShapes; ++i) {
        // A random value r moves the centre by -8 + 16r, so 0.5 leaves it in place. The small
        // range keeps neighbours from landing on each other's centres.
        m_afShapeX[i] = kMaShapeBase[i][0] + (-8.0f + 16.0f * base::RandomReal());
        m_afShapeY[i] = kMaShapeBase[i][1] + (-8.0f + 16.0f * base::RandomReal());
    }
}

// Play.

int ClassMath::AnswerAt(const CVector2D& cursor) const {
    // Undoes the shift between an answer's position and its picture: a cursor at (90, -20) is
    // tested as (95, -60). The first answer within the radius wins, its edge included, and -1
    // means none.
    const CVector2D hit(cursor.x - kfHitOffsetX, cursor.y - kfHitOffsetY);
    for (int i = 0; i < m_nAnswers; ++i) {
        const CVector2D d(hit.x - m_afAnswerX[i], hit.y - m_afAnswerY[i]);
        if (d.Magnitude() <= kHitRadius) return i;
    }
    return -1;
}

void ClassMath::UpdateCursor(int player) {
    const float x = Platform_GetUserInputState(UserInput::INPUT_POINTER_X, player);
    const float y = Platform_GetUserInputState(UserInput::INPUT_POINTER_Y, player);
    // The cursor is kept in units from before the pixel ratio is applied, so the horizontal limit
    // is divided by it: half a width of 320 at a ratio of 0.75 allows about 427 either way.
    const float hx = float(SCREEN_WIDTH) * 0.5f / CSprite2d::s_gPAR_x, hy = float(SCREEN_HEIGHT) * 0.5f;
    m_aCursor[player] = CVector2D(std::clamp(x, -hx, hx), std::clamp(y, -hy, hy));
    m_anHovered[player] = AnswerAt(m_aCursor[player]);
    if (m_abLocked[player]) {
        // The time step counts fiftieths of a second, so this adds seconds. It does not advance
        // while a dialog, countdown or ending holds Update.
        m_afLockTime[player] += CTimer::ms_fTimeStep / 50.0f;
        if (m_afLockTime[player] >= kLockSeconds) {
            m_abLocked[player] = false;
            m_afLockTime[player] = 0.0f;
        }
    }
}

void ClassMath::PlaySound(int slot, int player) {
    // Player 0 or 1 is passed on as 1 or 2. With no sound manager the call does nothing.
    if (gpScreamer != nullptr) gpScreamer->PlaySoundWii(SoundId(slot), uint8_t(player + 1), 0);
}

// Judges a press against the cursor that UpdateCursor stored earlier in the frame. A press away
// from all answers costs nothing; a wrong one costs points and a lock with two players, and just
// raises the flags and plays a sound with one.
void ClassMath::AnswerCheck(int player) {
    const int answer = AnswerAt(m_aCursor[player]);
    if (answer < 0) return;
    if (answer == m_nCorrect) {
        if (TwoPlayers()) {
            m_anScore[player] = int(float(m_anScore[player]) + float(kRightPoints));
            TransferScore(player, m_aCursor[player], float(kRightPoints));
        } else {
            ++m_anScore[player];
        }
        m_bAnswerGiven = m_bValidAnswer = true;
        PlaySound(kCorrect, player);
        return;
    }
    if (TwoPlayers()) {
        m_abLocked[player] = true;
        // The cross is shared, so both players see which answer was wrong.
        m_abCrossed[answer] = true;
        const int score = int(float(m_anScore[player]) - float(kWrongPoints));
        // A score does not go below zero: a penalty larger than the points held sets it to 0 and
        // sends no label.
        if (score >= 0) {
            m_anScore[player] = score;
            TransferScore(player, m_aCursor[player], -float(kWrongPoints));
        } else {
            m_anScore[player] = 0;
        }
    }
    m_bAnswerGiven = m_bInvalidAnswer = true;
    PlaySound(kIncorrect, player);
}

void ClassMath::TransferScore(int player, const CVector2D& position, float amount) {
    // Dropping a label loses no points, since the score was changed before and the next label to
    // land shows the full total.
    if (m_nLabels >= kMaxLabels) return;
    m_aLabelsFlying[m_nLabels++] = ScoreLabel{player, position, amount, 0.0f};
}

void ClassMath::UpdateScoreTransfers() {
    HUD2Player* hud = TwoPlayerHud();
    for (int i = 0; i < m_nLabels; ++i) {
        ScoreLabel& label = m_aLabelsFlying[i];
        const CVector2D target = hud != nullptr ? hud->GetScorePosition(label.player) : CVector2D(0.0f, -200.0f);
        CVector2D direction = target - label.position;
        direction.Normalise();
        label.time += CTimer::ms_fTimeStep;
        // The step grows with the label's age by 1.1 to the power of its time: one unit at first,
        // about 2.6 at time 10, so labels start slowly and then rush off.
        label.position += direction * std::pow(1.1f, label.time);
        // Only the height is tested. A label has landed once it is less than 5 below the target or
        // has passed above it, so a long last step cannot make it miss.
        if (label.position.y - target.y >= 5.0f) continue;
        // Shows the current total rather than adding the label's amount, so the display is right
        // whatever order labels land in.
        if (hud != nullptr) hud->SetScore(label.player, float(GetScore(label.player)));
        // The label moving into this place is next moved in the following frame.
        for (int j = i; j + 1 < m_nLabels; ++j) m_aLabelsFlying[j] = m_aLabelsFlying[j + 1];
        --m_nLabels;
    }
}

void ClassMath::UpdateTimer() {
    m_fTimeLeft -= CTimer::ms_fTimeStep / 50.0f;
    PlayTimerSounds(m_fTimeLeft);
    HUD2Player* hud = TwoPlayerHud();
    if (TwoPlayers() && hud != nullptr) hud->m_fTimer = m_fTimeLeft;
    if (m_fTimeLeft <= 0.0f) {
        m_fTimeLeft = 0.0f;
        if (!TwoPlayers()) {
            m_bRunning = false;
        } else if (m_anScore[0] == m_anScore[1]) {
            // The time stays at 0, so this branch runs again each frame. The first change that
            // breaks the tie, say 200 to 200 becoming 300 to 200, starts the ending on the
            // following frame.
            m_bSuddenDeath = true;
        } else {
            SetEndingStart(m_anScore[1] > m_anScore[0] ? 1 : 0, false);
        }
        return;
    }
    if (TwoPlayers() && hud != nullptr && m_fTimeLeft <= m_fWarningTime) hud->SetTimerColor(kColTimeLow);
    if (!m_bTrigDone && m_fTimeLeft <= m_fNextTick) {
        m_bTrigDone = true;
        m_TrigFunc.Call(nullptr, 0, false);
    }
}

// Runs one frame of play. The early returns matter: during a countdown, ending or open dialog
// neither the clock nor the cursors move.
void ClassMath::Update() {
    if (!m_bRunning) return;
    if (TwoPlayers() && (m_bCountDown || m_bEnding)) return;
    if (const auto frame = lessonboxes::Hold(m_Dialog); frame != lessonboxes::Frame::kPlay) {
        if (frame == lessonboxes::Frame::kLeft) m_bRunning = false;
        return;
    }
    UpdateTimer();
    // UpdateTimer stops a one-player game when time runs out, and no answer may be taken after
    // that.
    if (!m_bRunning) return;
    lessonboxes::ResumeMusic();
    UpdateCursor(0);
    if (TwoPlayers()) {
        UpdateCursor(1);
        UpdateScoreTransfers();
    }
    for (int p = 0; p <= (TwoPlayers() ? 1 : 0); ++p) {
        if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_A, p) && m_anPressDelay[p] == 0 &&
            !m_abLocked[p]) {
            AnswerCheck(p);
            // Set after any accepted press, even one that hit nothing, so that a held button does
            // not answer on every frame.
            m_anPressDelay[p] = kPressDelayMs;
        }
    }
    // Only one player gets the exit question. Opening a dialog leaves the frame here, so the press
    // delays do not count down in it.
    if (!TwoPlayers() && Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_ONE, 0)) {
        m_Dialog.SetDialog(1, "EXIT_QUESTION", "EXIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_B);
        return;
    }
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_TWO, 0) ||
        (TwoPlayers() && Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_TWO, 1))) {
        OpenInformation();
        return;
    }
    for (int& delay : m_anPressDelay) wordpuzzle::CountDownDelay(delay);
}

// Drawing.

CRGBA ClassMath::AnswerColour(int answer) const {
    if (m_abCrossed[answer]) return kColBadSelection;
    if (!m_abLocked[0] && m_anHovered[0] == answer) return kColHiLiSelectionP1;
    if (TwoPlayers() && !m_abLocked[1] && m_anHovered[1] == answer) return kColHiLiSelectionP2;
    return kColSelection;
}

void ClassMath::DrawQuestion() {
    const float scale = m_bEquation ? 1.25f : 1.0f;
    MaTextStyle(scale, kColQuestion);
    // Centred left of the answers on one line: a title wider than twice
    // the way to the screen's left edge (less a margin) is drawn smaller,
    // so that it stays on the screen.
    const CVector2D at = wordpuzzle::Centred(kfQuestionX, kfQuestionY);
    // The text is centred on at.x, so it can spread that far, less the margin, to each side. With
    // at.x at 170 and a ratio of 1, room is 308, and a title 400 wide is drawn at 0.77 of its
    // scale.
    const float room = 2.0f * (at.x - kfQuestionMargin * CSprite2d::s_gPAR_x);
    char16_t formatted[128];
    CFont::FormatText(formatted, m_szQuestion, 128);
    formatted[127] = 0;
    const float width = CFont::GetStringWidth(formatted, true);
    if (width > room && room > 0.0f) CFont::ActuallySetScale(scale * room / width);
    MaPrint(m_szQuestion, at);
    CTexture* shape = GameTexture(m_nShapeTexture);
    if (shape == nullptr) return;
    // The shape texture may be left from an earlier question, so the kind decides whether it is
    // drawn.
    if (m_nKind == kTriangles) {
        MaDrawCentred(shape, wordpuzzle::Centred(kfTrianglesX, kfTrianglesY), float(shape->GetWidth()),
                      float(shape->GetHeight()), kColSelection);
    } else if (m_nKind == kCircles || m_nKind == kSquares) {
        const float w = std::trunc(float(shape->GetWidth()) * 0.25f), h = std::trunc(float(shape->GetHeight()) * 0.25f);
        for (int i = 0; i < m_nShapes; ++i) {
            MaDrawCentred(shape, wordpuzzle::Centred(m_afShapeX[i], m_afShapeY[i]), w, h, kColSelection);
        }
    }
}

void ClassMath::DrawSelections() {
    // Relies on the picture kinds standing together in the enumeration from kFastest to
    // kDifference; a text kind placed between them would be drawn as pictures.
    const bool pictures = m_nKind >= kFastest && m_nKind <= kDifference;
    for (int i = 0; i < m_nAnswers; ++i) {
        const CRGBA colour = AnswerColour(i);
        const CVector2D p = wordpuzzle::Centred(m_afAnswerX[i], m_afAnswerY[i]);
        if (!pictures) {
            MaTextStyle(1.5f, colour);
            MaPrint(m_aLabels[i], p);
            continue;
        }
        CTexture* picture = GameTexture(m_anPictures[i]);
        // A missing picture leaves a gap, but the answer can still be picked, because AnswerAt
        // goes by position alone.
        if (picture == nullptr) continue;
        float w = float(picture->GetWidth()), h = float(picture->GetHeight());
        if (m_nKind == kDifference) {
            w = std::trunc(w * 0.5f);
            h = std::trunc(h * 0.5f);
        }
        MaDrawCentred(picture, CVector2D(p.x + kfHitOffsetX, p.y + kfHitOffsetY), w, h, colour);
    }
}

void ClassMath::DrawTimer() {
    CFont::SetFontStyle(0);
    CFont::SetScale(TextSizeEnum::GENERIC);
    CFont::SetColor(m_fTimeLeft <= m_fWarningTime ? kColTimeLow : kColTime);
    // Minutes go in before seconds, since the text takes its numbers in the order they were added:
    // 125.7 seconds gives 2 and 5.
    CFont::AddFormatParamNum(std::trunc(m_fTimeLeft / 60.0f));
    CFont::AddFormatParamNum(std::trunc(std::fmod(m_fTimeLeft, 60.0f)));
    wordpuzzle::PrintKey("MGMA_TIME", wordpuzzle::Centred(-150.0f, -190.0f));
}

// Sets no font style or scale of its own and uses those DrawTimer left, so it has to be called
// after it.
void ClassMath::DrawScore() {
    CFont::SetColor(ScoreColour());
    if (const char* message = CurrentScoreMessage()) wordpuzzle::PrintKey(message, wordpuzzle::Centred(60.0f, -190.0f));
    CFont::AddFormatParamNum(float(GetPercentScore()));
    wordpuzzle::PrintKey("MGMA_SCORE", wordpuzzle::Centred(240.0f, -190.0f));
}

void ClassMath::DrawControlInfo() {
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetColor(kColCtrls);
    CFont::SetScale(TextSizeEnum::SMALL);
    const char* const one[] = {"MGMA_SEL", "MGMA_GETINFO", "MGMA_EXIT"};
    const char* const two[] = {"MGM2_SEL", "MGM2_GETINFO", "MGM2_EXIT"};
    const CVector2D a = wordpuzzle::Centred(-230.0f, 176.0f);
    for (int k = 0; k < 3; ++k) {
        // The 150 step is scaled here because it is added after Centred has already converted the
        // starting point.
        wordpuzzle::PrintKey(TwoPlayers() ? two[k] : one[k],
                             CVector2D(a.x + float(k) * 150.0f * CSprite2d::s_gPAR_x, a.y));
    }
}

void ClassMath::DrawScoreTransfers() {
    for (int i = 0; i < m_nLabels; ++i) {
        const ScoreLabel& label = m_aLabelsFlying[i];
        CFont::SetColor(label.player == 0 ? kColP1 : kColP2);
        CFont::SetFontStyle(6);
        CFont::SetScale(TextSizeEnum::MEDIUM);
        CFont::SetJustification(JustificationEnum::CENTRE);
        CFont::AddFormatParamNum(std::trunc(label.amount));
        wordpuzzle::PrintKey("MGM2_SCORE", wordpuzzle::Centred(label.position.x, label.position.y));
    }
}

void ClassMath::DrawCursor(int player) {
    CTexture* cursor = GameTexture(m_nCursorTexture);
    if (cursor == nullptr) return;
    CRGBA colour = player == 0 ? kColP1 : kColP2;
    if (m_abLocked[player]) colour.alpha = kLockedAlpha;
    const CVector2D p = wordpuzzle::Centred(m_aCursor[player].x, m_aCursor[player].y);
    // These are half sizes, so the cursor appears at its texture's full size; whole-number
    // division makes one 65 wide come out 64 wide.
    const float w = float(cursor->GetWidth() / 2), h = float(cursor->GetHeight() / 2);
    CSprite2d::DrawRect(p.x - w * CSprite2d::s_gPAR_x, p.y - h, p.x + w * CSprite2d::s_gPAR_x, p.y + h, cursor, colour,
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

void ClassMath::DrawSuddenDeath() {
    char16_t text[64];
    wordpuzzle::FormatKey(text, 64, "TPM_SUDDENDEATH");
    const CVector2D at = wordpuzzle::Centred(kfSuddenDeathX, kfSuddenDeathY * CSprite2d::s_gPAR_y);
    CFont::SetFontStyle(6);
    CFont::ActuallySetScale(0.6f);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetColor(CRGBA(16, 16, 16, 255));
    const float offsets[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    // Four dark copies, each one pixel off diagonally, form an outline. The red text has to be
    // printed last to lie over them.
    for (const auto& o : offsets) CFont::PrintString(at.x + o[0], at.y + o[1], text);
    CFont::SetColor(CRGBA(169, 50, 38, 255));
    CFont::PrintString(at.x, at.y, text);
}

// Draws from back to front: board, question, answers, scores, then cursors. The countdown, ending
// or dialog comes last so that it covers the play field.
void ClassMath::Render2D() {
    if (!m_bHUD) return;
    wordpuzzle::DrawBoard(GameTexture(0));
    DrawQuestion();
    DrawSelections();
    HUD2Player* hud = TwoPlayerHud();
    if (!TwoPlayers()) {
        DrawTimer();
        DrawScore();
    } else {
        if (hud != nullptr) hud->DrawTimer();
        if (m_bSuddenDeath) DrawSuddenDeath();
        if (hud != nullptr) hud->DrawScores(HUD2Player::kPlain);
    }
    DrawControlInfo();
    if (TwoPlayers()) DrawScoreTransfers();
    DrawCursor(0);
    if (TwoPlayers()) DrawCursor(1);
    // Flushes the text gathered so far before the overlays below are drawn.
    CFont::DrawFonts();
    // Clearing the flag makes the countdown start once, on the first drawn frame with the box
    // closed. It can then already be drawn in this same frame.
    if (!m_Dialog.IsOpen() && m_Dialog.m_bCountDownPending && TwoPlayers()) {
        m_Dialog.m_bCountDownPending = false;
        Enable2PCountDown();
    }
    if (TwoPlayers() && m_bCountDown) {
        Draw2PCountDown();
    } else if (TwoPlayers() && m_bEnding) {
        Draw2PEnd();
        // Draw2PEnd can finish the game while drawing. The pictures are released right after, once
        // nothing more in this frame needs them.
        if (!m_bRunning) {
            m_bHUD = false;
            MathUnloadTextures();
        }
    } else if (m_Dialog.IsOpen()) {
        m_Dialog.DrawDialog();
    }
}
