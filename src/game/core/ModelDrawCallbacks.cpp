/*
 * Selects the source of the atomics' draw callbacks; the object is always there, though the
 * callbacks it returns may be null.
 */
#include "game/core/ModelDrawCallbacks.h"

namespace {

IModelDrawCallbacks sNoModelDrawCallbacks;
IModelDrawCallbacks* sModelDrawCallbacks = &sNoModelDrawCallbacks;

}  // namespace

void SetModelDrawCallbacks(IModelDrawCallbacks* callbacks) {
    sModelDrawCallbacks = callbacks != nullptr ? callbacks : &sNoModelDrawCallbacks;
}
IModelDrawCallbacks& ModelDrawCallbacks() { return *sModelDrawCallbacks; }
