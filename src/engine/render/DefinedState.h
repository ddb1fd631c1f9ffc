#pragma once
// Puts the render states back to the program's defaults: at the start of
// each frame and after loading screens.

void DefinedState();
