#pragma once
// interim(game/minigames): the lawn-mowing minigame: only its start's
// marking of a two-player game's mowers is built; no lawn is laid out,
// mown or scored yet.
class CVehicle;

class PLawnMowing {
public:
    // Starts a game on the players' mowers (null when a player has none):
    // with a second player both mowers are marked as a two-player pair,
    // which lays no wheel marks. Nothing clears the mark.
    static void Start(CVehicle* first, CVehicle* second);
};
