#pragma once
// interim: the scripted-scene commands.

void ResetNISRunning();
