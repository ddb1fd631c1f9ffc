#include "game/peds/PedType.h"

void CPedType::Shutdown() {}
