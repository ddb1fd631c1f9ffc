/*
 * Reads word lists out of the game's text, judges a picked word against them, and keeps and draws
 * a row of letters to pick from. Each list is a count key followed by numbered entry keys, and a
 * word given to the row supplies its letters. Picking marks a letter as taken and aims it at the
 * word line, and the word is read back through the order of the picks. Picks and scrambles only
 * set targets; Draw does the moving, so letters glide only while the row is drawn. The found flags
 * belong to the caller and are only read here.
 */
#include "game/minigames/classes/WordPuzzle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "base/Random.h"
#include "base/Timer.h"
#include "base/Maths.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/streaming/Streaming.h"

namespace wordpuzzle {

namespace {

constexpr int kWpReadBuffer = 64;

// Each key whose data is cut, said once a run.
void WpSayOnce(const std::string& key, const char* what) {
    static std::set<std::string> s_Said;
    if (!s_Said.insert(key).second) return;
    std::fprintf(stderr, "text \"%s\": %s\n", key.c_str(), what);
}

// The text of a key read as a whole number: its leading digits, 0 when
// missing.
int WpReadCount(const char* key) {
    if (!TextManager::Has(key)) return 0;
    const char16_t* text = TextManager::Get(key);
    while (*text == u' ') ++text;
    int value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        value = value * 10 + int(*text - u'0');
        // Ends a long run of digits before the value can overflow; ReadWordList then cuts the
        // count to its capacity.
        if (value > 100000) break;
    }
    return value;
}

}  // namespace

// Looks at no more than kWordLetters + 1 characters, so text that has not ended by then gives one
// more than the limit and not its true length.
int WordLength(const char16_t* word) {
    int n = 0;
    while (n <= kWordLetters && word[n] != 0) ++n;
    return n;
}

// Compares character codes, so case counts. A word that is only the beginning of the other differs
// from it at the terminator.
bool SameWord(const char16_t* a, const char16_t* b) {
    for (int i = 0; i <= kWordLetters; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == 0) return true;
    }
    return true;
}

void FormatKey(char16_t* out, int capacity, const char* key) {
    out[0] = 0;
    // A missing text shows nothing but still takes the numbers given for
    // it; left behind, they would show in the next text formatted.
    CFont::FormatText(out, TextManager::Has(key) ? TextManager::Get(key) : u"", capacity);
    // The last place is ended whatever the formatter wrote, so capacity must be at least 1.
    out[capacity - 1] = 0;
}

// Entries are numbered from 01: the prefix MGE2_BADW gives MGE2_BADW01, MGE2_BADW02 and so on. A
// missing entry keeps its slot as an empty word, so index i stays matched to key i + 1.
int ReadWordList(const char* countKey, const char* entryPrefix, Word* out, int capacity) {
    int count = WpReadCount(countKey);
    if (count > capacity) {
        WpSayOnce(countKey, ("lists " + std::to_string(count) + " words; the first " + std::to_string(capacity) +
                           " are kept")
                              .c_str());
        count = capacity;
    }
    for (int i = 0; i < count; ++i) {
        char key[48];
        std::snprintf(key, sizeof key, "%s%02d", entryPrefix, i + 1);
        char16_t text[kWpReadBuffer];
        FormatKey(text, kWpReadBuffer, key);
        int n = 0;
        while (text[n] != 0) ++n;
        if (n > kWordLetters) WpSayOnce(key, "a word over seven letters keeps its first seven");
        n = std::min(n, kWordLetters);
        std::copy(text, text + n, out[i]);
        out[i][n] = 0;
    }
    return count;
}

void WordLists::ReadBadAndShort(const char* prefix) {
    const std::string p(prefix);
    badCount = ReadWordList((p + "_BADWORDS").c_str(), (p + "_BADW").c_str(), bad, kMaxBadWords);
    shortCount = ReadWordList((p + "_SHORTWORDS").c_str(), (p + "_SHORTW").c_str(), tooShort, kMaxShortWords);
}

// Table 3 under MGE2 takes its count from MGE2_T3G01WORDS and its words from MGE2_T3G01W01
// onwards; the group number is fixed at 1.
void WordLists::ReadWords(const char* prefix, int table) {
    char countKey[32], entry[32];
    std::snprintf(countKey, sizeof countKey, "%s_T%dG%02dWORDS", prefix, table, 1);
    std::snprintf(entry, sizeof entry, "%s_T%dG%02dW", prefix, table, 1);
    wordCount = ReadWordList(countKey, entry, words, kMaxWords);
}

// The first of equally long words wins. The pointer leads into this object's own list, or to a
// static empty word when there are none, so its text changes when words are read again.
const char16_t* WordLists::LongestWord() const {
    static const char16_t kEmpty[1] = {0};
    const char16_t* longest = kEmpty;
    for (int i = 0; i < wordCount; ++i) {
        if (WordLength(words[i]) > WordLength(longest)) longest = words[i];
    }
    return longest;
}

int WordLists::TotalLetters() const {
    int total = 0;
    for (int i = 0; i < wordCount; ++i) total += WordLength(words[i]);
    return total;
}

// The order of the lists decides: a word that is in both the bad and the playable list is
// kNaughty. Only kNew and kDuplicate carry an index, and marking a new word as found is left to
// the caller.
Judgement Judge(const WordLists& lists, const char16_t* word, const uint8_t* found) {
    // A list's missing entry reads as empty: nothing picked is never one.
    if (word[0] == 0) return {Verdict::kNotValid, -1};
    for (int i = 0; i < lists.badCount; ++i) {
        if (SameWord(word, lists.bad[i])) return {Verdict::kNaughty, -1};
    }
    for (int i = 0; i < lists.shortCount; ++i) {
        if (SameWord(word, lists.tooShort[i])) return {Verdict::kTooShort, -1};
    }
    for (int i = 0; i < lists.wordCount; ++i) {
        if (SameWord(word, lists.words[i])) return {found[i] != 0 ? Verdict::kDuplicate : Verdict::kNew, i};
    }
    return {Verdict::kNotValid, -1};
}

void LetterRow::Init(const char16_t* source) {
    cursor = 0;
    // Must be zero before Scramble, whose ClearAll would otherwise put back picks made from the
    // former word.
    length = 0;
    count = WordLength(source);
    for (int i = 0; i < count; ++i) letters[i].character = source[i];
    Scramble();
    for (int i = 0; i < count; ++i) {
        Letter& l = letters[i];
        // Scramble passes on the former drawn positions, so they are overwritten here to make a
        // new word appear in place without gliding.
        l.x = l.targetX = l.homeX = m_fRowX + kSpacing * float(i);
        l.y = l.targetY = l.homeY = m_fRowY;
        l.available = true;
    }
}

// Puts the picks back, then deals the characters out over the slots. Each brings its drawn
// position along while homes and targets go by slot, so letters are seen gliding to their new
// places. The cursor keeps its slot.
void LetterRow::Scramble() {
    ClearAll();
    Letter copy[kWordLetters + 1];
    int order[kWordLetters + 1];
    for (int i = 0; i < count; ++i) {
        copy[i] = letters[i];
        order[i] = i;
    }
    // The draw never reaches the last entry while others are left, so a
    // pair keeps its order: the puzzle's own shuffle, kept as players know it.
    for (int i = 0; i < count; ++i) {
        const int j = count - 1 - i;
        const int64_t r = base::Random();
        // With r below 2^31 this gives 0 to j - 1, or 0 when j is 0; the 64-bit product cannot
        // overflow. For ABC the first j is 2: k = 0 leads to ACB and k = 1 to BAC.
        const int k = int((r * int64_t(j)) >> 31);
        Letter& slot = letters[i];
        slot.character = copy[order[k]].character;
        slot.x = copy[order[k]].x;
        slot.y = copy[order[k]].y;
        // The last unused entry fills the gap, so the entries before j are the ones still to be
        // dealt.
        if (k < j) order[k] = order[j];
        slot.targetX = slot.homeX = m_fRowX + kSpacing * float(i);
        slot.targetY = slot.homeY = m_fRowY;
        slot.available = true;
    }
}

// Wraps at the end and skips taken letters. With no other letter free it comes back to where it
// began, which ends the loop even when that letter is taken too.
void LetterRow::MoveToNext() {
    if (count <= 0) return;
    const int start = cursor;
    do {
        cursor = cursor + 1 >= count ? 0 : cursor + 1;
    } while (!letters[cursor].available && cursor != start);
}

void LetterRow::MoveToPrev() {
    if (count <= 0) return;
    const int start = cursor;
    do {
        cursor = cursor <= 0 ? count - 1 : cursor - 1;
    } while (!letters[cursor].available && cursor != start);
}

// The number of letters already picked gives the place in the word: the third pick goes two
// spacings right of the row's start. Picks are stored as indexes, so two equal letters stay
// distinct.
void LetterRow::Select(int index) {
    if (index < 0 || index >= count || !letters[index].available || length >= count) return;
    Letter& l = letters[index];
    l.targetX = m_fRowX + kSpacing * float(length);
    l.targetY = m_fWordY;
    l.available = false;
    picked[length++] = index;
    // The letter just picked is no longer available, so the cursor moves on to a free one.
    MoveToNext();
}

// Takes picks back in reverse order, so the remaining letters keep their places in the word
// without a gap. The cursor does not move.
void LetterRow::ClearLast() {
    if (length <= 0) return;
    Letter& l = letters[picked[--length]];
    l.targetX = l.homeX;
    l.targetY = l.homeY;
    l.available = true;
}

void LetterRow::ClearAll() {
    while (length > 0) ClearLast();
}

// The buffer needs room for length characters and the terminator; with nothing picked it becomes
// an empty word.
void LetterRow::PickedWord(Word out) const {
    for (int i = 0; i < length; ++i) out[i] = letters[picked[i]].character;
    out[length] = 0;
}

void LetterRow::Draw(const CRGBA& normal, const CRGBA& cursorColour, const CRGBA& outline) {
    // Four tenths of the distance left in a frame of a fiftieth of a second,
    // and as far in longer frames as in that many short ones.
    const float t = 1.0f - std::pow(0.6f, CTimer::ms_fTimeStep);
    for (int i = 0; i < count; ++i) {
        Letter& l = letters[i];
        // A step of 1 covers 0.4 of the distance. A step of 2 covers 1 - 0.36 = 0.64, the same as
        // two single steps.
        l.x += (l.targetX - l.x) * t;
        l.y += (l.targetY - l.y) * t;
        const CVector2D p = Centred(l.x, l.y);
        const char16_t text[2] = {l.character, 0};
        // When all letters are picked the cursor rests on a taken one, which is then drawn like
        // the others.
        if (i == cursor && l.available) {
            CFont::SetColor(outline);
            for (float dx : {-2.0f, 2.0f}) CFont::PrintString(p.x + dx, p.y, text);
            for (float dy : {-2.0f, 2.0f}) CFont::PrintString(p.x, p.y + dy, text);
            CFont::SetColor(cursorColour);
        } else {
            CFont::SetColor(normal);
        }
        CFont::PrintString(p.x, p.y, text);
    }
}

CVector2D Centred(float x, float y) {
    return CSprite2d::CreatePointBasedOnAlignment(x, y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
}

void PrintKey(const char* key, const CVector2D& at) {
    char16_t text[kWpReadBuffer];
    FormatKey(text, kWpReadBuffer, key);
    CFont::PrintString(at.x, at.y, text);
}

void DrawBoard(CTexture* board) {
    const CVector2D c =
        CSprite2d::CreatePointBasedOnAlignmentNoAspect(0.0f, 0.0f, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
    const float hw = float(SCREEN_WIDTH_WIDE / 2) * CSprite2d::s_gPAR_x, hh = float(SCREEN_HEIGHT) / 2.0f;
    CSprite2d::DrawRect(c.x - hw, c.y - hh, c.x + hw, c.y + hh, board, kColBG, CVector2D(0.0f, 0.0f),
                        CVector2D(1.0f, 1.0f));
}

// Returns the middle of the panel's top edge, the anchor that PrintPanelLabel places its text
// from.
CVector2D DrawPanel(CTexture* panel, float x, float y) {
    const CVector2D a = Centred(x, y);
    const float hw = 75.0f * CSprite2d::s_gPAR_x;
    CSprite2d::DrawRect(a.x - hw, a.y, a.x + hw, a.y + 45.0f * CSprite2d::s_gPAR_y, panel, kColEnterBG,
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    return a;
}

void PrintPanelLabel(const char* key, const CVector2D& anchor) {
    CFont::ActuallySetScale(0.72f);
    CFont::SetFontStyle(3);
    CFont::SetColor(kColEnter);
    PrintKey(key, CVector2D(anchor.x - 3.0f * CSprite2d::s_gPAR_x, anchor.y + 8.0f));
}

// Keeps the low byte of each character, so codes above 255 change. The buffer needs up to
// kWordLetters + 2 characters.
void CopyLastWord(const char16_t* word, char* out) {
    int n = 0;
    for (; n <= kWordLetters && word[n] != 0; ++n) out[n] = char(word[n] & 0xFF);
    out[n] = 0;
}

void LoadLetterFont() {
    // The two streaming calls belong together around the load.
    CStreaming::ImGonnaUseStreamingMemory();
    CFont::LoadFont(3);
    CStreaming::IHaveUsedStreamingMemory();
}

void UnloadLetterFont() {
    // The test lets a game's End run twice, as the second call finds the font already gone.
    if (CFont::IsFontLoaded(3)) CFont::UnloadFont(3);
}

void CountDownDelay(int& delay) {
    if (delay <= 0) return;
    // A time step of 1 is 20 milliseconds, so a delay of 200 lasts ten such steps.
    delay -= int(1000.0f * CTimer::ms_fTimeStep / 50.0f);
    if (delay < 0) delay = 0;
}

void DrawWordBoard(float originX, float originY, const WordLists& lists, const uint8_t* found, const CRGBA* colours) {
    const CVector2D o = Centred(originX, originY);
    const float par = CSprite2d::s_gPAR_x;
    auto print = [&](int i, float x, float y) {
        Word shown;
        const int n = WordLength(lists.words[i]);
        // A word not yet found shows one underscore a letter, which gives away its length only.
        for (int c = 0; c < n; ++c) shown[c] = found[i] != 0 ? lists.words[i][c] : u'_';
        shown[n] = 0;
        CFont::SetColor(colours[i]);
        CFont::PrintString(x, y, shown);
    };
    // Up to 12 words fit in one column; longer lists are grouped by word length below.
    if (lists.wordCount < 13) {
        for (int i = 0; i < lists.wordCount; ++i) print(i, o.x, o.y + 20.0f * float(i));
        return;
    }
    float lowest = 0.0f;
    for (int g = 0; g < 4; ++g) {
        int members[kMaxWords];
        int n = 0;
        for (int i = 0; i < lists.wordCount; ++i) {
            // Groups 0 to 3 hold words of three, four, five and six letters; shorter words join
            // the first group and longer ones the last.
            if (std::clamp(WordLength(lists.words[i]), 3, 6) - 3 == g) members[n++] = i;
        }
        if (n == 0) continue;
        const float start = g == 0 ? o.y : 20.0f + lowest;
        // Rounds up: seven words in group 0 make 3 rows, in columns of 3, 3 and 1. Group 3 has one
        // column, so its words run on downwards past this row count.
        const int rows = g == 0 ? (n + 2) / 3 : (n + 1) / 2;
        const int lastColumn = g == 0 ? 2 : g == 3 ? 0 : 1;
        for (int k = 0; k < n; ++k) {
            const int c = std::min(k / rows, lastColumn);
            const int len = WordLength(lists.words[members[k]]);
            // Columns widen with the word: in the second column a four-letter word stands 55 units
            // along, less 5 for its group, so 50 before the aspect scale.
            const float x = o.x + float(c) * float(10 * len + 15) * par - 5.0f * float(g) * par;
            const float y = start + 20.0f * float(k - c * rows);
            print(members[k], x, y);
            // The next group that has words starts 20 units under this lowest line.
            lowest = std::max(lowest, y);
        }
    }
}

CRGBA PulseColour(const CRGBA& a, const CRGBA& b, float& pulseStart, bool boxOpen) {
    const float now = float(CTimer::m_snTimeInMilliseconds) * 0.001f;
    float e = now - pulseStart;
    if (e >= 0.5f) {
        e -= 0.5f;
        pulseStart = now - e;
        // After a gap of a second or more the carried remainder is still a full pulse or longer,
        // so the next pulse is counted from now.
        if (pulseStart <= now - 0.5f) pulseStart = now;
    }
    if (e < 0.0f) e = 0.0f;
    // An open box freezes the pulse at sin(45 degrees), about 0.71 of the way from a to b: alpha
    // 150 to 255 holds at 224.
    if (boxOpen) e = 0.125f;
    const float t = CMaths::Sin(3.14159265f * e / 0.5f);
    auto mix = [t](uint8_t x, uint8_t y) { return uint8_t(int(float(x) + t * (float(y) - float(x))) & 0xFF); };
    return CRGBA(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha));
}

}  // namespace wordpuzzle
