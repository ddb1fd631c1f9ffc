/*
 * Hands out the installed registry, or a do-nothing one, through a pointer that starts valid and
 * is never null.
 */
#include "game/core/AnimModelRegistry.h"

namespace {

IAnimModelRegistry sNoAnimModelRegistry;
IAnimModelRegistry* sAnimModelRegistry = &sNoAnimModelRegistry;

}  // namespace

void SetAnimModelRegistry(IAnimModelRegistry* registry) {
    sAnimModelRegistry = registry != nullptr ? registry : &sNoAnimModelRegistry;
}
IAnimModelRegistry& AnimModelRegistry() { return *sAnimModelRegistry; }
