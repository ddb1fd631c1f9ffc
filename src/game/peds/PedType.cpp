#include "game/peds/PedType.h"

#include "base/CallLog.h"

void CPedType::Shutdown() {
    calllog::Call("CPedType::Shutdown");
}
