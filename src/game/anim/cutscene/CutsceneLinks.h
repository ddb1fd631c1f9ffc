#pragma once
// What the cutscene manager asks of the folders above it (the player, the
// population, settings and menus, the game's memory tidy-up; the HUD is
// reached through IHudService), lent by game/flow at start-up. Without a link each call does
// nothing and each question answers no, which is what the manager's own
// tests see unless they lend their own.
#include "base/Vector.h"

class CCutsceneObject;

struct CutsceneLinks {
    // The current chapter's season is winter.
    bool (*isWinter)() = nullptr;
    // The game's drastic memory tidy-up for that many bytes.
    void (*drasticTidyUpMemory)(unsigned long bytes) = nullptr;
    // The scene around the player loaded again at once.
    void (*loadSceneAroundPlayer)() = nullptr;
    // Where the player is; false without one.
    bool (*playerPosition)(CVector* position) = nullptr;
    // The player's cutscene word (0 while a cutscene holds him), his safety
    // and the game's input.
    void (*setPlayerInCutscene)(bool inCutscene) = nullptr;
    // The player's weapon models: made deletable, or requested again.
    void (*playerWeaponModels)(bool request) = nullptr;
    // The player's punishment points cleared.
    void (*clearPunishment)() = nullptr;
    // Peds within radius of centre removed.
    void (*removePedsInSphere)(const CVector& centre, float radius) = nullptr;
    // A menu, the title screen, an error message or the audio's own pause
    // holds the game.
    bool (*gamePausedByMenus)() = nullptr;
    // The start or select menu is open (the cutscene stands still).
    bool (*startOrSelectMenuOpen)() = nullptr;
    // Subtitles are switched on in the settings.
    bool (*subtitlesOn)() = nullptr;
    // The vehicles a script made get their animation steps.
    void (*animateScriptVehicles)() = nullptr;
    // The screen is covered by a fade.
    bool (*screenFaded)() = nullptr;
    // The cutscene's player object dressed as the player is.
    void (*dressPlayerObject)(CCutsceneObject* object) = nullptr;
};

// Null puts the empty links back.
void SetCutsceneLinks(const CutsceneLinks* links);
const CutsceneLinks& GetCutsceneLinks();
