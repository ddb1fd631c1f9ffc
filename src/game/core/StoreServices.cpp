#include "game/core/StoreServices.h"

#include "engine/input/Pads.h"

namespace {
IStoreServices g_standInStoreServices;
IStoreServices* g_storeServices = &g_standInStoreServices;
}  // namespace

// The cast checks no range, so control must already be a UserInput::Type value.
bool IStoreServices::IsControlPressed(int control) const {
    return Platform_GetUserInputState_IsBeingPressed(static_cast<UserInput::Type>(control), 0);
}

void SetStoreServices(IStoreServices* services) {
    g_storeServices = services != nullptr ? services : &g_standInStoreServices;
}

IStoreServices& StoreServices() { return *g_storeServices; }
