#pragma once
// interim(game/actiontree): the dialogue line track is not built yet; what
// the dialogue animation tracks read of it is the line now playing and
// whether its speech has begun. Nothing sets a current line until it is.
#include <cstdint>

class DialogLineTrack {
public:
    static inline DialogLineTrack* CurrentLine = nullptr;
    void HasStarted(bool on) { m_bHasStarted = on ? 1 : 0; }
    bool HasStarted() const { return m_bHasStarted != 0; }

private:
    uint8_t m_bHasStarted = 0;
};
