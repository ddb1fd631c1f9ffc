#pragma once
// interim(engine/actiontree): the global action-tree names.

void GlobalNameInit();
