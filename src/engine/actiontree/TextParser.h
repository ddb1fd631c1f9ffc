#pragma once
// A small tokenizer over a NUL-terminated text: tokens are runs of
// characters between separators (up to seven chosen by the caller); the end
// of the text always ends a token.
#include <cstdint>

class TextParser {
public:
    TextParser(const char* text, const char* separators);

    // Moves to the start of the next token (or stays on the final NUL).
    void GetNextToken();
    // Skips separators.
    void advanceToToken();
    // Skips the rest of the current token.
    void advanceToSeparator();
    // From the current token on, makes the first token equal to text current;
    // false (position on the final NUL) when there is none.
    bool advanceToToken(const char* text);

    // True when the current token is exactly text (letter case counts).
    bool MatchCurrentToken(const char* text) const;
    bool MatchCurrentTokenCaseInsensitive(const char* text) const;

    // Copies the characters from start up to the stop character (or, with
    // stopAtSeparator, a separator; always the final NUL) into buffer. Answers
    // the buffer, or null when they did not fit (the buffer then holds the
    // first size - 1 of them). The read position does not move.
    char* copyTokenToBuffer(const char* start, char* buffer, int size, char stop, bool stopAtSeparator) const;

    // The current token as a number; 0 when it has 16 characters or more.
    int GetTokenAsInt() const;
    float GetTokenAsFloat() const;

    void PushReadPosition();
    void PopReadPosition();

    bool IsSeparator(char c) const;
    const char* GetCurrent() const { return m_pCurrent; }
    bool AtEnd() const { return *m_pCurrent == '\0'; }

    const char* m_pCurrent;
    char m_Separators[8];
    const char* m_pStart;
    int32_t m_Depth = 0;
    const char* m_Saved[10] = {};
};
