#pragma once
// The game's answer to what the minigames ask of the player's progress,
// the missions, punishment and the front end.
void InstallMinigameLinks();
