#pragma once
// interim: the global action-tree names.

void GlobalNameInit();
