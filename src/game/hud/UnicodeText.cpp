/*
 * Turns 7-bit and UTF-8 byte texts into 16-bit units ended by 0, and gives the length, copy and
 * compare loops for such texts. The decoding rules sit in DecodeOne alone: the buffer form of
 * UTF8ToUnicode calls it until the terminator or the end of the room, moving on by the bytes it
 * reports, and the one-character form calls it once.
 */
#include "game/hud/UnicodeText.h"

#include <cstdint>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// One character from p: its code (kReplacement for a cut-short form), and
// how many bytes it took; 0 taken only at the terminator. A skipped byte
// gives taken 1 and skipped set.
char16_t DecodeOne(const unsigned char* p, int& taken, bool& skipped) {
    skipped = false;
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        taken = b0 == 0 ? 0 : 1;
        return b0;
    }
    // Five bits of the lead and six of the next byte: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    if ((b0 & 0xE0) == 0xC0) {
        if (!IsContinuation(p[1])) return taken = 1, kReplacement;
        taken = 2;
        return char16_t(((b0 & 0x1F) << 6) | (p[1] & 0x3F));
    }
    if ((b0 & 0xF0) == 0xE0) {
        // The bytes are tested in order because a terminator is not a continuation byte: a text
        // cut short stops here, and p[2] is not read past its end.
        if (!IsContinuation(p[1])) return taken = 1, kReplacement;
        if (!IsContinuation(p[2])) return taken = 2, kReplacement;
        taken = 3;
        return char16_t(((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    }
    taken = 1;
    skipped = true;
    return 0;
}

}  // namespace

void AsciiToUnicode(const char* src, char16_t* dst) {
    if (dst == nullptr) return;
    size_t i = 0;
    for (; src != nullptr && src[i] != '\0'; ++i) dst[i] = char16_t(static_cast<unsigned char>(src[i]) & 0x7F);
    dst[i] = 0;
}

void UTF8ToUnicode(const unsigned char* src, char16_t* dst) { UTF8ToUnicode(src, dst, SIZE_MAX); }

void UTF8ToUnicode(const unsigned char* src, char16_t* dst, size_t room) {
    if (dst == nullptr || room == 0) return;
    size_t out = 0;
    // One unit is held back for the terminator, so a room of 1 writes just the 0.
    for (const unsigned char* p = src; p != nullptr && *p != 0 && out + 1 < room;) {
        int taken = 0;
        bool skipped = false;
        const char16_t c = DecodeOne(p, taken, skipped);
        if (!skipped) dst[out++] = c;
        p += taken;
    }
    dst[out] = 0;
}

char16_t UTF8ToUnicode(const unsigned char* src) {
    if (src == nullptr) return 0;
    int taken = 0;
    bool skipped = false;
    return DecodeOne(src, taken, skipped);
}

namespace Unicode {

size_t Strlen(const char16_t* s) {
    size_t n = 0;
    while (s != nullptr && s[n] != 0) ++n;
    return n;
}

char16_t* Strcpy(char16_t* dst, const char16_t* src) {
    if (dst == nullptr) return nullptr;
    size_t i = 0;
    for (; src != nullptr && src[i] != 0; ++i) dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

void Strncpy(char16_t* dst, const char16_t* src, size_t n) {
    if (dst == nullptr || n == 0) return;
    size_t i = 0;
    for (; src != nullptr && i + 1 < n && src[i] != 0; ++i) dst[i] = src[i];
    dst[i] = 0;
}

int Strncmp(const char16_t* a, const char16_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // Both units are widened to int first, so the difference keeps its sign.
        if (a[i] != b[i]) return int(uint16_t(a[i])) - int(uint16_t(b[i]));
        if (a[i] == 0) return 0;
    }
    return 0;
}

}  // namespace Unicode
