/*
 * Hands back null until a factory is set, so callers must check first.
 */
#include "game/core/StoreScreenFactory.h"

namespace {
IStoreScreenFactory* g_storeScreenFactory = nullptr;
}  // namespace

void SetStoreScreenFactory(IStoreScreenFactory* factory) { g_storeScreenFactory = factory; }

IStoreScreenFactory* StoreScreenFactory() { return g_storeScreenFactory; }
