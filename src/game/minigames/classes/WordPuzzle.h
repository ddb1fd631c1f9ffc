#pragma once
// What both English games share: the word lists read from the text
// database, the row of puzzle letters a player picks from, the judging of a
// picked word against the lists, the chalkboard's word board and the
// highlight's pulse.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "engine/input/Pads.h"

class CTexture;

namespace wordpuzzle {

constexpr int kWordLetters = 7;  // letters of a word, not counting its 0
constexpr int kMaxWords = 70, kMaxBadWords = 15, kMaxShortWords = 30;
using Word = char16_t[kWordLetters + 1];

// The chalkboard's colours, both games'.
constexpr CRGBA kColBG{215, 215, 215, 255}, kColEnterBG{215, 215, 215, 255}, kColWord{16, 16, 16, 200},
    kColLetter{235, 235, 235, 255}, kColEnter{16, 16, 16, 255}, kColTime{235, 235, 235, 255},
    kColTimeLow{115, 32, 32, 255}, kColCtrls{235, 235, 235, 255}, kColOutline{16, 16, 16, 255};

int WordLength(const char16_t* word);
// Exact, case-sensitive.
bool SameWord(const char16_t* a, const char16_t* b);

// A list in the text database: a count under countKey, then the entries
// under entryPrefix followed by the number from 1 as two digits. A missing
// key reads as empty; a count over capacity keeps the first capacity
// entries and a word over seven letters its first seven, each said once per
// key. The number of entries read.
int ReadWordList(const char* countKey, const char* entryPrefix, Word* out, int capacity);

// The three lists of a lesson level or word set.
struct WordLists {
    Word words[kMaxWords] = {};
    int wordCount = 0;
    Word bad[kMaxBadWords] = {};
    int badCount = 0;
    Word tooShort[kMaxShortWords] = {};
    int shortCount = 0;

    // The bad and short lists under prefix ("MGCE" reads "MGCE_BADWORDS",
    // "MGCE_BADW01", ..., "MGCE_SHORTWORDS", "MGCE_SHORTW01", ...).
    void ReadBadAndShort(const char* prefix);
    // The words of table t, group 1 ("MGCE_T1G01WORDS", "MGCE_T1G01W01").
    void ReadWords(const char* prefix, int table);
    // The first of the longest words (empty without words).
    const char16_t* LongestWord() const;
    int TotalLetters() const;
};

// What a submitted word is: bad words first, then short ones, then the
// level's (found already or not), then anything else.
enum class Verdict { kNaughty, kTooShort, kNew, kDuplicate, kNotValid };
struct Judgement {
    Verdict verdict;
    int index;  // the word of the level, -1 for none
};
Judgement Judge(const WordLists& lists, const char16_t* word, const uint8_t* found);

struct Letter {
    float x = 0.0f, y = 0.0f;
    float targetX = 0.0f, targetY = 0.0f;
    float homeX = 0.0f, homeY = 0.0f;
    char16_t character = 0;
    bool available = false;
};

// One player's letters: the row they are picked from and the word row they
// glide to, both starting at rowX and running right 45 units a letter.
class LetterRow {
public:
    static constexpr float kSpacing = 45.0f;

    void Place(float rowX, float rowY, float wordY) {
        m_fRowX = rowX;
        m_fRowY = rowY;
        m_fWordY = wordY;
    }
    // The letters of source (seven at most), scrambled and shown in place.
    void Init(const char16_t* source);
    // Every picked letter back first; each letter glides from where its
    // character stood to its new slot.
    void Scramble();
    // To the next (previous) available letter, wrapping; where it was when
    // none is.
    void MoveToNext();
    void MoveToPrev();
    void Select(int index);
    void ClearLast();
    void ClearAll();
    // The picked letters in picking order, zero-terminated.
    void PickedWord(Word out) const;
    // Each letter glides four tenths of its distance left a fiftieth of a
    // second; the cursor's in the pulse colours, with its outline.
    void Draw(const CRGBA& normal, const CRGBA& cursor, const CRGBA& outline);

    Letter letters[kWordLetters + 1];
    int picked[kWordLetters + 1] = {};
    int cursor = 0;
    int count = 0;
    int length = 0;

private:
    float m_fRowX = 0.0f, m_fRowY = -24.0f, m_fWordY = -94.0f;
};

// The sound slots of a row's controls.
struct RowSounds {
    int moved, picked, removed, scrambled;
};

// One pad's controls on a row, in their order: the cursor right (winning
// over left) on a fresh press or, once the repeat delay is over, a hold of
// the pad or either stick; A picks; Z submits (owner.Submit()); C scrambles;
// B removes the last letter. Sounds go through owner.Play(slot).
template <class Owner>
void ReadRowControls(LetterRow& row, int pad, int& delay, int repeatMs, const RowSounds& sounds, Owner& owner) {
    using UI = UserInput;
    auto pressed = [pad](UI::Type t) { return Platform_GetUserInputState_IsBeingPressed(t, pad); };
    auto held = [pad](UI::Type t) { return Platform_GetUserInputState(t, pad); };
    const bool idle = delay == 0;
    if (pressed(UI::INPUT_RIGHT) ||
        (idle && (held(UI::INPUT_RIGHT) > 0.0f || held(UI::INPUT_STICK_X) < -0.8f || held(UI::INPUT_STICK2_X) < -0.8f))) {
        owner.Play(sounds.moved);
        row.MoveToNext();
        delay = repeatMs;
    } else if (pressed(UI::INPUT_LEFT) || (idle && (held(UI::INPUT_LEFT) > 0.0f || held(UI::INPUT_STICK_X) > 0.8f ||
                                                    held(UI::INPUT_STICK2_X) > 0.8f))) {
        owner.Play(sounds.moved);
        row.MoveToPrev();
        delay = repeatMs;
    }
    if (pressed(UI::INPUT_A)) {
        owner.Play(sounds.picked);
        row.Select(row.cursor);
    }
    if (pressed(UI::INPUT_Z)) owner.Submit();
    if (pressed(UI::INPUT_C)) {
        owner.Play(sounds.scrambled);
        row.Scramble();
    }
    if (pressed(UI::INPUT_B)) {
        if (row.length > 0) owner.Play(sounds.removed);
        row.ClearLast();
    }
}

// The repeat delay counted down by the frame's milliseconds, not below 0.
void CountDownDelay(int& delay);

// The board of words at a screen point: fewer than 13 in one column, more
// in groups by length (3, 4, 5, 6 letters; shorter words go with the
// three-letter group and longer with the six-letter one). A found word is
// written out, any other shown as a row of "_"; word i in colours[i].
void DrawWordBoard(float originX, float originY, const WordLists& lists, const uint8_t* found, const CRGBA* colours);

// The pulse between two colours over half a second; held at an eighth of
// a second while a box is open.
CRGBA PulseColour(const CRGBA& a, const CRGBA& b, float& pulseStart, bool boxOpen);

// A text of the text database formatted into out (capacity units, always
// terminated).
void FormatKey(char16_t* out, int capacity, const char* key);
// An offset from the screen's centre as a screen point.
CVector2D Centred(float x, float y);
// A key's formatted text at a screen point, in the current style.
void PrintKey(const char* key, const CVector2D& at);
// The board over the whole screen; the word panel at an offset from the
// centre, giving its anchor; the panel's label at its anchor.
void DrawBoard(CTexture* board);
CVector2D DrawPanel(CTexture* panel, float x, float y);
void PrintPanelLabel(const char* key, const CVector2D& anchor);
// The low bytes of a submitted word's letters, zero-terminated.
void CopyLastWord(const char16_t* word, char* out);
// The board's letter font, loaded in streaming memory, and let go.
void LoadLetterFont();
void UnloadLetterFont();

}  // namespace wordpuzzle
