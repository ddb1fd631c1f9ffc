#pragma once
// interim(game/frontend): the message screen only keeps the text key and the
// background flag it was given; nothing draws it yet.
#include <cstdio>

class FEMessage {
public:
    // Keys longer than 254 characters are cut.
    static void SetMessage(const char* key, bool background) {
        std::snprintf(ms_key, sizeof ms_key, "%s", key != nullptr ? key : "");
        ms_bBackground = background;
    }
    static inline char ms_key[256] = {};
    static inline bool ms_bBackground = false;
};
