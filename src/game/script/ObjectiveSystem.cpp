#include "game/script/ObjectiveSystem.h"

void ObjectiveSystem::Reset() {}
