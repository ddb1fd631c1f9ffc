/*
 * Keeps terminated text in a fixed buffer and cuts or refuses what does not fit; GameString works
 * on memory it does not own, which GameStringT supplies as a member.
 */
#pragma once
// A string of fixed capacity (terminator included).
#include <cstring>

class GameString {
public:
    GameString(char* text, int capacity) : m_pText(text), m_nCapacity(capacity) {
        if (m_nCapacity > 0) m_pText[0] = '\0';
    }
    const char* c_str() const { return m_pText; }
    char* GetBuffer() { return m_pText; }
    int GetSize() const { return m_nCapacity; }
    int GetLength() const { return static_cast<int>(std::strlen(m_pText)); }
    void Clear() {
        if (m_nCapacity > 0) m_pText[0] = '\0';
    }
    // Copies as much of text as fits.
    void Set(const char* text) {
        if (m_nCapacity <= 0) return;
        int n = 0;
        // One place stays reserved for the terminator: with capacity 4, "hello" becomes "hel".
        // Null text gives an empty string.
        while (text != nullptr && text[n] != '\0' && n < m_nCapacity - 1) {
            m_pText[n] = text[n];
            ++n;
        }
        m_pText[n] = '\0';
    }
    // Appends one character when there is room; false when full.
    bool Append(char c) {
        int n = GetLength();
        if (n >= m_nCapacity - 1) return false;
        m_pText[n] = c;
        m_pText[n + 1] = '\0';
        return true;
    }

private:
    char* m_pText;
    int m_nCapacity;
};

template <int N>
class GameStringT : public GameString {
public:
    GameStringT() : GameString(m_buffer, N + 1) {}
    // The member buffer is zeroed after the base constructor and before this body, so Set must run
    // here.
    explicit GameStringT(const char* text) : GameString(m_buffer, N + 1) { Set(text); }
    // A default copy would leave m_pText pointing into the other object's buffer.
    GameStringT(const GameStringT& other) : GameString(m_buffer, N + 1) { Set(other.c_str()); }
    GameStringT& operator=(const GameStringT& other) {
        Set(other.c_str());
        return *this;
    }

private:
    char m_buffer[N + 1] = {};
};
