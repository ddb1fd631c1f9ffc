#include "engine/render/DefinedState.h"

void DefinedState() {}
