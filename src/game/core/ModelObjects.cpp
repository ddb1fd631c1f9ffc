/*
 * Lets streaming reach the world's objects through a replaceable pointer; passing null selects the
 * static default object.
 */
#include "game/core/ModelObjects.h"

namespace {

IModelObjects sNoModelObjects;
IModelObjects* sModelObjects = &sNoModelObjects;

}  // namespace

void SetModelObjects(IModelObjects* objects) {
    sModelObjects = objects != nullptr ? objects : &sNoModelObjects;
}
IModelObjects& ModelObjects() { return *sModelObjects; }
