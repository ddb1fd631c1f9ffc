#include "game/missions/ObjectiveSystem.h"

void ObjectiveSystem::Reset() {}
