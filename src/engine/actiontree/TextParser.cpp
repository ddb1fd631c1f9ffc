/*
 * Walks a text token by token without copying it, so the text must outlive the parser.
 * Construction skips leading separators, and GetNextToken then moves from token to token. Matching
 * and number reading leave the position alone, while the push and pop calls save and restore it.
 */
#include "engine/actiontree/TextParser.h"

#include <cstdlib>

TextParser::TextParser(const char* text, const char* separators) {
    if (text == nullptr) text = "";
    m_pCurrent = text;
    m_pStart = text;
    // Filling all eight places and copying at most seven keeps a NUL in the set, so IsSeparator
    // also answers true for the end of the text.
    for (int i = 0; i < 8; ++i) m_Separators[i] = '\0';
    if (separators) {
        for (int i = 0; i < 7 && separators[i] != '\0'; ++i) m_Separators[i] = separators[i];
    }
    advanceToToken();
}

bool TextParser::IsSeparator(char c) const {
    for (char s : m_Separators)
        if (c == s) return true;
    return false;
}

void TextParser::advanceToToken() {
    while (*m_pCurrent != '\0' && IsSeparator(*m_pCurrent)) ++m_pCurrent;
}

void TextParser::advanceToSeparator() {
    while (*m_pCurrent != '\0' && !IsSeparator(*m_pCurrent)) ++m_pCurrent;
}

void TextParser::GetNextToken() {
    // With comma and space as separators, "ab, cd" goes from "ab" to the comma and then on to
    // "cd".
    if (!IsSeparator(*m_pCurrent)) advanceToSeparator();
    advanceToToken();
}

bool TextParser::advanceToToken(const char* text) {
    while (*m_pCurrent != '\0') {
        // The current token is tested before moving, so a repeated search stays on the same match
        // until GetNextToken is called.
        if (MatchCurrentToken(text)) return true;
        GetNextToken();
    }
    return false;
}

bool TextParser::MatchCurrentToken(const char* text) const {
    if (text == nullptr) return false;
    const char* p = m_pCurrent;
    // The end of the parsed text differs from any remaining character of text, so the loop stops
    // there and reads no further.
    for (; *text != '\0'; ++text, ++p)
        if (*p != *text) return false;
    // Rejects a mere prefix: "time" does not match the token "timer".
    return *p == '\0' || IsSeparator(*p);
}

bool TextParser::MatchCurrentTokenCaseInsensitive(const char* text) const {
    if (text == nullptr) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    const char* p = m_pCurrent;
    for (; *text != '\0'; ++text, ++p)
        if (lower(*p) != lower(*text)) return false;
    return *p == '\0' || IsSeparator(*p);
}

char* TextParser::copyTokenToBuffer(const char* start, char* buffer, int size, char stop,
                                    bool stopAtSeparator) const {
    if (start == nullptr || buffer == nullptr || size <= 0) return nullptr;
    int count = 0;
    while (start[count] != '\0' && start[count] != stop && !(stopAtSeparator && IsSeparator(start[count]))) ++count;
    // One place is kept for the NUL: with size 4, "abc" fits, while "hello" leaves "hel" in the
    // buffer and answers null.
    bool fits = count < size;
    int copy = fits ? count : size - 1;
    for (int i = 0; i < copy; ++i) buffer[i] = start[i];
    buffer[copy] = '\0';
    return fits ? buffer : nullptr;
}

int TextParser::GetTokenAsInt() const {
    char buffer[16];
    if (copyTokenToBuffer(m_pCurrent, buffer, sizeof(buffer), '\0', true) == nullptr) return 0;
    // Conversion stops at the first character that is no digit, so "12ab" gives 12 and "ab" gives
    // 0.
    return static_cast<int>(std::strtol(buffer, nullptr, 10));
}

float TextParser::GetTokenAsFloat() const {
    char buffer[16];
    if (copyTokenToBuffer(m_pCurrent, buffer, sizeof(buffer), '\0', true) == nullptr) return 0.0f;
    return std::strtof(buffer, nullptr);
}

void TextParser::PushReadPosition() {
    // The stack holds ten positions; a further push is dropped rather than
    // written past it.
    if (m_Depth < 10) m_Saved[m_Depth++] = m_pCurrent;
}

void TextParser::PopReadPosition() {
    if (m_Depth > 0) m_pCurrent = m_Saved[--m_Depth];
}
