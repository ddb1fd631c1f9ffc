#pragma once
// interim(engine/render): the default render states are not set yet.

void DefinedState();
