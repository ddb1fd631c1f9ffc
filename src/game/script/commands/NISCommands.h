#pragma once
// interim(game/script): the scripted-scene commands.

void ResetNISRunning();
