#pragma once
// What the game tells the pad layer, installed once at start-up. The pads sit
// below the game, so the game's state reaches them only through these; with
// none installed the pads act as in a one-player game with nothing on screen.
struct InputHooks {
    // The second remote plays (two-player mode).
    bool (*secondPlayerActive)() = nullptr;
    // A missing or wrong controller may be reported now (no cutscene, fade
    // or loading icon in the way).
    bool (*mayCheckController)() = nullptr;
    // Pauses the game and its sound while a controller is missing.
    void (*pauseForController)() = nullptr;
    // The game's menus and state let the player's input through.
    bool (*gameAllowsInput)() = nullptr;
    // Sets up the sound hardware (with the pads, as the remotes carry
    // speakers).
    void (*initialiseSoundHardware)() = nullptr;
    // Rumble is wanted now (the player's setting, not while an area loads).
    bool (*vibrationAllowed)() = nullptr;
};

void SetInputHooks(const InputHooks& hooks);
const InputHooks& GetInputHooks();

inline bool SecondPlayerActive() { return GetInputHooks().secondPlayerActive && GetInputHooks().secondPlayerActive(); }
