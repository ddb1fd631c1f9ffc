#include "game/peds/PedType.h"

int PedTypeEnum::GetType(const char*) { return -1; }
int CharacterSizeEnum::GetValue(const char*) { return -1; }

void CPedType::Shutdown() {}
