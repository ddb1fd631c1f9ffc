#pragma once
// interim: the default render states are not set yet.

void DefinedState();
