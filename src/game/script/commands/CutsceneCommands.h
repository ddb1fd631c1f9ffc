#pragma once
// interim(game/script/commands): the scripted-scene commands.

void ResetNISRunning();
