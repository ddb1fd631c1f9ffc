#pragma once
// interim: the game's settings record; only the rumble option so far.
#include <cstdint>

class Settings {
public:
    uint8_t m_Vibration = 1;  // rumble on
};

inline Settings g_Settings;
