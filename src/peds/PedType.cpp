/*
 * Shutdown logs its name and releases nothing, so repeated calls are harmless.
 */
#include "peds/PedType.h"

#include "core/CallLog.h"

void CPedType::Shutdown() {
    calllog::Call("CPedType::Shutdown");
}
